// Writers in processes of their own, each copying its source onto one
// target again and again, for the tests of two writers at once. Internal
// to the tests of this folder.
#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <vector>

#include "emu/win32/win32.h"

// One child per source, each running CopyFileW(source, target) copies
// times and exiting 0 when every copy succeeded; a pid below 0 where a
// child could not be made.
inline std::vector<pid_t> StartCopyWriters(const std::vector<const char16_t*>& sources, const char16_t* target,
                                           int copies) {
  std::vector<pid_t> writers;
  for (const char16_t* source : sources) {
    const pid_t child = fork();
    if (child == 0) {
      int failed = 0;
      for (int i = 0; i < copies; ++i) failed += CopyFileW(source, target, FALSE) ? 0 : 1;
      _exit(failed == 0 ? 0 : 1);
    }
    writers.push_back(child);
  }
  return writers;
}
