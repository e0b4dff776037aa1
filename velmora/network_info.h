#pragma once
// NETWORK.INF, the network's information text: code page 437 as stored.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

constexpr size_t kInfoLineWidth = 56;
constexpr size_t kMostInfoLines = 1170;
// Reading stops here, so that no file can hang the program or fill memory;
// 1170 lines of any sensible length are far smaller.
constexpr size_t kMostInfoBytes = size_t(1) << 20;

extern const char kNetworkInfoName[];
extern const char kNetworkInfoNotice[];

// The lines of the text: CR LF or LF ends a line, a lone CR is a character
// like any other, character 26 ends the text. Each line is cut or padded
// with blanks to 56 characters; there are at most 1170.
std::vector<std::string> NetworkInfoLines(std::string_view bytes);

// Looks NETWORK.INF up in the current directory, by its exact name first,
// then in any case, and returns its lines. Raises "File not found" (53)
// when there is none. A name that is not a regular file or cannot be read
// raises its failure before it is opened, so nothing can block.
std::vector<std::string> ReadNetworkInfo();

// Creates NETWORK.INF holding the notice line and CR LF, complete or not at
// all. Never replaces or changes a file of that name.
void CreateNetworkInfo();

}  // namespace velmora
