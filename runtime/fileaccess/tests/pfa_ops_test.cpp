// Directory and file operations on real folders: trees made, copied (as
// diff -r sees them), moved and removed; files renamed, deleted, copied
// and moved by version, with the "ctpfa" move and copy callbacks.
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "tests/support/child_run.h"

namespace {

// Owns a handle for one scope. If the name cannot be parsed the handle is freed at once, and the
// tests that depend on it check `h` for null.
struct ClosingHandle {
  pfa* h = nullptr;
  explicit ClosingHandle(const std::string& name) {
    pfafs_test_register();
    pfa_alloc_pro_file(&h);
    if (pfa_parse_to_pro_file(h, name.c_str()) != PFA_E_NO_ERROR) pfa_free_pro_file(&h);
  }
  ~ClosingHandle() {
    // An open stream is closed before the handle is freed, so a test that stops early at an ASSERT
    // still cleans up.
    if (h != nullptr && (h->flags & PFA_FLAG_OPEN) != 0) pfa_close(h);
    pfa_free_pro_file(&h);
  }
  // Lets the object be passed where a pfa pointer is expected; ownership stays here, so the
  // callee's pointer must not be freed.
  operator pfa*() const { return h; }
};

// A trailing slash in `rel` makes a directory handle and its absence a file handle: "a/b/c/" can
// be made as a folder, while "a/f.txt" is refused.
std::string c(const TempDir& dir, const std::string& rel) { return "c:" + dir.path() + "/" + rel; }

// Errors are part of the result, so comparing with an empty string also proves that the command
// itself did not complain.
std::string shell_with_stderr(const std::string& command) { return RunShell(command, ChildStderr::kWithOutput).out; }

// Asks the host directly instead of the code under test. Whatever makes stat fail counts as
// absent.
bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A small tree: files at two depths, versions, an empty folder.
void make_tree(const TempDir& dir, const std::string& top) {
  // Parents come before children, because the nested folders and files are placed inside them.
  dir.mkdir(top);
  dir.mkdir(top + "/inner");
  dir.mkdir(top + "/inner/empty");
  dir.touch(top + "/a.prt.1", 0644, "one");
  dir.touch(top + "/a.prt.2", 0644, "two");
  dir.touch(top + "/inner/b.txt", 0644, std::string(5000, 'b'));
}

// Only "a" exists at the start, so making "a/b/c" has to create "b" on the way. Repeating the call
// finds the folder there and must say so instead of succeeding quietly.
TEST(PfaMakeDirOp, MakesMissingParentsAndRefusesExisting) {
  TempDir dir;
  dir.mkdir("a");
  ClosingHandle deep(c(dir, "a/b/c/"));
  ASSERT_NE(deep.h, nullptr);
  EXPECT_EQ(pfa_make_dir(deep), PFA_E_NO_ERROR);
  EXPECT_TRUE(exists(dir / "a/b/c"));
  EXPECT_EQ(pfa_make_dir(deep), PFA_E_EXIST);
  ClosingHandle file(c(dir, "a/f.txt"));
  EXPECT_EQ(pfa_make_dir(file), PFA_E_INVALID_INPUT);
  EXPECT_EQ(pfa_make_dir(nullptr), PFA_E_NOT_VALID);
}

// The target decides the layout: a missing folder becomes the copy itself, while an existing one
// receives the source under its own name.
TEST(PfaCopyDirOp, CopyIsDiffCleanAndAFailedCopyLeavesNothing) {
  TempDir dir;
  make_tree(dir, "src");
  ClosingHandle source(c(dir, "src/")), target(c(dir, "copy/"));
  ASSERT_EQ(pfa_copy_dir(source, target), PFA_E_NO_ERROR);
  // diff -r prints nothing when names and contents agree on both sides, so extra files in the copy
  // are found as well as missing ones.
  EXPECT_EQ(shell_with_stderr("diff -r " + (dir / "src") + " " + (dir / "copy")), "");
  // Onto an existing folder the source goes inside it.
  ClosingHandle into(c(dir, "copy/"));
  ASSERT_EQ(pfa_copy_dir(source, into), PFA_E_NO_ERROR);
  EXPECT_EQ(shell_with_stderr("diff -r " + (dir / "src") + " " + (dir / "copy/src")), "");
  // copy/src exists since the previous call, so the copy is refused instead of being merged into
  // it.
  EXPECT_EQ(pfa_copy_dir(source, into), PFA_E_EXIST);

  // A file the caller may not read stops the copy; the partial copy goes.
  dir.touch("src/inner/secret.txt", 0600, "x");
  // Mode 0600 with another owner takes the read right away from the caller. Changing the owner
  // needs privileges; without them the test stops here.
  ASSERT_EQ(chown((dir / "src/inner/secret.txt").c_str(), 65534, 65534), 0);
  ClosingHandle failing(c(dir, "failed/"));
  EXPECT_EQ(pfa_copy_dir(source, failing), PFA_E_NO_ACCESS);
  // The folder was absent before the call, so the cleanup must remove the top folder too and not
  // just the files copied so far.
  EXPECT_FALSE(exists(dir / "failed"));
}

// A source whose names differ only in letter case, at every depth: each
// name is copied as the copy's own listing read it, none onto another.
TEST(PfaCopyDirOp, NamesThatDifferOnlyInCaseAreEachCopied) {
  TempDir dir;
  for (const char* folder : {"src", "src/d", "src/D", "src/d/e", "src/d/E", "into"}) dir.mkdir(folder);
  // Each file holds its own path as content, so if "f" were copied onto "F" the diff would show it
  // even where both names exist.
  for (const char* file : {"src/n.txt", "src/N.TXT", "src/d/f", "src/d/F", "src/D/f", "src/d/e/x", "src/d/E/x"})
    dir.touch(file, 0644, file);
  ClosingHandle source(c(dir, "src/"));
  // Covers both layouts: "copy/" does not exist and becomes the copy, "into/" exists and receives
  // "into/src".
  for (const char* target : {"copy/", "into/"}) {
    ClosingHandle made(c(dir, target));
    ASSERT_EQ(pfa_copy_dir(source, made), PFA_E_NO_ERROR) << target;
  }
  EXPECT_EQ(shell_with_stderr("diff -r " + (dir / "src") + " " + (dir / "copy")), "");
  EXPECT_EQ(shell_with_stderr("diff -r " + (dir / "src") + " " + (dir / "into/src")), "");
}

TEST(PfaMoveDirOp, MovesIntoAnExistingFolder) {
  TempDir dir;
  make_tree(dir, "src");
  dir.mkdir("dest");
  ClosingHandle source(c(dir, "src/")), dest(c(dir, "dest/"));
  ASSERT_EQ(pfa_move_dir(source, dest), PFA_E_NO_ERROR);
  EXPECT_FALSE(exists(dir / "src"));
  EXPECT_TRUE(exists(dir / "dest/src/inner/b.txt"));
  // Reading version 2 shows that the version number and its content stayed together through the
  // move.
  EXPECT_EQ(shell_with_stderr("cat " + (dir / "dest/src/a.prt.2")), "two");
}

// Source and target lie under different roots, and the move must still end with the whole tree on
// the drive and nothing on the share.
TEST(PfaMoveDirOp, FromAShareToADriveCopiesAndRemoves) {
  TempDir dir, net;
  ASSERT_EQ(emu_set_network_root(net.path().c_str()), 0);
  net.mkdir("srv");
  net.mkdir("srv/share");
  make_tree(net, "srv/share/tree");
  ClosingHandle shared("\\\\srv\\share\\tree\\");
  ASSERT_NE(shared.h, nullptr);
  ASSERT_EQ(shared.h->loc_type, 4);
  ClosingHandle landing(c(dir, "landed/"));
  // Taken before the move because the source is gone afterwards. Running find from inside the tree
  // gives relative names, so the lists from two different roots can be compared.
  const std::string before = shell_with_stderr("cd " + (net / "srv/share/tree") + " && find . | sort");
  EXPECT_EQ(pfa_move_dir(shared, landing), PFA_E_NO_ERROR);
  EXPECT_EQ(shell_with_stderr("cd " + (dir / "landed") + " && find . | sort"), before);
  EXPECT_FALSE(exists(net / "srv/share/tree"));
  // The network root is not tied to this test's scope, so it is reset before the folder behind it
  // is deleted.
  emu_set_network_root(nullptr);
}

// Without force the refusal must come before anything is deleted: a.prt.1 could have been removed,
// yet it must still be there. Emptying with force removes the contents but keeps the folder
// itself.
TEST(PfaDeleteDirOp, RefusalsAndReadOnlyFilesInside) {
  TempDir dir;
  make_tree(dir, "t");
  dir.touch("t/inner/ro.txt", 0444, "r");
  ClosingHandle tree(c(dir, "t/"));
  // Without force a read-only file keeps the whole tree.
  EXPECT_EQ(pfa_remove_dir(tree, 1, 0), PFA_E_NO_ACCESS);
  EXPECT_TRUE(exists(dir / "t/a.prt.1"));
  EXPECT_TRUE(exists(dir / "t/inner/ro.txt"));
  EXPECT_EQ(pfa_empty_dir(tree, 1), PFA_E_NO_ERROR);
  // The -A option lists names that begin with a dot too, so empty output means an empty folder.
  EXPECT_EQ(shell_with_stderr("ls -A " + (dir / "t")), "");
  make_tree(dir, "t/again");
  dir.touch("t/again/ro.txt", 0444, "r");
  EXPECT_EQ(pfa_remove_dir(tree, 1, 1), PFA_E_NO_ERROR);
  EXPECT_FALSE(exists(dir / "t"));

  // The root of a drive that is not the working one (C:\ may be).
  PfaReports reports(1);
  ASSERT_EQ(emu_drive_map('R', dir.path().c_str()), 0);
  ClosingHandle root("r:\\");
  // Force does not override this refusal. The drive maps to the test's own folder, so nothing else
  // could be lost.
  EXPECT_EQ(pfa_remove_dir(root, 1, 1), PFA_E_NOT_ALLOWED);
  EXPECT_EQ(reports.take(), serious("pfa_delete_dir_low", "refusing to delete root dir"));
  emu_drive_map('R', nullptr);
  dir.mkdir("open");
  ClosingHandle open(c(dir, "open/"));
  ASSERT_EQ(pfa_open_dir(open), PFA_E_NO_ERROR);
  // The handle's own open listing blocks the removal, again in spite of force.
  EXPECT_EQ(pfa_remove_dir(open, 1, 1), PFA_E_NOT_ALLOWED);
  pfa_close(open);
}

TEST(PfaDeleteDirOp, RefusesTheWorkingDirectory) {
  pfa* cur = pfa_get_cur_dir();
  if (cur == nullptr) GTEST_SKIP() << "no current-directory handle yet";
  PfaReports reports(1);
  EXPECT_EQ(pfa_remove_dir(cur, 0, 0), PFA_E_NOT_ALLOWED);
  EXPECT_EQ(reports.take(), serious("pfa_delete_dir_low", "refusing to delete the working directory"));
}

// The working directory is refused under any spelling the lookup takes for
// it (accented and Greek letters folded too), and only under those: a twin
// whose name differs from it only in case is another folder, and goes.
TEST(PfaDeleteDirOp, RefusesTheWorkingDirectoryAsTheLookupFindsIt) {
  struct Row {
    const char* cwd;
    const char* twin;  // beside it, or null
    const char* named;
    // In the last row "ÜBER" matches neither name exactly. In UTF-8 "Ü" is C3 9C and "ü" is C3 BC,
    // so "Über" sorts first and is the folder removed, while the working directory "über" stays.
    const char* gone;  // null: refused
  };
  constexpr Row kRows[] = {
      {"Tree", nullptr, "TREE", nullptr},
      {"über", nullptr, "ÜBER", nullptr},
      {"σοφία", nullptr, "ΣΟΦΊΑ", nullptr},
      {"Tree", "tree", "tree", "tree"},
      {"über", "Über", "Über", "Über"},
      // A third spelling names the smaller twin by byte order, "Über".
      {"über", "Über", "ÜBER", "Über"},
  };
  pfa* cur = pfa_get_cur_dir();
  if (cur == nullptr) GTEST_SKIP() << "no current-directory handle yet";
  pfa* saved = nullptr;
  // A copy is needed to find the way back, since each row below changes the working directory.
  ASSERT_EQ(pfa_alloc_pro_file(&saved), PFA_E_NO_ERROR);
  ASSERT_EQ(pfa_copy_pro_file(cur, saved), PFA_E_NO_ERROR);
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.named) + " with the working directory " + row.cwd +
                 (row.twin != nullptr ? std::string(" beside ") + row.twin : std::string()));
    TempDir dir;
    for (const char* folder : {row.cwd, row.twin}) {
      if (folder == nullptr) continue;
      dir.mkdir(folder);
      // The file holds its folder's name, so the comparison of contents can tell the twins apart.
      dir.touch(std::string(folder) + "/f.txt", 0644, folder);
    }
    // The expected tree is taken before the call and reduced only by the folder that should go, so
    // removing the wrong twin, or a single file, is noticed.
    auto expected = TreeContents(dir.path());
    if (row.gone != nullptr) {
      expected.erase(row.gone);
      expected.erase(std::string(row.gone) + "/f.txt");
    }
    ClosingHandle cwd(c(dir, std::string(row.cwd) + "/")), named(c(dir, std::string(row.named) + "/"));
    ASSERT_EQ(pfa_chdir(cwd), PFA_E_NO_ERROR);
    PfaReports reports(1);
    const int32_t status = pfa_remove_dir(named, 1, 0);
    const std::string said = reports.take();
    // Goes back before the results are checked, so the temporary folder is no longer the working
    // directory when it is deleted at the end of the row.
    ASSERT_EQ(pfa_chdir(saved), PFA_E_NO_ERROR);
    EXPECT_EQ(status, row.gone != nullptr ? PFA_E_NO_ERROR : PFA_E_NOT_ALLOWED);
    EXPECT_EQ(said,
              row.gone != nullptr ? "" : serious("pfa_delete_dir_low", "refusing to delete the working directory"));
    EXPECT_EQ(TreeContents(dir.path()), expected);
  }
  pfa_free_pro_file(&saved);
}

