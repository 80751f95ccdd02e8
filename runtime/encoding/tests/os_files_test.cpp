// The file and directory wrappers in both running modes: a file named with
// U+00E9 created, found, copied, moved and deleted, and a directory tree
// made, searched with wildcards and removed, each step checked from outside
// by Python's os module reading the disk. "Unicode" mode runs here; "Legacy"
// mode (emulated ANSI code page 1252) is this program run again for the
// hidden OsFilesChild case, since the running mode is chosen at start-up.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/text/codepage.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/files/path.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace {

// The tree under a Linux directory as Python's os module reads it: one
// "relative/path size" or "relative/path/ dir" per entry, in byte order,
// names as the bytes on disk (Python prints them in hex).
std::vector<std::string> disk(const std::string& dir) {
  static const char kScript[] =
      "import os, sys\n"
      "top = os.fsencode(sys.argv[1])\n"
      "out = []\n"
      "for root, dirs, files in os.walk(top):\n"
      "    for n in dirs + files:\n"
      "        p = os.path.join(root, n)\n"
      "        rel = os.path.relpath(p, top)\n"
      "        out.append(rel + (b'/ dir' if os.path.isdir(p) else b' %d' % os.path.getsize(p)))\n"
      "for line in sorted(out):\n"
      "    print(line.hex())\n";
  ChildOptions stdout_only;
  stdout_only.stderr_to = ChildStderr::kInherited;
  const std::string hex_lines = RunProgram({"python3", "-c", kScript, dir}, stdout_only).out;
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i + 1 < hex_lines.size(); i += 2) {
    if (hex_lines[i] == '\n') {
      lines.push_back(line);
      line.clear();
      --i;
      continue;
    }
    line.push_back(static_cast<char>(std::stoi(hex_lines.substr(i, 2), nullptr, 16)));
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// What a search gives, in order, its names as the narrow record holds
// them; "error N" when it fails.
std::vector<std::string> search(const std::string& pattern) {
  WIN32_FIND_DATAA found;
  HANDLE h = btk_FindFirstFile(pattern.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return {"error " + std::to_string(GetLastError())};
  std::vector<std::string> names;
  do names.push_back(found.cFileName);
  while (btk_FindNextFile(h, &found));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  FindClose(h);
  return names;
}

// The same names in the program's narrow text of each mode.
struct FileNames {
  const char* cafe;     // "café.txt"
  const char* summer;   // "été"
  const char* e_acute;  // "é.txt"
  const char* moved;    // "déplacé.txt"
};
const FileNames kUtf8FileNames = {"caf\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9", "\xC3\xA9.txt", "d\xC3\xA9plac\xC3\xA9.txt"};
const FileNames k1252FileNames = {"caf\xE9.txt", "\xE9t\xE9", "\xE9.txt", "d\xE9plac\xE9.txt"};

// A temporary folder mapped as drive T: while the object lives.
class TempDrive {
 public:
  TempDrive() {
    if (!dir_.path().empty()) emu_drive_map('T', dir_.path().c_str());
  }
  ~TempDrive() { emu_drive_map('T', nullptr); }
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_{"os_files_"};
};

std::string at(const char* name) { return std::string("T:\\") + name; }

DWORD CountChunks(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD reason, HANDLE, HANDLE,
                  LPVOID data) {
  if (reason == CALLBACK_CHUNK_FINISHED) ++*static_cast<int*>(data);
  return PROGRESS_CONTINUE;
}

// A file named with U+00E9 through every file wrapper; the names are the
// mode's narrow text, the disk always holds UTF-8.
void file_steps(const FileNames& n) {
  TempDrive drive;
  ASSERT_FALSE(drive.path().empty());
  using V = std::vector<std::string>;
  const std::string cafe8 = kUtf8FileNames.cafe, moved8 = kUtf8FileNames.moved;

  HANDLE h = btk_CreateFile(at(n.cafe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "hello", 5, &done, nullptr));
  CloseHandle(h);
  EXPECT_EQ(disk(drive.path()), V{cafe8 + " 5"});

  // Found under its own name and by wildcards; the record holds the
  // mode's narrow text.
  EXPECT_EQ(search(at(n.cafe)), V{n.cafe});
  EXPECT_EQ(search("T:\\CAF*.TXT"), V{n.cafe});
  WIN32_FIND_DATAA found;
  h = btk_FindFirstFile("T:\\c*", &found);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(found.nFileSizeLow, 5u);
  EXPECT_EQ(found.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(found.cAlternateFileName[0], '\0');
  FindClose(h);

  const std::string copy = std::string("copie ") + n.summer;
  ASSERT_TRUE(btk_CopyFile(at(n.cafe).c_str(), at(copy.c_str()).c_str(), TRUE));
  EXPECT_FALSE(btk_CopyFile(at(n.cafe).c_str(), at(copy.c_str()).c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  const std::string copy8 = std::string("copie ") + kUtf8FileNames.summer;
  EXPECT_EQ(disk(drive.path()), (V{cafe8 + " 5", copy8 + " 5"}));
  int chunks = 0;
  ASSERT_TRUE(btk_CopyFileEx(at(n.cafe).c_str(), at(copy.c_str()).c_str(), CountChunks, &chunks, nullptr, 0));
  EXPECT_EQ(chunks, 1);

  ASSERT_TRUE(btk_MoveFile(at(copy.c_str()).c_str(), at(n.moved).c_str()));
  EXPECT_EQ(disk(drive.path()), (V{cafe8 + " 5", moved8 + " 5"}));
  EXPECT_FALSE(btk_MoveFileEx(at(n.cafe).c_str(), at(n.moved).c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(btk_MoveFileEx(at(n.moved).c_str(), at(n.cafe).c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(disk(drive.path()), V{cafe8 + " 5"});

  EXPECT_EQ(btk_GetDriveType("T:\\"), DRIVE_FIXED);
  DWORD sectors = 0;
  EXPECT_TRUE(btk_GetDiskFreeSpace("T:\\", &sectors, nullptr, nullptr, nullptr));
  EXPECT_GT(sectors, 0u);
  // A file that is no module: found under its name, refused as a module.
  EXPECT_EQ(btk_LoadLibrary(at(n.cafe).c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);

  ASSERT_TRUE(btk_DeleteFile(at(n.cafe).c_str()));
  EXPECT_FALSE(btk_DeleteFile(at(n.cafe).c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(disk(drive.path()), V{});
}

// A tree made, searched with wildcards and removed.
void tree_steps(const FileNames& n) {
  TempDrive drive;
  ASSERT_FALSE(drive.path().empty());
  using V = std::vector<std::string>;
  const std::string summer = std::string("T:\\arbre\\") + n.summer;
  ASSERT_TRUE(btk_CreateDirectory("T:\\arbre", nullptr));
  ASSERT_TRUE(btk_CreateDirectory(summer.c_str(), nullptr));
  ASSERT_TRUE(btk_CreateDirectory((summer + "\\profond").c_str(), nullptr));
  ASSERT_TRUE(btk_CreateDirectoryEx("T:\\arbre", "T:\\arbre\\hiver", nullptr));
  for (const std::string& f :
       {std::string("T:\\arbre\\a.txt"), std::string("T:\\arbre\\b.dat"), summer + "\\" + n.e_acute}) {
    HANDLE h = btk_CreateFile(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << f;
    CloseHandle(h);
  }
  const std::string summer8 = std::string("arbre/") + kUtf8FileNames.summer;
  EXPECT_EQ(disk(drive.path()),
            (V{"arbre/ dir", "arbre/a.txt 0", "arbre/b.dat 0", "arbre/hiver/ dir", summer8 + "/ dir",
               summer8 + "/profond/ dir", summer8 + "/" + kUtf8FileNames.e_acute + " 0"}));

  // Case-free name order, with U+00C9 after the ASCII letters.
  EXPECT_EQ(search("T:\\arbre\\*"), (V{".", "..", "a.txt", "b.dat", "hiver", n.summer}));
  EXPECT_EQ(search("T:\\ARBRE\\*.*"), search("T:\\arbre\\*"));
  EXPECT_EQ(search("T:\\arbre\\*.txt"), V{"a.txt"});
  EXPECT_EQ(search("T:\\arbre\\?t?"), V{n.summer});
  EXPECT_EQ(search("T:\\arbre\\*."), (V{".", "..", "hiver", n.summer}));
  EXPECT_EQ(search(summer + "\\*.txt"), V{n.e_acute});
  EXPECT_EQ(search("T:\\arbre\\*.none"), V{"error 2"});
  EXPECT_EQ(search("T:\\nowhere\\*"), V{"error 3"});

  EXPECT_FALSE(btk_RemoveDirectory("T:\\arbre"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  ASSERT_TRUE(btk_DeleteFile((summer + "\\" + n.e_acute).c_str()));
  ASSERT_TRUE(btk_RemoveDirectory((summer + "\\profond").c_str()));
  ASSERT_TRUE(btk_RemoveDirectory(summer.c_str()));
  ASSERT_TRUE(btk_RemoveDirectory("T:\\arbre\\hiver"));
  ASSERT_TRUE(btk_DeleteFile("T:\\arbre\\a.txt"));
  ASSERT_TRUE(btk_DeleteFile("T:\\arbre\\b.dat"));
  ASSERT_TRUE(btk_RemoveDirectory("T:\\arbre"));
  EXPECT_EQ(disk(drive.path()), V{});
}

TEST(OsFiles, UnicodeModeFileSteps) {
  btk_conv_table.init();
  ASSERT_FALSE(btk_running_mode_is_legacy());
  file_steps(kUtf8FileNames);
}

TEST(OsFiles, UnicodeModeTreeSteps) {
  btk_conv_table.init();
  ASSERT_FALSE(btk_running_mode_is_legacy());
  tree_steps(kUtf8FileNames);
}

// The "Legacy" mode run: its steps are in OsFilesChild, below.
TEST(OsFiles, LegacyModeInAChildProcess) {
  ChildOptions options = ExactEnvironment({"BTK_UNICODE_DISABLED=1", "EMU_ACP=1252", "LANG=C"});
  options.stderr_to = ChildStderr::kInherited;
  const ChildResult child = RunSelf("OsFilesChild.DISABLED_LegacySteps", options);
  const std::string& out = child.out;
  EXPECT_EQ(child.status, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST(OsFilesChild, DISABLED_LegacySteps) {
  btk_conv_table.init();
  ASSERT_TRUE(btk_running_mode_is_legacy());
  ASSERT_EQ(GetACP(), 1252u);
  file_steps(k1252FileNames);
  tree_steps(k1252FileNames);
}

TEST(OsFiles, UnicodeNamesThatAreNotUtf8AreCutAtTheIllegalSequence) {
  btk_conv_table.init();
  TempDrive drive;
  HANDLE h = btk_CreateFile(
      "T:\\ab\xFF"
      "cd.txt",
      GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(disk(drive.path()), std::vector<std::string>{"ab 0"});
}

// A name whose UTF-16 copy cannot be had (the conversion refuses a result
// beyond 512 * 65535 units as out of memory) is never passed on as an
// empty or missing name; every temporary made before it is freed (the
// leak check would see one).
TEST(OsFiles, NameThatCannotBeCopiedFailsWithError8) {
  btk_conv_table.init();
  TempDrive drive;
  const std::string huge(512u * 65535u + 1, 'a');
  SetLastError(0);
  EXPECT_FALSE(btk_CopyFile("T:\\x", huge.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  SetLastError(0);
  EXPECT_EQ(btk_CreateFile(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  WIN32_FIND_DATAA found;
  memset(&found, 0x5A, sizeof found);
  SetLastError(0);
  EXPECT_EQ(btk_FindFirstFile(huge.c_str(), &found), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(found.dwFileAttributes, 0x5A5A5A5Au);
  EXPECT_EQ(btk_GetDriveType(huge.c_str()), DRIVE_UNKNOWN);
  EXPECT_EQ(disk(drive.path()), std::vector<std::string>{});
}

TEST(OsFiles, FindNamesAreCutAtACharacterBoundary) {
  btk_conv_table.init();
  const struct {
    const char16_t* name;
    size_t size;
    const char* expected;
  } cases[] = {
      {u"\u65e5\u65e5\u65e5\u65e5\u65e5", 14, "\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5"},  // 15 bytes: 12 fit
      {u"ab\u00e9", 4, "ab"},                                                                       // not half of é
      {u"ab\u00e9", 5, "ab\xC3\xA9"},
      {u"abcdef", 4, "abc"},
      {u"", 14, ""},
      {u"\U0001F600x", 4, ""},  // a 4-byte character never fits 3 bytes
  };
  for (const auto& c : cases) {
    char field[16];
    memset(field, 0x5A, sizeof field);
    ASSERT_TRUE(btk_os_put_name(c.name, field, c.size));
    EXPECT_STREQ(field, c.expected);
    for (size_t i = strlen(c.expected); i < c.size; ++i) EXPECT_EQ(field[i], 0) << i;  // zero-filled
    EXPECT_EQ(field[c.size], 0x5A);                                                    // and no further
  }
}

}  // namespace
