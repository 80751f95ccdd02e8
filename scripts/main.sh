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
# no tests); one configured already is built as it is, so an optimised build
# made for other work serves too. One build of a folder runs at a time: a
# second run waits for the first to finish its build. A build folder the
# user may not write serves when it is up to date. The arguments are
# checked before anything is built.
set -eu

usage() {
  cat <<'EOF'
usage: sh scripts/main.sh [--build-dir DIR] [zozhost options...]
  --build-dir DIR  the build folder (default: $QEV_BUILD_DIR, else build/release
                   of the checkout); made and configured when new
  --help           this text
The zozhost options (--scenario FILE, --library DIR, --text-root DIR,
--module PATH, --language N, --legacy) take the place of the script's own,
as --opt VALUE or --opt=VALUE; relative paths name files from the folder
the script runs in.
EOF
}

# What is wrong with the arguments, then the usage; exit status 2.
misuse() {
  echo "main.sh: $1" >&2
  usage >&2
  exit 2
}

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

# The options zozhost takes (emu/host/zozhost.cpp): a value of a path
# option is made absolute, the others go as they are. Anything else is
# refused here, before a build.
build=${QEV_BUILD_DIR:-build/release}
[ -z "${QEV_BUILD_DIR:-}" ] || build=$(absolute "$QEV_BUILD_DIR")
help=""
count=$#
next=""
for arg in "$@"; do
  case $next in
  build) build=$(absolute "$arg") ;;
  path) set -- "$@" "$(absolute "$arg")" ;;
  value) set -- "$@" "$arg" ;;
  *)
    case $arg in
    --help | -h) help=1 ;;
    --build-dir) ;;
    --build-dir=*) build=$(absolute "${arg#--build-dir=}") ;;
    --module | --text-root | --library | --scenario | --language | --legacy) set -- "$@" "$arg" ;;
    --module=* | --text-root=* | --library=* | --scenario=*)
      set -- "$@" "${arg%%=*}=$(absolute "${arg#*=}")" ;;
    --language=*) set -- "$@" "$arg" ;;
    --legacy=*) misuse "$arg: --legacy takes no value" ;;
    -*) misuse "$arg: unknown option" ;;
    *) misuse "\"$arg\": unexpected argument (every value follows its option)" ;;
    esac
    ;;
  esac
  case $next:$arg in
  build:* | path:* | value:*) next="" ;;
  :--build-dir) next=build ;;
  :--module | :--text-root | :--library | :--scenario) next=path ;;
  :--language) next=value ;;
  esac
done
shift "$count"
if [ "$next" = build ] || [ -z "$build" ]; then
  misuse "--build-dir needs a folder"
elif [ -n "$next" ]; then
  # The option whose value is missing is the last argument.
  for last; do :; done
  misuse "$last needs a value"
fi
host="$build/emu/host/zozhost"
case $build in
/*) ;;
*) host="$(dirname "$0")/../$host" ;;
esac
if [ -n "$help" ]; then
  usage
  if [ -x "$host" ]; then
    echo
    "$host" --help
  else
    echo "zozhost's own --help (every option, the exit statuses, the scenario steps)"
    echo "is shown here once a first run has built it; README.md tells the same."
  fi
  exit 0
fi
if [ -e "$build" ] && [ ! -d "$build" ]; then
  echo "main.sh: --build-dir $build: not a folder" >&2
  exit 2
fi

cd "$(dirname "$0")/.."
# Two builds in one folder at once overwrite each other's files: hold the
# folder's lock for the set-up and the build. A folder that cannot be
# written serves only when its build is up to date: its lock is then taken
# on a descriptor opened for reading, which is all flock needs.
log=$build/main-build.log
if why=$(mkdir -p -- "$build" 2>&1 && (: >>"$build/main.lock") 2>&1); then
  exec 9>>"$build/main.lock"
  writable=1
elif [ -f "$build/build.ninja" ] && [ -r "$build/main.lock" ]; then
  exec 9<"$build/main.lock"
  writable=""
else
  echo "main.sh: cannot write the build folder $build (${why##*: }); name a writable one with --build-dir DIR" >&2
  exit 1
fi
if ! flock -n 9; then
  echo "main.sh: another build of $build is running; waiting" >&2
  flock 9
fi
# Whether the module and the host are built from the sources as they are:
# a dry run of ninja, which writes nothing. The build file named by a path
# of its own keeps ninja from checking it first, which the globs of the
# build's configuration would make a step of every run.
up_to_date() {
  [ -f "$build/build.ninja" ] &&
    ninja -C "$build" -f "$(cd "$build" && pwd)/build.ninja" -n zozhost qevparts 2>&1 | grep -q "no work to do"
}
if [ -z "$writable" ]; then
  if ! up_to_date; then
    echo "main.sh: cannot write the build folder $build (${why##*: }), and its build is not up to date; name a writable one with --build-dir DIR" >&2
    exit 1
  fi
fi
# The set-up and the build print nothing unless they fail: their output goes
# to main-build.log in the build folder, whose end is shown with the failure.
# They do not inherit the lock, so nothing they leave running holds it. On a
# terminal a build with work to do shows its progress, the build tool's
# count of steps, on one line.
progress=""
stop_progress() {
  if [ -n "$progress" ]; then
    kill "$progress" 2>/dev/null || true
    echo >&2
  fi
}
if [ -n "$writable" ] && [ -t 2 ] && ! up_to_date; then
  echo "main.sh: building the module and the host in $build (a first build takes about 10 minutes on two cores; its output goes to $log)" >&2
  : >"$log"
  while sleep 2; do
    step=$(grep -o '^\[[0-9]*/[0-9]*\]' "$log" | tail -n 1)
    [ -z "$step" ] || printf '\rmain.sh: building: step %s ' "$step" >&2
  done 9>&- &
  progress=$!
fi
if [ -n "$writable" ] && ! {
  sh scripts/setup.sh &&
    if [ ! -f "$build/CMakeCache.txt" ]; then
      cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEV_TESTS=OFF
    elif [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
      cmake -S . -B "$build"
    fi &&
    cmake --build "$build" --target zozhost qevparts
} >"$log" 2>&1 9>&-; then
  stop_progress
  tail -n 100 "$log" >&2
  echo "main.sh: the build failed (the last 100 lines of its output above; all of it in $log)" >&2
  exit 1
fi
stop_progress
exec 9>&-
"$build/emu/host/zozhost" --module "$build/plugin/libqevparts.so" \
  --library samples --text-root samples --scenario samples/scenarios/insert_bolt.scn "$@"
