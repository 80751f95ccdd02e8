#!/bin/sh
# Formats in place, with clang-format-14 and the tree's .clang-format,
# every C++ source that scripts/format_files.sh names; afterwards
# scripts/check_format.sh passes.
#
#   sh scripts/format_tree.sh
#
# CLANG_FORMAT names another binary of the same version.
exec sh "$(dirname "$0")/check_format.sh" --fix
