#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when run as root;
# otherwise prints the one apt-get line to run.
set -euo pipefail
# The tests' telnet clients and the socket activation they connect through:
# inetutils-telnet, putty-tools (plink), systemd (systemd-socket-activate).
packages=(cmake ninja-build g++ libncurses-dev libgtest-dev libvterm-dev groff-base mandoc ncurses-term screen tmux
          inetutils-telnet putty-tools systemd "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
