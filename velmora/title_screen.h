#pragma once
namespace velmora {
// The opening screen: credit lines, then NETWORK.INF in pages of 15 lines.
void TitleScreen();
}  // namespace velmora
