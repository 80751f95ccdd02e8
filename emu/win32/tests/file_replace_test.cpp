// The replace of a whole file (file_replace.h) under CopyFile and the move
// across file systems, with another process acting before each system call
// (the seam's before-call hook): the new file is private from its first
// byte, a link planted at a temporary's name changes nothing it points to,
// a source that changes during the copy fails it, the file reaches the disk
// before it replaces another, a move across file systems whose folder sync
// fails leaves its target as it was, and a target with a second name
// written in place under a full disk keeps the old bytes or the new under
// both names.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace.h"
#include "emu/win32/win32.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kNew(70000, 'n');
const std::string kOld = "the old target\n";

mode_t mode_of(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  while (d != nullptr) {
    struct dirent* e = readdir(d);
    if (e == nullptr) break;
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  }
  if (d != nullptr) closedir(d);
  return names;
}

// The names of the seam calls one run makes.
template <typename Run>
std::vector<std::string> calls_of(Run run) {
  const char* log[512];
  int64_t count = 0;
  emu_sys_record(log, 512, &count);
  run();
  emu_sys_record(nullptr, 0, nullptr);
  return std::vector<std::string>(log, log + count);
}

int64_t first(const std::vector<std::string>& calls, const std::string& name, int64_t from = 0) {
  for (size_t i = static_cast<size_t>(from); i < calls.size(); ++i)
    if (calls[i] == name) return static_cast<int64_t>(i);
  return -1;
}

class FileReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(emu_drive_map('T', dir.path().c_str()), 0);
    struct stat a, b;
    across = stat("/dev/shm", &b) == 0 && stat(dir.path().c_str(), &a) == 0 && a.st_dev != b.st_dev;
    if (across) {
      there = std::make_unique<TempDir>("emu_replace_", "/dev/shm");
      ASSERT_EQ(emu_drive_map('V', there->path().c_str()), 0);
    }
  }
  void TearDown() override {
    emu_sys_fault_arm(0, 0);
    emu_sys_before_call(0, nullptr, nullptr);
    emu_sys_refuse_exchange(0);
    emu_sys_refuse_nameless(0);
    emu_drive_map('T', nullptr);
    if (across) emu_drive_map('V', nullptr);
  }
  TempDir dir;
  TempDir outside{"emu_outside_"};
  std::unique_ptr<TempDir> there;
  bool across = false;
};

