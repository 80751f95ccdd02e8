// The one replace of a whole file through each entry point that writes one
// (CopyFileW, pfu_copy_file, pfa_copy_file, pfu_replace_string), against
// another writer, a failing disk and a caller who may not give files away:
// - a second writer whose whole replace runs before any call of the first
//   (its status reads included) is not undone: the last to put its file in
//   place stays, and no temporary is left; one that begins while another
//   holds the target fails and changes nothing; so with a third writer run
//   whole while the first two are stopped at any pair of their calls;
// - a failed sync of the folder, the commit point, answers the error with
//   the target as it was (bytes, mode, owner), on a file system with an
//   exchange of names and nameless files and on one with neither, and
//   never puts the old file back over a later writer's;
// - a refused change of owner writes the target in place, keeping its
//   owner, group, mode and so its other names;
// - a refused mode on a new target (a file system without modes) does not
//   fail a copy whose result is no more open than asked.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "runtime/fileutil/tests/whole_object_table.h"
#include "tests/support/as_nobody.h"
#include "tests/support/seam_scopes.h"

namespace whole_object {
namespace {

// An entry point that writes the Windows name to from the Windows name
// from: true when it answers success.
struct Writer {
  const char* name;
  std::function<bool(const std::string& from, const std::string& to)> run;
};

const std::vector<Writer>& writers() {
  static const std::vector<Writer> all = {
      {"CopyFileW",
       [](const std::string& from, const std::string& to) {
         return CopyFileW(Area::wide(from).c_str(), Area::wide(to).c_str(), FALSE) != 0;
       }},
      {"pfu_copy_file", [](const std::string& from,
                           const std::string& to) { return pfu_copy_file(from.c_str(), to.c_str(), 1) == PF_OK; }},
      {"pfa_copy_file", [](const std::string& from,
                           const std::string& to) { return pfa_ok(pfa_copy_file(Handle(from), 0, Handle(to), 0)); }},
      {"pfu_replace_string",
       [](const std::string& from, const std::string& to) {
         return pfu_replace_string("s", "<S>", from.c_str(), to.c_str()) == PF_OK;
       }},
  };
  return all;
}

struct Stat {
  std::string bytes;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  bool operator==(const Stat&) const = default;
};

Stat stat_of(const TempDir& dir, const std::string& rel) {
  struct stat st;
  if (lstat((dir / rel).c_str(), &st) != 0) return {};
  return {dir.read(rel), st.st_mode, st.st_uid, st.st_gid};
}

// The seam calls of one run, by name, after lay() each time: once to fill
// what the first run keeps (the names of a folder read for their letter
// case), then recorded.
std::vector<std::string> calls_of(const std::function<void()>& lay, const std::function<void()>& run) {
  static const char* log[4096];
  int64_t count = 0;
  lay();
  run();
  lay();
  emu_sys_record(log, 4096, &count);
  run();
  emu_sys_record(nullptr, 0, nullptr);
  return std::vector<std::string>(log, log + count);
}

class ReplaceWriters : public ::testing::Test {
 protected:
  // a.txt and b.txt, the two writers' sources, and dst.txt, the target.
  void Lay(bool target = true) {
    for (const std::string& name : FolderNames(dir_.path())) unlink((dir_ / name).c_str());
    ASSERT_TRUE(dir_.touch("a.txt", 0644, std::string(30000, 'a') + "s"));
    ASSERT_TRUE(dir_.touch("b.txt", 0644, std::string(20000, 'b') + "s"));
    if (target) {
      ASSERT_TRUE(dir_.touch("dst.txt", 0640, "the old target, s\n"));
    }
  }
  std::string win(const std::string& rel) const { return "c:" + dir_ / rel; }
  // What the writer leaves at dst.txt from the source, on a fixture of its
  // own.
  std::string Result(const Writer& w, const std::string& source) {
    Lay();
    EXPECT_TRUE(w.run(win(source), win("dst.txt"))) << w.name;
    return dir_.read("dst.txt");
  }
  TempDir dir_{"qev_test_", MemoryFolder()};
};

// The second writer, run whole just before the first writer's Nth call.
struct Second {
  const Writer* writer;
  std::string from, to, first_result;
  TempDir* dir;
  bool ran = false, ok = false, after_first = false;
  static void act(void* arg) {
    auto* s = static_cast<Second*>(arg);
    s->after_first = s->dir->read("dst.txt") == s->first_result;
    s->ran = true;
    s->ok = s->writer->run(s->from, s->to);
  }
};

TEST_F(ReplaceWriters, ASecondWriterThatCommitsMeanwhileStaysAndNoTemporaryIsLeft) {
  for (const Writer& first : writers()) {
    const std::string first_result = Result(first, "a.txt");
    const int64_t calls =
        static_cast<int64_t>(calls_of([&] { Lay(); }, [&] { first.run(win("a.txt"), win("dst.txt")); }).size());
    for (const Writer& second : writers()) {
      const std::string second_result = Result(second, "b.txt");
      for (int64_t n = 1; n <= calls; ++n) {
        SCOPED_TRACE(std::string(first.name) + ", then " + second.name + " before call " + std::to_string(n));
        Lay();
        Second s{&second, win("b.txt"), win("dst.txt"), first_result, &dir_};
        emu_sys_before_call(n, Second::act, &s);
        const bool ok = first.run(win("a.txt"), win("dst.txt"));
        emu_sys_before_call(0, nullptr, nullptr);
        ASSERT_TRUE(s.ran);
        EXPECT_TRUE(ok);
        // The second fails (at once: the same thread cannot wait) while the
        // first holds the target, and changes nothing; else the last to
        // put its file in place is the one that stays.
        EXPECT_EQ(dir_.read("dst.txt"), s.ok && s.after_first ? second_result : first_result);
        EXPECT_EQ(FolderNames(dir_.path()), (std::set<std::string>{"a.txt", "b.txt", "dst.txt"}));
      }
    }
  }
}

// The third writer, run whole just before the second writer's Mth call,
// which itself runs just before the first writer's Nth call.
struct Third {
  const Writer* writer;
  std::string from, to;
  bool ran = false, ok = false;
  static void act(void* arg) {
    auto* t = static_cast<Third*>(arg);
    t->ran = true;
    t->ok = t->writer->run(t->from, t->to);
  }
};
struct StoppedSecond {
  const Writer* writer;
  std::string from, to;
  int64_t m;
  Third* third;
  bool ran = false, ok = false;
  static void act(void* arg) {
    auto* s = static_cast<StoppedSecond*>(arg);
    s->ran = true;
    emu_sys_before_call(s->m, Third::act, s->third);
    s->ok = s->writer->run(s->from, s->to);
    emu_sys_before_call(0, nullptr, nullptr);
  }
};

// The call of the run whose name is `call`, counted from 1: the first
// (from the end when last).
int64_t call_at(const std::vector<std::string>& calls, const char* call, bool last) {
  int64_t at = 0;
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i] == call && (at == 0 || last)) at = static_cast<int64_t>(i) + 1;
  return at;
}

