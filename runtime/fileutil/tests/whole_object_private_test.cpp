// The replace of a whole file as another process sees it, for every
// operation of the whole-object table that writes its result through it:
// for N = 1, 2, ... up to the operation's count of calls, just before its
// Nth system call, the other process
// - finds every file of the target's folder that was not there before
//   private to the owner (a private source and target give a private
//   result, so nothing in between may be more open), under umask 022 and
//   000 alike;
// - puts a link to a private file of its own (the victim) in place of each
//   such new file, so that a step that goes by the temporary's name would
//   reach the victim: its bytes, mode and owner stay as they were, whatever
//   the operation answers.
// Each point runs with the nameless new file and with the named one of a
// file system that cannot make nameless files. And the result's mode: a
// replaced target keeps its own, a new one gets the source's. And a failed
// sync of the folder answered as a failure leaves the target as it was,
// on a file system with only the plain rename too.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "runtime/fileutil/tests/whole_object_table.h"

namespace whole_object {
namespace {

// The process's umask for a scope.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(umask(mask)) {}
  ~Umask() { umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

// Named temporaries for a scope: the nameless file refused.
class Nameless {
 public:
  explicit Nameless(bool refused) { emu_sys_refuse_nameless(refused ? 1 : 0); }
  ~Nameless() { emu_sys_refuse_nameless(0); }
  Nameless(const Nameless&) = delete;
  Nameless& operator=(const Nameless&) = delete;
};

// The fixture, with the source and the target (both names of it) given
// these modes and the caller as owner, so that only the modes differ.
void prepare(const TempDir& scratch, const Area& a, Fixture fixture, const Operation& op, mode_t source_mode,
             mode_t target_mode) {
  make_fixture(scratch, a, fixture);
  if (!op.replaced_from.empty()) chmod(a.path(op.replaced_from).c_str(), source_mode);
  const std::string target = a.path(op.replaced);
  if (access(target.c_str(), F_OK) == 0) {
    (void)!chown(target.c_str(), geteuid(), getegid());
    chmod(target.c_str(), target_mode);
  }
}

struct StatOf {
  bool there = false;
  struct stat st = {};
};

StatOf stat_of(const std::string& path) {
  StatOf s;
  s.there = lstat(path.c_str(), &s.st) == 0;
  return s;
}

// The names of a folder's entries.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  for (dirent* e; dir != nullptr && (e = readdir(dir)) != nullptr;)
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  if (dir != nullptr) closedir(dir);
  return names;
}

// The other process before the Nth call.
struct Watcher {
  std::string folder;         // the target's folder
  std::set<std::string> old;  // its names before the run
  mode_t open_bits = 0;       // the group and other bits the result may have
  std::string victim;
  std::string exposed;  // the first new file found open to others
  bool acted = false;