// Mode 2 picks the next free version and mode 3 renames the versions together. The new name is
// given without an extension; the old one is kept.
TEST(PfaRenameFileOp, NextFreeVersionAndEveryVersion) {
  TempDir dir;
  dir.touch("a.prt.3", 0644, "3");
  dir.touch("b.prt.1", 0644, "b1");
  ClosingHandle a(c(dir, "a.prt.3"));
  ASSERT_EQ(a.h->version, 3);
  // b.prt.1 is taken, so a.prt.3 becomes b.prt.2: the number comes from the target's versions, not
  // from the source's 3.
  EXPECT_EQ(pfa_rename_file(a, "b", 2), PFA_E_NO_ERROR);
  EXPECT_EQ(shell_with_stderr("cat " + (dir / "b.prt.2")), "3");
  EXPECT_FALSE(exists(dir / "a.prt.3"));

  // An unversioned file and a gap between 1 and 4: the numbers must be carried over as they are,
  // not closed up.
  for (const char* name : {"v.prt", "v.prt.1", "v.prt.4"}) dir.touch(name, 0644, name);
  ClosingHandle v(c(dir, "v.prt"));
  EXPECT_EQ(pfa_rename_file(v, "w", 3), PFA_E_NO_ERROR);
  // The v.* pattern is listed too, so a version left behind would appear. The shell's complaint
  // about a pattern without matches is discarded.
  EXPECT_EQ(shell_with_stderr("cd " + dir.path() + " && ls w.* v.* 2>/dev/null | sort"), "w.prt\nw.prt.1\nw.prt.4\n");
  EXPECT_EQ(shell_with_stderr("cat " + (dir / "w.prt.4")), "v.prt.4");

  struct Case {
    const char* name;
    int32_t mode;
    int32_t status;
  } refused[] = {{"bad|name", 0, PFA_E_INVALID_NAME},
                 {"abcdefghijabcdefghijabcdefghijabcdefghij", 0, PFA_E_INVALID_NAME},
                 {"fine", 7, PFA_E_INVALID_INPUT}};
  for (const Case& k : refused) EXPECT_EQ(pfa_rename_file(v, k.name, k.mode), k.status) << k.name;
}

