// The volumes without links that the test command mounts for real: a test
// that needs one and is run by hand without it is skipped and says how to
// mount it. The test command itself fails when it cannot mount them.
#pragma once
#include <stdlib.h>

#include <string>

// Why a test that needs the volume named by `variable` (QEV_EXFAT_DIR,
// QEV_FAT_DIR) is skipped when the variable is not set.
inline std::string NoMountReason(const char* variable) {
  return std::string(variable) +
         " is not set: this test needs the volume that `sh scripts/linkless_mounts.sh up DIR` mounts (eval its output, "
         "as the test command does)";
}

// Skips the test when `variable` is not set; a variable set to nothing
// fails it instead, as a mount the test command named but lost.
#define QEV_SKIP_WITHOUT_MOUNT(variable)                                      \
  do {                                                                        \
    if (getenv(variable) == nullptr) GTEST_SKIP() << NoMountReason(variable); \
  } while (0)
