#!/bin/sh
# Refuses a function with C linkage that no library defines: every function
# declared `extern "C"` in a header of the tree (outside tests/, bench/ and
# fuzz/) must be a defined symbol of a library or shared module of the
# build, so a C caller, or one that declares the function from its
# prototype, links. An inline function with C linkage has no symbol until
# someone defines it out of line, and this is what catches it.
#
#   sh scripts/check_symbols.sh build-dir
#
# Reads the declarations from the headers' text: a declaration starts a
# statement directly in an `extern "C" { ... }` block, or follows
# `extern "C"` on its line; its name is the word before its first "(".
# Static functions (internal linkage), typedefs and function pointers are
# not symbols and are skipped. Prints each missing name with the header and
# line that declares it; exit status 1 if any.
set -eu
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: sh scripts/check_symbols.sh build-dir" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# "name<TAB>header:line" for every function with C linkage that a header declares.
git ls-files '*.h' | grep -Ev '(^|/)(tests|bench|fuzz)/' >"$tmp/headers"
xargs awk '
    FNR == 1 { f = FILENAME; in_comment = 0; macro = 0; depth = 0; blocks = 0; fresh = 1 }
    # Comments, strings and character literals out of the way first, so that
    # their braces, parentheses and semicolons count for nothing.
    {
      line = ""; n = length($0); i = 1
      while (i <= n) {
        c = substr($0, i, 1); c2 = substr($0, i, 2)
        if (in_comment) { if (c2 == "*/") { in_comment = 0; i++ } }
        else if (c2 == "/*") { in_comment = 1; line = line " "; i++ }
        else if (c2 == "//") break
        else if (c == "\"" || c == "'"'"'") {
          q = c
          for (i++; i <= n && substr($0, i, 1) != q; i++) if (substr($0, i, 1) == "\\") i++
          line = line q q
        } else line = line c
        i++
      }
    }
    # Preprocessor lines, with their continuations.
    macro || /^[ \t]*#/ { macro = /\\$/; next }
    {
      text = line
      single = 0
      if (sub(/^[ \t]*extern[ \t]+""[ \t]*/, "", text)) {
        if (text ~ /^\{/) { block[++blocks] = depth + 1 } else single = 1
      }
      in_block = blocks > 0 && depth == block[blocks]
      if ((single || (in_block && fresh)) && text ~ /[A-Za-z_]/ &&
          text !~ /^[ \t]*(typedef|using|static|struct|class|enum|union|namespace|template|return)[ \t{]/) {
        decl = text
        gsub(/\[\[[^]]*\]\]/, " ", decl)
        gsub(/__attribute__[ \t]*\(\([^()]*(\([^()]*\)[^()]*)*\)\)/, " ", decl)
        if (match(decl, /^[ \t]*[A-Za-z_][A-Za-z0-9_ \t*&:<>,]*[ \t*&]+[A-Za-z_][A-Za-z0-9_]*[ \t]*\(/)) {
          name = substr(decl, RSTART, RLENGTH); sub(/[ \t]*\($/, "", name); sub(/.*[ \t*&]/, "", name)
          if (name != "operator") print name "\t" f ":" FNR
        }
      }
      # Depth after this line; a statement starts after ";", "{" or "}".
      n = length(line)
      for (i = 1; i <= n; i++) {
        c = substr(line, i, 1)
        if (c == "{") depth++
        else if (c == "}") { if (blocks > 0 && depth == block[blocks]) blocks--; depth-- }
      }
      # A line that is one macro call (an X-macro list) ends a statement too.
      if (line ~ /[;{}][ \t]*$/ || line ~ /^[ \t]*[A-Z_][A-Z0-9_]*\(.*\)[ \t]*$/) fresh = 1
      else if (line ~ /[^ \t]/) fresh = 0
    }
  ' <"$tmp/headers" | sort -u >"$tmp/declared"

# Every function or object that a library or shared module of the build
# defines for good. Weak definitions are not counted: the debug build emits
# one (W) in every object that calls an inline function without inlining
# it, an optimised build none. A shared module's local symbols count, since
# the module hides all but its exports by design, but not one that an
# archive holds only as weak copies: that is such an inline function again.
find "$build" \( -name CMakeFiles -o -name _deps \) -prune -o -type f \( -name '*.a' -o -name '*.so' -o -name '*.so.*' \) -print >"$tmp/libraries"
if [ ! -s "$tmp/libraries" ]; then
  echo "check_symbols: no library in $build; build it first" >&2
  exit 1
fi
xargs nm -A --defined-only --format=posix <"$tmp/libraries" 2>/dev/null | awk '
  # "file: name type value size", the file "lib.a[object.o]" in an archive.
  $3 ~ /^[TDBRGSi]$/ { strong[$2] = 1; next }
  $3 ~ /^[WV]$/ { weak[$2] = 1; next }
  $3 == "t" && $1 ~ /\.so(\.[0-9.]+)?:$/ { hidden[$2] = 1 }
  END {
    for (name in strong) print name
    for (name in hidden) if (!(name in strong) && !(name in weak)) print name
  }
' | sort -u >"$tmp/defined"

awk -F '\t' -v tmp="$tmp" '
  FILENAME == tmp "/defined" { defined[$1] = 1; next }
  { checked++; if (!($1 in defined)) { print "check_symbols: " $2 ": " $1 " is declared with C linkage but no library of the build defines it"; missing++ } }
  END {
    if (missing) exit 1
    printf "check_symbols: %d functions with C linkage declared in headers, each defined by a library\n", checked
  }
' "$tmp/defined" "$tmp/declared"