TEST_F(FileReplace, TheFileReachesTheDiskBeforeItReplacesAndTheFolderAfter) {
  struct Row {
    const char* name;
    bool target;
    std::function<BOOL()> run;
  };
  const std::vector<Row> rows = {
      {"CopyFileW over a target", true, [] { return CopyFileW(u"T:\\src", u"T:\\dst", FALSE); }},
      {"CopyFileW to a new name", false, [] { return CopyFileW(u"T:\\src", u"T:\\dst", FALSE); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(dir.touch("src", 0644, kNew));
    unlink((dir / "dst").c_str());
    if (row.target) {
      ASSERT_TRUE(dir.touch("dst", 0644, kOld));
    }
    BOOL ok = FALSE;
    const std::vector<std::string> calls = calls_of([&] { ok = row.run(); });
    ASSERT_TRUE(ok);
    EXPECT_EQ(dir.read("dst"), kNew);
    const int64_t synced = first(calls, "emu_sys_fsync");
    if (row.target) {
      const int64_t renamed = first(calls, "emu_sys_renameat2", synced);
      ASSERT_GE(synced, 0);
      ASSERT_GT(renamed, synced);
      EXPECT_GT(first(calls, "emu_sys_fsync", renamed), renamed) << "the folder is synced after the rename";
    } else {
      // A new file is linked in and costs no sync.
      EXPECT_EQ(synced, -1);
    }
  }
}

// Before each call: every file in the folder is private, and a link to a
// victim's file is put at any temporary's name.
struct Watcher {
  std::string folder;
  std::string victim;
  bool exposed = false;
  static void act(void* arg) {
    Watcher* w = static_cast<Watcher*>(arg);
    for (const std::string& name : entries(w->folder)) {
      if ((mode_of(w->folder + "/" + name) & 077) != 0) w->exposed = true;
      if (name.rfind(".emu_new_", 0) != 0) continue;
      const std::string link = w->folder + "/planted";
      if (symlink(w->victim.c_str(), link.c_str()) == 0) rename(link.c_str(), (w->folder + "/" + name).c_str());
    }
  }
};

TEST_F(FileReplace, ANewFileIsPrivateFromItsFirstByteAndFollowsNoPlantedLink) {
  ASSERT_TRUE(outside.touch("secret", 0600, "the victim's secret\n"));
  for (const bool target : {true, false}) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE(std::string(target ? "over a target" : "to a new name") + (named ? ", named temporary" : ""));
      auto lay = [&] {
        for (const std::string& name : entries(dir.path())) unlink((dir / name).c_str());
        ASSERT_TRUE(dir.touch("src", 0600, kNew));
        if (target) {
          ASSERT_TRUE(dir.touch("dst", 0600, kOld));
        }
      };
      lay();
      const std::vector<std::string> calls = calls_of([] { CopyFileW(u"T:\\src", u"T:\\dst", FALSE); });
      // The nameless file's open, refused where a named one is wanted.
      const int64_t nameless = first(calls, "emu_sys_openat") + 1;
      ASSERT_GT(nameless, 0);
      for (int64_t n = 1; n <= static_cast<int64_t>(calls.size()) + 1; ++n) {
        SCOPED_TRACE("call " + std::to_string(n));
        lay();
        Watcher w{dir.path(), outside / "secret"};
        if (named) emu_sys_fault_arm(nameless, EOPNOTSUPP);
        emu_sys_before_call(n, Watcher::act, &w);
        const BOOL ok = CopyFileW(u"T:\\src", u"T:\\dst", FALSE);
        emu_sys_before_call(0, nullptr, nullptr);
        emu_sys_fault_arm(0, 0);
        EXPECT_FALSE(w.exposed);
        EXPECT_EQ(outside.read("secret"), "the victim's secret\n");
        EXPECT_EQ(mode_of(outside / "secret") & 07777, 0600u);
        // A link renamed onto the temporary's name just before the exchange
        // ends at the target's name, as one renamed onto the target after
        // the copy would: the copy is followed, and answers success.
        char planted[512] = {};
        if (S_ISLNK(mode_of(dir / "dst"))) {
          EXPECT_TRUE(ok);
          EXPECT_GT(readlink((dir / "dst").c_str(), planted, sizeof planted - 1), 0);
          EXPECT_EQ(std::string(planted), outside / "secret");
        } else if (ok) {
          EXPECT_EQ(dir.read("dst"), kNew);
          EXPECT_EQ(mode_of(dir / "dst"), S_IFREG | 0600u);
        } else {
          EXPECT_EQ(dir.read("dst"), target ? kOld : "");
        }
        for (const std::string& name : entries(dir.path()))
          EXPECT_TRUE(name == "src" || name == "dst" || S_ISLNK(mode_of(dir / name))) << name << " was left";
      }
    }
  }
}

