// Programs for the command tests: shell scripts in a temporary folder that
// record their arguments and raw command line, and a wait for the file a
// background program writes.
#pragma once
#include <sched.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "runtime/platform/tests/test_files.h"

class ExecFixture : public ::testing::Test {
 protected:
  // A program of the folder running the shell body.
  std::string program(const std::string& rel, const std::string& body) {
    dir.touch(rel, 0755, "#!/bin/sh\n" + body);
    return dir / rel;
  }

  // A program that writes each argument on a line, then a line with its
  // raw command line, into the file out (complete once it is there).
  std::string recorder(const std::string& rel, const std::string& out) {
    return program(rel,
                   "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; printf 'raw=%s\\n' "
                   "\"$EMU_RAW_COMMAND_LINE\"; } > '" +
                       out + ".part' && mv '" + out + ".part' '" + out + "'\n");
  }

  // An interpreter standing in for "COMSPEC": records its raw line into
  // the file "comspec.txt", then runs what follows "/c" with the shell.
  std::string interpreter() {
    return program("comspec",
                   "printf '%s\\n' \"$EMU_RAW_COMMAND_LINE\" >> '" + dir / "comspec.txt" +
                       "'\nwhile [ $# -gt 0 ] && [ \"$1\" != /c ]; do shift; done\nshift\nexec /bin/sh -c \"$*\"\n");
  }

  // The file's bytes once it exists; empty after a generous limit.
  static std::string wait_for(const std::string& path) {
    for (int i = 0; i < 6000; ++i) {
      struct stat st;
      if (stat(path.c_str(), &st) == 0) return slurp(path);
      const timespec pause = {0, 5 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
    return "";
  }

  // The same for a file a program appends lines to: it may have made the
  // file and not yet written, so the wait goes on until a line is whole.
  static std::string wait_for_line(const std::string& path) {
    for (int i = 0; i < 6000; ++i) {
      const std::string text = wait_for(path);
      if (text.find('\n') != std::string::npos) return text;
      const timespec pause = {0, 5 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
    return "";
  }

  static bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
  }

  TempDir dir;
};
