// Whole-object operations on file systems that have no hard links, no
// nameless files and no rename flags, as exFAT and FAT volumes (and many
// network shares) do not, mounted for real through FUSE: each answers as on
// the local file system and leaves the same names and bytes (modes and
// owners aside, which such a volume cannot hold), names spelled in another
// letter case included (such a volume finds them itself). The test command mounts
// them and names their folders in QEV_EXFAT_DIR and QEV_FAT_DIR.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "emu/crt/crt_io.h"
#include "emu/win32/core/fs_refusals.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/file_replace.h"
#include "emu/win32/registry/registry.h"
#include "runtime/fileutil/tests/whole_object_table.h"
#include "tests/support/mounted_volume.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace linkless {

using whole_object::Handle;

// One folder on the file system under test.
struct Place {
  std::string root;
  std::string win(const std::string& rel) const {
    std::string name = "c:" + root + "/" + rel;
    for (char& c : name)
      if (c == '/') c = '\\';
    return name;
  }
  std::u16string wide(const std::string& rel) const {
    const std::string name = win(rel);
    return std::u16string(name.begin(), name.end());
  }
};

std::string win_answer(BOOL ok) { return ok ? "ok" : "error " + std::to_string(GetLastError()); }
std::string pf_answer(PF_Status status) { return status == PF_OK ? "ok" : "status " + std::to_string(status); }
std::string pfa_answer(int32_t status) { return "status " + std::to_string(status); }

DWORD cancel_at_once(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, LPVOID) {
  return PROGRESS_CANCEL;
}

// A value written with its hive in the place, then read back through a key
// opened anew.
std::string registry_round_trip(const Place& p) {
  const std::string store = p.root + "/reg";
  mkdir(store.c_str(), 0700);
  ScopedEnv dir("EMU_REGISTRY_DIR", store.c_str());
  const char16_t value[] = u"kept";
  const LONG set = emu_registry_set_value(HKEY_CURRENT_USER, "Software\\Qev", "v", REG_SZ, value, sizeof value);
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Qev", 0, KEY_READ, &key);
  char16_t read[16] = {};
  DWORD size = sizeof read;
  const LONG queried = opened == ERROR_SUCCESS
                           ? RegQueryValueExW(key, u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(read), &size)
                           : -1;
  if (key != nullptr) RegCloseKey(key);
  const std::u16string got(read);
  return "set " + std::to_string(set) + ", open " + std::to_string(opened) + ", query " + std::to_string(queried) +
         ", value " + std::string(got.begin(), got.end());
}

struct Row {
  const char* what;
  std::function<std::string(const Place&)> run;
};

