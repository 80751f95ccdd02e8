// The volumes the test command mounts for real (QEV_EXFAT_DIR, QEV_FAT_DIR,
// QEV_NTFS_DIR name their mount points): a case that needs one and is run by
// hand without it is skipped and says how to mount it; under ctest it runs
// only in the entry that holds its volume's lock (cmake/testing.cmake); and
// a volume whose driver stopped is reported as that, once, rather than as
// every later assertion on it failing.
#pragma once
#include <string>

class TempDir;

// Why a test that needs the volume named by `variable` is skipped when the
// variable is not set.
std::string NoMountReason(const char* variable);

// The mount point of the volume `variable` names, in *folder, for a case
// about to work on it; false when it cannot: the case has then been skipped
// (the variable is not set) or failed with the reason (set to nothing, run
// by ctest outside the entry holding the volume, or its driver stopped).
bool UseMountedVolume(const char* variable, std::string* folder);

// Why a case on the volume `variable` names must not run here: ctest runs
// it outside the entry that holds the volume (its program's filter for the
// volume does not pick it); "" when it may, or when ctest does not run it.
std::string VolumeNotHeld(const char* variable);

// "" while the driver of the volume `variable` names answers; else that it
// stopped: its mount point answers "not connected" (ENOTCONN, which our
// Windows layer reports as ERROR_GEN_FAILURE) or has left the mount table.
std::string StoppedDriver(const char* variable);

// Why dir, a TempDir made on the volume `variable` names, is missing ("" when
// it was made): the driver stopped, or the system's answer to mkdtemp.
std::string FolderNotMade(const TempDir& dir, const char* variable);

// Fails the case, and returns from the function, when the volume's driver
// stopped: a check after each call on the volume and before the assertions
// on what it did, which would otherwise fail one by one without saying why.
#define QEV_ASSERT_DRIVER_ANSWERS(variable)                   \
  do {                                                        \
    const std::string qev_stopped_ = StoppedDriver(variable); \
    if (!qev_stopped_.empty()) FAIL() << qev_stopped_;        \
  } while (0)

// The same for a TempDir just made on the volume.
#define QEV_ASSERT_FOLDER_ON_VOLUME(dir, variable)                 \
  do {                                                             \
    const std::string qev_missing_ = FolderNotMade(dir, variable); \
    if (!qev_missing_.empty()) FAIL() << qev_missing_;             \
  } while (0)
