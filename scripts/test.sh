#!/bin/sh
# Sets up, checks that no include or link goes up the layers and that the
# sources are formatted, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, checks that every function with C linkage has
# a symbol, and runs every test; then builds everything again with clang,
# warnings as errors, and runs its tests; builds the main job's module and
# host optimised with g++, warnings as errors; and runs each fuzz target for
# a few seconds.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEV_SANITIZE=ON -DQEV_TESTS=ON -DQEV_BENCH=ON
sh scripts/tests/check_layers_test.sh >/dev/null
sh scripts/check_layers.sh build/test
sh scripts/check_format.sh
cmake --build build/test
sh scripts/check_symbols.sh build/test
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
# A second compiler catches what g++ lets pass, in the build and in the
# tests: code whose meaning is undefined may pass under one compiler only.
cmake -S . -B build/clang -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DQEV_SANITIZE=OFF -DQEV_TESTS=ON -DQEV_BENCH=OFF -DQEV_WERROR=ON
cmake --build build/clang
ctest --test-dir build/clang --output-on-failure -j "$(nproc)"
# g++ warns of some things (a value that may be used uninitialised, a
# buffer that may overflow) only when it optimises: the main job's module
# and host (scripts/main.sh) optimised as there, warnings as errors. Without
# debug information, which changes no warning and costs time.
cmake -S . -B build/gcc-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DQEV_TESTS=OFF -DQEV_WERROR=ON
cmake --build build/gcc-release --target zozhost qevparts
# Each fuzz target runs a few seconds from its seeds, in a build of its own
# (build/fuzz): instrumenting the clang build above for them would cost
# more than building the libraries once more.
sh scripts/fuzz.sh 3