const std::vector<Row>& rows() {
  static const std::vector<Row> all = {
      {"CopyFileW to a new name",
       [](const Place& p) {
         return win_answer(CopyFileW(p.wide("src.txt").c_str(), p.wide("new.txt").c_str(), TRUE));
       }},
      {"CopyFileW over an existing name",
       [](const Place& p) {
         return win_answer(CopyFileW(p.wide("src.txt").c_str(), p.wide("old.txt").c_str(), FALSE));
       }},
      {"CopyFileW onto an existing name refused",
       [](const Place& p) {
         return win_answer(CopyFileW(p.wide("src.txt").c_str(), p.wide("old.txt").c_str(), TRUE));
       }},
      {"CopyFileExW cancelled, new name",
       [](const Place& p) {
         return win_answer(
             CopyFileExW(p.wide("src.txt").c_str(), p.wide("new.txt").c_str(), cancel_at_once, nullptr, nullptr, 0));
       }},
      {"CopyFileExW cancelled, existing name",
       [](const Place& p) {
         return win_answer(
             CopyFileExW(p.wide("src.txt").c_str(), p.wide("old.txt").c_str(), cancel_at_once, nullptr, nullptr, 0));
       }},
      {"MoveFileExW of a file to a new name",
       [](const Place& p) {
         return win_answer(
             MoveFileExW(p.wide("src.txt").c_str(), p.wide("new.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
       }},
      {"MoveFileExW of a file over an existing one",
       [](const Place& p) {
         return win_answer(
             MoveFileExW(p.wide("src.txt").c_str(), p.wide("old.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
       }},
      {"MoveFileExW of a file onto an existing one refused",
       [](const Place& p) { return win_answer(MoveFileExW(p.wide("src.txt").c_str(), p.wide("old.txt").c_str(), 0)); }},
      {"MoveFileExW of a folder to a new name",
       [](const Place& p) { return win_answer(MoveFileExW(p.wide("tree").c_str(), p.wide("moved").c_str(), 0)); }},
      {"MoveFileExW of a folder into another",
       [](const Place& p) { return win_answer(MoveFileExW(p.wide("tree").c_str(), p.wide("empty/tree").c_str(), 0)); }},
      {"MoveFileExW of a folder onto an existing one refused",
       [](const Place& p) { return win_answer(MoveFileExW(p.wide("tree").c_str(), p.wide("empty").c_str(), 0)); }},
      {"DeleteFileW", [](const Place& p) { return win_answer(DeleteFileW(p.wide("old.txt").c_str())); }},
      // Such a volume finds an entry under any case of its name itself, and
      // its driver gives each spelling an inode of its own.
      {"MoveFileExW of a file to another case of its name",
       [](const Place& p) { return win_answer(MoveFileExW(p.wide("old.txt").c_str(), p.wide("OLD.TXT").c_str(), 0)); }},
      {"MoveFileExW of a folder to another case of its name",
       [](const Place& p) { return win_answer(MoveFileExW(p.wide("tree").c_str(), p.wide("Tree").c_str(), 0)); }},
      {"pfu_move of a file to another case of its name",
       [](const Place& p) { return pf_answer(pfu_move(p.win("old.txt").c_str(), p.win("Old.txt").c_str(), 0, 1)); }},
      {"pfu_move of a folder to another case of its name",
       [](const Place& p) { return pf_answer(pfu_move(p.win("tree").c_str(), p.win("TREE").c_str(), 0, 1)); }},
      {"the C library's rename to another case of the name",
       [](const Place& p) { return std::to_string(crt_rename(p.win("old.txt").c_str(), p.win("OLD.txt").c_str())); }},
      {"pfa_move_file to another case of its name",
       [](const Place& p) { return pfa_answer(pfa_move_file(Handle(p.win("old.txt")), Handle(p.win("OLD.TXT")))); }},
      {"CopyFileW over an existing name spelled in another case",
       [](const Place& p) {
         return win_answer(CopyFileW(p.wide("src.txt").c_str(), p.wide("OLD.TXT").c_str(), FALSE));
       }},
      {"MoveFileExW over an existing name spelled in another case",
       [](const Place& p) {
         return win_answer(
             MoveFileExW(p.wide("src.txt").c_str(), p.wide("Old.Txt").c_str(), MOVEFILE_REPLACE_EXISTING));
       }},
      {"writers and a removal by another spelling of a file being replaced",
       [](const Place& p) {
         emu_replace* held = emu_ReplaceBeginW(p.wide("old.txt").c_str(), 0, -1);
         if (held == nullptr) return "begin: " + win_answer(FALSE);
         const std::string copy = win_answer(CopyFileW(p.wide("src.txt").c_str(), p.wide("OLD.TXT").c_str(), FALSE));
         const std::string move =
             win_answer(MoveFileExW(p.wide("src.txt").c_str(), p.wide("Old.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
         const std::string removal = win_answer(DeleteFileW(p.wide("OLD.txt").c_str()));
         emu_replace_abort(held);
         return copy + ", " + move + ", " + removal;
       }},
      {"pfa_move_dir of a folder into itself by another case",
       [](const Place& p) {
         return pfa_answer(pfa_move_dir(Handle(p.win("tree") + "\\", true), Handle(p.win("TREE") + "\\", true)));
       }},
      {"pfu_copy_file to a new name",
       [](const Place& p) { return pf_answer(pfu_copy_file(p.win("src.txt").c_str(), p.win("new.txt").c_str(), 1)); }},
      {"pfu_copy_file over an existing name",
       [](const Place& p) { return pf_answer(pfu_copy_file(p.win("src.txt").c_str(), p.win("old.txt").c_str(), 1)); }},
      {"pfu_move of a file to a new name",
       [](const Place& p) { return pf_answer(pfu_move(p.win("src.txt").c_str(), p.win("new.txt").c_str(), 0, 1)); }},
      {"pfu_move of a file over an existing one",
       [](const Place& p) { return pf_answer(pfu_move(p.win("src.txt").c_str(), p.win("old.txt").c_str(), 0, 1)); }},
      {"pfu_move of a folder to a new name",
       [](const Place& p) { return pf_answer(pfu_move(p.win("tree").c_str(), p.win("moved").c_str(), 0, 1)); }},
      {"pfu_move of a folder over an empty one",
       [](const Place& p) { return pf_answer(pfu_move(p.win("tree").c_str(), p.win("empty").c_str(), 0, 1)); }},
      {"pfa_copy_file to a new name",
       [](const Place& p) {
         return pfa_answer(pfa_copy_file(Handle(p.win("src.txt")), 0, Handle(p.win("new.txt")), 0));
       }},
      {"pfa_copy_file over an existing name",
       [](const Place& p) {
         return pfa_answer(pfa_copy_file(Handle(p.win("src.txt")), 0, Handle(p.win("old.txt")), 0));
       }},
      {"pfa_copy_dir of a tree",
       [](const Place& p) {
         return pfa_answer(pfa_copy_dir(Handle(p.win("tree") + "\\", true), Handle(p.win("copy") + "\\", true)));
       }},
      {"pfa_remove_dir of a tree",
       [](const Place& p) { return pfa_answer(pfa_remove_dir(Handle(p.win("tree") + "\\", true), 1, 1)); }},
      {"a registry value written and read back", registry_round_trip},
  };
  return all;
}

// src.txt, old.txt, a tree with a file at each level, and an empty folder.
void lay(const TempDir& dir) {
  ASSERT_TRUE(dir.write("src.txt", "the source, " + std::string(70000, 's')));
  ASSERT_TRUE(dir.write("old.txt", "the old target"));
  ASSERT_TRUE(dir.mkdir("tree"));
  ASSERT_TRUE(dir.write("tree/a.txt", "a"));
  ASSERT_TRUE(dir.mkdir("tree/sub"));
  ASSERT_TRUE(dir.write("tree/sub/b.txt", std::string(9000, 'b')));
  ASSERT_TRUE(dir.mkdir("empty"));
}

struct Outcome {
  std::string answer;
  std::map<std::string, std::string> files;
};

// The row run in a folder of its own under parent; variable names the
// mounted volume parent is on (null for the local file system), whose
// driver stopping fails the case.
void run_on(const std::string& parent, const Row& row, Outcome* out, const char* variable = nullptr) {
  TempDir dir("qev_linkless_", parent);
  if (variable != nullptr) QEV_ASSERT_FOLDER_ON_VOLUME(dir, variable);
  ASSERT_FALSE(dir.path().empty()) << "cannot make a folder in " << parent;
  lay(dir);
  out->answer = row.run(Place{dir.path()});
  if (variable != nullptr) QEV_ASSERT_DRIVER_ANSWERS(variable);
  // Each file by its size and a hash of its bytes: a difference then shows
  // in a line.
  for (const auto& [name, bytes] : TreeContents(dir.path()))
    // A hive records when it was written: its size tells enough, and the
    // value read back tells the rest.
    out->files[name] =
        bytes == "<dir>" || name.ends_with(".hive")
            ? std::to_string(bytes.size())
            : std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
}

class LinklessFileSystems : public ::testing::TestWithParam<const char*> {};

TEST_P(LinklessFileSystems, EveryWholeObjectOperationEndsAsOnTheLocalFileSystem) {
  std::string mounted;
  if (!UseMountedVolume(GetParam(), &mounted)) return;
  // Each row twice: as the first call on the volume, which learns what it
  // refuses, and as a later one, which goes the way that works at once.
  for (const char* turn : {"first call", "later call"}) {
    for (const Row& row : rows()) {
      if (strcmp(turn, "first call") == 0) emu_fs_forget_refusals();
      Outcome local, there;
      run_on(SystemTempFolder(), row, &local);
      run_on(mounted, row, &there, GetParam());
      if (HasFatalFailure()) return;
      EXPECT_EQ(there.answer, local.answer) << row.what << ", " << turn;
      EXPECT_EQ(there.files, local.files) << row.what << ", " << turn;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Mounted, LinklessFileSystems, ::testing::Values("QEV_EXFAT_DIR", "QEV_FAT_DIR"));

}  // namespace linkless
