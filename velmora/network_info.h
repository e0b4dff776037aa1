#pragma once
// NETWORK.INF, the network's information text: code page 437 as stored.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

constexpr size_t kInfoLineWidth = 56;
constexpr size_t kMostInfoLines = 1170;

extern const char kNetworkInfoName[];
extern const char kNetworkInfoNotice[];

// The lines of the text, from its bytes in pieces of any size: CR LF or LF
// ends a line, a lone CR is a character like any other, character 26 ends
// the text. Each line keeps its first 56 characters, padded with blanks, and
// there are at most 1170, so memory stays bounded whatever comes.
class NetworkInfoText {
 public:
  // False once the text has ended: further bytes would change nothing.
  bool Take(std::string_view bytes);
  // True while the bytes that come belong to a line past its 56th character.
  bool PastLineWidth() const { return !ended_ && line_.size() == kInfoLineWidth; }
  // The lines so far, an unfinished last one included.
  std::vector<std::string> Lines() const;

 private:
  void Keep(char c);
  void EndLine();

  std::vector<std::string> lines_;
  std::string line_;
  bool line_started_ = false;
  bool carriage_return_ = false;  // just seen; a character unless LF follows
  bool ended_ = false;
};

// The lines of a whole text at once.
std::vector<std::string> NetworkInfoLines(std::string_view bytes);

// Looks NETWORK.INF up in the current directory, by its exact name first,
// then in any case, and returns its lines. Raises "File not found" (53)
// when there is none. A name that is not a regular file or cannot be read
// raises its failure before it is opened, so nothing can block; what is no
// regular file, a link to nothing and a removed current directory raise
// "Path/File access error" (75) saying so, as no repair can mend them.
std::vector<std::string> ReadNetworkInfo();

// Creates NETWORK.INF holding the notice line and CR LF, complete or not at
// all. Never replaces or changes a file of that name: one that appeared since
// it was looked up (made by another instance) is left as it is.
void CreateNetworkInfo();

}  // namespace velmora
