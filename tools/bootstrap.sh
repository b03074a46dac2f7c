#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(cmake g++ ninja-build pkg-config libncurses-dev nettle-dev libgtest-dev
          libbenchmark-dev tmux unar libarchive-tools util-linux nodejs npm
          console-setup-linux libsdl2-dev libpng-dev libx11-dev xvfb xdotool x11-apps
          zlib1g-dev time clang-14 libclang-rt-14-dev python3 clang-format-14 chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm may come from elsewhere than Debian; a working `node` is enough.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=(); for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}"
fi

# The real RAR engine the tests check our archives and our extractor against, and
# the driver of Debian's chromium for the web site test, at the versions and
# checksums tests/node/package-lock.json pins, with no install scripts run (so no
# browser is downloaded). The tests never install them; without them they skip
# those checks.
node_dir="$(cd "$(dirname "$0")/.." && pwd)/tests/node"
if [ ! -e "$node_dir/node_modules/node-unrar-js/package.json" ] ||
   [ ! -e "$node_dir/node_modules/puppeteer-core/package.json" ]; then
  if ! command -v npm >/dev/null ||
     ! npm ci --silent --no-audit --no-fund --ignore-scripts --prefix "$node_dir"; then
    echo "warning: the test engines could not be installed; the tests that need them will skip" >&2
  fi
fi