// Mode 3 deletes d.prt in versions 1 to 3; mode 1 deletes the latest only, so of e.prt.1 and
// e.prt.5 the first remains. Mode 2 is not accepted.
TEST(PfaDeleteFileOp, EveryVersionAndTheLatest) {
  TempDir dir;
  for (const char* name : {"d.prt.1", "d.prt.2", "d.prt.3", "e.prt.1", "e.prt.5"}) dir.touch(name);
  ClosingHandle d(c(dir, "d.prt"));
  EXPECT_EQ(pfa_delete_file(d, 3), PFA_E_NO_ERROR);
  EXPECT_EQ(d.h->version, 0) << "the handle's own version is restored";
  ClosingHandle e(c(dir, "e.prt"));
  EXPECT_EQ(pfa_delete_file(e, 1), PFA_E_NO_ERROR);
  EXPECT_EQ(shell_with_stderr("cd " + dir.path() + " && ls"), "e.prt.1\n");
  EXPECT_EQ(pfa_delete_file(d, 3), PFA_E_NO_ACCESS) << "nothing left to list";
  EXPECT_EQ(pfa_delete_file(e, 2), PFA_E_INVALID_INPUT);
}

// Move and copy events pass two handles and no substitute, hence a signature unlike that of the
// open callbacks.
int32_t count_event(int32_t, void* data, pfa*, pfa*) {
  ++*static_cast<int32_t*>(data);
  return 0;
}