TEST_F(ReplaceWriters, AFailedSyncOfTheFolderLeavesTheTargetAsItWas) {
  for (const bool plain_rename : {false, true})
    for (const Writer& w : writers()) {
      SCOPED_TRACE(std::string(w.name) + (plain_rename ? ", plain rename only" : ""));
      const PlainRenameOnly scoped(plain_rename);
      const int64_t folder_sync =
          call_at(calls_of([&] { Lay(); }, [&] { w.run(win("a.txt"), win("dst.txt")); }), "emu_sys_fsync", true);
      ASSERT_GT(folder_sync, 0);
      Lay();
      const Stat before = stat_of(dir_, "dst.txt");
      emu_sys_fault_arm(folder_sync, EIO);
      const bool ok = w.run(win("a.txt"), win("dst.txt"));
      const bool fired = emu_sys_fault_fired() != 0;
      emu_sys_fault_arm(0, 0);
      ASSERT_TRUE(fired);
      EXPECT_FALSE(ok);
      EXPECT_TRUE(stat_of(dir_, "dst.txt") == before);
      EXPECT_EQ(FolderNames(dir_.path()), (std::set<std::string>{"a.txt", "b.txt", "dst.txt"}));
    }
}

// The later writer, run whole on a thread of its own (none of its calls
// counted or failed with the first writer's) just before the first
// writer's Nth call, on the same kind of file system.
struct Later {
  const Writer* writer;
  std::string from, to;
  bool plain_rename;
  bool ran = false, ok = false;
  static void act(void* arg) {
    auto* l = static_cast<Later*>(arg);
    l->ran = true;
    std::thread([l] {
      const PlainRenameOnly scoped(l->plain_rename);
      l->ok = l->writer->run(l->from, l->to);
    }).join();
  }
};

