#pragma once
// MAKEWIND: a framed window (styles 0-4) with title, growing animation and
// drop shadow. Every argument by reference; see the module for what is
// written back.
#include <string>

namespace velmora {

void MAKEWIND(int& top, int& left, int& bottom, int& right, int& style, int& foreground,
              int& background, int& grow, int& shadow, std::string& title, int& status);

}  // namespace velmora
