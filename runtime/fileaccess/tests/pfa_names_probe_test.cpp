// The current, start and home directories and the directory-listing cache
// as a fresh process first meets them (names_probe).
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <utility>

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

// A text that does not begin with a number leaves the maximum; each call
// answers the maximum it found.
TEST(PfaDirCache, MaximumFromAText) {
  EXPECT_EQ(probe(kClean, "cache-max"), "start=256 x10=256 empty=256 ten=256 after=10 now=7\n");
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

// Dropping by a folder's name, written without a last separator, drops
// the listing that holds the folder and keeps the folder's own.
TEST(PfaDirCache, AFolderNameDropsItsParentListing) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir.path() + "/top").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir.path() + "/top/box").c_str(), 0755), 0);
  EXPECT_EQ(probe(kClean, "cache-folder " + dir.path()), "kept=1 top=0 box=1\n");
}

// The lines of text that begin with prefix, and the others.
std::pair<std::string, std::string> split_lines(const std::string& text, const std::string& prefix) {
  std::string with, without;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    (line.compare(0, prefix.size(), prefix) == 0 ? with : without) += line;
    start = end;
  }
  return {with, without};
}

// Opening a listing says where it came from when the traces are on; a file
// of another location than the file system's dropped its directory's
// listing when written, not when read.
TEST(PfaDirCache, OpeningsTraceTheirSourceAndWritesDrop) {
  // The second opening of w1 borrowed; a listing asked for with a pattern
  // is not kept.
  const char* const facts[] = {"made=2 patterned=0 w2=-1\n", "read w1=0\n", "written w1=-1 opens=2\n"};
  EXPECT_EQ(probe(kClean, "cache-write"), std::string(facts[0]) + facts[1] + facts[2]);
  const auto [traces, rest] = split_lines(probe(kClean + " ___DIR_CACHE_DEBUG=1", "cache-write"), "dir_cache> ");
  EXPECT_EQ(traces,
            "dir_cache> opening w1 the hard way \n"
            "dir_cache> opening w1 from cache\n"
            "dir_cache> opening w2 the hard way looking for *.prt\n"
            "dir_cache> nuked w1\n");
  for (const char* fact : facts) EXPECT_NE(rest.find(fact), std::string::npos) << fact << rest;
}

// An eviction that cannot close the old listing adds nothing and loses
// nothing: the old entry stays open and lendable, the new reader keeps and
// closes its own listing, and the next eviction goes through.
TEST(PfaDirCache, AnEvictionThatCannotCloseLeavesBothListingsWhole) {
  EXPECT_EQ(probe(kClean, "cache-stuck"),
            "s1=0 s2=-1 count=1 free=0 kept_open=1 kept_lent=0 borrowed=0 | s2 closed=1 | s1 again made=0"
            " | s1=-1 s3=0 count=1 closes=2\n");
}

}  // namespace
