#!/usr/bin/env bash
# Installs what building, running and testing the station need on Debian 12.
# Quick when everything is there already.
set -euo pipefail

packages=(
  cmake make g++ libgtest-dev python3             # native build and unit tests
  python3-pefile                                  # static checks of the two programs
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64  # the two Windows programs
  wine64 xvfb                                     # running the 64-bit program here
  fonts-wine                                      # Wine's Marlett: the title bar's glyphs (libwine only recommends it)
  locales                                         # a Japanese locale for the code-page 932 case
  qemu-system-x86 mmdebstrap e2fsprogs            # the emulated 32-bit test machine
  clang libclang-rt-14-dev cppcheck clang-tidy    # fuzzing and static analysis
  faketime                                        # a fixed clock (the guide's pictures), a clock set back (records)
  chromium                                        # the guide and the records report rendered in a real browser
  libreoffice-calc-nogui                          # the records CSV opened in a real spreadsheet (headless)
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
echo "setup: all packages present"
