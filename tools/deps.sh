#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need,
# when any is missing. Uses sudo when not running as root.
set -euo pipefail
pkgs=(build-essential cmake pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev
      libgif-dev libcli11-dev nlohmann-json3-dev
      xvfb xauth xdotool x11-utils procps time clang libclang-rt-dev python3
      libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
      dpkg-dev lintian
      emscripten chromium chromium-driver python3-selenium)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