// The source cut short or grown before each call: the copy fails or holds
// the source as it now is, never a torn mix; a move keeps a source that
// changed, even after the copy is in place.
TEST_F(FileReplace, ASourceThatChangesDuringTheCopyFailsItAndAMoveKeepsIt) {
  struct Change {
    const char* name;
    void (*act)(void*);
  };
  const Change changes[] = {
      {"cut short", [](void* path) { truncate(static_cast<const char*>(path), 1000); }},
      {"grown",
       [](void* path) {
         FILE* f = fopen(static_cast<const char*>(path), "ab");
         fputs("more", f);
         fclose(f);
       }},
  };
  for (const bool move : {false, true}) {
    if (move && !across) continue;
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(move ? "move across, " : "copy, ") + change.name);
      const char16_t* to = move ? u"V:\\dst" : u"T:\\dst";
      const std::string target = move ? there->path() + "/dst" : dir / "dst";
      int failures = 0;
      for (int64_t n = 1; n <= 60; ++n) {
        ASSERT_TRUE(dir.touch("src", 0644, kNew));
        unlink(target.c_str());
        std::string source = dir / "src";
        // The change, noting whether a source was there to change.
        struct Acting {
          std::string* path;
          void (*act)(void*);
          bool changed = false;
        } acting{&source, change.act};
        const auto act = [](void* arg) {
          Acting* a = static_cast<Acting*>(arg);
          struct stat there;
          a->changed = stat(a->path->c_str(), &there) == 0;
          if (a->changed) a->act(a->path->data());
        };
        emu_sys_before_call(n, act, &acting);
        const BOOL ok = move ? MoveFileExW(u"T:\\src", to, MOVEFILE_COPY_ALLOWED) : CopyFileW(u"T:\\src", to, FALSE);
        const int64_t calls = emu_sys_fault_calls();
        emu_sys_before_call(0, nullptr, nullptr);
        struct stat st;
        if (ok) {
          const std::string moved = move ? there->read("dst") : dir.read("dst");
          EXPECT_TRUE(moved == kNew || moved == kNew.substr(0, 1000) || moved == kNew + "more") << "call " << n;
          // A move takes its source with it, changed or not: one changed
          // after the copy read it fails the move and stays.
          if (move && acting.changed) {
            EXPECT_EQ(moved.size(), change.name[0] == 'c' ? 1000u : kNew.size() + 4) << "call " << n;
          }
        } else {
          ++failures;
          // A move whose source changed after it was opened keeps both: the
          // copy of what it read, whole, and the changed source.
          if (move && stat(target.c_str(), &st) == 0) {
            const std::string copied = there->read("dst");
            EXPECT_TRUE(copied == kNew || copied == kNew.substr(0, 1000) || copied == kNew + "more") << "call " << n;
          } else {
            EXPECT_EQ(stat(target.c_str(), &st), -1) << "call " << n;
          }
          EXPECT_EQ(stat(source.c_str(), &st), 0) << "call " << n;
        }
        if (calls < n) break;
      }
      EXPECT_GT(failures, 0);
    }
  }
}

// A target with a second name is written in place under a journal, by the
// replace itself and by CopyFile: with a full disk or a failed call (a
// close that reports lost bytes included) at any call, both names hold the
// old bytes or the new, and a success the new.
TEST_F(FileReplace, AWriteInPlaceKeepsOldBytesOrNewUnderBothNames) {
  const std::string old_bytes(40000, 'o'), new_bytes(60000, 'N');
  ASSERT_TRUE(dir.touch("src", 0644, new_bytes));
  const auto replace = [&] {
    emu_replace* r = emu_ReplaceBeginW(u"T:\\dst", EMU_REPLACE_IN_PLACE, static_cast<int64_t>(new_bytes.size()));
    bool ok = r != nullptr;
    if (!ok) return false;
    EXPECT_TRUE(emu_replace_in_place(r));
    for (size_t at = 0; ok && at < new_bytes.size(); at += 4096) {
      const size_t n_bytes = std::min<size_t>(4096, new_bytes.size() - at);
      ok = emu_sys_write(emu_replace_fd(r), new_bytes.data() + at, n_bytes) == static_cast<ssize_t>(n_bytes);
    }
    return ok ? emu_ReplaceCommit(r) != 0 : (emu_ReplaceAbort(r), false);
  };
  const struct {
    const char* name;
    std::function<bool()> run;
  } rows[] = {
      {"the replace", replace},
      {"CopyFileW", [] { return CopyFileW(u"T:\\src", u"T:\\dst", FALSE) != 0; }},
  };
  for (const auto& row : rows) {
    for (const int err : {ENOSPC, EIO}) {
      bool finished = false;
      for (int64_t n = 1; !finished; ++n) {
        SCOPED_TRACE(std::string(row.name) + ", call " + std::to_string(n) + " failed with " + strerror(err));
        unlink((dir / "alias").c_str());
        ASSERT_TRUE(dir.touch("dst", 0640, old_bytes));
        ASSERT_EQ(link((dir / "dst").c_str(), (dir / "alias").c_str()), 0);
        emu_sys_fault_arm(n, err);
        const bool ok = row.run();
        finished = emu_sys_fault_fired() == 0;
        // A close of a written descriptor that fails may have lost bytes.
        const char* call = emu_sys_fault_fired_call();
        EXPECT_FALSE(ok && call != nullptr && strcmp(call, "emu_sys_close") == 0);
        emu_sys_fault_arm(0, 0);
        const std::string a = dir.read("dst"), b = dir.read("alias");
        EXPECT_EQ(a, b);
        EXPECT_TRUE(ok ? a == new_bytes : a == old_bytes)
            << (ok ? "success" : "failure") << ", " << a.size() << " bytes";
        EXPECT_EQ(mode_of(dir / "dst") & 07777, 0640u);
        EXPECT_EQ(entries(dir.path()).size(), 3u);
      }
    }
  }
}

