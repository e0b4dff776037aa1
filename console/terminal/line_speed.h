#pragma once
// The rate a terminal's line brings output at, for pacing a terminal that
// answers no status request (console/ansi/line_pacer.h).
namespace velmora::terminal {

// Bytes a second, from the termios output speed (ten bits a byte) where it
// is real: on a serial line, or on a pseudo-terminal whose speed was set
// (telnetd from the client's terminal speed, sshd from the client's modes,
// stty). A pseudo-terminal left at the kernel's 38400, or no speed at all,
// gives `unknown`.
int LineBytesPerSecond(int fd, int unknown);

}  // namespace velmora::terminal
