#pragma once
namespace velmora {
// The thank-you banner with its light sweep, until a key is pressed.
void QuitScreen();
}  // namespace velmora