// Another user's link renamed onto a target with a second name, in a
// folder everyone may write (sticky), before any call of the write in
// place: the file it points to keeps its bytes, and the target found holds
// its old bytes or the new.
TEST_F(FileReplace, AWriteInPlaceNeverWritesAFileLinkedInAtTheTargetsName) {
  uid_t nobody_uid = 0;
  gid_t nobody_gid = 0;
  if (geteuid() != 0 || !nobody_ids(&nobody_uid, &nobody_gid)) GTEST_SKIP() << "needs root to plant another's link";
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  const std::string old_bytes(40000, 'o'), new_bytes(60000, 'N');
  ASSERT_TRUE(dir.touch("src", 0644, new_bytes));
  ASSERT_TRUE(outside.touch("mine", 0600, "not to be written\n"));
  struct Swap {
    std::string dst, away, plant, link_to;
    uid_t uid;
    gid_t gid;
    bool done = false;
  } swap{dir / "dst", dir / "dst_away", dir / "plant", outside / "mine", nobody_uid, nobody_gid};
  const auto act = [](void* arg) {
    auto* w = static_cast<Swap*>(arg);
    w->done = symlink(w->link_to.c_str(), w->plant.c_str()) == 0 && lchown(w->plant.c_str(), w->uid, w->gid) == 0 &&
              rename(w->dst.c_str(), w->away.c_str()) == 0 && rename(w->plant.c_str(), w->dst.c_str()) == 0;
  };
  bool fired = true;
  for (int64_t n = 1; fired; ++n) {
    SCOPED_TRACE("swap before call " + std::to_string(n));
    for (const char* name : {"dst", "dst_away", "alias", "plant"}) unlink((dir / name).c_str());
    ASSERT_TRUE(dir.touch("dst", 0640, old_bytes));
    ASSERT_EQ(link((dir / "dst").c_str(), (dir / "alias").c_str()), 0);
    swap.done = false;
    emu_sys_before_call(n, act, &swap);
    CopyFileW(u"T:\\src", u"T:\\dst", FALSE);
    emu_sys_before_call(0, nullptr, nullptr);
    fired = swap.done;
    EXPECT_EQ(outside.read("mine"), "not to be written\n");
    const std::string kept = dir.read("alias");
    EXPECT_TRUE(kept == old_bytes || kept == new_bytes) << kept.size() << " bytes";
  }
}

