#!/bin/sh
# Sets up, builds, and runs the main job: the simulated host loads the
# plug-in module, starts it, runs the sample scenario (a bolt inserted into
# the sample assembly from the sample library), prints what it saw and the
# journal of host calls, and ends and unloads the module.
#
#   sh scripts/main.sh [--build-dir DIR] [zozhost options...]
#
# The build folder is DIR, else $QEV_BUILD_DIR, else build/release of the
# checkout. A folder without a CMake cache is configured here (optimised,
# no tests); one configured already is built as it is, so an optimised
# build made for other work serves too. One build of a folder runs at a
# time: a second run waits for the first to finish its build.
set -eu

# The caller's relative paths name files from where the caller stands, but
# the build runs from the checkout: make them absolute first. Windows names
# (a drive letter, a UNC name) go to the host as they are.
here=$(pwd)
absolute() {
  case $1 in
  '' | /* | [A-Za-z]:* | \\\\*) printf '%s\n' "$1" ;;
  *) printf '%s\n' "$here/$1" ;;
  esac
}

build=${QEV_BUILD_DIR:-build/release}
[ -z "${QEV_BUILD_DIR:-}" ] || build=$(absolute "$QEV_BUILD_DIR")
count=$#
next=""
for arg in "$@"; do
  if [ "$next" = build ]; then
    build=$(absolute "$arg")
  elif [ "$next" = path ]; then
    set -- "$@" "$(absolute "$arg")"
  else
    case $arg in
    --build-dir) ;;
    --build-dir=*) build=$(absolute "${arg#--build-dir=}") ;;
    --module | --text-root | --library | --scenario) set -- "$@" "$arg" ;;
    --module=* | --text-root=* | --library=* | --scenario=*)
      set -- "$@" "${arg%%=*}=$(absolute "${arg#*=}")" ;;
    *) set -- "$@" "$arg" ;;
    esac
  fi
  case $next:$arg in
  build:* | path:*) next="" ;;
  :--build-dir) next=build ;;
  :--module | :--text-root | :--library | :--scenario) next=path ;;
  esac
done
shift "$count"
if [ "$next" = build ] || [ -z "$build" ]; then
  echo "main.sh: --build-dir needs a folder" >&2
  exit 2
fi

cd "$(dirname "$0")/.."
# Nothing is worth trying in a build folder that cannot be written: say so
# alone, rather than as a failed build with an older log.
if ! why=$(mkdir -p -- "$build" 2>&1 && (: >>"$build/main.lock") 2>&1); then
  echo "main.sh: cannot write the build folder $build (${why##*: }); name a writable one with --build-dir DIR" >&2
  exit 1
fi
# Two builds in one folder at once overwrite each other's files: hold the
# folder's lock for the set-up and the build.
exec 9>>"$build/main.lock"
if ! flock -n 9; then
  echo "main.sh: another build of $build is running; waiting" >&2
  flock 9
fi
# The set-up and the build print nothing unless they fail: their output goes
# to main-build.log in the build folder, whose end is shown with the failure.
# They do not inherit the lock, so nothing they leave running holds it.
log=$build/main-build.log
if ! {
  sh scripts/setup.sh &&
    if [ ! -f "$build/CMakeCache.txt" ]; then
      cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEV_TESTS=OFF
    elif [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
      cmake -S . -B "$build"
    fi &&
    cmake --build "$build" --target zozhost qevparts
} >"$log" 2>&1 9>&-; then
  tail -n 100 "$log" >&2
  echo "main.sh: the build failed (the last 100 lines of its output above; all of it in $log)" >&2
  exit 1
fi
exec 9>&-
"$build/emu/host/zozhost" --module "$build/plugin/libqevparts.so" \
  --library samples --text-root samples --scenario samples/scenarios/insert_bolt.scn "$@"