// A folder as target means the file's own name inside it. Moving m.txt to its own folder therefore
// names the same file, and must be refused without announcing a move.
TEST(PfaMoveFileOp, IntoAFolderOntoItselfAndTheCallbacks) {
  TempDir dir;
  dir.mkdir("to");
  dir.touch("m.txt", 0644, "moved");
  int32_t moves = 0, copies = 0;
  const int32_t move_id = pfa_ctpfa_add(PFA_CTPFA_MOVE, pfa_ctpfa_erase(count_event), &moves, nullptr);
  const int32_t copy_id = pfa_ctpfa_add(PFA_CTPFA_COPY, pfa_ctpfa_erase(count_event), &copies, nullptr);
  ClosingHandle m(c(dir, "m.txt")), folder(c(dir, "to/")), home(c(dir, ""));
  PfaReports reports(1);
  EXPECT_EQ(pfa_move_file(m, home), PFA_E_NOT_ALLOWED);
  EXPECT_EQ(reports.take(), info("pfa_move_file", "can't copy to itself"));
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(pfa_move_file(m, folder), PFA_E_NO_ERROR);
  EXPECT_EQ(shell_with_stderr("cat " + (dir / "to/m.txt")), "moved");
  EXPECT_EQ(moves, 1);
  // The handle still names the old place, where the file no longer is.
  EXPECT_EQ(pfa_move_file(m, folder), PFA_E_NOT_FOUND);

  ClosingHandle copied(c(dir, "to/m.txt"));
  EXPECT_EQ(pfa_copy_file(copied, 0, home, 0), PFA_E_NO_ERROR) << "into a folder under its own name";
  EXPECT_EQ(shell_with_stderr("cat " + (dir / "m.txt")), "moved");
  EXPECT_EQ(copies, 1);
  // A copy must not be announced as a move, so this count is still the one from the move above.
  EXPECT_EQ(moves, 1);
  pfa_ctpfa_remove_id(PFA_CTPFA_MOVE, move_id);
  pfa_ctpfa_remove_id(PFA_CTPFA_COPY, copy_id);
}

