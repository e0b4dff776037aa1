#include "toolkit/popmenu.h"

#include "toolkit/poplist.h"

namespace velmora {

// Private copies of count, so that POPLIST's write-back never reaches the
// caller's variable.
void POPMENU(std::string& title, int& count, std::vector<std::string>& items, int&,
             int& foreground, int& background, int& title_foreground, int& title_background,
             std::string& position, int& shadow, int& selection, int& cancelled) {
  int visible = count, item_count = count;
  POPLIST(title, visible, item_count, items, foreground, background, title_foreground,
          title_background, position, shadow, selection, cancelled);
}

}  // namespace velmora
