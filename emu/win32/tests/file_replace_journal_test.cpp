// The journal of a write in place (file_replace_journal.cpp) as a crash, a
// failing disk and another replace meet it: a writer killed before any of
// its system calls leaves the old bytes, the new, or a journal that holds
// the old ones whole, and the next replace of the target writes them back
// and leaves nothing behind; a write-back that fails keeps the journal and
// says where; a journal that is not to be written back (being written,
// done, another file's) goes without touching the target; a file at the
// journal's name that is no journal of the caller's, or a live writer's
// journal, is left as it is and stops nothing.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/core/wait_scale.h"
#include "emu/win32/files/file_replace.h"
#include "emu/win32/win32.h"
#include "tests/support/file_bytes.h"
#include "tests/support/journal_fixture.h"
#include "tests/support/as_nobody.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr size_t kHeader = 64;
constexpr size_t kPiece = 256 * 1024;

// Bytes that differ at every offset from those of another seed ('!', 'A'
// and 'a' give disjoint ranges), so that a mix or a shift shows.
uint64_t little(const std::string& bytes, size_t at, int n) {
  uint64_t value = 0;
  for (int i = n - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void put_little(std::string* bytes, size_t at, uint64_t value, int n) {
  for (int i = 0; i < n; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// The bytes of a file; empty when it cannot be read.
// A journal as a reader of its format sees it.
struct Journal {
  bool there = false;
  mode_t mode = 0;
  bool magic = false;
  uint32_t version = 0, state = 0, flags = 0;
  uint64_t dev = 0, ino = 0, old_size = 0;
  std::string old_bytes;
};

Journal read_journal(const std::string& path) {
  Journal j;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return j;
  j.there = true;
  j.mode = st.st_mode;
  const std::string bytes = FileBytes(path);
  if (bytes.size() < kHeader) return j;
  j.magic = bytes.compare(0, 12, "emu journal\n") == 0;
  j.version = static_cast<uint32_t>(little(bytes, 12, 4));
  j.dev = little(bytes, 16, 8);
  j.ino = little(bytes, 24, 8);
  j.old_size = little(bytes, 32, 8);
  j.state = static_cast<uint32_t>(little(bytes, 40, 4));
  j.flags = static_cast<uint32_t>(little(bytes, 44, 4));
  j.old_bytes = bytes.substr(kHeader);
  return j;
}

// The birth time of the file at path as a journal keeps it (seconds,
// nanoseconds); flags 2 when the file system gives one, else 0.
struct Birth {
  uint32_t flags = 0;
  uint64_t seconds = 0;
  uint32_t nanoseconds = 0;
};

Birth birth_of(const std::string& path) {
  struct statx sx;
  Birth b;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0)
    b = {2, static_cast<uint64_t>(sx.stx_btime.tv_sec), sx.stx_btime.tv_nsec};
  return b;
}

// The bytes of a journal of the format, to plant one: flags 1 for a
// journal on the target's device, and the target's birth.
std::string journal_bytes(uint32_t state, uint64_t dev, uint64_t ino, const std::string& old, uint32_t flags,
                          const Birth& birth) {
  std::string bytes = "emu journal\n" + std::string(kHeader - 12, '\0') + old;
  put_little(&bytes, 12, 2, 4);
  put_little(&bytes, 16, dev, 8);
  put_little(&bytes, 24, ino, 8);
  put_little(&bytes, 32, old.size(), 8);
  put_little(&bytes, 40, state, 4);
  put_little(&bytes, 44, flags | birth.flags, 4);
  put_little(&bytes, 48, birth.seconds, 8);
  put_little(&bytes, 56, birth.nanoseconds, 4);
  return bytes;
}

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  DIR* d = opendir(folder.c_str());
  for (dirent* e; d != nullptr && (e = readdir(d)) != nullptr;)
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
  if (d != nullptr) closedir(d);
  return names;
}

// Begins a replace of path in place: the error, and *out.
DWORD begin(const std::string& path, emu_replace** out, int64_t size, uint32_t flags = EMU_REPLACE_IN_PLACE) {
  return emu_replace_begin_path(path.c_str(), flags, size, out);
}

// Writes bytes through the replace in pieces, each through the seam (so
// that a hook meets every one): whether all went.
bool write_through(emu_replace* r, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    const size_t n = std::min(kPiece, bytes.size() - at);
    if (emu_sys_write(emu_replace_fd(r), bytes.data() + at, n) != static_cast<ssize_t>(n)) return false;
  }
  return true;
}

// Replaces path with bytes, in place where it has other names: the
// begin's error or the commit's answer.
DWORD replace_with(const std::string& path, const std::string& bytes) {
  emu_replace* r = nullptr;
  const DWORD error = begin(path, &r, static_cast<int64_t>(bytes.size()));
  if (error != ERROR_SUCCESS) return error;
  if (!write_through(r, bytes)) {
    emu_replace_abort(r);
    return ERROR_WRITE_FAULT;
  }
  return emu_replace_commit(r);
}

void kill_self(void*) { raise(SIGKILL); }

// Fails chosen seam calls of this thread with EIO, the seam arming one at
// a time: the nth call of a name (from 1), for each (name, nth) of the
// plan, counted from the object's making.
class FailCalls {
 public:
  explicit FailCalls(std::vector<std::pair<std::string, int>> plan) : plan_(std::move(plan)) {
    emu_sys_record(log_, 1, &count_);
    emu_sys_before_call(1, hook, this);
  }
  ~FailCalls() {
    emu_sys_before_call(0, nullptr, nullptr);
    emu_sys_record(nullptr, 0, nullptr);
    emu_sys_fault_arm(0, 0);
  }
  FailCalls(const FailCalls&) = delete;
  FailCalls& operator=(const FailCalls&) = delete;
  int failed() const { return failed_; }

 private:
  // Before each call: the record holds its name alone.
  static void hook(void* arg) {
    FailCalls* self = static_cast<FailCalls*>(arg);
    emu_sys_before_call(1, hook, self);
    const std::string name = self->count_ > 0 ? self->log_[0] : "";
    self->count_ = 0;
    const int nth = ++self->seen_[name];
    for (const auto& [call, n] : self->plan_)
      if (call == name && n == nth) {
        emu_sys_fault_arm(1, EIO);
        ++self->failed_;
      }
  }
  std::vector<std::pair<std::string, int>> plan_;
  std::map<std::string, int> seen_;
  const char* log_[1] = {nullptr};
  int64_t count_ = 0;
  int failed_ = 0;
};

class ReplaceJournal : public ::testing::Test {
 protected:
  void TearDown() override {
    emu_sys_before_call(0, nullptr, nullptr);
    emu_sys_fault_arm(0, 0);
  }
  // A target of two names (name and "alias") holding bytes, alone in the
  // folder.
  void lay(const std::string& bytes, const std::string& name = "dst") {
    for (const std::string& entry : names_in(dir.path())) {
      const std::string path = dir / entry;
      struct stat st;
      if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        rmdir(path.c_str());
      else
        unlink(path.c_str());
    }
    ASSERT_TRUE(dir.touch(name, 0640, bytes));
    ASSERT_EQ(link((dir / name).c_str(), (dir / "alias").c_str()), 0);
  }
  // Whether name and "alias" are still one file (then they hold the same
  // bytes, read once).
  bool one_file(const std::string& name = "dst") const {
    struct stat a, b;
    return lstat((dir / name).c_str(), &a) == 0 && lstat((dir / "alias").c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
  }
  // Both names hold bytes, and nothing else is in the folder.
  void expect_only(const std::string& bytes, const std::string& name = "dst") {
    EXPECT_TRUE(one_file(name)) << "the names of the target are no longer one file";
    const std::string now = read(name);
    EXPECT_TRUE(now == bytes) << now.size() << " bytes, " << bytes.size() << " wanted";
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{name, "alias"}));
    EXPECT_EQ(names_in(own), std::set<std::string>{});
  }
  std::string read(const std::string& name) const { return FileBytes(dir / name); }
  struct stat status(const std::string& name = "dst") const {
    struct stat st = {};
    EXPECT_EQ(lstat((dir / name).c_str(), &st), 0);
    return st;
  }
  // In memory where there is such a place: the loops write and sync
  // hundreds of files of megabytes.
  TempDir dir{"emu_journal_", MemoryFolder()};
  TempDir elsewhere{"emu_journal_other_", MemoryFolder()};
  // The caller's own journal folder is made below this one.
  TempDir state{"emu_journal_state_", MemoryFolder()};
  const ScopedEnv state_home{"XDG_STATE_HOME", state.path().c_str()};
  const std::string own = state / "qevparts/journals";
};

