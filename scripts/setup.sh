#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
set -eu
packages="cmake ninja-build g++ clang-14 lld clang-format-14 pkg-config libicu-dev libgtest-dev libgmock-dev libbenchmark-dev libfmt-dev binutils python3 tzdata nettle-dev libgcrypt20-dev ncompress gzip passwd numdiff exfat-fuse exfatprogs fusefat dosfstools ntfs-3g"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