// A kernel that refuses to link a descriptor itself (it reads as a missing
// file) sees the new file linked in through its /proc name; later
// replaces, which then go that way at once, link theirs in too.
TEST_F(FileReplace, ALinkOfTheDescriptorRefusedGoesThroughProc) {
  ASSERT_TRUE(dir.touch("src", 0644, kNew));
  emu_sys_fault_arm_call("emu_sys_linkat", ENOENT);
  EXPECT_TRUE(CopyFileW(u"T:\\src", u"T:\\dst", TRUE));
  EXPECT_EQ(emu_sys_fault_fired(), 1);
  EXPECT_STREQ(emu_sys_fault_fired_call(), "emu_sys_linkat");
  emu_sys_fault_arm(0, 0);
  EXPECT_EQ(dir.read("dst"), kNew);
  EXPECT_EQ(mode_of(dir / "dst"), S_IFREG | 0644u);
  const std::vector<std::string> later = calls_of([] { CopyFileW(u"T:\\src", u"T:\\later", TRUE); });
  EXPECT_EQ(std::count(later.begin(), later.end(), "emu_sys_linkat"), 1);
  EXPECT_EQ(dir.read("later"), kNew);
  std::vector<std::string> names = entries(dir.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dst", "later", "src"}));
}

// Each sync of a folder failed in turn, with an exchange of names and
// nameless files and on file systems with neither: a move across file
// systems answered as a failure leaves its target as it was and keeps its
// source, and leaves no name of its own on either side.
TEST_F(FileReplace, AMoveAcrossWhoseFolderSyncFailsLeavesTheTargetAsItWas) {
  if (!across) GTEST_SKIP() << "needs /dev/shm on another file system";
  const auto lay = [&] {
    ASSERT_TRUE(dir.touch("src", 0644, kNew));
    ASSERT_TRUE(there->touch("dst", 0640, kOld));
  };
  const auto move = [] {
    return MoveFileExW(u"T:\\src", u"V:\\dst", MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING);
  };
  for (const bool plain_rename : {false, true}) {
    SCOPED_TRACE(plain_rename ? "plain rename only" : "exchange of names");
    emu_sys_refuse_exchange(plain_rename ? 1 : 0);
    emu_sys_refuse_nameless(plain_rename ? 1 : 0);
    lay();
    move();
    lay();
    const std::vector<std::string> calls = calls_of(move);
    bool commit_failed = false;
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i] != "emu_sys_fsync") continue;
      SCOPED_TRACE("call " + std::to_string(i + 1));
      lay();
      emu_sys_fault_arm(static_cast<int64_t>(i + 1), EIO);
      const BOOL ok = move();
      const bool on_folder = emu_sys_fault_fired_on_folder() != 0;
      emu_sys_fault_arm(0, 0);
      if (on_folder && !ok) {
        commit_failed = true;
        EXPECT_EQ(there->read("dst"), kOld);
        EXPECT_EQ(mode_of(there->path() + "/dst"), S_IFREG | 0640u);
        EXPECT_EQ(dir.read("src"), kNew);
      }
      EXPECT_EQ(entries(there->path()), std::vector<std::string>{"dst"});
      for (const std::string& name : entries(dir.path())) EXPECT_EQ(name, "src");
    }
    EXPECT_TRUE(commit_failed) << "no failed sync of a folder was answered as a failure";
  }
}

// A folder named through a link is the folder it names: the new file goes
// there, and the link stays a link.
TEST_F(FileReplace, AFolderNamedThroughALinkTakesTheFile) {
  ASSERT_TRUE(dir.touch("src", 0644, kNew));
  ASSERT_TRUE(outside.mkdir("real"));
  ASSERT_EQ(symlink((outside / "real").c_str(), (dir / "via").c_str()), 0);
  ASSERT_TRUE(CopyFileW(u"T:\\src", u"T:\\via\\new", FALSE));
  EXPECT_EQ(outside.read("real/new"), kNew);
  ASSERT_TRUE(outside.touch("real/old", 0600, kOld));
  ASSERT_TRUE(CopyFileW(u"T:\\src", u"T:\\via\\old", FALSE));
  EXPECT_EQ(outside.read("real/old"), kNew);
  EXPECT_EQ(mode_of(outside / "real/old") & 07777, 0600u);
  EXPECT_TRUE(S_ISLNK(mode_of(dir / "via")));
}

}  // namespace
