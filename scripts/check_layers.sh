#!/bin/sh
# Refuses an include or a link that goes upwards in the layers of the
# toolkit (README.md, "Layers"): each layer uses only itself and those below.
#
#   sh scripts/check_layers.sh [build-dir]
#
# Includes: every `#include "..."` of a repository header in every source of
# the tree. Links: every target's link list, from `cmake --graphviz` of the
# configured build directory, when one is given. Also refused: an include of
# a header marked internal to a folder from outside that folder, a cycle of
# links, and a source or library target that the table below does not place.
# Prints each offending edge with its file and line; exit status 1 if any.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

# The layers from the bottom up, one line per layer or per part of one. An
# entry with a slash is a folder (a top-level one ends in "/"), the longest
# entry that matches a path winning; one without is a library target. Any
# path under a tests/ folder is on top; so are the executables and the
# shared modules that the table does not name.
layers='
emu       emu/win32 emu/crt emu/afx emu/viewer
emu       emu_win32 emu_crt emu_afx emu_afx_module emu_viewer
base      runtime/memory basictk/baselib/threadlibsrc basictk/baselib/inc runtime/platform/baselib
base      binding/startup/report binding/startup/services binding/startup/clock
base      btk_base runtime_memory btk_threadlib btk_containers runtime_baselib btk_report
text      runtime/text basictk/baselib/srcrtl runtime/encoding
text      btk_text runtime_text btk_srcrtl runtime_encoding
platform  runtime/platform runtime/fileaccess runtime/fileutil basictk/baselib/srcnet
platform  btk_platform runtime_platform runtime_fileaccess runtime_fileutil btk_srcnet
binding   binding/
binding   binding_startup binding_api binding_exports
plugin    plugin/
plugin    plugin_objects
top       runtime/memory/statics plugin/module emu/host bench/ fuzz/
top       btk_statics emu_host
'

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# "file<TAB>line<TAB>included path" for every quoted include of the tree.
find . \( -path ./build -o -path ./.git \) -prune -o -type f \
  \( -name '*.cpp' -o -name '*.c' -o -name '*.h' -o -name '*.hpp' -o -name '*.inc' \) -print |
  sed 's|^\./||' | sort >"$tmp/sources"