// A file moved to another case of its own name, as the lookup folds
// letters (accented and Greek too), is renamed. A twin whose name differs
// from it only in case is another entry: a hard link to the file there is
// the file under another name, refused with both names kept (a rename
// would free neither); another file there is replaced.
TEST(PfaMoveFileOp, AnotherCaseOfItsOwnNameRenamesTheFile) {
  // Says what stands beside the source: nothing, a separate file with content "t", or a second
  // name for the same file.
  enum class Twin { kNone, kFile, kHardLink };
  struct Row {
    const char* from;
    Twin twin;
    const char* twin_name;
    const char* to;
    // The name under which "m" is found afterwards, which can differ from the one asked for:
    // "ÜBER.txt" lands on the existing "Über.txt".
    const char* lands;  // null: refused
  };
  constexpr Row kRows[] = {
      {"m.txt", Twin::kNone, "", "M.TXT", "M.TXT"},
      {"über.txt", Twin::kNone, "", "ÜBER.txt", "ÜBER.txt"},
      {"σοφία.txt", Twin::kNone, "", "ΣΟΦΊΑ.txt", "ΣΟΦΊΑ.txt"},
      {"m.txt", Twin::kHardLink, "M.txt", "M.txt", nullptr},
      {"über.txt", Twin::kHardLink, "Über.txt", "Über.txt", nullptr},
      {"m.txt", Twin::kFile, "M.txt", "M.txt", "M.txt"},
      // A third spelling names the smaller twin by byte order, "Über.txt".
      {"über.txt", Twin::kFile, "Über.txt", "ÜBER.txt", "Über.txt"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.from) + " to " + row.to + " beside " + row.twin_name);
    TempDir dir;
    dir.touch(row.from, 0644, "m");
    if (row.twin == Twin::kFile) dir.touch(row.twin_name, 0644, "t");
    if (row.twin == Twin::kHardLink) ASSERT_EQ(link((dir / row.from).c_str(), (dir / row.twin_name).c_str()), 0);
    const auto before = TreeContents(dir.path());
    ClosingHandle from(c(dir, row.from)), to(c(dir, row.to));
    PfaReports reports(1);
    EXPECT_EQ(pfa_move_file(from, to), row.lands != nullptr ? PFA_E_NO_ERROR : PFA_E_NOT_ALLOWED);
    EXPECT_EQ(reports.take(), row.lands != nullptr ? "" : info("pfa_move_file", "can't copy to itself"));
    // After a success the folder must hold exactly one entry with the source's "m", which rules
    // out both a leftover old name and a twin that kept its "t". After a refusal the tree is
    // unchanged.
    EXPECT_EQ(TreeContents(dir.path()),
              (row.lands != nullptr ? std::map<std::string, std::string>{{row.lands, "m"}} : before));
  }
}

