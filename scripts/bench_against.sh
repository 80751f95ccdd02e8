#!/bin/sh
# Runs a benchmark of this tree against the same benchmark built at another
# commit, the two programs in turns, and prints each row's medians.
#
#   sh scripts/bench_against.sh COMMIT BENCH [benchmark options...]
#
# COMMIT is checked out (detached) in a git worktree build/against-<commit>
# and its BENCH built there optimised, as the test command builds
# build/gcc-release; where COMMIT lacks BENCH, this tree's
# bench/CMakeLists.txt and every bench/ file COMMIT lacks are copied in,
# uncommitted. This tree's BENCH is built in $BENCH_BUILD (default
# build/gcc-release, configured the same way when it has no cache). The
# two programs run $BENCH_RUNS times each (default 3), the first one to go
# alternating; per row the medians over the runs of ours_ns (the real time
# where a row has none), of each ratio counter, and new/old.
set -eu
if [ $# -lt 2 ]; then
  echo "usage: sh scripts/bench_against.sh COMMIT BENCH [benchmark options...]" >&2
  exit 2
fi
commit=$1 bench=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
id=$(git -C "$root" rev-parse --short "$commit^{commit}")
tree=$root/build/against-$id
new=$root/${BENCH_BUILD:-build/gcc-release}
runs=${BENCH_RUNS:-3}
[ -f "$root/bench/$bench.cpp" ] || { echo "no bench/$bench.cpp in this tree" >&2; exit 2; }

[ -d "$tree" ] || git -C "$root" worktree add --quiet --detach "$tree" "$id"
if [ ! -f "$tree/bench/$bench.cpp" ]; then
  cp "$root/bench/CMakeLists.txt" "$tree/bench/"
  # Every bench file it lacks: the CMake list names benches added since.
  for f in "$root"/bench/*.h "$root"/bench/*.cpp; do [ -f "$tree/bench/${f##*/}" ] || cp "$f" "$tree/bench/"; done
fi

build() { # source-dir build-dir
  [ -f "$2/CMakeCache.txt" ] || cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DQEV_TESTS=OFF -DQEV_BENCH=ON >/dev/null
  cmake --build "$2" --target "$bench" >/dev/null
}
build "$tree" "$tree/build"
build "$root" "$new"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
i=1
while [ "$i" -le "$runs" ]; do
  for side in $([ $((i % 2)) = 1 ] && echo "old new" || echo "new old"); do
    dir=$tree/build
    [ "$side" = new ] && dir=$new
    echo "run $i: $side" >&2
    "$dir/bench/$bench" --benchmark_out="$out/$side.$i.json" --benchmark_out_format=json "$@" >/dev/null
  done
  i=$((i + 1))
done

python3 - "$out" "$id" <<'EOF'
import glob, json, statistics, sys
rows = {}
for path in sorted(glob.glob(sys.argv[1] + "/*.json")):
    side = path.rsplit("/", 1)[1].split(".")[0]
    for b in json.load(open(path))["benchmarks"]:
        row = rows.setdefault(b["name"], {"new": {}, "old": {}})[side]
        for key, value in b.items():
            if key == "ours_ns" or key.startswith("ratio") or key == "real_time":
                row.setdefault(key, []).append(value)
print(f"medians over the runs; old = {sys.argv[2]}")
for name, sides in rows.items():
    med = {s: {k: statistics.median(v) for k, v in sides[s].items()} for s in sides}
    key = "ours_ns" if "ours_ns" in med["new"] else "real_time"
    line = f"{name}: {key} new {med['new'].get(key, 0):.1f} old {med['old'].get(key, float('nan')):.1f}"
    if med["old"].get(key):
        line += f" new/old {med['new'][key] / med['old'][key]:.2f}"
    for k in sorted(med["new"]):
        if k.startswith("ratio"):
            line += f" | {k} new {med['new'][k]:.2f} old {med['old'].get(k, float('nan')):.2f}"
    print(line)
EOF
