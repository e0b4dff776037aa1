#pragma once
// POPLIST: a list of items in a framed window, chosen by keys or the mouse.
// items[0] is item 1; elements after item count are never read.
#include <string>
#include <vector>

namespace velmora {

void POPLIST(std::string& title, int& visible, int& count, std::vector<std::string>& items,
             int& foreground, int& background, int& title_foreground, int& title_background,
             std::string& position, int& shadow, int& selection, int& cancelled);

}  // namespace velmora
