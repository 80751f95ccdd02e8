// The errors of a failed start, as CreateProcess and WinExec each report
// them from one map: the rows no real start in the process tests reaches.
#include <errno.h>

#include <gtest/gtest.h>

#include "emu/win32/process/process_internal.h"
#include "emu/win32/win32.h"

namespace {

TEST(SpawnError, EachCallerGetsItsOwnColumn) {
  struct Case {
    int err;
    DWORD create_process;
    DWORD winexec;
  };
  const Case cases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},  // a bare name not found along the PATH
      {ENAMETOOLONG, ERROR_PATH_NOT_FOUND, ERROR_PATH_NOT_FOUND},
      {EPERM, ERROR_ACCESS_DENIED, ERROR_BAD_FORMAT},
      {ELIBBAD, ERROR_BAD_EXE_FORMAT, ERROR_BAD_FORMAT},
      {ETXTBSY, ERROR_SHARING_VIOLATION, ERROR_BAD_FORMAT},
      {E2BIG, ERROR_FILENAME_EXCED_RANGE, 0},
      {ENOMEM, ERROR_NOT_ENOUGH_MEMORY, 0},
      {EAGAIN, ERROR_GEN_FAILURE, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(emu_spawn_error(c.err, nullptr, FALSE), c.create_process) << c.err;
    EXPECT_EQ(emu_spawn_error(c.err, nullptr, TRUE), c.winexec) << c.err;
  }
  // A translated program that is missing: its folder decides.
  for (BOOL winexec : {FALSE, TRUE}) {
    EXPECT_EQ(emu_spawn_error(ENOENT, "/", winexec), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(emu_spawn_error(ENOENT, "/no_such_folder_here/x", winexec), ERROR_PATH_NOT_FOUND);
  }
}

}  // namespace