// A later writer between any two calls of a first whose sync of the folder
// fails: the first puts back only what it took out, never over the later
// writer's file, which stays (what the first took out was the later one's
// when it ran first); a later writer that meets the first's hold on the
// target fails and the target is as it was; no temporary is left. With an
// exchange of names and without.
TEST_F(ReplaceWriters, AFailedSyncNeverPutsTheOldFileBackOverALaterWritersFile) {
  const Writer& later = writers()[0];
  // A later writer meeting the first's hold waits a little only.
  const ScaledWaits short_waits(5);
  Lay();
  const std::string old_result = dir_.read("dst.txt");
  for (const bool plain_rename : {false, true})
    for (const Writer& first : writers()) {
      const PlainRenameOnly scoped(plain_rename);
      const std::string later_result = Result(later, "b.txt");
      const std::vector<std::string> calls = calls_of([&] { Lay(); }, [&] { first.run(win("a.txt"), win("dst.txt")); });
      const int64_t folder_sync = call_at(calls, "emu_sys_fsync", true);
      ASSERT_GT(folder_sync, 0);
      for (int64_t n = 1; n <= static_cast<int64_t>(calls.size()); ++n) {
        SCOPED_TRACE(std::string(first.name) + (plain_rename ? ", plain rename only" : "") + ", " + later.name +
                     " before call " + std::to_string(n));
        Lay();
        Later l{&later, win("b.txt"), win("dst.txt"), plain_rename};
        emu_sys_fault_arm(folder_sync, EIO);
        emu_sys_before_call(n, Later::act, &l);
        first.run(win("a.txt"), win("dst.txt"));
        emu_sys_before_call(0, nullptr, nullptr);
        emu_sys_fault_arm(0, 0);
        ASSERT_TRUE(l.ran);
        // The later writer fails while the first holds the target, which
        // the first then leaves as it was.
        EXPECT_EQ(dir_.read("dst.txt"), l.ok ? later_result : old_result);
        EXPECT_EQ(FolderNames(dir_.path()), (std::set<std::string>{"a.txt", "b.txt", "dst.txt"}));
        if (HasFailure()) return;
      }
    }
}

// Three writers: the first and the second stopped before any pair of their
// calls, the third run whole. The first answers success, the others too
// unless they began while another held the target; no temporary is left,
// and the file at the name is the last one put there: the first's when it
// had not yet put its own, else the second's when it had not, else the
// third's, of those that succeeded.
TEST_F(ReplaceWriters, AThirdWriterBetweenTwoStoppedOnesStaysAndNoTemporaryIsLeft) {
  const Writer& third = writers()[0];
  const std::string third_from = win("c.txt");
  const auto lay = [&] {
    Lay();
    ASSERT_TRUE(dir_.touch("c.txt", 0644, std::string(10000, 'c') + "s"));
  };
  const auto result = [&](const Writer& w, const std::string& source) {
    lay();
    EXPECT_TRUE(w.run(win(source), win("dst.txt"))) << w.name;
    return dir_.read("dst.txt");
  };
  const std::string third_result = result(third, "c.txt");
  for (const Writer& first : writers()) {
    const std::vector<std::string> first_calls = calls_of(lay, [&] { first.run(win("a.txt"), win("dst.txt")); });
    const int64_t first_placed = call_at(first_calls, "emu_sys_renameat2", false);
    const std::string first_result = result(first, "a.txt");
    for (const Writer* second : {&writers()[0], &writers()[1]}) {
      const std::vector<std::string> second_calls = calls_of(lay, [&] { second->run(win("b.txt"), win("dst.txt")); });
      const int64_t second_placed = call_at(second_calls, "emu_sys_renameat2", false);
      const std::string second_result = result(*second, "b.txt");
      ASSERT_GT(first_placed, 0);
      ASSERT_GT(second_placed, 0);
      for (int64_t n = 1; n <= static_cast<int64_t>(first_calls.size()); ++n) {
        for (int64_t m = 1; m <= static_cast<int64_t>(second_calls.size()); ++m) {
          SCOPED_TRACE(std::string(first.name) + " stopped before call " + std::to_string(n) + ", " + second->name +
                       " before call " + std::to_string(m));
          lay();
          Third t{&third, third_from, win("dst.txt")};
          StoppedSecond s{second, win("b.txt"), win("dst.txt"), m, &t};
          emu_sys_before_call(n, StoppedSecond::act, &s);
          const bool ok = first.run(win("a.txt"), win("dst.txt"));
          emu_sys_before_call(0, nullptr, nullptr);
          ASSERT_TRUE(s.ran);
          EXPECT_TRUE(ok);
          // A writer that begins while another holds the target fails at
          // once (the same thread cannot wait) and changes nothing; the
          // second failing so early may never reach its Mth call.
          const bool second = s.ok, third = t.ran && t.ok;
          const std::string& last = n <= first_placed                          ? first_result
                                    : second && (!third || m <= second_placed) ? second_result
                                    : third                                    ? third_result
                                                                               : first_result;
          EXPECT_EQ(dir_.read("dst.txt"), last);
          EXPECT_EQ(FolderNames(dir_.path()), (std::set<std::string>{"a.txt", "b.txt", "c.txt", "dst.txt"}));
          if (HasFailure()) return;
        }
      }
    }
  }
}