TEST(PfaCopyStreamOp, SmallAndLargeFilesCopyEveryByte) {
  TempDir dir;
  std::string large;
  // The pattern repeats every 251 bytes, which does not line up with blocks of a power of two, so
  // a block repeated or out of place shows up. For example i = 19 gives 247 and i = 20 gives 260 %
  // 251 = 9.
  for (int i = 0; i < 300000; i++) large += static_cast<char>(i * 13 % 251);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"ten.bin", "0123456789"}, {"empty.bin", ""}, {"large.bin", large}};
  for (const Case& k : cases) {
    dir.touch(k.name, 0644, k.bytes);
    ClosingHandle from(c(dir, k.name)), to(c(dir, std::string(k.name) + ".out"));
    from.h->flags |= PFA_FLAG_RAW;
    to.h->flags |= PFA_FLAG_RAW;
    ASSERT_EQ(pfa_fopen(from, 0, "rb"), PFA_E_NO_ERROR);
    ASSERT_EQ(pfa_fopen(to, 0, "wb"), PFA_E_NO_ERROR);
    // On success the source is closed by the copy while the target stays open for the caller, who
    // must close it before the files are compared.
    EXPECT_EQ(pfa_copy_open_streams(from, to), PFA_E_NO_ERROR) << k.name;
    EXPECT_EQ(from.h->flags & PFA_FLAG_OPEN, 0u) << "the source is closed";
    pfa_close(to);
    EXPECT_EQ(shell_with_stderr("cmp " + (dir / k.name) + " " + (dir / (std::string(k.name) + ".out"))), "") << k.name;
  }
  ClosingHandle closed(c(dir, "ten.bin"));
  // Both arguments are valid handles but have no open stream, which the copy refuses.
  EXPECT_EQ(pfa_copy_open_streams(closed, closed), PFA_E_NOT_VALID);
}

}  // namespace
