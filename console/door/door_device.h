#pragma once
// The door device: the program run by a BBS (or by its own server) for one
// caller, on the descriptors it was handed, with fixed PC-ANSI sequences
// and no terminfo or curses. Destroying it leaves the caller's screen clean
// and the descriptors as they were.
#include <memory>
#include <optional>
#include <string>

#include "console/ansi/charset.h"
#include "console/device.h"
#include "console/door/caller_keys.h"
#include "console/door/line_filters.h"

namespace velmora::door {

enum class Transport {
  Tty,     // standard input and output are a terminal the BBS made (raw while the door runs), or on Windows the console
  Stdio,   // standard input and output are pipes or a socket, as they are
  Socket,  // an inherited socket, by its descriptor or handle number
};

struct DoorSettings {
  Transport transport = Transport::Stdio;
  int socket_fd = -1;  // Transport::Socket: its descriptor (on Windows its handle)
  // Unknown ones are asked of the caller's terminal: the character set by
  // where a zero-width no-break space leaves the cursor (CP437 when it does
  // not answer), the size by a cursor report from the far corner (80x25).
  std::optional<terminal::Charset> charset;
  WindowSize size;  // unknown on a terminal: its window size
  // The size when the probe brings none (a drop file's rows); unknown: 80x25.
  WindowSize fallback_size;
  // Unknown: PC-ANSI keys with CP437, xterm's with UTF-8.
  std::optional<KeyFamily> keys;
  // Where a line protocol sits (telnet); null: the bytes as they are. Both
  // must outlive the device.
  InputFilter* input_filter = nullptr;
  OutputFilter* output_filter = nullptr;
  // How long output may wait for a caller who takes none before the device
  // ends, and how long the terminal has to answer the probe.
  Milliseconds stall_limit{30000};
  Milliseconds probe_wait{1000};
  // How long the first page waits while the input filter is settling its
  // line (a telnet server's negotiation); a size it brings comes first.
  Milliseconds settle_wait{0};
  // Set where the BBS says the caller has no ANSI: when the probe then gets
  // no answer, this line goes out as plain text and the device is not
  // opened (the error says so).
  std::string no_answer_notice;
};

// What standard input is, for choosing a transport. A listening socket is
// what a server started once for all connections holds: no caller is on it.
enum class StandardInput { Terminal, Socket, ListeningSocket, Other };
StandardInput StandardInputKind();

// Opens the device on the caller's line. Returns null with a one-line reason
// when the descriptors are not what the transport needs.
std::unique_ptr<Device> OpenDoorDevice(const DoorSettings& settings, std::string& error);

}  // namespace velmora::door
