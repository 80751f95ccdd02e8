// The current, start and home directories and the directory-listing cache
// as a fresh process first meets them (names_probe).
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/child_run.h"

namespace {

// The probe's output for the scenario, run under the environment prefix.
std::string probe(const std::string& environment, const std::string& scenario) {
  const std::string command = environment + " " NAMES_PROBE " " + scenario;
  const ChildResult run = RunShell(command);
  return run.status == 0 ? run.out : "exit " + std::to_string(run.status) + ": " + run.out;
}

const std::string kClean = "env -u HOME -u HOMESHARE -u HOMEDRIVE -u HOMEPATH -u ___DIR_CACHE_DEBUG";

TEST(PfaHomeDir, FromTheEnvironmentOncePerProcess) {
  const std::string long_home(300, 'h');
  const std::string long_drive(259, 'd');
  struct Case {
    std::string environment;
    std::string out;
  } cases[] = {
      {"HOME=/tmp", "status=0 dir=1 name=C:\\tmp\\ again=0 tilde=0\n"},
      {"HOMEDRIVE=C: HOMEPATH='\\tmp\\'", "status=0 dir=1 name=C:\\tmp\\ again=0 tilde=0\n"},
      // The share wins over the drive.
      {"HOMESHARE=C:\\\\tmp HOMEDRIVE=D: HOMEPATH='\\sub\\'", "status=0 dir=1 name=C:\\tmp\\sub\\ again=0 tilde=0\n"},
      {"HOMEDRIVE=C:", "status=1 dir=0 name= again=1 tilde=9\n"},
      {"", "status=1 dir=0 name= again=1 tilde=9\n"},
      {"HOMEDRIVE=" + long_drive + " HOMEPATH=x", "status=1 dir=0 name= again=1 tilde=9\n"},
      // A home that does not parse leaves no empty home behind: it stays
      // unknown, and "~/x" cannot be expanded.
      {"HOME=" + long_home, "status=1 dir=0 name= again=1 tilde=9\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(probe(kClean + " " + c.environment, "home"), c.out) << c.environment;
}

TEST(PfaCurDir, StartDirectoryIsTheFirstOneAndCallbacksReplace) {
  TempDir dir;
  EXPECT_EQ(probe(kClean, "start " + dir.path()),
            "before_null=1 first=C:\\ chdir=0 cur=T:\\ start=C:\\ replaced=C:\\tmp\\\n");
}

TEST(PfaCurDir, ShareOnlyWithTheCheckOff) {
  TempDir root, registry;
  ASSERT_EQ(system(("mkdir -p " + root.path() + "/srv/share/d").c_str()), 0);
  EXPECT_EQ(probe(kClean + " EMU_REGISTRY_DIR=" + registry.path(), "unc " + root.path()),
            "checked=11 unchecked=0 cur=\\\\srv\\share\\d\\ again=11\n");
}

TEST(PfaDirCache, LendsGivesBackAndDrops) {
  EXPECT_EQ(probe(kClean, "cache-lend"),
            "first made=1 closes=0 writable=-1"
            // The second reader borrows the kept listing; a third, while it
            // is lent, lists the hard way and closes its own.
            " | second made=1 borrowed=1 | third made=2 borrowed=0 closes=1"
            " | back closes=1 slot=1 writable=1 unknown=0/-1"
            " | dropped closes=2 known=0 index=-1 slot=0\n");
}

TEST(PfaDirCache, EvictsTheLeastRecentlyUsedButNotThisSecondsOrALentOne) {
  EXPECT_EQ(probe(kClean, "cache-evict"),
            "max_before=256 count=2 closes=0 | e1=-1 e2=1 e3=0 count=2 closes=1 | e2=-1 e3=0 e4=1 count=2\n");
}

TEST(PfaDirCache, ModesMarkForACheckAndRemoveNotCachableListings) {
  EXPECT_EQ(probe(kClean, "cache-mode"),
            "m19=-1 | on old=0 event=1/0 m19=1 v19=-1 | m1 asked=1 known=0 m1=-1"
            " | off old=1 event=0/1 m19=-1 closes=1\n");
}

TEST(PfaDirCache, TraceSwitchFromTheEnvironment) {
  struct Case {
    const char* environment;
    const char* out;
  } cases[] = {
      {"", "on=0\n"},
      {"___DIR_CACHE_DEBUG=FALSE", "on=0\n"},
      {"___DIR_CACHE_DEBUG=f", "on=0\n"},
      {"___DIR_CACHE_DEBUG=0", "on=1\n"},
      {"___DIR_CACHE_DEBUG=", "on=1\n"},
      {"___DIR_CACHE_DEBUG=true", "on=1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(probe(kClean + " " + c.environment, "cache-debug"), c.out) << c.environment;
}

// The index compares byte for byte; a write through another letter case of
// a case-free location still drops the listing.
TEST(PfaDirCache, WriteThroughAnotherCaseDropsTheListing) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir.path() + "/box").c_str(), 0755), 0);
  EXPECT_EQ(probe(kClean, "cache-case " + dir.path()), "opened=0 key=t:\\box\\ kept=1 after=-1\n");
}

}  // namespace
