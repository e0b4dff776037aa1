#include "toolkit/setquad.h"

namespace velmora {

// Quadrants 1-4 start at fixed centres and are moved in where a box of the
// given size would reach off the screen.
void SETQUAD(int& quadrant, int& row, int& column, int& width, int& height, int& status) {
  status = 0;
  int half_width = width / 2, half_height = height / 2;
  switch (quadrant) {
    case 1:
    case 4:
      column = half_width >= 20 ? half_width : 20;
      break;
    case 2:
    case 3:
      column = half_width + 60 >= 80 ? 79 - half_width : 60;
      break;
    case 0:
      row = 12;
      column = 40;
      return;
    default:
      quadrant = 0;
      status = -2;
      row = 12;
      column = 40;
      return;
  }
  if (quadrant <= 2) row = 7 - half_height < 1 ? half_height + 1 : 7;
  else row = half_height + 18 > 23 ? 23 - half_height : 18;
}

}  // namespace velmora
