#include "velmora/door_main.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "console/door/door_device.h"
#include "console/door/telnet_filters.h"
#include "velmora/door_exit.h"
#include "velmora/door_session.h"
#include "velmora/drop_file.h"

namespace velmora {

namespace {

using door::DoorSettings;
using door::Transport;
using terminal::Telnet;

constexpr char kNeedsAnsi[] = "This application needs an ANSI terminal; please call again with ANSI turned on.";

int SetUpError(const std::string& why) {
  std::fprintf(stderr, "velmora: %s\n", why.c_str());
  return StatusOf(DoorExit::kSetUpError);
}

// Standard input and output: the BBS's terminal (made raw while the door
// runs), or pipes and sockets as they are.
Transport StdioTransport() {
  return door::StandardInputKind() == door::StandardInput::Terminal ? Transport::Tty : Transport::Stdio;
}

int RunSession(const DoorSettings& settings, const DoorSessionSetup& setup) {
  std::string error;
  std::unique_ptr<Device> device = door::OpenDoorDevice(settings, error);
  if (!device) return SetUpError(error);
  std::string message;
  int status = RunDoorSession(setup, *device, message);
  device.reset();  // the caller's line as it was, before anything is printed
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}

// The link and the caller from the drop file; a socket comes from a BBS,
// which may have negotiated telnet already or strips it itself: commands
// are dropped and nothing is negotiated.
int RunDropFileDoor(const Options& options, DoorSettings& settings) {
  DropFileResult read = ReadDropFile(options.door_file);
  if (!read.file) return SetUpError(read.error);
  const DropFile& file = *read.file;
  std::optional<door::TelnetLine> telnet;
  switch (file.link) {
    case DoorLink::kStdio:
      settings.transport = StdioTransport();
      break;
    case DoorLink::kSocket:
      if (file.handle > std::numeric_limits<int>::max())
        return SetUpError("the socket handle " + std::to_string(file.handle) + " is out of range");
      settings.transport = Transport::Socket;
      settings.socket_fd = int(file.handle);
      telnet.emplace(Telnet::Mode::Passive);
      settings.input_filter = &telnet->input();
      settings.output_filter = &telnet->output();
      break;
    case DoorLink::kSerialHandle:
    case DoorLink::kSerialPort:
      return SetUpError("a serial line is not supported: the BBS must run the door on a socket or on "
                        "standard input and output");
  }
  if (file.emulation == Emulation::kAscii) settings.no_answer_notice = kNeedsAnsi;
  if (file.rows > 0) settings.fallback_size = {file.rows, file.columns > 0 ? file.columns : 80};
  DoorSessionSetup setup;
  setup.caller.user_name = file.alias;
  setup.limits.time_left_seconds = file.seconds_left;
  setup.limits.idle_seconds = options.idle_seconds;
  return RunSession(settings, setup);
}

// A telnet connection of its own on standard input (inetd, systemd): the
// server's negotiation first, the size from the client's answer, and no
// identity, so each session gets a folder of its own.
int RunTelnetServer(const Options& options, DoorSettings& settings) {
  door::StandardInput input = door::StandardInputKind();
  if (input == door::StandardInput::ListeningSocket)
    return SetUpError("standard input is a listening socket, not a caller's connection: start velmora once "
                      "for each connection (inetd's nowait, systemd's Accept=yes, systemd-socket-activate "
                      "--accept)");
  if (input == door::StandardInput::Socket) {
    settings.transport = Transport::Socket;
    settings.socket_fd = 0;
  } else {
    settings.transport = Transport::Stdio;
  }
  door::TelnetLine telnet(Telnet::Mode::Server);
  settings.input_filter = &telnet.input();
  settings.output_filter = &telnet.output();
  settings.settle_wait = Telnet::kSettleWait;
  DoorSessionSetup setup;
  setup.caller.no_identity = true;
  setup.limits.idle_seconds = options.idle_seconds;
  return RunSession(settings, setup);
}

}  // namespace

int RunDoorMode(const Options& options) {
  DoorSettings settings;
  if (!options.charset.empty()) settings.charset = terminal::ParseCharset(options.charset);
  return options.telnetd ? RunTelnetServer(options, settings) : RunDropFileDoor(options, settings);
}

}  // namespace velmora
