#!/bin/sh
# Sets up, checks that no include or link goes up the layers and that the
# sources are formatted, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test;
# then builds everything again with clang, warnings as errors, and runs
# each fuzz target for a few seconds.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEV_SANITIZE=ON -DQEV_TESTS=ON -DQEV_BENCH=ON
sh scripts/check_layers.sh build/test
sh scripts/check_format.sh
cmake --build build/test
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
# A second compiler catches what g++ lets pass. Its tests are the same as
# above, so this build is only compiled, not run.
cmake -S . -B build/clang -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DQEV_SANITIZE=OFF -DQEV_TESTS=ON -DQEV_BENCH=OFF -DQEV_WERROR=ON
cmake --build build/clang
# Each fuzz target runs a few seconds from its seeds, in a build of its own
# (build/fuzz): instrumenting the clang build above for them would cost
# more than building the libraries once more.
sh scripts/fuzz.sh 3
