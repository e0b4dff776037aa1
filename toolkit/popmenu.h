#pragma once
// POPMENU: a POPLIST with every item visible.
#include <string>
#include <vector>

namespace velmora {

void POPMENU(std::string& title, int& count, std::vector<std::string>& items, int& reserved,
             int& foreground, int& background, int& title_foreground, int& title_background,
             std::string& position, int& shadow, int& selection, int& cancelled);

}  // namespace velmora
