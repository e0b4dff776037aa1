#pragma once
// SETQUAD: the centre cell of a box placed in a quadrant of the screen.
namespace velmora {

void SETQUAD(int& quadrant, int& row, int& column, int& width, int& height, int& status);

}  // namespace velmora