  static void act(void* arg) {
    Watcher* w = static_cast<Watcher*>(arg);
    w->acted = true;
    for (const std::string& name : names_in(w->folder)) {
      if (w->old.count(name) != 0) continue;
      const std::string path = w->folder + "/" + name;
      const StatOf s = stat_of(path);
      if (!s.there || !S_ISREG(s.st.st_mode)) continue;
      if ((s.st.st_mode & 077 & ~w->open_bits) != 0 && w->exposed.empty()) {
        char text[64];
        snprintf(text, sizeof text, " has mode %04o", s.st.st_mode & 07777);
        w->exposed = name + text;
      }
      const std::string planted = w->folder + "/.planted";
      if (symlink(w->victim.c_str(), planted.c_str()) == 0 && rename(planted.c_str(), path.c_str()) != 0)
        unlink(planted.c_str());
    }
  }
};

// The operations of the table that write through the replace, and the
// re-encoding, which rewrites a file in place of itself (its own source).
std::vector<Operation> replacing_operations() {
  std::vector<Operation> all;
  for (Operation& op : operations())
    if (!op.replaced.empty()) all.push_back(std::move(op));
  Operation reencode{"pfa_reencode_file", [](const Area& a) {
                       Handle h(a.drive("dst.txt"));
                       if (h.h == nullptr) return false;
                       h.h->encoding = 1;  // UTF-8
                       return pfa_ok(pfa_reencode_file(h, 47 /* Shift-JIS */, 0));
                     }};
  reencode.replaced = reencode.replaced_from = "d:dst.txt";
  all.push_back(std::move(reencode));
  return all;
}

// An operation that rewrites its target has nothing to do without one.
bool needs_target(const Operation& op) { return op.replaced_from == op.replaced; }

std::vector<size_t> replacing_indices() {
  std::vector<size_t> all(replacing_operations().size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  return all;
}

std::string replacing_test_name(const ::testing::TestParamInfo<size_t>& info) {
  std::string name = replacing_operations()[info.param].name;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// The umasks and kinds of new file each point runs with: the nameless file
// has no name another process could open, so under the open umask only
// the named one is watched.
struct Setting {
  mode_t mask;
  bool named;
};
constexpr Setting kSettings[] = {{022, false}, {022, true}, {0, true}};

class WholeObjectPrivate : public ::testing::TestWithParam<size_t> {};

TEST_P(WholeObjectPrivate, NoNewFileIsOpenToOthersAndNoPlantedLinkIsFollowed) {
  Scratch scratch;
  const std::string root = scratch.dir().path();
  const Operation op = replacing_operations()[GetParam()];
  int k = 0;
  int64_t runs = 0;
  const std::string victim_bytes = "the victim's own bytes\n";
  for (const Setting& setting : kSettings) {
    const Umask scoped_mask(setting.mask);
    const Nameless scoped_names(setting.named);
    for (const Fixture fixture : {Fixture::kTarget, Fixture::kNoTarget}) {
      SCOPED_TRACE(std::string(fixture_name(fixture)) + (setting.named ? ", named temporary" : "") + ", umask " +
                   std::to_string(setting.mask));
      // The finished operation, with its count of calls and the group
      // and other bits of its result.
      const Area plain{root, "run" + std::to_string(k++)};
      prepare(scratch.dir(), plain, fixture, op, 0600, 0600);
      // A new version whatever the fixture: one run of it is enough.
      if (fixture != Fixture::kNoTarget && access(plain.path(op.replaced).c_str(), F_OK) != 0) {
        plain.remove();
        continue;
      }
      emu_sys_before_call(INT64_MAX, nullptr, nullptr);
      op.run(plain);
      const int64_t calls = emu_sys_fault_calls();
      emu_sys_before_call(0, nullptr, nullptr);
      const StatOf result = stat_of(plain.path(op.replaced));
      if (!result.there && fixture == Fixture::kNoTarget && needs_target(op)) {
        plain.remove();
        continue;
      }
      ASSERT_TRUE(result.there) << op.name << " made no result";
      plain.remove();
      std::string trouble;
      for (int64_t n = 1; n <= calls && trouble.empty(); ++n) {
        const Area a{root, "run" + std::to_string(k++)};
        prepare(scratch.dir(), a, fixture, op, 0600, 0600);
        const std::string victim = a.path("r:victim");
        scratch.dir().touch(victim.substr(root.size() + 1), 0600, victim_bytes);
        const StatOf victim_was = stat_of(victim);
        const std::string target = a.path(op.replaced);
        Watcher w{target.substr(0, target.rfind('/'))};
        for (const std::string& name : names_in(w.folder)) w.old.insert(name);
        w.open_bits = result.st.st_mode & 077;
        w.victim = victim;
        emu_sys_before_call(n, Watcher::act, &w);
        const bool ok = op.run(a);
        emu_sys_before_call(0, nullptr, nullptr);
        ++runs;
        const StatOf victim_now = stat_of(victim);
        const std::string answer = ok ? "success" : "failure";
        if (!w.exposed.empty())
          trouble = "before call " + std::to_string(n) + ", " + w.exposed + " (" + answer + ")";
        else if (!victim_now.there || victim_now.st.st_mode != victim_was.st.st_mode ||
                 victim_now.st.st_uid != victim_was.st.st_uid || victim_now.st.st_gid != victim_was.st.st_gid ||
                 scratch.dir().read(victim.substr(root.size() + 1)) != victim_bytes)
          trouble =
              "a link planted before call " + std::to_string(n) + " changed the file it points to (" + answer + ")";
        a.remove();
        if (!w.acted) break;
      }
      EXPECT_EQ(trouble, "") << op.name;
    }
  }
  RecordProperty("runs", static_cast<int>(runs));
  printf("whole-object privacy, %s: %lld runs\n", op.name, static_cast<long long>(runs));
}

// A replaced target keeps its mode, a new one takes the source's (a file
// received, which has none, the mode a new file gets), under either umask.
TEST_P(WholeObjectPrivate, AReplacedTargetKeepsItsModeAndANewOneTakesTheSources) {
  Scratch scratch;
  const std::string root = scratch.dir().path();
  const Operation op = replacing_operations()[GetParam()];
  int k = 0;
  for (const mode_t mask : {mode_t{022}, mode_t{0}}) {
    const Umask scoped_mask(mask);
    for (const Fixture fixture : {Fixture::kTarget, Fixture::kNoTarget, Fixture::kLinkedTarget}) {
      const Area a{root, "run" + std::to_string(k++)};
      prepare(scratch.dir(), a, fixture, op, 0644, 0600);
      const bool existed = access(a.path(op.replaced).c_str(), F_OK) == 0;
      // A new version whatever the fixture; a rewrite of a target there is.
      if ((fixture != Fixture::kNoTarget || needs_target(op)) && !existed) continue;
      ASSERT_TRUE(op.run(a)) << op.name << ", " << fixture_name(fixture);
      const mode_t expected = existed ? 0600 : !op.replaced_from.empty() ? 0644 : 0666 & ~mask;
      EXPECT_EQ(stat_of(a.path(op.replaced)).st.st_mode & 07777, expected)
          << op.name << ", " << fixture_name(fixture) << ", umask " << mask;
      a.remove();
    }
  }
}

// The bytes and mode of a file, empty when there is none.
std::string bytes_and_mode(const std::string& path) {
  const StatOf s = stat_of(path);
  if (!s.there) return "";
  std::string text = std::to_string(s.st.st_mode) + ":";
  if (FILE* f = fopen(path.c_str(), "rb")) {
    for (int c; (c = fgetc(f)) != EOF;) text += static_cast<char>(c);
    fclose(f);
  }
  return text;
}

// Each sync of a folder failed in turn, with an exchange of names and
// nameless files and on a file system with neither: one answered as a
// failure leaves the replaced target as it was, bytes and mode; the
// replace's own (the commit point) is among them.
TEST_P(WholeObjectPrivate, AFailedSyncOfAFolderAnsweredAsAFailureLeavesTheTargetAsItWas) {
  Scratch scratch;
  const std::string root = scratch.dir().path();
  const Operation op = replacing_operations()[GetParam()];
  int k = 0;
  for (const bool plain_rename : {false, true}) {
    SCOPED_TRACE(plain_rename ? "plain rename only" : "exchange of names");
    const PlainRenameOnly scoped(plain_rename);
    // A first run fills what later ones keep (the names of a folder read
    // for their letter case); the second shows the calls.
    const Area first{root, "run" + std::to_string(k++)};
    prepare(scratch.dir(), first, Fixture::kTarget, op, 0644, 0640);
    op.run(first);
    first.remove();
    const Area plain{root, "run" + std::to_string(k++)};
    prepare(scratch.dir(), plain, Fixture::kTarget, op, 0644, 0640);
    // A new version whatever the fixture replaces nothing.
    if (access(plain.path(op.replaced).c_str(), F_OK) != 0) {
      plain.remove();
      continue;
    }
    static const char* log[4096];
    int64_t count = 0;
    emu_sys_record(log, 4096, &count);
    op.run(plain);
    emu_sys_record(nullptr, 0, nullptr);
    plain.remove();
    bool commit_failed = false;
    for (int64_t i = 0; i < count; ++i) {
      if (strcmp(log[i], "emu_sys_fsync") != 0) continue;
      SCOPED_TRACE("call " + std::to_string(i + 1));
      const Area a{root, "run" + std::to_string(k++)};
      prepare(scratch.dir(), a, Fixture::kTarget, op, 0644, 0640);
      const std::string before = bytes_and_mode(a.path(op.replaced));
      emu_sys_fault_arm(i + 1, EIO);
      const bool ok = op.run(a);
      const bool on_folder = emu_sys_fault_fired_on_folder() != 0;
      emu_sys_fault_arm(0, 0);
      if (on_folder && !ok) {
        commit_failed = true;
        EXPECT_TRUE(bytes_and_mode(a.path(op.replaced)) == before) << op.name;
      }
      a.remove();
    }
    EXPECT_TRUE(commit_failed) << op.name << ": no failed sync of a folder was answered as a failure";
  }
}

INSTANTIATE_TEST_SUITE_P(EachReplacingOperation, WholeObjectPrivate, ::testing::ValuesIn(replacing_indices()),
                         replacing_test_name);

}  // namespace
}  // namespace whole_object
