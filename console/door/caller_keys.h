#pragma once
// The keys of the caller's terminal beyond those the key decoder knows from
// xterm and its kin: a PC-ANSI terminal's End, PgUp, PgDn and Ins, and DEL,
// which is Delete there and Backspace on xterm and PuTTY.
#include "console/ansi/key_decoder.h"

namespace velmora::door {

enum class KeyFamily { PcAnsi, Xterm };

TerminalKeys CallerKeys(KeyFamily family);

}  // namespace velmora::door
