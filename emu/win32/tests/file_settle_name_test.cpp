// A name a killed replace left unsettled: the old file moved aside on a
// file system without links, or a file torn by a write in place. The next
// replace, rename or removal of the name puts it right first; a rename or
// removal meets a live writer as a second writer does; and the clean-up
// beside a target leaves a second name of another file alone.
#include <fcntl.h>
#include <stdlib.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_replace.h"
#include "emu/win32/win32.h"
#include "tests/support/copy_calls.h"
#include "tests/support/seam_scopes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/journal_fixture.h"
#include "tests/support/mounted_volume.h"
#include "tests/support/temp_dir.h"

namespace {

using copy_calls::copy;
using copy_calls::copy_cancelled;
using copy_calls::wide;

// A replace of path begun in a process of its own, in place where the file
// has other names, half its new bytes written, and stopped there until the
// object goes (then it gives up). Whether it got there: started().
class StoppedWriter {
 public:
  StoppedWriter(const std::string& path, const std::string& bytes) {
    int ready[2], go[2];
    if (pipe(ready) != 0) return;
    if (pipe(go) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(go[1]);
      emu_replace* r = nullptr;
      if (emu_replace_begin_path(path.c_str(), EMU_REPLACE_IN_PLACE, static_cast<int64_t>(bytes.size()), &r) != 0)
        _exit(1);
      const size_t half = bytes.size() / 2;
      if (write(emu_replace_fd(r), bytes.data(), half) != static_cast<ssize_t>(half)) _exit(1);
      char c = 'r';
      if (write(ready[1], &c, 1) != 1) _exit(1);
      (void)!read(go[0], &c, 1);
      emu_replace_abort(r);
      _exit(0);
    }
    close(ready[1]);
    close(go[0]);
    go_ = go[1];
    char c = 0;
    started_ = pid_ > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
  }
  ~StoppedWriter() {
    close(go_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  StoppedWriter(const StoppedWriter&) = delete;
  StoppedWriter& operator=(const StoppedWriter&) = delete;
  bool started() const { return started_; }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  bool started_ = false;
};

// What a rename or removal of the file t does, with b and x beside it.
struct NameOp {
  const char* what;
  std::function<BOOL(const TempDir& dir)> run;
};

const NameOp kNameOps[] = {
    {"MoveFileExW renames b over t",
     [](const TempDir& d) {
       return MoveFileExW(wide(d / "b").c_str(), wide(d / "t").c_str(), MOVEFILE_REPLACE_EXISTING);
     }},
    {"MoveFileW moves t away",
     [](const TempDir& d) { return MoveFileW(wide(d / "t").c_str(), wide(d / "x").c_str()); }},
    {"MoveFileExA renames b over t",
     [](const TempDir& d) { return MoveFileExA((d / "b").c_str(), (d / "t").c_str(), MOVEFILE_REPLACE_EXISTING); }},
    {"DeleteFileW removes t", [](const TempDir& d) { return DeleteFileW(wide(d / "t").c_str()); }},
    {"DeleteFileA removes t", [](const TempDir& d) { return DeleteFileA((d / "t").c_str()); }},
};

class SettleName : public JournalFolders {
 protected:
  SettleName() : JournalFolders("emu_settle_") {}

  void clear() {
    for (const std::string& name : FolderNames(dir.path())) unlink((dir / name).c_str());
  }
};

// A CopyFileW killed before each system call in turn where the file system
// has no links, so that the old file is moved aside before the new one
// takes the name; then a CopyFileExW cancelled at once and a whole
// CopyFileW onto the same name. The name holds the old bytes or the new
// ones all along, and the whole copy succeeds with nothing left beside.
// seamed: the seam plays such a file system (else dir is on the mounted
// volume `variable` names, whose driver stopping fails the case).
void KillEachCallThenCopyAgain(const TempDir& dir, bool seamed, const char* variable = nullptr) {
  const std::string old_bytes = FilePattern(90000, '!'), first_bytes = FilePattern(70000, 'A'),
                    second_bytes = FilePattern(80000, 'a');
  bool ended = false;
  int aside = 0;
  for (int64_t n = 1; !ended && n < 2000; ++n) {
    SCOPED_TRACE("killed before call " + std::to_string(n));
    for (const std::string& name : FolderNames(dir.path())) unlink((dir / name).c_str());
    ASSERT_TRUE(dir.touch("dst", 0644, old_bytes));
    ASSERT_TRUE(dir.touch("first", 0644, first_bytes));
    ASSERT_TRUE(dir.touch("second", 0644, second_bytes));
    int status = -1;
    ended = !KilledInChild(
        [&] {
          std::optional<WithoutLinks> no_links;
          if (seamed) no_links.emplace();
          emu_sys_before_call(
              n, [](void*) { raise(SIGKILL); }, nullptr);
          return copy(dir / "first", dir / "dst") ? 0 : 1;
        },
        &status);
    if (variable != nullptr) QEV_ASSERT_DRIVER_ANSWERS(variable);
    if (ended) EXPECT_EQ(status, 0) << "the copy that ran through";
    struct stat st;
    aside += lstat((dir / "dst").c_str(), &st) != 0 ? 1 : 0;
    std::optional<WithoutLinks> no_links;
    if (seamed) no_links.emplace();
    const bool cancelled = !copy_cancelled(dir / "second", dir / "dst");
    const std::string left = FileBytes(dir / "dst");
    const bool copied = copy(dir / "second", dir / "dst");
    if (variable != nullptr) QEV_ASSERT_DRIVER_ANSWERS(variable);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(left == old_bytes || left == first_bytes) << "after the cancelled copy: " << left.size() << " bytes";
    EXPECT_TRUE(copied) << GetLastError();
    EXPECT_TRUE(FileBytes(dir / "dst") == second_bytes);
    EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"dst", "first", "second"}));
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(aside, 0) << "no kill met the name missing";
}

TEST_F(SettleName, AKilledWriterWithoutLinksNeverLosesTheOldFile) { KillEachCallThenCopyAgain(dir, true); }

// The same on an exFAT volume mounted for real (the test command mounts
// one and names its folder in QEV_EXFAT_DIR).
TEST_F(SettleName, AKilledWriterOnAnExfatVolumeNeverLosesTheOldFile) {
  std::string mounted;
  if (!UseMountedVolume("QEV_EXFAT_DIR", &mounted)) return;
  const TempDir there("emu_settle_", mounted);
  QEV_ASSERT_FOLDER_ON_VOLUME(there, "QEV_EXFAT_DIR");
  KillEachCallThenCopyAgain(there, false, "QEV_EXFAT_DIR");
}

// The same kill with no cancelled copy: the first whole copy onto the name
// finds the old file moved aside, and succeeds.
TEST_F(SettleName, AWholeCopyAfterAKilledWriterWithoutLinksSucceeds) {
  const std::string old_bytes = FilePattern(9000, '!'), first_bytes = FilePattern(7000, 'A'),
                    second_bytes = FilePattern(8000, 'a');
  bool ended = false;
  for (int64_t n = 1; !ended && n < 2000; ++n) {
    SCOPED_TRACE("killed before call " + std::to_string(n));
    clear();
    ASSERT_TRUE(dir.touch("dst", 0644, old_bytes));
    ASSERT_TRUE(dir.touch("first", 0644, first_bytes));
    ASSERT_TRUE(dir.touch("second", 0644, second_bytes));
    int status = -1;
    ended = !KilledInChild(
        [&] {
          WithoutLinks no_links;
          emu_sys_before_call(
              n, [](void*) { raise(SIGKILL); }, nullptr);
          return copy(dir / "first", dir / "dst") ? 0 : 1;
        },
        &status);
    WithoutLinks no_links;
    EXPECT_TRUE(copy(dir / "second", dir / "dst")) << GetLastError();
    EXPECT_TRUE(FileBytes(dir / "dst") == second_bytes);
    EXPECT_EQ(FolderNames(dir.path()), (std::set<std::string>{"dst", "first", "second"}));
  }
  EXPECT_TRUE(ended);
}

// The old file moved aside by a killed replace, the name missing: a rename
// or removal of the name acts on that file, put back first. Only a volume
// without links moves a file aside: the folder's is taken for FAT.
TEST_F(SettleName, ARenameOrRemovalOfAMissingNamePutsTheMovedFileBackFirst) {
  struct stat folder;
  ASSERT_EQ(stat(dir.path().c_str(), &folder), 0);
  const VolumeOfType fat(folder.st_dev, 0x4D44u);
  const std::string old_bytes = "the old bytes", b_bytes = "b's bytes";
  const struct {
    const NameOp& op;
    std::set<std::string> names;  // after it
    const char* t_bytes;          // at t after it, or null when t is gone
  } rows[] = {
      {kNameOps[0], {"t"}, "b's bytes"},
      {kNameOps[1], {"b", "x"}, nullptr},
      {kNameOps[3], {"b"}, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.op.what);
    clear();
    ASSERT_TRUE(dir.touch(".t.emu_old", 0644, old_bytes));
    ASSERT_TRUE(dir.touch(".t.emu_new", 0644, "the new bytes"));
    ASSERT_TRUE(dir.touch("b", 0644, b_bytes));
    EXPECT_TRUE(row.op.run(dir)) << GetLastError();
    EXPECT_EQ(FolderNames(dir.path()), row.names);
    if (row.t_bytes != nullptr) EXPECT_EQ(dir.read("t"), row.t_bytes);
    if (row.names.count("x") != 0) EXPECT_EQ(dir.read("x"), old_bytes);
  }
}

// A write in place stopped half-way (t has a second name, t2) holds the
// file's writers' lock and has its journal there: a rename over t, a move
// of it and its removal wait a while, then fail with the sharing violation
// and leave every name as it was. A write of a whole new file for t of one
// name changes nothing at the name until it puts its file there: the
// rename or removal goes on at once, as the system call does, and the
// writer, which then gives up, changes nothing.
TEST_F(SettleName, ARenameOrRemovalMeetingALiveWriterFailsWithNothingChanged) {
  const std::string old_bytes = FilePattern(30000, '!'), new_bytes = FilePattern(40000, 'A');
  ScaledWaits short_waits(25);
  for (const NameOp& op : kNameOps) {
    SCOPED_TRACE(std::string(op.what) + ", t with a second name");
    clear();
    ASSERT_TRUE(dir.touch("t", 0644, old_bytes));
    ASSERT_TRUE(dir.touch("b", 0644, "b's bytes"));
    ASSERT_EQ(link((dir / "t").c_str(), (dir / "t2").c_str()), 0);
    StoppedWriter writer(dir / "t", new_bytes);
    ASSERT_TRUE(writer.started());
    const std::set<std::string> names = FolderNames(dir.path());
    const std::string t_bytes = dir.read("t");
    EXPECT_FALSE(op.run(dir));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(FolderNames(dir.path()), names);
    EXPECT_TRUE(dir.read("t") == t_bytes);
    EXPECT_EQ(dir.read("b"), "b's bytes");
  }
  // With t of one name, once the writer gave up: what the call left.
  const std::set<std::string> gone_on[] = {{"t"}, {"b", "x"}, {"t"}, {"b"}, {"b"}};
  for (size_t i = 0; i < std::size(kNameOps); ++i) {
    SCOPED_TRACE(std::string(kNameOps[i].what) + ", t of one name");
    clear();
    ASSERT_TRUE(dir.touch("t", 0644, old_bytes));
    ASSERT_TRUE(dir.touch("b", 0644, "b's bytes"));
    {
      StoppedWriter writer(dir / "t", new_bytes);
      ASSERT_TRUE(writer.started());
      EXPECT_TRUE(kNameOps[i].run(dir)) << GetLastError();
    }
    EXPECT_EQ(FolderNames(dir.path()), gone_on[i]);
  }
}

// A file with a second name t2, torn under t by a writer killed half-way
// through a write in place: a rename over t, a move of t and a removal of
// t write its old bytes back first, so that t2 is whole again.
TEST_F(SettleName, ARenameOrRemovalOfATornFileWritesItsOldBytesBack) {
  std::vector<std::pair<std::string, std::function<bool()>>> ops;
  for (const NameOp& op : kNameOps) ops.emplace_back(op.what, [&] { return op.run(dir) != FALSE; });
  ExpectTornFileRenamedOrRemovedGetsItsOldBytesBack(ops);
}

// A second name of another file of the caller's at one of the side names
// of t is no dead replace's file: a copy onto t leaves it.
TEST_F(SettleName, ASecondNameOfAnotherFileAtASideNameStays) {
  for (const char* side : {".t.emu_new", ".t.emu_old", ".t.emu_off"}) {
    SCOPED_TRACE(side);
    clear();
    ASSERT_TRUE(dir.touch("t", 0644, "t's bytes"));
    ASSERT_TRUE(dir.touch("src", 0644, "the new bytes"));
    ASSERT_TRUE(dir.touch("notes", 0644, "the notes"));
    ASSERT_EQ(link((dir / "notes").c_str(), (dir / side).c_str()), 0);
    EXPECT_TRUE(copy(dir / "src", dir / "t")) << GetLastError();
    EXPECT_EQ(dir.read("t"), "the new bytes");
    EXPECT_EQ(dir.read(side), "the notes");
    struct stat st;
    ASSERT_EQ(lstat((dir / "notes").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
  }
}

}  // namespace
