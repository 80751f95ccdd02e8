// The mounted volumes' checks: which entry may use a volume, and whether
// its driver still answers.
#include "tests/support/mounted_volume.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/statfs.h>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

struct Volume {
  const char* variable;
  const char* held;    // the entry's QEV_VOLUME_HELD and lock, cmake/testing.cmake
  const char* filter;  // the program's filter for it, there
  const char* kind;    // for messages
};

const Volume kVolumes[] = {
    {"QEV_EXFAT_DIR", "exfat", "QEV_TEST_ON_EXFAT_", "exFAT"},
    {"QEV_FAT_DIR", "fat", "QEV_TEST_ON_FAT_", "FAT"},
    {"QEV_NTFS_DIR", "ntfs", "QEV_TEST_ON_NTFS_", "NTFS"},
};

const Volume& volume_of(const char* variable) {
  for (const Volume& v : kVolumes)
    if (strcmp(v.variable, variable) == 0) return v;
  static const Volume unknown = {"", "", "QEV_TEST_ON_<volume>_", "mounted"};
  return unknown;
}

// A field of /proc/self/mountinfo as written there: space, tab, newline and
// backslash come as octal escapes.
std::string unescape(const char* field) {
  std::string out;
  for (const char* p = field; *p != '\0'; ++p) {
    if (p[0] == '\\' && p[1] >= '0' && p[1] <= '3' && p[2] >= '0' && p[2] <= '7' && p[3] >= '0' && p[3] <= '7') {
      out += static_cast<char>((p[1] - '0') * 64 + (p[2] - '0') * 8 + (p[3] - '0'));
      p += 3;
    } else {
      out += *p;
    }
  }
  return out;
}

bool in_mount_table(const std::string& point) {
  FILE* table = fopen("/proc/self/mountinfo", "re");
  if (table == nullptr) return true;  // nothing to tell by
  bool found = false;
  char line[8192];
  while (!found && fgets(line, sizeof line, table) != nullptr) {
    // id parent major:minor root mount-point ...
    char mount_point[sizeof line];
    if (sscanf(line, "%*s %*s %*s %*s %8191s", mount_point) == 1) found = unescape(mount_point) == point;
  }
  fclose(table);
  return found;
}

}  // namespace

std::string NoMountReason(const char* variable) {
  return std::string(variable) +
         " is not set: this test needs the volume that `sh scripts/linkless_mounts.sh up DIR` mounts (eval its output, "
         "as the test command does)";
}

std::string VolumeNotHeld(const char* variable) {
  const char* held = getenv("QEV_VOLUME_HELD");
  const Volume& v = volume_of(variable);
  if (held == nullptr || strcmp(held, v.held) == 0) return "";
  return std::string("this case works on the ") + v.kind + " volume (" + variable +
         ") but runs in an entry that does not hold its lock: let " + v.filter + program_invocation_short_name +
         " pick it where the program's folder is declared (cmake/testing.cmake)";
}

std::string StoppedDriver(const char* variable) {
  const char* point = getenv(variable);
  if (point == nullptr || *point == '\0') return "";
  const std::string kind = volume_of(variable).kind;
  // statfs, not stat: the kernel answers a stat from what it has cached,
  // and asks the driver for every statfs.
  struct statfs fs;
  if (statfs(point, &fs) != 0) {
    const int error = errno;
    if (error == ENOTCONN)
      return "the " + kind + " volume's driver stopped (mount point " + point + ": " + strerror(error) + ")";
    return "the " + kind + " volume's mount point " + point + " cannot be reached: " + strerror(error);
  }
  char real[PATH_MAX];
  if (realpath(point, real) != nullptr && !in_mount_table(real))
    return "the " + kind + " volume's driver stopped (mount point " + point + " is no longer in the mount table)";
  return "";
}

std::string FolderNotMade(const TempDir& dir, const char* variable) {
  const int error = errno;
  if (!dir.path().empty()) return "";
  const std::string stopped = StoppedDriver(variable);
  if (!stopped.empty()) return stopped;
  const char* point = getenv(variable);
  if (error == ENOTCONN)
    return std::string("the ") + volume_of(variable).kind + " volume's driver stopped (mount point " +
           (point != nullptr ? point : "") + ": " + strerror(error) + ")";
  return std::string("cannot make a folder on the ") + volume_of(variable).kind + " volume (" +
         (point != nullptr ? point : "") + "): " + strerror(error);
}

bool UseMountedVolume(const char* variable, std::string* folder) {
  folder->clear();
  // A lambda: GoogleTest's skip and failure return from a void function.
  [&] {
    const char* point = getenv(variable);
    if (point == nullptr) GTEST_SKIP() << NoMountReason(variable);
    if (*point == '\0')
      FAIL() << variable << " names no mounted folder: the test command mounts the volume (scripts/linkless_mounts.sh)";
    const std::string unheld = VolumeNotHeld(variable);
    if (!unheld.empty()) FAIL() << unheld;
    QEV_ASSERT_DRIVER_ANSWERS(variable);
    *folder = point;
  }();
  return !folder->empty();
}
