#!/bin/sh
# Sets up, checks that no include or link goes up the layers and that the
# sources are formatted; builds the toolkit and every test program with
# clang, warnings as errors, AddressSanitizer and UndefinedBehaviorSanitizer
# (the fuzz build, which also makes the fuzz targets), checks that every
# function with C linkage has a symbol, and runs every test; builds the main
# job's module and host and the benchmarks optimised with g++, warnings as
# errors, and runs the main job on them from another folder; and runs each
# fuzz target for two seconds.
#
# Each phase prints how long it took ("test.sh: <phase> took N s").
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
phase_start=$(date +%s)
# phase <name>: reports the time since the last phase ended.
phase() {
  now=$(date +%s)
  echo "test.sh: $1 took $((now - phase_start)) s"
  phase_start=$now
}

sh scripts/setup.sh
# One build serves the tests and the fuzz runs: clang 14 with ASan and
# UBSan, every library carrying libFuzzer's coverage (the test programs'
# own code does not), warnings as errors. It is the second compiler beside
# the optimised g++ build below: each catches warnings, and code whose
# meaning is undefined, that the other lets pass.
# A test build an earlier test command made with g++ is configured anew:
# a build folder's compiler cannot change in place.
if [ -f build/test/CMakeCache.txt ] && ! grep -q '^QEV_FUZZ:BOOL=ON$' build/test/CMakeCache.txt; then
  rm -rf build/test/CMakeCache.txt build/test/CMakeFiles
fi
sh scripts/fuzz.sh --configure build/test -DQEV_TESTS=ON
sh scripts/tests/check_layers_test.sh >/dev/null
sh scripts/check_layers.sh build/test
sh scripts/check_format.sh
phase "set-up and checks"
cmake --build build/test
sh scripts/check_symbols.sh build/test
phase "sanitized build"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}"
# Test programs print their failures only (and what the sanitizers say), so
# that a failing program's output is short enough to be read whole.
export GTEST_BRIEF="${GTEST_BRIEF:-1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The whole-object operations also run on exFAT and FAT volumes mounted
# for real (file systems without hard links, nameless files or rename
# flags); the run fails when they cannot be mounted.
mounts=build/test/linkless
# (an assignment first: a failure inside eval's argument would pass unseen)
assignments=$(sh scripts/linkless_mounts.sh up "$mounts")
eval "$assignments"
trap 'sh scripts/linkless_mounts.sh down "$mounts"' EXIT
ctest --test-dir build/test --output-on-failure -j "$jobs"
sh scripts/linkless_mounts.sh down "$mounts"
trap - EXIT
phase "sanitized tests"
# g++ warns of some things (a value that may be used uninitialised, a
# buffer that may overflow) only when it optimises: the main job's module
# and host (scripts/main.sh) and the benchmarks, optimised as there,
# warnings as errors. Without debug information, which changes no warning
# and costs time. The test programs are not built again here: they ran
# above under the sanitizers, and building them optimised would cost as
# much as the whole sanitized build.
cmake -S . -B build/gcc-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DQEV_TESTS=OFF -DQEV_BENCH=ON -DQEV_WERROR=ON
cmake --build build/gcc-release
python3 scripts/check_load_layout.py build/gcc-release
sh scripts/tests/check_load_layout_test.sh build/gcc-release
# The scripts as a user calls them, main.sh on this build.
sh scripts/tests/script_args_test.sh build/gcc-release
phase "optimised build"
# Each fuzz target runs two seconds from its seeds, one run per core.
FUZZ_JOBS=$jobs sh scripts/fuzz.sh 2 build/test
phase "fuzz runs"
