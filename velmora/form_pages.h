#pragma once
#include <array>
#include <string>

namespace velmora {

// Paints form page 1-4 or the thank-you panel 5 with cursor output; any other
// number leaves a cleared screen.
void PaintFormPage(int& page);

// The thank-you lettering of panel 5 in code page 437: 15 rows of 63
// characters; row r shows on screen row r + 5, column c on screen column c.
constexpr int kThankYouRows = 15, kThankYouColumns = 63;
const std::array<std::string, kThankYouRows>& ThankYouBanner();

}  // namespace velmora
