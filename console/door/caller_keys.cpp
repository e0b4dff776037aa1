#include "console/door/caller_keys.h"

#include "console/pc_keys.h"

namespace velmora::door {

TerminalKeys CallerKeys(KeyFamily family) {
  // No xterm key sends these, so both families take them.
  TerminalKeys keys = {
      {"\x1b[K", ExtendedKey(scan::kEnd)},      {"\x1b[V", ExtendedKey(scan::kPageUp)},
      {"\x1b[U", ExtendedKey(scan::kPageDown)}, {"\x1b[@", ExtendedKey(scan::kInsert)},
      {"\x1b[Z", ExtendedKey(scan::kBackTab)},
  };
  if (family == KeyFamily::PcAnsi) keys.emplace_back("\x7f", ExtendedKey(scan::kDelete));
  return keys;
}

}  // namespace velmora::door
