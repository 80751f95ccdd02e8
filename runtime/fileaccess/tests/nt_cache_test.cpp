// The NT directory cache's rules on emulated drives: the age of a folder
// under last-write times, change notifications that a peer process
// triggers, drives that are never cachable, mode 0, the mode switch and
// the closing of notifications.
#include <stdlib.h>

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "runtime/fileaccess/listing/nt_cache.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfafs_listing_support.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "tests/support/child_run.h"

namespace {

// Sets the mode for one test and puts the process's mode back after.
class Mode {
 public:
  // The mode is written straight into the variable, not through set_nt_directory_caching, which
  // would print a report on a switch between two caching modes and disturb tests that compare
  // reports.
  explicit Mode(int32_t mode) : old_(nt_cache_get_mode()) { nt_directory_caching = mode; }
  ~Mode() { nt_directory_caching = old_; }

 private:
  int32_t old_;
};

// The age limit applies at open time: a listing that is refused is stale from the start, and one
// that is kept stays good until the folder's write time changes.
TEST(NtCache, TimestampModeKeepsOnlyFoldersOlderThanTwoSeconds) {
  Mode mode(2);
  MappedDrive drive('E', "NTFS");
  ASSERT_TRUE(drive.ok());
  struct Case {
    double age;  // seconds before now (negative: in the future)
    int32_t open;
  } cases[] = {
      {1, PFA_E_NOT_CACHABLE},
      {3, PFA_E_NO_ERROR},
      {-3600, PFA_E_NO_ERROR},  // ahead of the clock: the unsigned age counts it as old
  };
  for (const Case& c : cases) {
    // The offset is relative to now, so an age of 3 puts the write time three seconds back and an
    // age of -3600 puts it an hour ahead.
    ASSERT_TRUE(listing_age(drive.dir().path(), -c.age));
    DirHandle dir(drive.win());
    EXPECT_EQ(c.open, dir.open_method()) << c.age;
    const int32_t cached = c.open == PFA_E_NO_ERROR ? 1 : 0;
    // The stream is read even after PFA_E_NOT_CACHABLE: that status still leaves an open listing
    // in the handle, with cache_ok at 0.
    EXPECT_EQ(cached, static_cast<pfafs_dir_stream*>(dir.stream()->handle)->cache_ok);
    // A kept listing stays good until the folder is written.
    EXPECT_EQ(1 - cached, pfafs_dir_cache_invalid(dir.get(), dir.stream(), const_cast<char*>(drive.win().c_str())));
  }
  // The loop's last case left the folder dated an hour ahead, so this open is cachable without
  // ageing it again.
  DirHandle dir(drive.win());
  ASSERT_EQ(PFA_E_NO_ERROR, dir.open_method());
  const std::string path = drive.win();
  EXPECT_EQ(0, pfafs_dir_cache_invalid(dir.get(), dir.stream(), const_cast<char*>(path.c_str())));
  // Adding a file moves the folder's time back from an hour ahead to now. A check for a newer time
  // alone would miss this; any difference has to count as stale.
  ASSERT_TRUE(drive.dir().touch("added.prt"));
  EXPECT_EQ(1, pfafs_dir_cache_invalid(dir.get(), dir.stream(), const_cast<char*>(path.c_str())));
  // Eligibility does not look at the folder's age: it holds right after the write, when the
  // listing itself is already stale.
  EXPECT_EQ(1, pfafs_dir_cache_eligible(dir.get(), const_cast<char*>(path.c_str())));
  // A folder that went away is stale too.
  DirHandle sub(drive.win("sub"));
  ASSERT_TRUE(drive.dir().mkdir("sub"));
  // A folder just made would be too recent for mode 2 to keep, so it is dated ten seconds back
  // before the open.
  ASSERT_TRUE(listing_age(drive.dir() / "sub", -10));
  ASSERT_EQ(PFA_E_NO_ERROR, sub.open_method());
  ASSERT_EQ(0, rmdir((drive.dir() / "sub").c_str()));
  EXPECT_EQ(1, pfafs_dir_cache_invalid(sub.get(), sub.stream(), const_cast<char*>(drive.win("sub").c_str())));
}

// Mode 1 needs no ageing: the new folder is cachable at once, because a notification and not its
// write time vouches for the listing.
TEST(NtCache, NotificationModeSeesAPeerProcessWrite) {
  Mode mode(1);
  MappedDrive drive('G', "NTFS");
  ASSERT_TRUE(drive.ok());
  const std::string path = drive.win();
  DirHandle dir(drive.win());
  ASSERT_EQ(PFA_E_NO_ERROR, dir.open_method());
  auto* stream = static_cast<pfafs_dir_stream*>(dir.stream()->handle);
  ASSERT_NE(nullptr, stream->notification);
  ASSERT_NE(INVALID_HANDLE_VALUE, stream->notification);
  EXPECT_EQ(0, pfafs_dir_cache_invalid(dir.get(), dir.stream(), const_cast<char*>(path.c_str())));
  // The shell runs touch as a process of its own, so the change cannot be noticed through any
  // state of this one.
  ASSERT_EQ(0, system(("touch '" + (drive.dir() / "by-peer.prt") + "'").c_str()));
  // This check has a side effect: finding the listing stale also closes its notification, which
  // the next lines rely on.
  EXPECT_EQ(1, pfafs_dir_cache_invalid(dir.get(), dir.stream(), const_cast<char*>(path.c_str())));
  EXPECT_EQ(INVALID_HANDLE_VALUE, stream->notification) << "closed once found stale";
  EXPECT_EQ(1, pfafs_dir_cache_invalid(dir.get(), dir.stream(), const_cast<char*>(path.c_str())))
      << "a closed notification vouches for nothing";
  // Counted after the first notification is closed, so the second open must add exactly one handle
  // and leave no temporary one behind.
  const DWORD live = emu_handle_live_count();
  DirHandle other(drive.win());
  ASSERT_EQ(PFA_E_NO_ERROR, other.open_method());
  EXPECT_EQ(live + 1, emu_handle_live_count());
  EXPECT_EQ(PFA_E_NO_ERROR, pfafs_dir_close(other.get(), other.stream()));
  EXPECT_EQ(live, emu_handle_live_count()) << "closing the listing closes its notification";
}

TEST(NtCache, DrivesThatAreNeverCachable) {
  MappedDrive fat('H', "FAT"), samba('I', "Samba"), ntfs('M', "NTFS");
  ASSERT_TRUE(fat.ok() && samba.ok() && ntfs.ok());
  // At ten seconds old the folders pass mode 2's age limit, so a refusal can only come from the
  // drive or from mode 0.
  for (const MappedDrive* d : {&fat, &samba, &ntfs}) ASSERT_TRUE(listing_age(d->dir().path(), -10));
  for (int32_t m : {0, 1, 2}) {
    Mode mode(m);
    for (const MappedDrive* d : {&fat, &samba}) {
      DirHandle dir(d->win());
      EXPECT_EQ(PFA_E_NOT_CACHABLE, dir.open_method()) << d->win() << " mode " << m;
      EXPECT_EQ(1, pfafs_dir_cache_invalid(dir.get(), dir.stream(), const_cast<char*>(d->win().c_str())));
      EXPECT_EQ(0, pfafs_dir_cache_eligible(dir.get(), const_cast<char*>(d->win().c_str())));
    }
    DirHandle dir(ntfs.win());
    EXPECT_EQ(m == 0 ? PFA_E_NOT_CACHABLE : PFA_E_NO_ERROR, dir.open_method()) << "mode " << m;
    EXPECT_EQ(m == 0 ? 1 : 0, pfafs_dir_cache_invalid(dir.get(), dir.stream(), const_cast<char*>(ntfs.win().c_str())));
    FILETIME t{};
    HANDLE none = nullptr;
    if (m == 0) {
      // The sense is opposite to pfafs_dir_cache_invalid: here 0 means the listing may not be
      // used.
      EXPECT_EQ(0, nt_cache_still_valid(ntfs.win().c_str(), 1, &none, &t));
    }
  }
  EXPECT_EQ(1, nt_cache_drive_is_samba('I'));
  EXPECT_EQ(0, nt_cache_drive_is_samba('H'));
  EXPECT_EQ(0, nt_cache_drive_is_samba('M'));
  EXPECT_EQ(0, nt_cache_drive_enabled('#'));
  DirHandle drives("pfafs:drives");
  // A listing of drives is never eligible, even when the path passed along names a real folder.
  EXPECT_EQ(0, pfafs_dir_cache_eligible(drives.get(), const_cast<char*>("C:\\")));
  EXPECT_EQ(0, pfafs_dir_cache_eligible(drives.get(), nullptr));
}

TEST(NtCache, DriveThatCannotBeDescribedIsAskedAgain) {
  // The table keeps the drives an earlier case described: start afresh.
  nt_cache_drives_release();
  // With Q unmapped the lookup fails. Had that failure been stored, the lookup after the mapping
  // below would still give null.
  emu_drive_map('Q', nullptr);
  EXPECT_EQ(nullptr, nt_cache_get_drive('Q'));
  EXPECT_EQ(0, nt_cache_drive_is_remote('q'));
  MappedDrive later('Q', "NTFS", DRIVE_REMOTE, "\\\\srv\\share");
  ASSERT_TRUE(later.ok());
  const nt_cache_drive* drive = nt_cache_get_drive('q');
  ASSERT_NE(nullptr, drive);
  // Both cases of the letter reach one record, which is kept between calls.
  EXPECT_EQ(drive, nt_cache_get_drive('Q'));
  EXPECT_STREQ("srv", drive->info.server);
  EXPECT_STREQ("NTFS", drive->info.file_system) << "the volume is asked of network drives too";
  EXPECT_EQ(1, nt_cache_drive_is_remote('Q'));
  // The flags are indexed by mode: an NTFS drive is refused in mode 0 and accepted in modes 1 and
  // 2.
  EXPECT_EQ((std::vector<int32_t>{0, 1, 1}),
            (std::vector<int32_t>{drive->mode_flags[0], drive->mode_flags[1], drive->mode_flags[2]}));
}

TEST(NtCache, ModeSwitchAndUnexpectedNull) {
  Mode mode(2);
  MappedDrive drive('T', "NTFS");
  ASSERT_TRUE(drive.ok());
  ASSERT_TRUE(listing_age(drive.dir().path(), -10));
  PfaReports reports(1);
  DirHandle dir(drive.win());
  ASSERT_EQ(PFA_E_NO_ERROR, dir.open_method());
  // The return value is the mode now in force, not the previous one: going from 2 to 1 gives 1.
  EXPECT_EQ(1, set_nt_directory_caching(1));
  EXPECT_EQ(info("set_nt_directory_caching", "existing dirs may act strange"), reports.take());
  // The listing opened under mode 2 holds no notification.
  EXPECT_EQ(PFA_E_NO_ERROR, pfafs_dir_close(dir.get(), dir.stream()));
  EXPECT_EQ(info("nt_directory_cache_invalidate", "unexpected NULL"), reports.take());
  // Going from 1 to 2 by way of 0 stays silent, since neither step joins two caching modes.
  EXPECT_EQ(0, set_nt_directory_caching(0));
  EXPECT_EQ(2, set_nt_directory_caching(2));
  EXPECT_EQ("", reports.take()) << "only a switch between two caching modes warns";
  HANDLE h = nullptr;
  // Set directly so that no switch is reported. Invalidating then turns even a null handle into
  // INVALID_HANDLE_VALUE, which marks it closed.
  nt_directory_caching = 1;
  EXPECT_EQ(0, nt_directory_cache_invalidate(&h));
  EXPECT_EQ(INVALID_HANDLE_VALUE, h);
  EXPECT_EQ(0, nt_directory_cache_invalidate(&h)) << "already closed";
  EXPECT_EQ(0, nt_directory_cache_invalidate(nullptr));
  reports.take();
}

TEST(NtCache, PrintTimeInLocalTime) {
  PfaReports reports(1);
  setenv("TZ", "UTC", 1);
  tzset();
  // 2001-02-03 04:05:06.789 UTC
  const uint64_t ticks = (981173106ull * 10000000ull + 7890000ull) + 116444736000000000ull;
  // A FILETIME counts units of 100 ns in two halves, low one first; the 7890000 extra ticks are
  // the 789 ms printed last.
  FILETIME t{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  nt_cache_print_time("C:\\dir", "OK", &t);
  EXPECT_EQ("nt_cache> C:\\dir OK 2/3/2001 04:05:06:789\n", reports.take());
  unsetenv("TZ");
  tzset();
}

}  // namespace

namespace {

std::string run_probe(const char* scenario) {
  const ChildResult run = RunShell(std::string(NT_CACHE_PROBE) + " " + scenario);
  // EXPECT is used because ASSERT cannot return from a function with a value; the output is still
  // compared after a failed run.
  EXPECT_EQ(0, run.status);
  return run.out;
}

// The server's clock runs an hour ahead of the local one in the probe, so
// a folder "20 s old" by the server is an hour in the future locally.
TEST(NtCacheProbe, ServerClockThroughNetapi32) {
  // Each N line gives the age in seconds and whether the folder may be kept: 20 is too recent and
  // 40 is not, a far wider margin than on local drives. The failure for S is reported twice, so it
  // is asked again each time.
  EXPECT_EQ(
      "N 20 0\n"
      "N 40 1\n"
      "nt_cache> can't get remote system time for S:\\\n"
      "S 0\n"
      "nt_cache> can't get remote system time for S:\\\n"
      "S 0\n",
      run_probe("loaded"));
}

TEST(NtCacheProbe, WithoutNetapi32EveryNetworkFolderIsTooRecent) {
  // Even 40 seconds, enough when the server's time is known, is refused here: the local clock is
  // not used in its place.
  EXPECT_EQ(
      "nt_cache> can't get remote system time for N:\\\n"
      "N 20 0\n"
      "nt_cache> can't get remote system time for N:\\\n"
      "N 40 0\n"
      "nt_cache> can't get remote system time for N:\\\n"
      "N 40 0\n",
      run_probe("not-loaded"));
}

// With the trace switch on, each decision prints the folder and its time.
TEST(NtCacheProbe, TracesTellEachDecision) {
  const std::string out = run_probe("trace");
  const std::string time = R"( \d+/\d+/\d{4} \d\d:\d\d:\d\d:\d{3}\n)";
  const std::regex expected("nt_cache> F:\\\\ TOO RECENT" + time + "nt_cache>  \\(adjusted local time\\)" + time +
                            "F 1 0\n"
                            "nt_cache> F:\\\\ NOT TOO RECENT" +
                            time + "F 10 1\n" + "nt_cache> F:\\\\ NOT TOO RECENT" + time + "nt_cache> F:\\\\ OK" +
                            time +
                            "valid 1\n"
                            "nt_cache> F:\\\\ STALE" +
                            time + "valid 0\n");
  // The whole output has to match, so an extra, missing or reordered trace line fails the test.
  EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

}  // namespace
