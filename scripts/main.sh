#!/bin/sh
# Sets up, builds, and runs the main job: the simulated host loads the
# plug-in module, starts it, runs the sample scenario (a bolt inserted into
# the sample assembly from the sample library), prints what it saw and the
# journal of host calls, and ends and unloads the module.
set -eu
cd "$(dirname "$0")/.."
# The set-up and the build print nothing unless they fail: their output goes
# to build/main-build.log, whose end is shown with the failure.
mkdir -p build
log=build/main-build.log
if ! {
  sh scripts/setup.sh &&
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEV_TESTS=OFF &&
    cmake --build build/release --target zozhost qevparts
} >"$log" 2>&1; then
  tail -n 100 "$log" >&2
  echo "main.sh: the build failed (the last 100 lines of its output above; all of it in $log)" >&2
  exit 1
fi
build/release/emu/host/zozhost --module build/release/plugin/libqevparts.so \
  --library samples --text-root samples --scenario samples/scenarios/insert_bolt.scn "$@"