// As root the change of owner is refused through the seam.
TEST_F(ReplaceWriters, AnOwnerThatCannotBeGivenIsKeptByAWriteInPlace) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    const std::string result = Result(w, "a.txt");
    // Another user's target, which everyone may write.
    const auto lay = [&] {
      Lay();
      ASSERT_EQ(chown((dir_ / "dst.txt").c_str(), 4321, 4242), 0);
      ASSERT_EQ(chmod((dir_ / "dst.txt").c_str(), 0666), 0);
    };
    const int64_t chown_at =
        call_at(calls_of(lay, [&] { w.run(win("a.txt"), win("dst.txt")); }), "emu_sys_fchown", false);
    ASSERT_GT(chown_at, 0);
    lay();
    struct stat target;
    ASSERT_EQ(stat((dir_ / "dst.txt").c_str(), &target), 0);
    emu_sys_fault_arm(chown_at, EPERM);
    EXPECT_TRUE(w.run(win("a.txt"), win("dst.txt")));
    emu_sys_fault_arm(0, 0);
    const Stat now = stat_of(dir_, "dst.txt");
    EXPECT_EQ(now.bytes, result);
    EXPECT_EQ(now.uid, 4321u);
    EXPECT_EQ(now.gid, 4242u);
    EXPECT_EQ(now.mode & 07777, 0666u);
    struct stat after;
    ASSERT_EQ(stat((dir_ / "dst.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, target.st_ino) << "written in place, so that its other names name it still";
    EXPECT_EQ(FolderNames(dir_.path()), (std::set<std::string>{"a.txt", "b.txt", "dst.txt"}));
  }
}

TEST_F(ReplaceWriters, ARefusedModeOnANewTargetServesWhenNoMoreOpenThanAsked) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    const int64_t chmod_at =
        call_at(calls_of([&] { Lay(false); }, [&] { w.run(win("a.txt"), win("dst.txt")); }), "emu_sys_fchmod", false);
    ASSERT_GT(chmod_at, 0);
    const Stat finished = stat_of(dir_, "dst.txt");
    Lay(false);
    emu_sys_fault_arm(chmod_at, EPERM);
    EXPECT_TRUE(w.run(win("a.txt"), win("dst.txt")));
    emu_sys_fault_arm(0, 0);
    const Stat now = stat_of(dir_, "dst.txt");
    EXPECT_EQ(now.bytes, finished.bytes);
    EXPECT_EQ(now.mode & 07777 & ~(finished.mode & 07777), 0u) << std::oct << now.mode;
    EXPECT_EQ(FolderNames(dir_.path()), (std::set<std::string>{"a.txt", "b.txt", "dst.txt"}));
  }
}

}  // namespace
}  // namespace whole_object

namespace whole_object {
namespace {

// As the user nobody, in a folder everyone may write, over another's
// target: one nobody may write is written in place, its owner, group and
// mode kept; one nobody may not write is refused and left as it was; so is
// nobody's own target of a group nobody is not in. No group ever gains the
// target's group bits.
TEST_F(ReplaceWriters, ANonRootCallerNeverTakesTheTargetsOwnerOrGroup) {
  uid_t nobody = 0;
  gid_t nogroup = 0;
  if (geteuid() != 0 || !nobody_ids(&nobody, &nogroup)) GTEST_SKIP() << "needs root to act as nobody";
  ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
  const struct {
    const char* what;
    bool nobodys;  // else user 4321's
    mode_t mode;
    bool written;
  } cases[] = {
      {"another's target everyone may write", false, 0666, true},
      {"another's target of its group", false, 0660, false},
      {"nobody's own target of another group", true, 0660, true},
  };
  for (const Writer& w : writers()) {
    const std::string result = Result(w, "a.txt");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(w.name) + ", " + c.what);
      Lay();
      const uid_t owner = c.nobodys ? nobody : 4321;
      ASSERT_EQ(chown((dir_ / "dst.txt").c_str(), owner, 4242), 0);
      ASSERT_EQ(chmod((dir_ / "dst.txt").c_str(), c.mode), 0);
      const Stat before = stat_of(dir_, "dst.txt");
      std::string answer;
      ASSERT_TRUE(
          run_as_nobody([&] { return std::string(w.run(win("a.txt"), win("dst.txt")) ? "ok" : "failed"); }, &answer));
      EXPECT_EQ(answer, c.written ? "ok" : "failed");
      const Stat now = stat_of(dir_, "dst.txt");
      EXPECT_EQ(now.bytes, c.written ? result : before.bytes);
      EXPECT_EQ(now.uid, owner);
      EXPECT_EQ(now.gid, 4242u);
      EXPECT_EQ(now.mode, before.mode);
      EXPECT_EQ(FolderNames(dir_.path()), (std::set<std::string>{"a.txt", "b.txt", "dst.txt"}));
    }
  }
}

}  // namespace
}  // namespace whole_object
