#!/bin/sh
# run_test_program.sh PROGRAM [ARGS...]: runs a test program as ctest's
# command and fails it when it ended before its cases did. The program makes
# the file TEST_PREMATURE_EXIT_FILE names when it starts and removes it when
# its run ends normally, so a file left behind means that something (an
# exit() in a case, a crash the status hides) cut the run short, even when
# the exit status is 0.
set -u
program=$1
name=$(basename "$program")
marker_dir=$(mktemp -d "${TMPDIR:-/tmp}/qev_run.XXXXXX") || exit 1
TEST_PREMATURE_EXIT_FILE=$marker_dir/premature_exit
export TEST_PREMATURE_EXIT_FILE
# A write in place whose journal cannot go beside its file (a fault loop's
# refused folder) keeps it in the user's state folder: the run's own, gone
# with it, rather than the home's.
XDG_STATE_HOME=$marker_dir
export XDG_STATE_HOME
"$@"
status=$?
if [ "$status" -gt 128 ]; then
  echo "$name: ended by signal $((status - 128))" >&2
elif [ -e "$TEST_PREMATURE_EXIT_FILE" ]; then
  echo "$name: exited with status $status before its test run ended" >&2
  [ "$status" -eq 0 ] && status=1
fi
rm -rf "$marker_dir"
exit "$status"
