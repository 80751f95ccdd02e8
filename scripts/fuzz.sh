#!/bin/sh
# Builds the libFuzzer targets of fuzz/ and runs each for a given time.
#
#   sh scripts/fuzz.sh [seconds] [build-dir] [target...]
#
# seconds: how long each target runs in each of its running modes (default
# 60). build-dir: default build/fuzz, configured here with clang-14, -O1,
# warnings as errors and QEV_FUZZ (no test programs) when it has no CMake
# cache yet; a build directory configured elsewhere must have QEV_FUZZ on.
# Targets: all of fuzz/CMakeLists.txt when none is named. A time that is
# not a whole number of 1 or more, or a target that is not there, is refused
# with exit status 2 before anything is built.
#
#   sh scripts/fuzz.sh --configure <build-dir> [cmake options...]
#
# configures a build directory so, with the options added (the test
# command's clang build is this one).
#
# The targets whose work depends on the running mode run twice: "unicode",
# and "legacy" (BTK_UNICODE_DISABLED, code page 932, LANG=japanese); the
# stream readers and writers also run a third time, "custom" ("Unicode"
# under the custom language that LANG=C.UTF-8 gives). Each run
# starts from the checked-in seeds (fuzz/corpus/<target>) and the inputs
# gathered by earlier runs in <build-dir>/fuzz-corpus/<target>, where it
# adds what it finds new. An input that crashes, breaks a check, leaks or
# runs longer than FUZZ_TIMEOUT seconds (default 10) is a finding: it is
# kept in <build-dir>/fuzz-findings/ (with those of earlier runs) and the
# script exits 1 once every run is done. A run replays every gathered input
# before its time starts to count. FUZZ_JOBS runs that many at once
# (default 1); FUZZ_FLAGS adds libFuzzer flags. To replay a finding:
#   <build-dir>/fuzz/fuzz_<target> <file>  (with the mode's environment and
#   QEV_FUZZ_VERBOSE=1 to see the toolkit's console output)
set -eu
# A build directory the caller names is taken from where the caller stands.
here=$(pwd)
absolute() {
  case $1 in
  /*) printf '%s\n' "$1" ;;
  *) printf '%s\n' "$here/$1" ;;
  esac
}
cd "$(dirname "$0")/.."

# configure <build-dir> [cmake options...]
configure() {
  dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DQEV_FUZZ=ON -DQEV_TESTS=OFF -DQEV_BENCH=OFF -DQEV_WERROR=ON "$@"
}

if [ "${1:-}" = "--configure" ]; then
  dir=$(absolute "${2:?fuzz: --configure needs a build directory}")
  shift 2
  configure "$dir" "$@"
  exit 0
fi

if [ "${1:-}" = "--one" ]; then
  # One run: --one <build-dir> <seconds> <target> <mode>
  build=$2 seconds=$3 target=$4 mode=$5
  # Nothing else of the caller's locale reaches the start-up.
  set -- env -u PRO_LANG -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u BTK_USE_STRICT_PRINTF
  case $mode in
    unicode) set -- "$@" -u BTK_UNICODE_DISABLED -u EMU_ACP LANG=en_US.UTF-8 ;;
    legacy) set -- "$@" BTK_UNICODE_DISABLED=1 EMU_ACP=932 LANG=japanese ;;
    custom) set -- "$@" -u BTK_UNICODE_DISABLED -u EMU_ACP LANG=C.UTF-8 ;;
  esac
  corpus=$build/fuzz-corpus/$target
  findings=$build/fuzz-findings
  log=$build/fuzz-logs/$target-$mode.log
  mkdir -p "$corpus" "$findings" "$build/fuzz-logs"
  status=0
  # shellcheck disable=SC2086  # FUZZ_FLAGS is a list of flags
  "$@" "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" \
    -rss_limit_mb=4096 -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/$target-$mode-" \
    ${FUZZ_FLAGS:-} "$corpus" "fuzz/corpus/$target" >/dev/null 2>"$log" || status=$?
  # The run's CPU time: this shell's children, as `times` gives them (in
  # this shell, not a subshell, which has no children).
  times >"$log.times"
  cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.1f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$log.times")
  runs=$(awk '/stat::number_of_executed_units/ { print $NF }' "$log")
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $target ($mode): no finding, ${runs:-?} inputs, ${cpu} s of CPU"
  else
    echo "fuzz: $target ($mode): FINDING (exit $status), ${cpu} s of CPU; log $log:" >&2
    grep -E 'ERROR|qev_fuzz|SUMMARY|Test unit written|timeout' "$log" | head -n 20 >&2 || true
  fi
  exit "$status"
fi

seconds=${1:-60}
build=$(absolute "${2:-build/fuzz}")
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
# Every target that fuzz/CMakeLists.txt adds.
all=$(sed -n 's/^qev_add_fuzz_target(\([a-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
targets=${*:-$all}
# libFuzzer reads a time that is not a number, and 0, as "no limit": the
# run would never end.
case $seconds in
'' | *[!0-9]*) seconds_ok=false ;;
*[1-9]*) seconds_ok=true ;;
*) seconds_ok=false ;;
esac
if ! $seconds_ok; then
  echo "fuzz: '$seconds' is not a time: give the seconds each run takes as a whole number, 1 or more" >&2
  exit 2
fi
for target in $targets; do
  if ! printf '%s\n' "$all" | grep -F -x -q -- "$target"; then
    echo "fuzz: no target '$target'; the targets are:" >&2
    printf '%s\n' "$all" | fmt -w 76 | sed 's/^/  /' >&2
    exit 2
  fi
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  configure "$build"
fi
if ! grep -q '^QEV_FUZZ:BOOL=ON$' "$build/CMakeCache.txt"; then
  echo "fuzz: $build is not configured with -DQEV_FUZZ=ON" >&2
  exit 2
fi
cmake --build "$build" --target fuzz_targets

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build/fuzz-findings"
start=$build/fuzz-findings/.start.$$
touch "$start"
trap 'rm -f "$start"' EXIT
for target in $targets; do
  case $target in
    printf | scanf | utf | strings | casecmp | language | japanese | locale_file | obj_type_from_ext_w | build_full_name | portable_path | string_list_split | add_to_user_path | trail_variables | ptime_format_date_time | pfa_parse_name | pfa_split_wname | pfa_first_bytes | pfa_fscanf | pfa_split_instance) modes="unicode legacy" ;;
    pfa_transcode_read | pfa_transcode_write) modes="unicode legacy custom" ;;
    *) modes="unicode" ;;
  esac
  for mode in $modes; do echo "$target $mode"; done
done | xargs -n 2 -P "${FUZZ_JOBS:-1}" sh scripts/fuzz.sh --one "$build" "$seconds" || {
  echo "fuzz: findings:" >&2
  find "$build/fuzz-findings" -type f -newer "$start" ! -name '.start.*' >&2
  exit 1
}