: >"$tmp/includes"
while read -r file; do
  awk -v f="$file" '/^[ \t]*#[ \t]*include[ \t]*"/ {
    p = $0; sub(/^[^"]*"/, "", p); sub(/".*$/, "", p); print f "\t" FNR "\t" p }' "$file" >>"$tmp/includes"
done <"$tmp/sources"

# "header<TAB>folder" for every header whose opening comment marks it as
# internal to a folder ("Internal to runtime/memory", "not for use outside
# runtime/memory"): only sources of that folder may include it, so each
# service sub-folder shows one public header to the rest of the tree.
: >"$tmp/internal"
grep '\.h$' "$tmp/sources" | while read -r file; do
  awk -v f="$file" '
    !/^\/\// { exit }
    { sub(/^\/\/ ?/, ""); text = text " " $0 }
    END {
      if (match(text, /[Ii]nternal to +runtime\/[a-z_]+|[Nn]ot for use outside +runtime\/[a-z_]+/)) {
        m = substr(text, RSTART, RLENGTH); sub(/.* /, "", m); print f "\t" m
      }
    }' "$file" >>"$tmp/internal"
done

# "from<TAB>to<TAB>shape of to" for every link between targets.
: >"$tmp/links"
if [ $# -gt 0 ]; then
  build=$(cd "$1" && pwd)
  mkdir "$tmp/dot"
  if ! cmake --graphviz="$tmp/dot/targets.dot" "$build" >"$tmp/cmake.log" 2>&1 || [ ! -f "$tmp/dot/targets.dot" ]; then
    tail -n 20 "$tmp/cmake.log" >&2
    echo "check_layers: cannot read the targets of $build" >&2
    exit 1
  fi
  awk '
    /^ *"node[0-9]+" \[ label = "/ { id = $1; l = $0; sub(/.*label = "/, "", l); sub(/".*/, "", l)
                     s = $0; sub(/.*shape = /, "", s); sub(/[ \]].*/, "", s); name[id] = l; shape[id] = s }
    / -> / && ($1 in name) { to = $3; if ((to in name) && name[$1] != name[to]) print name[$1] "\t" name[to] "\t" shape[to] }
  ' "$tmp/dot/targets.dot" >"$tmp/links"
fi
find . \( -path ./build -o -path ./.git \) -prune -o -type f \( -name CMakeLists.txt -o -name '*.cmake' \) -print |
  sed 's|^\./||' | sort >"$tmp/cmakefiles"

printf '%s\n' "$layers" >"$tmp/layers"
awk -v tmp="$tmp" -v root="$root" '
  # The layer of a path: the longest table entry that is the path or a
  # folder above it; "top" under a tests/ folder; "" when none.
  function layer_of(path,   best, e, n) {
    if (path ~ /(^|\/)tests\//) return "top"
    best = ""; n = 0
    for (e in place)
      if ((path == e || index(path, e "/") == 1) && length(e) > n) { best = place[e]; n = length(e) }
    return best
  }
  function exists(path) { return (getline dummy < path) >= 0 ? (close(path) || 1) : 0 }
  function names(text, word) { return text ~ ("(^|[^A-Za-z0-9_])" word "([^A-Za-z0-9_]|$)") }
  # Where a link is written: a target_link_libraries line of the user that
  # names the used target, else the first line naming it from where the
  # user is defined on.
  function link_site(from, to,   i, at) {
    for (i = 1; i <= ncm; i++)
      if (cm_text[i] ~ ("target_link_libraries\\(" from "[ )]") && names(cm_text[i], to)) return cm_file[i] ":" cm_line[i]
    for (i = 1; i <= ncm; i++) {
      if (cm_text[i] ~ ("^[ \t]*(add_library|add_executable|qev_[a-z_]+)\\(" from "([ )]|$)")) at = cm_file[i]
      if (at != "" && cm_file[i] != at) break
      if (at != "" && names(cm_text[i], to)) return cm_file[i] ":" cm_line[i]
    }
    return "(CMake files)"
  }
  FILENAME == tmp "/layers" {
    if (NF == 0) next
    if (!($1 in rank)) rank[$1] = ++nlayers
    for (i = 2; i <= NF; i++) if ($i ~ /\//) { e = $i; sub(/\/$/, "", e); place[e] = $1 } else target[$i] = $1
    next
  }
  FILENAME == tmp "/cmakefiles" {
    f = $0; n = 0
    while ((getline text < (root "/" f)) > 0) {
      n++; ncm++; cm_file[ncm] = f; cm_line[ncm] = n; cm_text[ncm] = text
    }
    close(root "/" f)
    next
  }
  FILENAME == tmp "/internal" { split($0, r, "\t"); owner[r[1]] = r[2]; ninternal++; next }
  FILENAME == tmp "/sources" {
    if (layer_of($0) == "") { print "check_layers: " $0 ": the table places no layer here"; bad++ }
    next
  }
  FILENAME == tmp "/includes" {
    split($0, r, "\t"); file = r[1]; used = r[3]
    dir = file; sub(/[^\/]*$/, "", dir)
    if (!exists(root "/" used) && exists(root "/" dir used)) used = dir used
    from = layer_of(file); to = layer_of(used)
    nincludes++
    if ((used in owner) && index(file, owner[used] "/") != 1) {
      print "check_layers: " file ":" r[2] ": includes \"" r[3] "\", internal to " owner[used]; bad++
    }
    if (from != "" && to != "" && rank[to] > rank[from]) {
      print "check_layers: " file ":" r[2] ": includes \"" r[3] "\": up from " from " to " to; bad++
    }
    next
  }
  FILENAME == tmp "/links" {
    split($0, r, "\t"); from = r[1]; to = r[2]
    if (to ~ /::/ || r[3] == "septagon") next   # outside the tree
    nlinks++
    edge[from, to] = 1; node[from] = 1; node[to] = 1
    if (!(from in target)) next                    # a program or module on top
    if (!(to in target)) {
      if (r[3] != "egg") { print "check_layers: " link_site(from, to) ": " from " links " to ", which the table places in no layer"; bad++ }
      next
    }
    if (rank[target[to]] > rank[target[from]]) {
      print "check_layers: " link_site(from, to) ": " from " (" target[from] ") links " to " (" target[to] "): up"; bad++
    }
    next
  }
  END {
    # Any cycle of links: peel off the targets that nothing left links, or
    # that link nothing left; what stays is on a cycle or between two.
    do {
      peeled = 0
      for (a in node) {
        users = 0; uses = 0
        for (b in node) { if ((b, a) in edge) users = 1; if ((a, b) in edge) uses = 1 }
        if (!users || !uses) {
          delete node[a]; peeled = 1
          for (k in edge) { split(k, ab, SUBSEP); if (ab[1] == a || ab[2] == a) delete edge[k] }
        }
      }
    } while (peeled)
    cycle = ""
    for (a in node) cycle = cycle " " a
    if (cycle != "") { print "check_layers: a cycle of links among:" cycle; bad++ }
    if (bad) exit 1
    printf "check_layers: %d includes and %d links checked, none goes up; %d internal headers included only inside their folder\n", nincludes, nlinks, ninternal
  }
' "$tmp/layers" "$tmp/cmakefiles" "$tmp/internal" "$tmp/sources" "$tmp/includes" "$tmp/links"
