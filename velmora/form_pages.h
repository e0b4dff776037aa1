#pragma once
namespace velmora {
// Paints form page 1-4 or the thank-you panel 5 with cursor output; any other
// number leaves a cleared screen.
void PaintFormPage(int& page);
}  // namespace velmora
