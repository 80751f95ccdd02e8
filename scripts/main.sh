#!/bin/sh
# Sets up, builds, and runs the main job: the simulated host loading the
# plug-in module, starting it, and printing the journal of host calls.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEV_TESTS=OFF
cmake --build build/release --target zozhost qevparts
build/release/emu/host/zozhost --module build/release/plugin/libqevparts.so "$@"
