#!/bin/sh
# Sets up, builds, and runs the main job: the simulated host loads the
# plug-in module, starts it, runs the sample scenario (a bolt inserted into
# the sample assembly from the sample library), prints what it saw and the
# journal of host calls, and ends and unloads the module.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEV_TESTS=OFF
cmake --build build/release --target zozhost qevparts
build/release/emu/host/zozhost --module build/release/plugin/libqevparts.so \
  --library samples --text-root samples --scenario samples/scenarios/insert_bolt.scn "$@"