// Killed before its Nth system call, for every N until the replace ends
// first: both names hold the old bytes or the new, whole, or the journal
// beside the target holds the old ones whole. The next replace then
// commits its own bytes and leaves nothing behind, beside the target or in
// the temporary folder.
TEST_F(ReplaceJournal, AWriterKilledBeforeAnyCallLeavesBytesTheNextReplaceMakesWhole) {
  const std::string old_bytes = FilePattern(4 << 20, '!'), new_bytes = FilePattern(2 << 20, 'A'),
                    next_bytes = FilePattern(3 << 20, 'a');
  TempDir temporary{"emu_journal_tmp_", MemoryFolder()};
  const ScopedEnv tmpdir("TMPDIR", temporary.path().c_str());
  const std::string target = dir / "dst";
  int kills = 0, torn = 0;
  bool ended = false;
  for (int64_t n = 1; !ended && n < 5000; ++n) {
    SCOPED_TRACE("killed before call " + std::to_string(n));
    ASSERT_NO_FATAL_FAILURE(lay(old_bytes));
    int exit_status = -1;
    const bool killed = KilledInChild(
        [&] {
          emu_sys_before_call(n, kill_self, nullptr);
          return replace_with(target, new_bytes) == ERROR_SUCCESS ? 0 : 1;
        },
        &exit_status);
    ended = !killed;
    if (ended) {
      EXPECT_EQ(exit_status, 0) << "the replace that ran through failed";
    } else {
      ++kills;
    }
    EXPECT_TRUE(one_file()) << "the target's names are no longer one file";
    const std::string a = read("dst");
    const std::string journal = dir / ".dst.emu_journal";
    struct stat kept;
    if (lstat(journal.c_str(), &kept) == 0) {
      EXPECT_EQ(kept.st_mode & 07777, 0600u);
    }
    const bool whole = a == old_bytes || a == new_bytes;
    if (!whole) {
      ++torn;
      const Journal j = read_journal(journal);
      EXPECT_TRUE(j.there && j.magic && j.state == 1 && j.old_size == old_bytes.size() && j.old_bytes == old_bytes)
          << "a torn target (" << a.size() << " bytes) without its old bytes kept whole";
    }
    // The next replace: its begin leaves the target whole (a torn one
    // with its old bytes back; new bytes not yet marked done may go back
    // too, as the killed commit never answered), then it commits.
    emu_replace* r = nullptr;
    ASSERT_EQ(begin(target, &r, static_cast<int64_t>(next_bytes.size())), static_cast<DWORD>(ERROR_SUCCESS));
    const std::string begun = read("dst");
    EXPECT_TRUE(one_file() && (begun == old_bytes || (whole && begun == a)))
        << "the begin left " << begun.size() << " bytes";
    ASSERT_TRUE(write_through(r, next_bytes));
    ASSERT_EQ(emu_replace_commit(r), static_cast<DWORD>(ERROR_SUCCESS));
    expect_only(next_bytes);
    EXPECT_EQ(names_in(temporary.path()), std::set<std::string>{});
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(kills, 0);
  EXPECT_GT(torn, 0) << "no kill met the target half-written";
}

// A writer killed half-way through its bytes, for a name that fits in a
// journal's name and one too long for it (the journal then goes by a hash
// of it): the journal beside the target is private and holds the old
// bytes and the target's identity, and the next replace writes them back
// before it begins, then commits.
TEST_F(ReplaceJournal, AJournalIsFoundAgainFromTheTargetsName) {
  const std::string old_bytes = FilePattern(300000, '!'), new_bytes = FilePattern(500000, 'A'),
                    next_bytes = FilePattern(100000, 'a');
  const struct {
    const char* what;
    std::string name;
    bool hashed;
  } rows[] = {
      {"a short name", "dst", false},
      {"a name of 250 letters", std::string(250, 'L'), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_NO_FATAL_FAILURE(lay(old_bytes, row.name));
    const struct stat target = status(row.name);
    int status_of_child = -1;
    ASSERT_TRUE(KilledInChild(
        [&] {
          emu_replace* r = nullptr;
          if (begin(dir / row.name, &r, static_cast<int64_t>(new_bytes.size())) != ERROR_SUCCESS) return 1;
          if (!write_through(r, new_bytes.substr(0, new_bytes.size() / 2))) return 1;
          raise(SIGKILL);
          return 0;
        },
        &status_of_child))
        << "the child ended with " << status_of_child;
    std::set<std::string> left = names_in(dir.path());
    left.erase(row.name);
    left.erase("alias");
    ASSERT_EQ(left.size(), 1u);
    const std::string journal = *left.begin();
    if (row.hashed) {
      EXPECT_EQ(journal.size(), 29u) << journal;
      EXPECT_EQ(journal.rfind(".emu_journal_", 0), 0u) << journal;
      EXPECT_EQ(journal.find_first_not_of("0123456789abcdef", 13), std::string::npos) << journal;
    } else {
      EXPECT_EQ(journal, ".dst.emu_journal");
    }
    const Journal j = read_journal(dir / journal);
    EXPECT_EQ(j.mode & 07777, 0600u);
    EXPECT_TRUE(j.magic);
    EXPECT_EQ(j.version, 2u);
    EXPECT_EQ(j.state, 1u);
    EXPECT_EQ(j.dev, static_cast<uint64_t>(target.st_dev));
    EXPECT_EQ(j.ino, static_cast<uint64_t>(target.st_ino));
    EXPECT_TRUE(j.old_size == old_bytes.size() && j.old_bytes == old_bytes);
    EXPECT_TRUE(read(row.name) != old_bytes) << "the kill left the target as it was";

    emu_replace* r = nullptr;
    ASSERT_EQ(begin(dir / row.name, &r, static_cast<int64_t>(next_bytes.size())), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(read(row.name) == old_bytes) << "the old bytes are back before the replace goes on";
    EXPECT_TRUE(read("alias") == old_bytes);
    ASSERT_TRUE(write_through(r, next_bytes));
    ASSERT_EQ(emu_replace_commit(r), static_cast<DWORD>(ERROR_SUCCESS));
    expect_only(next_bytes, row.name);
  }
}

// A journal left at the target's journal name: one kept for the target
// (by its identity, or by its inode where the device was renumbered but
// the journal shares the target's device) is written back by the next
// replace, in place or beside; any other goes without a byte of the target
// changed.
TEST_F(ReplaceJournal, OnlyAKeptJournalOfTheTargetIsWrittenBack) {
  const std::string current = FilePattern(70000, 'A'), kept = FilePattern(50000, '!');
  ASSERT_TRUE(elsewhere.touch("other", 0600, "another file"));
  struct stat other;
  ASSERT_EQ(stat((elsewhere / "other").c_str(), &other), 0);
  struct Row {
    const char* what;
    // The journal's bytes for the target's status and birth.
    std::function<std::string(const struct stat&, const Birth&)> journal;
    uint32_t flags;
    bool written_back;
  };
  const auto of_target = [&](uint32_t state) {
    return [&kept, state](const struct stat& t, const Birth& b) {
      return journal_bytes(state, t.st_dev, t.st_ino, kept, 1, b);
    };
  };
  const Birth other_birth = birth_of(elsewhere / "other");
  const std::vector<Row> rows = {
      {"kept, of the target", of_target(1), EMU_REPLACE_IN_PLACE, true},
      {"kept, of the target, before a replace beside it", of_target(1), 0, true},
      {"kept, its device renumbered since",
       [&](const struct stat& t, const Birth& b) { return journal_bytes(1, t.st_dev + 1, t.st_ino, kept, 1, b); },
       EMU_REPLACE_IN_PLACE, true},
      {"being written", of_target(0), EMU_REPLACE_IN_PLACE, false},
      {"done", of_target(2), EMU_REPLACE_IN_PLACE, false},
      {"kept, of another file",
       [&](const struct stat&, const Birth&) {
         return journal_bytes(1, other.st_dev, other.st_ino, kept, 1, other_birth);
       },
       EMU_REPLACE_IN_PLACE, false},
      {"kept, of a file on another device with the target's inode",
       [&](const struct stat& t, const Birth& b) { return journal_bytes(1, t.st_dev + 1, t.st_ino, kept, 0, b); },
       EMU_REPLACE_IN_PLACE, false},
      {"kept, of a file born at another time at the target's inode",
       [&](const struct stat& t, Birth b) {
         b.flags = 2;
         b.seconds -= 1000;
         return journal_bytes(1, t.st_dev, t.st_ino, kept, 1, b);
       },
       EMU_REPLACE_IN_PLACE, false},
      {"without a header yet", [](const struct stat&, const Birth&) { return std::string(); }, EMU_REPLACE_IN_PLACE,
       false},
      {"with part of a header",
       [&](const struct stat& t, const Birth& b) {
         return journal_bytes(1, t.st_dev, t.st_ino, kept, 1, b).substr(0, 30);
       },
       EMU_REPLACE_IN_PLACE, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_NO_FATAL_FAILURE(lay(current));
    ASSERT_TRUE(dir.touch(".dst.emu_journal", 0600, row.journal(status(), birth_of(dir / "dst"))));
    const std::string expected = row.written_back ? kept : current;
    emu_replace* r = nullptr;
    ASSERT_EQ(begin(dir / "dst", &r, 1000, row.flags), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(read("dst") == expected);
    EXPECT_TRUE(read("alias") == expected);
    EXPECT_EQ(emu_replace_abort(r), static_cast<DWORD>(ERROR_SUCCESS));
    expect_only(expected);
  }
}

// What is at the journal's name but is no journal the caller made
// (another user's, a link, a folder, a file of another kind, one open to
// others, one of two names, one of an earlier version) is never read,
// written back, followed or removed, and stops nothing: a replace beside
// the target ignores it, and one in place keeps its journal in the
// caller's own folder instead. The entry stays as it was.
TEST_F(ReplaceJournal, WhatIsNoJournalOfTheCallersIsLeftAloneAndStopsNothing) {
  const std::string current = FilePattern(70000, 'A'), kept = FilePattern(50000, '!'), next = FilePattern(60000, 'a');
  uid_t nobody_uid = 0;
  gid_t nobody_gid = 0;
  const bool can_give = geteuid() == 0 && nobody_ids(&nobody_uid, &nobody_gid);
  const std::string journal = dir / ".dst.emu_journal", outside = elsewhere / "victim";
  const auto kept_journal = [&](const struct stat& t) {
    return journal_bytes(1, t.st_dev, t.st_ino, kept, 1, birth_of(dir / "dst"));
  };
  struct Row {
    const char* what;
    bool gives_away;  // needs root, to give a file to another user
    std::function<bool(const struct stat&)> plant;
  };
  const std::vector<Row> rows = {
      {"another user's journal", true,
       [&](const struct stat& t) {
         return dir.touch(".dst.emu_journal", 0600, kept_journal(t)) &&
                chown(journal.c_str(), nobody_uid, nobody_gid) == 0;
       }},
      {"a link to a journal", false,
       [&](const struct stat& t) {
         return elsewhere.touch("victim", 0600, kept_journal(t)) && symlink(outside.c_str(), journal.c_str()) == 0;
       }},
      {"a folder", false, [&](const struct stat&) { return dir.mkdir(".dst.emu_journal"); }},
      {"a file of another kind", false, [&](const struct stat&) { return dir.touch(".dst.emu_journal", 0600, kept); }},
      {"a journal others may read", false,
       [&](const struct stat& t) { return dir.touch(".dst.emu_journal", 0644, kept_journal(t)); }},
      {"a journal of two names", false,
       [&](const struct stat& t) {
         return elsewhere.touch("victim", 0600, kept_journal(t)) && link(outside.c_str(), journal.c_str()) == 0;
       }},
      {"a journal of an earlier version", false,
       [&](const struct stat& t) {
         std::string bytes = "emu journal\n" + std::string(36, '\0') + kept;
         put_little(&bytes, 12, 1, 4);
         put_little(&bytes, 16, t.st_dev, 8);
         put_little(&bytes, 24, t.st_ino, 8);
         put_little(&bytes, 32, kept.size(), 8);
         put_little(&bytes, 40, 1, 4);
         put_little(&bytes, 44, 1, 4);
         return dir.touch(".dst.emu_journal", 0600, bytes);
       }},
  };
  for (const Row& row : rows) {
    for (const uint32_t flags : {uint32_t{EMU_REPLACE_IN_PLACE}, uint32_t{0}}) {
      SCOPED_TRACE(std::string(row.what) + (flags != 0 ? ", in place" : ", beside"));
      if (row.gives_away && !can_give) continue;
      ASSERT_NO_FATAL_FAILURE(lay(current));
      ASSERT_TRUE(row.plant(status()));
      struct stat planted_before;
      ASSERT_EQ(lstat(journal.c_str(), &planted_before), 0);
      char link_before[256] = "", link_after[256] = "";
      readlink(journal.c_str(), link_before, sizeof link_before - 1);
      const std::string planted_bytes = read(".dst.emu_journal"), victim_bytes = FileBytes(outside);
      emu_replace* r = nullptr;
      ASSERT_EQ(begin(dir / "dst", &r, static_cast<int64_t>(next.size()), flags), static_cast<DWORD>(ERROR_SUCCESS));
      EXPECT_EQ(emu_replace_in_place(r), flags != 0 ? TRUE : FALSE);
      EXPECT_TRUE(read("dst") == current) << "nothing was written back";
      ASSERT_TRUE(write_through(r, next));
      ASSERT_EQ(emu_replace_commit(r), static_cast<DWORD>(ERROR_SUCCESS));
      EXPECT_TRUE(read("dst") == next);
      EXPECT_EQ(one_file(), flags != 0);
      struct stat planted_after;
      ASSERT_EQ(lstat(journal.c_str(), &planted_after), 0);
      readlink(journal.c_str(), link_after, sizeof link_after - 1);
      EXPECT_EQ(planted_after.st_ino, planted_before.st_ino);
      EXPECT_EQ(planted_after.st_mode, planted_before.st_mode);
      EXPECT_EQ(planted_after.st_uid, planted_before.st_uid);
      EXPECT_EQ(planted_after.st_nlink, planted_before.st_nlink);
      EXPECT_STREQ(link_after, link_before);
      EXPECT_TRUE(read(".dst.emu_journal") == planted_bytes);
      EXPECT_TRUE(FileBytes(outside) == victim_bytes);
      EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"dst", "alias", ".dst.emu_journal"}));
      EXPECT_EQ(names_in(own), std::set<std::string>{});
      unlink(outside.c_str());
    }
  }
}

// A replace at work holds its target: another replace of it meanwhile
// fails with ERROR_SHARING_VIOLATION, at once on the same thread (which
// cannot wait for it), after a while on another thread or in another
// process, writes nothing back over the bytes being written and makes no
// journal; once the first commits the next goes on and finds no journal.
TEST_F(ReplaceJournal, ALiveWritersTargetIsNotWrittenByASecond) {
  const std::string old_bytes = FilePattern(200000, '!'), new_bytes = FilePattern(300000, 'A');
  ASSERT_NO_FATAL_FAILURE(lay(old_bytes));
  emu_replace* first = nullptr;
  ASSERT_EQ(begin(dir / "dst", &first, static_cast<int64_t>(new_bytes.size())), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(emu_replace_in_place(first));
  ASSERT_TRUE(write_through(first, new_bytes.substr(0, 100000)));
  const Journal before = read_journal(dir / ".dst.emu_journal");
  ASSERT_TRUE(before.there && before.state == 1);
  const std::string target = dir / "dst";
  const auto second_begin = [&target] {
    emu_replace* second = nullptr;
    const DWORD begun = emu_replace_begin_path(target.c_str(), EMU_REPLACE_IN_PLACE, 10, &second);
    emu_replace_abort(second);
    return begun;
  };
  emu_wait_set_scale(10);
  DWORD on_thread = 0;
  std::thread([&] { on_thread = second_begin(); }).join();
  int in_process = -1;
  EXPECT_FALSE(KilledInChild([&] { return second_begin() == ERROR_SHARING_VIOLATION ? 0 : 1; }, &in_process));
  emu_wait_set_scale(0);
  EXPECT_EQ(second_begin(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << "on the same thread";
  EXPECT_EQ(on_thread, static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << "on another thread";
  EXPECT_EQ(in_process, 0) << "in another process";
  EXPECT_TRUE(read("dst").substr(0, 100000) == new_bytes.substr(0, 100000)) << "the first writer's bytes stay";
  EXPECT_EQ(names_in(own).size(), 0u) << "no second journal";
  const Journal after = read_journal(dir / ".dst.emu_journal");
  EXPECT_TRUE(after.there && after.state == 1 && after.old_bytes == old_bytes);
  ASSERT_TRUE(write_through(first, new_bytes.substr(100000)));
  ASSERT_EQ(emu_replace_commit(first), static_cast<DWORD>(ERROR_SUCCESS));
  expect_only(new_bytes);
  emu_replace* next = nullptr;
  ASSERT_EQ(begin(dir / "dst", &next, 10), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(emu_replace_abort(next), static_cast<DWORD>(ERROR_SUCCESS));
  expect_only(new_bytes);
}

// The commit fails after the new bytes were written in place (the
// target's sync, or the journal's mark that they are done), and the
// write-back of the old bytes fails too: the commit answers
// ERROR_WRITE_FAULT, the journal stays with the old bytes whole and is
// named on standard error, and the next replace of the target writes them
// back first, whether it then gives up or commits.
TEST_F(ReplaceJournal, AFailedWriteBackKeepsTheJournalForTheNextReplace) {
  const std::string old_bytes = FilePattern(200000, '!'), new_bytes = FilePattern(300000, 'A'),
                    next_bytes = FilePattern(90000, 'a');
  // The calls failed, counted from the commit: the failure that starts
  // the roll-back, and the write of the old bytes into the target (after
  // the journal marked done has been marked kept again).
  const struct {
    const char* what;
    std::vector<std::pair<std::string, int>> plan;
  } failures[] = {
      {"the target's sync", {{"emu_sys_fsync", 1}, {"emu_sys_pwrite", 1}}},
      {"the journal's mark", {{"emu_sys_fdatasync", 1}, {"emu_sys_pwrite", 3}}},
  };
  for (const auto& failure : failures) {
    for (const bool commits : {false, true}) {
      SCOPED_TRACE(std::string(failure.what) + (commits ? ", then a commit" : ", then an abort"));
      ASSERT_NO_FATAL_FAILURE(lay(old_bytes));
      emu_replace* r = nullptr;
      ASSERT_EQ(begin(dir / "dst", &r, static_cast<int64_t>(new_bytes.size())), static_cast<DWORD>(ERROR_SUCCESS));
      ASSERT_TRUE(emu_replace_in_place(r));
      ASSERT_TRUE(write_through(r, new_bytes));
      testing::internal::CaptureStderr();
      DWORD answer;
      int failed;
      {
        FailCalls fail(failure.plan);
        answer = emu_replace_commit(r);
        failed = fail.failed();
      }
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_EQ(failed, 2);
      EXPECT_EQ(answer, static_cast<DWORD>(ERROR_WRITE_FAULT));
      EXPECT_NE(said.find("replace: the old bytes of dst are kept in .dst.emu_journal"), std::string::npos) << said;
      EXPECT_TRUE(read("dst") == read("alias"));
      const Journal j = read_journal(dir / ".dst.emu_journal");
      EXPECT_TRUE(j.there && j.state == 1 && j.old_size == old_bytes.size() && j.old_bytes == old_bytes);
      EXPECT_EQ(j.mode & 07777, 0600u);

      emu_replace* next = nullptr;
      ASSERT_EQ(begin(dir / "dst", &next, static_cast<int64_t>(next_bytes.size())), static_cast<DWORD>(ERROR_SUCCESS));
      EXPECT_TRUE(read("dst") == old_bytes);
      if (commits) {
        ASSERT_TRUE(write_through(next, next_bytes));
        ASSERT_EQ(emu_replace_commit(next), static_cast<DWORD>(ERROR_SUCCESS));
      } else {
        ASSERT_EQ(emu_replace_abort(next), static_cast<DWORD>(ERROR_SUCCESS));
      }
      expect_only(commits ? next_bytes : old_bytes);
    }
  }
}

// A journal that cannot be removed after the commit (both tries refused)
// is no failure of it, and never rolls the committed bytes back: the next
// replace removes it and finds the new bytes.
TEST_F(ReplaceJournal, AJournalLeftAfterACommitRollsNothingBack) {
  const std::string old_bytes = FilePattern(200000, '!'), new_bytes = FilePattern(150000, 'A');
  ASSERT_NO_FATAL_FAILURE(lay(old_bytes));
  emu_replace* r = nullptr;
  ASSERT_EQ(begin(dir / "dst", &r, static_cast<int64_t>(new_bytes.size())), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(write_through(r, new_bytes));
  {
    FailCalls fail({{"emu_sys_unlinkat", 1}, {"emu_sys_unlinkat", 2}});
    EXPECT_EQ(emu_replace_commit(r), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(fail.failed(), 2);
  }
  const Journal j = read_journal(dir / ".dst.emu_journal");
  ASSERT_TRUE(j.there);
  EXPECT_EQ(j.state, 2u);
  EXPECT_TRUE(read("dst") == new_bytes);
  emu_replace* next = nullptr;
  ASSERT_EQ(begin(dir / "dst", &next, 10), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(read("dst") == new_bytes);
  EXPECT_EQ(emu_replace_abort(next), static_cast<DWORD>(ERROR_SUCCESS));
  expect_only(new_bytes);
}

// The begin of a write in place puts the journal on the disk before the
// caller writes a byte: the old bytes synced before the write that marks
// them kept, and that write synced, then the folder, before it answers.
TEST_F(ReplaceJournal, TheJournalReachesTheDiskBeforeTheTargetIsWritten) {
  ASSERT_NO_FATAL_FAILURE(lay(FilePattern(200000, '!')));
  const char* log[4096];
  int64_t count = 0;
  emu_replace* r = nullptr;
  emu_sys_record(log, 4096, &count);
  const DWORD error = begin(dir / "dst", &r, 1000);
  emu_sys_record(nullptr, 0, nullptr);
  ASSERT_EQ(error, static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(emu_replace_in_place(r));
  const std::vector<std::string> calls(log, log + count);
  const auto last = [&calls](const std::string& name) {
    for (size_t i = calls.size(); i-- > 0;)
      if (calls[i] == name) return static_cast<int64_t>(i);
    return int64_t{-1};
  };
  const auto count_after = [&calls](const std::string& name, int64_t from) {
    return std::count(calls.begin() + from + 1, calls.end(), name);
  };
  const int64_t copied = last("emu_sys_pread"), marked = last("emu_sys_pwrite");
  ASSERT_GE(copied, 0);
  ASSERT_GT(marked, copied);
  EXPECT_GE(count_after("emu_sys_fsync", copied) - count_after("emu_sys_fsync", marked), 1)
      << "the old bytes are synced before they are marked kept";
  EXPECT_GE(count_after("emu_sys_fsync", marked), 2) << "the mark and the folder are synced";
  EXPECT_EQ(emu_replace_abort(r), static_cast<DWORD>(ERROR_SUCCESS));
  expect_only(FilePattern(200000, '!'));
}

}  // namespace
