// Files and directories by name on real disk: CreateFile dispositions,
// read-only, refused names, copies, moves, deletions, directories,
// attributes and times, A names in the ANSI code page. The disk is checked
// with plain Linux calls, beside the emulation.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/win32/tests/plant_at_name.h"
#include "tests/support/as_nobody.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/security/security.h"
#include "emu/win32/win32.h"

namespace {

// Whether the file system under dir keeps user extended attributes, where
// HIDDEN and SYSTEM are stored.
bool KeepsExtendedAttributes(const std::string& dir) {
  // Tries it by storing a small value on the folder itself; any failure counts as no support. The
  // probe is removed again so that the folder starts each test without it.
  if (setxattr(dir.c_str(), "user.emu.probe", "1", 1, 0) != 0) return false;
  removexattr(dir.c_str(), "user.emu.probe");
  return true;
}

// Gives each test an empty temporary folder as drive T:. Names and Content read the disk directly,
// so that a test compares what the emulated calls report with what is really there; Open and Write
// shorten the emulated side.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    ASSERT_EQ(emu_drive_map('T', tmp.path().c_str()), 0);
  }
  void NeedExtendedAttributes() {
    if (!KeepsExtendedAttributes(tmp.path())) GTEST_SKIP() << "no user extended attributes in " << tmp.path();
  }
  void TearDown() override {
    // A test may have left the current directory on T:, which is about to be unmapped, so it is
    // moved to C: first.
    SetCurrentDirectoryA("C:\\");
    // Read-only entries would keep the temporary directory from going.
    nftw(
        tmp.path().c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return chmod(p, 0755); }, 16,
        FTW_PHYS);
    emu_drive_map('T', nullptr);
  }

  // The names in a directory as the disk has them.
  std::set<std::string> Names(const std::string& rel = "") const {
    // A folder that cannot be opened gives the same empty set as one with no entries. The set also
    // makes the comparison independent of the order in which readdir returns the names.
    std::set<std::string> names;
    DIR* d = opendir((tmp.path() + "/" + rel).c_str());
    if (d == nullptr) return names;
    while (struct dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
    closedir(d);
    return names;
  }
  std::string Content(const std::string& rel) const {
    // A missing file reads as an empty string, so an expected "" does not by itself prove that the
    // file exists.
    std::ifstream in(tmp / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static HANDLE Open(const char* name, DWORD access, DWORD disposition, DWORD flags = 0) {
    // flags carries both FILE_ATTRIBUTE_ and FILE_FLAG_ bits, as the parameter of CreateFile does.
    // The share mode is fixed to reading, so a second open for writing beside such a handle would
    // be refused.
    return CreateFileA(name, access, FILE_SHARE_READ, nullptr, disposition, flags, nullptr);
  }
  static bool Write(HANDLE h, const std::string& text) {
    DWORD done = 0;
    // A short write counts as a failure too, because done must equal the whole length.
    return WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) && done == text.size();
  }

  TempDir tmp;
};

TEST_F(Files, CreateFileDispositions) {
  ASSERT_TRUE(tmp.touch("old.txt", 0644, "old data"));
  // The rows run in order on one folder and build on each other: old.txt keeps its data through
  // the rows that open it, until CREATE_ALWAYS empties it. The last two rows use 0 and 6, just
  // outside the range of valid dispositions, and must create nothing.
  const struct {
    const char* name;
    DWORD disposition;
    bool opens;
    DWORD error;        // the last error either way
    const char* after;  // the file's content afterwards, or null when it does not exist
  } cases[] = {
      {"T:\\old.txt", CREATE_NEW, false, ERROR_FILE_EXISTS, "old data"},
      {"T:\\new1.txt", CREATE_NEW, true, ERROR_SUCCESS, ""},
      {"T:\\old.txt", OPEN_EXISTING, true, ERROR_SUCCESS, "old data"},
      {"T:\\new2.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"T:\\nodir\\new.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, nullptr},
      {"T:\\nodir\\new.txt", CREATE_NEW, false, ERROR_PATH_NOT_FOUND, nullptr},
      {"T:\\OLD.TXT", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old data"},
      {"T:\\new3.txt", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
      {"T:\\new4.txt", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"T:\\old.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
      {"T:\\new5.txt", CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
      {"T:\\new6.txt", 0, false, ERROR_INVALID_PARAMETER, nullptr},
      {"T:\\new7.txt", 6, false, ERROR_INVALID_PARAMETER, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " disposition " + std::to_string(c.disposition));
    // A value no row expects. A successful open has to set the last error too, to ERROR_SUCCESS
    // or, for an existing file under OPEN_ALWAYS and CREATE_ALWAYS, to ERROR_ALREADY_EXISTS.
    SetLastError(12345);
    HANDLE h = Open(c.name, GENERIC_READ | GENERIC_WRITE, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    // Turns the Windows name into a path below tmp: the first three characters, "T:\", are skipped
    // and backslashes become slashes, so "T:\nodir\new.txt" gives "nodir/new.txt".
    std::string rel = c.name + 3;
    for (char& ch : rel) ch = ch == '\\' ? '/' : ch;
    struct stat st;
    if (c.after == nullptr) {
      EXPECT_NE(stat((tmp / rel).c_str(), &st), 0);
    } else {
      // The files of this test have lower-case names on disk, so the row that opens OLD.TXT is
      // checked in old.txt.
      std::string lower = rel;
      for (char& ch : lower) ch = static_cast<char>(tolower(ch));
      EXPECT_EQ(Content(lower), c.after);
    }
  }
  // Truncating asks for write access.
  HANDLE h = Open("T:\\old.txt", GENERIC_READ, TRUNCATE_EXISTING);
  // old.txt exists by now, so the refusal comes from GENERIC_READ alone and not from a missing
  // file.
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Files, ReadsWritesAppendsAndInherits) {
  HANDLE h = Open("T:\\data.bin", GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(h, "hello"));
  char byte;
  DWORD done = 0;
  EXPECT_FALSE(ReadFile(h, &byte, 1, &done, nullptr));  // opened for writing only
  EXPECT_TRUE(CloseHandle(h));

  h = Open("T:\\data.bin", FILE_APPEND_DATA, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The move itself succeeds and reports 0, yet the write that follows must land after "hello" and
  // not over it.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
  EXPECT_TRUE(Write(h, " world"));  // appended all the same
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(Content("data.bin"), "hello world");

  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  h = CreateFileA("T:\\data.bin", GENERIC_READ, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 16 bytes are asked for and the file holds 11, so the read must succeed with the smaller count
  // in done.
  char buffer[16] = {};
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "hello world");
  // The descriptor is close-on-exec whatever the mark.
  EXPECT_NE(fcntl(emu_fd_of_handle(h), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_TRUE(CloseHandle(h));
}

TEST_F(Files, DirectoriesOpenOnlyWithBackupSemantics) {
  ASSERT_TRUE(tmp.mkdir("Dir"));
  // Without the backup flag a directory is refused with access denied, even for reading and even
  // though the lookup finds Dir under its other spelling.
  HANDLE h = Open("T:\\dir", GENERIC_READ, OPEN_EXISTING);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Access 0 is enough to ask for the times, and the flag is what lets the directory open.
  h = Open("T:\\dir", 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FILETIME write_time;
  EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &write_time));
  EXPECT_TRUE(CloseHandle(h));
  // A directory cannot be created, truncated or written as a file.
  h = Open("T:\\dir", GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_BACKUP_SEMANTICS);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // A name ending in a separator names a directory only.
  ASSERT_TRUE(tmp.touch("file.txt"));
  h = Open("T:\\file.txt\\", GENERIC_READ, OPEN_EXISTING);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  h = Open("T:\\new\\", GENERIC_WRITE, CREATE_NEW);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  // The refused opens must also leave no trace: no entry "new" was made and Dir is still there.
  EXPECT_EQ(Names(), (std::set<std::string>{"Dir", "file.txt"}));
}

TEST_F(Files, ReadOnlyHoldsForRootToo) {
  // Linux lets root write whatever the mode bits say, so the emulation has to look at the write
  // bit itself. Run as root, the refusals below would turn into successes if it relied on the
  // system calls.
  ASSERT_TRUE(tmp.touch("ro.txt", 0444, "keep"));
  ASSERT_TRUE(tmp.touch("other.txt", 0644, "other"));
  const DWORD denied = ERROR_ACCESS_DENIED;
  EXPECT_EQ(Open("T:\\ro.txt", GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), denied);
  // Reading is the only access asked for, but CREATE_ALWAYS would empty the file, so the read-only
  // mark has to refuse it as well.
  EXPECT_EQ(Open("T:\\ro.txt", GENERIC_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), denied);
  EXPECT_FALSE(DeleteFileA("T:\\ro.txt"));
  EXPECT_EQ(GetLastError(), denied);
  EXPECT_FALSE(CopyFileA("T:\\other.txt", "T:\\ro.txt", FALSE));
  EXPECT_EQ(GetLastError(), denied);
  EXPECT_FALSE(MoveFileExA("T:\\other.txt", "T:\\ro.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), denied);
  EXPECT_EQ(Content("ro.txt"), "keep");
  HANDLE h = Open("T:\\ro.txt", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);  // reading is allowed
  CloseHandle(h);
  // A read-only file may be renamed; once writable it may go.
  ASSERT_TRUE(MoveFileA("T:\\ro.txt", "T:\\ro2.txt"));
  EXPECT_EQ(GetFileAttributesA("T:\\ro2.txt"), FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(SetFileAttributesA("T:\\ro2.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileA("T:\\ro2.txt"));
  EXPECT_EQ(Names(), std::set<std::string>{"other.txt"});

  // Other access follows the mode bits without root's override.
  ASSERT_TRUE(tmp.touch("locked.txt", 0200));
  EXPECT_EQ(Open("T:\\locked.txt", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), denied);
  EXPECT_FALSE(CopyFileA("T:\\locked.txt", "T:\\copy.txt", FALSE));
  EXPECT_EQ(GetLastError(), denied);

  // A new file made read-only still writes through its handle.
  h = Open("T:\\made_ro.txt", GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(h, "x"));
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributesA("T:\\made_ro.txt"), FILE_ATTRIBUTE_READONLY);
}

// Windows runs a file by its extension; a new one of those the command
// interpreter can start by name, others stay plain data.
TEST_F(Files, NewProgramsByExtensionAreRunnable) {
  struct Case {
    const char* name;
    DWORD flags;
    bool runnable;
    bool writable;
  } cases[] = {
      {"T:\\run.bat", 0, true, true},   {"T:\\RUN2.CMD", 0, true, true},
      {"T:\\tool.exe", 0, true, true},  {"T:\\old.com", 0, true, true},
      {"T:\\data.txt", 0, false, true}, {"T:\\run.bat.txt", 0, false, true},
      {"T:\\bat", 0, false, true},      {"T:\\ro.bat", FILE_ATTRIBUTE_READONLY, true, false},
  };
  // The last extension decides, in either letter case: RUN2.CMD is runnable, while run.bat.txt
  // ends in .txt and "bat" has no extension at all. Read-only takes the write bit away and leaves
  // the execute bit, as ro.bat shows.
  for (const Case& c : cases) {
    HANDLE h = Open(c.name, GENERIC_WRITE, CREATE_NEW, c.flags);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.name;
    CloseHandle(h);
    struct stat st;
    ASSERT_EQ(stat((tmp / (c.name + 3)).c_str(), &st), 0) << c.name;
    EXPECT_EQ((st.st_mode & S_IXUSR) != 0, c.runnable) << c.name;
    EXPECT_EQ((st.st_mode & S_IWUSR) != 0, c.writable) << c.name;
  }
  HANDLE h = Open("T:\\hello.bat", GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(h, "exit 7\n"));
  CloseHandle(h);
  // The file has no interpreter line, so the kernel will not run it as a program; the shell behind
  // system() then reads it as a script. That needs the execute bit, and "exit 7" comes back as
  // exit status 7.
  const int status = system((tmp / "hello.bat").c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
}

TEST_F(Files, NamesWindowsForbidsAreRefused) {
  // Characters Windows forbids, and device names, with or without an
  // extension, anywhere in the name.
  for (const char* name : {"T:\\a<b", "T:\\a>b", "T:\\a\"b", "T:\\a|b", "T:\\a*b", "T:\\a?b", "T:\\a:b", "T:\\a\tb",
                           "T:\\CON", "T:\\con.txt", "T:\\Prn", "T:\\aux.c", "T:\\COM1", "T:\\lpt9.log", "T:\\conout$",
                           "T:\\com1 .txt", "T:\\nul\\sub"}) {
    SCOPED_TRACE(name);
    // Some rows are less obvious: "com1 .txt" is still the device once the blank before the
    // extension is dropped, and "nul\sub" uses a device name as a folder on the way.
    EXPECT_FALSE(CreateDirectoryA(name, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  }
  // Near misses are ordinary names.
  for (const char* name : {"T:\\COM0", "T:\\LPT10", "T:\\console", "T:\\nul_", "T:\\xcon"})
    EXPECT_TRUE(CreateDirectoryA(name, nullptr)) << name;
  // Trailing dots and blanks leave the last component.
  HANDLE h = Open("T:\\trail.txt. .", GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // The exact set shows both halves: the near misses were created as spelled, and "trail.txt. ."
  // lost its dots and blank down to trail.txt. None of the refused names left an entry.
  EXPECT_EQ(Names(), (std::set<std::string>{"COM0", "LPT10", "console", "nul_", "xcon", "trail.txt"}));

  // NUL in any directory, with any extension, is the null device.
  for (const char* name : {"NUL", "T:\\nul.txt", "t:\\missing\\Nul"}) {
    // The folder in "t:\missing\Nul" does not exist, and the open must succeed all the same
    // because the device name is taken before the path matters.
    h = Open(name, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    EXPECT_TRUE(Write(h, "gone"));
    CloseHandle(h);
  }
  // Still the six names from before, so none of the three opens made a file called nul.
  EXPECT_EQ(Names().size(), 6u);
}

TEST_F(Files, LetterCaseIsIgnoredAndKept) {
  ASSERT_TRUE(tmp.mkdir("Sub"));
  ASSERT_TRUE(tmp.touch("Sub/Mixed.Txt", 0644, "m"));
  HANDLE h = Open("t:\\SUB\\mixed.TXT", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // CREATE_NEW must find the file under its other spelling. On a case-sensitive disk a plain
  // exclusive create would succeed here and leave two files whose names differ only in case.
  EXPECT_EQ(Open("T:\\sub\\MIXED.txt", GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // A rename that changes letter case only takes the new spelling.
  ASSERT_TRUE(MoveFileA("T:\\sub\\mixed.txt", "T:\\SUB\\MIXED.TXT"));
  // Names compares the exact spelling, so this shows that the entry was really renamed, although
  // the old and the new name look up the same file.
  EXPECT_EQ(Names("Sub"), std::set<std::string>{"MIXED.TXT"});
  ASSERT_TRUE(MoveFileA("T:\\sub\\MIXED.TXT", "T:\\sub\\mixed.txt"));
  EXPECT_EQ(Names("Sub"), std::set<std::string>{"mixed.txt"});
  // The same spelling is nothing to do.
  EXPECT_TRUE(MoveFileA("T:\\sub\\mixed.txt", "T:\\sub\\mixed.txt"));
  // Overwriting keeps the existing name.
  ASSERT_TRUE(tmp.touch("new.txt", 0644, "n"));
  ASSERT_TRUE(CopyFileA("T:\\new.txt", "T:\\sub\\MIXED.txt", FALSE));
  // One entry, with the spelling it had: the copy replaced the contents of mixed.txt and did not
  // add a MIXED.txt beside it.
  EXPECT_EQ(Names("Sub"), std::set<std::string>{"mixed.txt"});
  EXPECT_EQ(Content("Sub/mixed.txt"), "n");
}

// Progress routine calls, as (reason, transferred of total).
struct ProgressLog {
  // One string per call in the form reason:done/total, so "0:65536/204807" is a finished chunk
  // after 65536 of 204807 bytes.
  std::vector<std::string> calls;
  // What the routine answers after each finished chunk; the call that opens the stream is answered
  // with PROGRESS_CONTINUE whatever this holds.
  DWORD answer_at_chunk = PROGRESS_CONTINUE;
  // When set, the caller's cancel flag, which the routine raises at a finished chunk. It must
  // outlive the copy, since the routine writes through it.
  BOOL* cancel_at_chunk = nullptr;
  bool handles_ok = true;
};

DWORD RecordProgress(LARGE_INTEGER total, LARGE_INTEGER done, LARGE_INTEGER stream_size, LARGE_INTEGER stream_done,
                     DWORD stream, DWORD reason, HANDLE source, HANDLE destination, LPVOID data) {
  ProgressLog* log = static_cast<ProgressLog*>(data);
  log->calls.push_back(
      std::to_string(reason) + ":" + std::to_string(done.QuadPart) + "/" + std::to_string(total.QuadPart));
  // Once one call fails these checks the flag stays false for the rest of the log. Both handles
  // must be usable during the call, and as there is a single stream, number 1, its size has to
  // equal the total.
  log->handles_ok = log->handles_ok && emu_fd_of_handle(source) >= 0 && emu_fd_of_handle(destination) >= 0 &&
                    stream == 1 && stream_size.QuadPart == total.QuadPart;
  // The flag is raised while the answer may still be PROGRESS_CONTINUE, so a test can tell a copy
  // stopped by the flag from one stopped by the answer.
  if (reason == CALLBACK_CHUNK_FINISHED && log->cancel_at_chunk != nullptr) *log->cancel_at_chunk = TRUE;
  return reason == CALLBACK_CHUNK_FINISHED ? log->answer_at_chunk : PROGRESS_CONTINUE;
}

TEST_F(Files, CopyKeepsDataModeTimeAndStoredAttributes) {
  NeedExtendedAttributes();
  // 204807 bytes: three chunks of 65536 make 196608, and a last one of 8199 finishes the file.
  // This gives the four chunk calls expected below.
  const std::string big(200 * 1024 + 7, 'x');
  ASSERT_TRUE(tmp.touch("src.bin", 0444, big));
  struct timespec times[2] = {{1000000000, 0}, {1234567890, 500000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, (tmp / "src.bin").c_str(), times, 0), 0);
  // Linux wants write permission on a file before a user other than root may store an extended
  // attribute on it, so the mode is opened up first. READONLY then takes the write bits away
  // again, which is where the 0444 expected on the copy comes from.
  ASSERT_EQ(chmod((tmp / "src.bin").c_str(), 0644), 0);
  ASSERT_TRUE(SetFileAttributesA("T:\\src.bin", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));

  ProgressLog log;
  ASSERT_TRUE(CopyFileExA("T:\\src.bin", "T:\\dst.bin", RecordProgress, &log, nullptr, COPY_FILE_FAIL_IF_EXISTS));
  EXPECT_EQ(Content("dst.bin"), big);
  struct stat st;
  ASSERT_EQ(stat((tmp / "dst.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
  EXPECT_EQ(GetFileAttributesA("T:\\dst.bin"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  const std::string total = "/" + std::to_string(big.size());
  // Reason 1 announces the stream before any byte is copied, and reason 0 follows each finished
  // chunk.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"1:0" + total, "0:65536" + total, "0:131072" + total,
                                                 "0:196608" + total, "0:" + std::to_string(big.size()) + total}));
  EXPECT_TRUE(log.handles_ok);

  // An empty file reports one finished chunk.
  ASSERT_TRUE(tmp.touch("empty", 0644));
  log = ProgressLog();
  ASSERT_TRUE(CopyFileExA("T:\\empty", "T:\\empty2", RecordProgress, &log, nullptr, 0));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"1:0/0", "0:0/0"}));
  EXPECT_EQ(Names(), (std::set<std::string>{"src.bin", "dst.bin", "empty", "empty2"}));
}

TEST_F(Files, CancelledOrFailedCopyLeavesTheTargetWhole) {
  // 300000 bytes take five chunks, so stopping at the first one leaves most of the data uncopied,
  // and a target written directly would show it.
  ASSERT_TRUE(tmp.touch("src.bin", 0644, std::string(300000, 's')));
  ASSERT_TRUE(tmp.touch("dst.bin", 0644, "old target"));
  ASSERT_TRUE(tmp.mkdir("d"));
  for (DWORD answer : {PROGRESS_CANCEL, PROGRESS_STOP}) {
    ProgressLog log;
    log.answer_at_chunk = answer;
    EXPECT_FALSE(CopyFileExA("T:\\src.bin", "T:\\dst.bin", RecordProgress, &log, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
    // The announcement of the stream and one finished chunk: the answer to that chunk must end the
    // copy with no further call.
    EXPECT_EQ(log.calls.size(), 2u);
  }
  BOOL cancel = FALSE;
  ProgressLog log;
  log.cancel_at_chunk = &cancel;
  // The routine answers PROGRESS_CONTINUE here and raises the flag during its call, so the copy
  // has to look at the flag again after the routine returns, not just once at the start.
  EXPECT_FALSE(CopyFileExA("T:\\src.bin", "T:\\dst.bin", RecordProgress, &log, &cancel, 0));
  EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
  // Quiet: no more calls, and the copy goes through.
  log = ProgressLog();
  log.answer_at_chunk = PROGRESS_QUIET;
  EXPECT_TRUE(CopyFileExA("T:\\src.bin", "T:\\quiet.bin", RecordProgress, &log, nullptr, 0));
  // Quiet was answered at the first of five chunks, so the log stops at two calls although the
  // copy runs to its end.
  EXPECT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(Content("dst.bin"), "old target");
  EXPECT_EQ(Names(), (std::set<std::string>{"src.bin", "dst.bin", "quiet.bin", "d"}));

  // SRC.BIN is src.bin in another spelling: copying a file onto itself must be refused before the
  // target is opened for writing, or the source would be lost. A folder is refused as source and
  // as target.
  const struct {
    const char* from;
    const char* to;
    BOOL fail_if_exists;
    DWORD error;
  } cases[] = {
      {"T:\\src.bin", "T:\\dst.bin", TRUE, ERROR_FILE_EXISTS},
      {"T:\\src.bin", "T:\\SRC.BIN", FALSE, ERROR_SHARING_VIOLATION},
      {"T:\\missing", "T:\\x", FALSE, ERROR_FILE_NOT_FOUND},
      {"T:\\nodir\\missing", "T:\\x", FALSE, ERROR_PATH_NOT_FOUND},
      {"T:\\src.bin", "T:\\nodir\\x", FALSE, ERROR_PATH_NOT_FOUND},
      {"T:\\", "T:\\x", FALSE, ERROR_ACCESS_DENIED},
      {"T:\\src.bin", "T:\\d", FALSE, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(CopyFileA(c.from, c.to, c.fail_if_exists)) << c.from << " " << c.to;
    EXPECT_EQ(GetLastError(), c.error) << c.from << " " << c.to;
  }
  EXPECT_EQ(Content("dst.bin"), "old target");
  EXPECT_EQ(Content("src.bin").size(), 300000u);
  EXPECT_EQ(Names().size(), 4u);  // nothing half made
}

// A copy to a name not yet there is made under that name: a failure removes
// it again, and a finished one is whole, read-only mode included.
TEST_F(Files, CopyToANewNameLeavesAWholeFileOrNone) {
  const std::string data(150000, 'n');
  ASSERT_TRUE(tmp.touch("src.bin", 0444, data));
  for (DWORD answer : {PROGRESS_CANCEL, PROGRESS_STOP}) {
    ProgressLog log;
    // Both answers end the same way: the new name disappears, including after PROGRESS_STOP.
    log.answer_at_chunk = answer;
    EXPECT_FALSE(CopyFileExA("T:\\src.bin", "T:\\fresh.bin", RecordProgress, &log, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
    EXPECT_EQ(Names(), std::set<std::string>{"src.bin"}) << answer;
  }
  // The flag is already raised when the call starts and there is no progress routine, so the copy
  // must look at it by itself.
  BOOL cancel = TRUE;
  EXPECT_FALSE(CopyFileExA("T:\\src.bin", "T:\\fresh.bin", nullptr, nullptr, &cancel, COPY_FILE_FAIL_IF_EXISTS));
  EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
  EXPECT_EQ(Names(), std::set<std::string>{"src.bin"});

  ASSERT_TRUE(CopyFileA("T:\\src.bin", "T:\\Fresh.bin", TRUE));
  EXPECT_EQ(Content("Fresh.bin"), data);
  struct stat st;
  ASSERT_EQ(stat((tmp / "Fresh.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  ASSERT_TRUE(tmp.touch("other.bin", 0644, "other"));
  // The name is spelled differently from the Fresh.bin on disk, so the check for an existing
  // target has to ignore letter case too.
  EXPECT_FALSE(CopyFileA("T:\\other.bin", "T:\\fresh.BIN", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(Content("Fresh.bin"), data);
  EXPECT_EQ(Names(), (std::set<std::string>{"src.bin", "Fresh.bin", "other.bin"}));
}

// A copy without a progress routine goes through the kernel: the mode,
// times and bytes are the source's under any creation mask, and a file
// whose status tells no size (a /proc file) still arrives whole.
TEST_F(Files, PlainCopyKeepsModeUnderAnyMaskAndReadsFilesWithoutSize) {
  const std::string data(70000, 'k');
  struct timespec times[2] = {{1000000000, 0}, {1234567890, 250000000}};
  const mode_t saved_mask = umask(022);
  int n = 0;
  // A mask takes bits away when a file is created: a target created with mode 0644 under mask 077
  // would end as 0600. The copy must therefore set the mode beyond its creation, and 02755 checks
  // that the set-group-ID bit comes along as well.
  for (mode_t mask : {022, 077, 0, 0222})
    for (mode_t mode : {0644, 0755, 0444, 0600, 02755}) {
      umask(mask);
      // The first name is finished before the second is begun, so both use the same number, m0
      // with c0 and then m1 with c1. Every round thus copies to a new name, as the TRUE passed to
      // CopyFileA requires.
      const std::string from = "m" + std::to_string(n), to = "c" + std::to_string(n++);
      ASSERT_TRUE(tmp.touch(from, 0600, data));
      // chmod ignores the creation mask, so the source has exactly the mode of the row whatever
      // the mask is.
      ASSERT_EQ(chmod((tmp / from).c_str(), mode), 0);
      ASSERT_EQ(utimensat(AT_FDCWD, (tmp / from).c_str(), times, 0), 0);
      ASSERT_TRUE(CopyFileA(("T:\\" + from).c_str(), ("T:\\" + to).c_str(), TRUE)) << mask << " " << mode;
      struct stat st;
      ASSERT_EQ(stat((tmp / to).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode) << "mask " << mask;
      EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
      EXPECT_EQ(st.st_mtim.tv_nsec, 250000000);
      EXPECT_EQ(Content(to), data);
    }
  umask(saved_mask);

  std::ifstream version("/proc/version", std::ios::binary);
  // The reference is read up to the end of the file, because the status of such a file gives size
  // 0. A copy that trusted that size would produce an empty target, which is why expected must not
  // be empty.
  const std::string expected((std::istreambuf_iterator<char>(version)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(expected.empty());
  ASSERT_TRUE(CopyFileA("C:\\proc\\version", "T:\\version", TRUE));
  EXPECT_EQ(Content("version"), expected);
}

TEST_F(Files, MovesAndTheirRefusals) {
  ASSERT_TRUE(tmp.mkdir("a"));
  ASSERT_TRUE(tmp.mkdir("a/inner"));
  ASSERT_TRUE(tmp.mkdir("b"));
  ASSERT_TRUE(tmp.touch("f1", 0644, "one"));
  ASSERT_TRUE(tmp.touch("f2", 0644, "two"));
  // Without MOVEFILE_REPLACE_EXISTING an existing target stops the move; the next call passes the
  // flag and, through the other spelling F2, replaces the same file.
  EXPECT_FALSE(MoveFileA("T:\\f1", "T:\\f2"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(MoveFileExA("T:\\f1", "T:\\F2", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Content("f2"), "one");
  EXPECT_FALSE(MoveFileExA("T:\\f2", "T:\\b", MOVEFILE_REPLACE_EXISTING));  // a directory is never replaced
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(MoveFileExA("T:\\a", "T:\\b", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // A folder cannot be moved below itself, since it would end up cut off from the tree.
  EXPECT_FALSE(MoveFileA("T:\\a", "T:\\a\\inner\\a"));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(MoveFileA("T:\\missing", "T:\\x"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(MoveFileA("T:\\f2", "T:\\nodir\\x"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(MoveFileExA("T:\\f2", "T:\\x", MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  // A null target is refused here with flags 0, so there is no delayed deletion it could stand
  // for.
  EXPECT_FALSE(MoveFileExA("T:\\f2", nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The folder is found as A and moves with its contents, so inner has to turn up under the new
  // name.
  ASSERT_TRUE(MoveFileA("T:\\A", "T:\\b\\moved"));
  EXPECT_EQ(Names("b/moved"), std::set<std::string>{"inner"});
  EXPECT_EQ(Names(), (std::set<std::string>{"b", "f2"}));
}

TEST_F(Files, MovesAcrossFileSystemsCopyFilesOnly) {
  // /dev/shm is another file system where there is one.
  struct stat here, there;
  // The device numbers decide: where the temporary folder is itself in memory, both paths can
  // share one file system and there would be nothing to test.
  if (stat("/dev/shm", &there) != 0 || stat(tmp.path().c_str(), &here) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system";
  TempDir other("emu_files_", "/dev/shm");
  ASSERT_FALSE(other.path().empty());
  const char* other_dir = other.path().c_str();
  ASSERT_EQ(emu_drive_map('V', other_dir), 0);
  ASSERT_TRUE(tmp.touch("f", 0644, "data"));
  ASSERT_TRUE(tmp.mkdir("d"));
  // A rename cannot cross file systems, and flags 0 do not allow a copy in its place, so the move
  // fails. MoveFileA below does allow it, for a file; the folder is still refused.
  EXPECT_FALSE(MoveFileExA("T:\\f", "V:\\f", 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  EXPECT_TRUE(MoveFileA("T:\\f", "V:\\f"));
  EXPECT_FALSE(MoveFileA("T:\\d", "V:\\d"));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  // f is gone from the source side: after copying, the move has to delete the original as well.
  EXPECT_EQ(Names(), std::set<std::string>{"d"});
  std::ifstream in(std::string(other_dir) + "/f");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "data");
  EXPECT_TRUE(DeleteFileA("V:\\f"));
  // TearDown takes care of T: alone, so this letter has to be unmapped here.
  emu_drive_map('V', nullptr);
}

TEST_F(Files, DeleteFileRefusals) {
  ASSERT_TRUE(tmp.mkdir("dir"));
  ASSERT_TRUE(tmp.touch("f"));
  ASSERT_EQ(symlink((tmp / "f").c_str(), (tmp / "link").c_str()), 0);
  // The error depends on where the lookup fails: a missing last name is file not found, a missing
  // folder or an unmapped drive is path not found. A trailing separator or a forbidden character
  // makes the name itself invalid.
  const struct {
    const char* name;
    DWORD error;
  } cases[] = {
      {"T:\\dir", ERROR_ACCESS_DENIED},          {"T:\\missing", ERROR_FILE_NOT_FOUND},
      {"T:\\no\\missing", ERROR_PATH_NOT_FOUND}, {"T:\\f\\", ERROR_INVALID_NAME},
      {"Q:\\f", ERROR_PATH_NOT_FOUND},           {"T:\\f>", ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(DeleteFileA(c.name)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_TRUE(DeleteFileA("T:\\LINK"));  // the link, not its file
  EXPECT_EQ(Names(), (std::set<std::string>{"dir", "f"}));
}

// The owner-only descriptor (itself or a copy of its bytes) makes a folder
// 0700 through mkdir itself, under any creation mask; any other security is
// not read, and the mask decides.
TEST_F(Files, OwnerOnlyDescriptorMakesTheFolderClosedFromItsFirstMoment) {
  // With mask 0 an ordinary folder comes out as 0777, so the 0700 of the owner-only rows cannot be
  // the work of the mask.
  const mode_t saved_mask = umask(0);
  std::vector<unsigned char> copy(48), changed(48);
  // The copy has the same bytes at another address and must be recognised, so the comparison has
  // to be by content. changed differs from it in the single byte at 44 and must not be.
  memcpy(copy.data(), emu_owner_only_descriptor(), 48);
  changed = copy;
  changed[44] = 0;  // the entry for S-1-3-0, not S-1-3-4
  SECURITY_DESCRIPTOR absolute{};
  absolute.Revision = 1;
  const struct {
    const char* name;
    LPVOID descriptor;
    bool has_attributes;
    mode_t mode;
  } cases[] = {
      {"none", nullptr, false, 0777},
      {"no descriptor", nullptr, true, 0777},
      {"another descriptor", &absolute, true, 0777},
      {"another entry", changed.data(), true, 0777},
      {"owner only", emu_owner_only_descriptor(), true, 0700},
      {"its copy", copy.data(), true, 0700},
  };
  for (const auto& c : cases) {
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), c.descriptor, FALSE};
    const std::string name = std::string("T:\\") + c.name;
    // Widening byte by byte is enough because the names in the table are plain ASCII.
    const std::u16string wide(name.begin(), name.end());
    const char* log[32];
    int64_t calls = 0;
    // From here until the matching call with null, the names of the system calls made through the
    // seam are collected. The test looks for chmod among them: a folder made wide and narrowed
    // afterwards would be open to others for a moment, although its final mode looked right.
    emu_sys_record(log, 32, &calls);
    ASSERT_TRUE(CreateDirectoryW(wide.c_str(), c.has_attributes ? &security : nullptr)) << c.name;
    emu_sys_record(nullptr, 0, nullptr);
    // log has 32 places, so the count is checked before the loop reads that many of them.
    ASSERT_LE(calls, 32);
    for (int64_t i = 0; i < calls; ++i)
      EXPECT_EQ(strstr(log[i], "chmod"), nullptr) << c.name << ": " << log[i] << ", not mkdir's own mode";
    struct stat st;
    ASSERT_EQ(stat((tmp / c.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
  }
  SECURITY_ATTRIBUTES owner_only{sizeof(SECURITY_ATTRIBUTES), emu_owner_only_descriptor(), FALSE};
  ASSERT_TRUE(CreateDirectoryA("T:\\narrow", &owner_only));
  struct stat st;
  ASSERT_EQ(stat((tmp / "narrow").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u) << "the A form too";
  umask(saved_mask);
}

TEST_F(Files, DirectoriesMadeAndRemoved) {
  NeedExtendedAttributes();
  ASSERT_TRUE(CreateDirectoryA("T:\\one", nullptr));
  EXPECT_FALSE(CreateDirectoryA("T:\\ONE", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryA("T:\\no\\two", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  ASSERT_TRUE(CreateDirectoryA("T:\\one\\two\\", nullptr));
  ASSERT_TRUE(tmp.touch("one/file"));

  // The template gives its mode and stored attributes.
  ASSERT_TRUE(tmp.mkdir("tpl"));
  // 0705 is a mode no ordinary mask yields from 0777 by accident, so finding it on the new folder
  // shows that it came from the template.
  ASSERT_EQ(chmod((tmp / "tpl").c_str(), 0705), 0);
  ASSERT_TRUE(SetFileAttributesA("T:\\tpl", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(CreateDirectoryExA("T:\\tpl", "T:\\made", nullptr));
  struct stat st;
  ASSERT_EQ(stat((tmp / "made").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0705u);
  EXPECT_EQ(GetFileAttributesA("T:\\made"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_FALSE(CreateDirectoryExA("T:\\one\\file", "T:\\made2", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(CreateDirectoryExA("T:\\none", "T:\\made2", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  ASSERT_TRUE(tmp.mkdir("ro"));
  // The folder is empty, so its missing write bit is the one reason left to refuse its removal,
  // and that has to hold for root too.
  ASSERT_EQ(chmod((tmp / "ro").c_str(), 0555), 0);
  // Makes this folder the current directory, so that the row "T:\MADE" is refused as in use
  // although the folder is empty.
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\made"));
  const struct {
    const char* name;
    DWORD error;
  } cases[] = {
      {"T:\\one", ERROR_DIR_NOT_EMPTY},      {"T:\\one\\file", ERROR_DIRECTORY},    {"T:\\ro", ERROR_ACCESS_DENIED},
      {"T:\\", ERROR_ACCESS_DENIED},         {"T:\\MADE", ERROR_SHARING_VIOLATION}, {"T:\\none", ERROR_FILE_NOT_FOUND},
      {"T:\\x\\none", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(RemoveDirectoryA(c.name)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // Once the current directory is elsewhere, the same folder can be removed, which shows that its
  // use was the obstacle.
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\"));
  EXPECT_TRUE(RemoveDirectoryA("T:\\made"));
  EXPECT_TRUE(RemoveDirectoryA("T:\\one\\two"));
  ASSERT_EQ(symlink((tmp / "tpl").c_str(), (tmp / "dirlink").c_str()), 0);
  EXPECT_TRUE(RemoveDirectoryA("T:\\dirlink"));  // the link goes, its directory stays
  EXPECT_EQ(Names(), (std::set<std::string>{"one", "ro", "tpl"}));
}

// The current directory is not removed under any name the lookup takes for
// it (accented letters folded too); a twin whose name differs from it only
// in case is another folder, and is.
TEST_F(Files, RemoveDirectoryTellsTheCurrentDirectoryFromItsTwin) {
  // One folder made current, perhaps with a twin beside it, and the name then passed to
  // RemoveDirectoryW. With no twin the differently spelled name reaches the current directory
  // itself; with one, the exact spelling belongs to the twin.
  struct Row {
    const char* current;  // on disk, as UTF-8
    const char16_t* current_w;
    const char* twin;  // beside it, or null
    const char16_t* named;
    DWORD error;  // ERROR_SUCCESS: removed
  };
  const Row rows[] = {
      {"Tree", u"Tree", nullptr, u"TREE", ERROR_SHARING_VIOLATION},
      {"\u00fcber", u"\u00fcber", nullptr, u"\u00dcBER", ERROR_SHARING_VIOLATION},
      {"Tree", u"Tree", "tree", u"tree", ERROR_SUCCESS},
      {"\u00fcber", u"\u00fcber", "\u00dcber", u"\u00dcber", ERROR_SUCCESS},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.current) + (row.twin != nullptr ? std::string(" beside ") + row.twin : ""));
    // Each row works in a folder of its own, r0, r1 and so on, because the same names return in
    // later rows.
    const std::string at = "r" + std::to_string(n++);
    ASSERT_TRUE(tmp.mkdir(at));
    ASSERT_TRUE(tmp.mkdir(at + "/" + row.current));
    if (row.twin != nullptr) ASSERT_TRUE(tmp.mkdir(at + "/" + row.twin));
    const std::u16string parent = u"T:\\" + std::u16string(at.begin(), at.end()) + u"\\";
    ASSERT_TRUE(SetCurrentDirectoryW((parent + row.current_w).c_str()));
    const BOOL removed = RemoveDirectoryW((parent + row.named).c_str());
    // The error is taken before SetCurrentDirectoryA below, which could overwrite it.
    const DWORD error = removed ? ERROR_SUCCESS : GetLastError();
    ASSERT_TRUE(SetCurrentDirectoryA("T:\\"));
    EXPECT_EQ(error, row.error);
    struct stat st;
    EXPECT_EQ(stat((tmp / (at + "/" + row.current)).c_str(), &st), 0);
    // The twin must be gone while the current directory checked above is still there: a removal
    // that went by the folded name could have taken the wrong one.
    if (row.twin != nullptr) EXPECT_NE(stat((tmp / (at + "/" + row.twin)).c_str(), &st), 0);
  }
}

// What is put at the new directory's name before any call of
// CreateDirectoryEx (the directory made so far moved aside): the
// template's mode and stored attributes go to the directory made, never
// through a link to another folder nor to another user's folder. Also
// when the new directory's read is refused and they go through its /proc
// name.
TEST_F(Files, ATemplateNeverReachesWhatIsPutAtTheNewName) {
  NeedExtendedAttributes();
  TempDir outside;
  ASSERT_TRUE(outside.mkdir("other"));
  // other starts as 0755 without stored attributes, unlike the template's 0705 and HIDDEN, so
  // anything that reaches it by mistake shows.
  ASSERT_EQ(chmod((outside / "other").c_str(), 0755), 0);
  ASSERT_TRUE(tmp.mkdir("tpl"));
  ASSERT_EQ(chmod((tmp / "tpl").c_str(), 0705), 0);
  ASSERT_TRUE(SetFileAttributesA("T:\\tpl", FILE_ATTRIBUTE_HIDDEN));
  // The open of the new directory is the call after its mkdirat. The
  // drive's folder is read by the first makes, until its names are kept:
  // the count is taken once two makes in a row agree.
  int64_t open_at = 0;
  // Ends when two makes in a row find the same number, or after five. Each round uses a new probe
  // name, as the directory must not exist yet.
  for (int64_t i = 0, last = -1; i < 5 && open_at != last; ++i) {
    last = open_at;
    const std::string probe = "T:\\probe" + std::to_string(i);
    const char* log[64];
    int64_t calls = 0;
    emu_sys_record(log, 64, &calls);
    ASSERT_TRUE(CreateDirectoryExA("T:\\tpl", probe.c_str(), nullptr));
    emu_sys_record(nullptr, 0, nullptr);
    // log counts from 0 and calls from 1, so an mkdirat at log[k] is call k + 1 and the open after
    // it is call k + 2; found at log[4], for instance, it gives 6.
    for (int64_t k = 0; k < calls && k < 64; ++k)
      if (strcmp(log[k], "emu_sys_mkdirat") == 0) open_at = k + 2;
  }
  ASSERT_GT(open_at, 0);
  uid_t nobody_uid = 0;
  gid_t nobody_gid = 0;
  // Giving a folder to another user takes root and a known nobody account; without both, those
  // rows are skipped and the link rows still run.
  const bool as_root = geteuid() == 0 && nobody_ids(&nobody_uid, &nobody_gid);
  // What changed of a folder that should keep its mode and have no stored
  // attributes; empty when nothing did.
  const auto changed = [](const std::string& path, mode_t mode) {
    struct stat st;
    char text[32];
    if (lstat(path.c_str(), &st) != 0) return std::string("missing");
    if ((st.st_mode & 07777) != mode) {
      snprintf(text, sizeof text, "mode 0%o", static_cast<unsigned>(st.st_mode & 07777));
      return std::string(text);
    }
    // A length of 0 or more means the attribute exists, whatever its value, and that alone is
    // reported.
    return getxattr(path.c_str(), "user.emu.attributes", text, sizeof text) >= 0 ? std::string("attributes stored")
                                                                                 : std::string();
  };
  const struct {
    const char* what;
    bool another_users;  // else our link to another folder of ours
    int read_error;      // given to the open for reading, 0: none
  } cases[] = {
      {"our link to our other folder", false, 0},
      {"our link, the new directory unreadable", false, EACCES},
      {"another user's folder", true, 0},
      {"another user's folder, the new directory unreadable", true, EACCES},
  };
  for (const auto& c : cases) {
    if (c.another_users && !as_root) continue;  // needs root and the user nobody
    bool fired = true;
    // Moves the interference one call later each round, so each point of the making is hit once.
    // When n passes the last call nothing fires; that round is an undisturbed run, checked for the
    // right result, and ends the loop.
    for (int64_t n = 1; fired; ++n) {
      SCOPED_TRACE(std::string(c.what) + ", before call " + std::to_string(n));
      ASSERT_LT(n, 64) << "the making ends";
      // Puts the outside folder back to its starting state, so that a change found below belongs
      // to this round.
      ASSERT_EQ(chmod((outside / "other").c_str(), 0755), 0);
      removexattr((outside / "other").c_str(), "user.emu.attributes");
      PlantAtName p{tmp / "made", tmp / "away", outside / "other", c.another_users, nobody_uid, nobody_gid};
      emu_sys_before_call(n, PlantAtName::act, &p);
      if (c.read_error != 0) emu_sys_fault_arm(open_at, c.read_error);
      const BOOL made = CreateDirectoryExA("T:\\tpl", "T:\\made", nullptr);
      // Read before the fault is disarmed, and both hooks are switched off before the checks,
      // whose own system calls must not be counted or refused.
      const char* failed = emu_sys_fault_fired_call();
      emu_sys_before_call(0, nullptr, nullptr);
      emu_sys_fault_arm(0, 0);
      fired = p.done;
      if (failed != nullptr) EXPECT_STREQ(failed, "emu_sys_openat for reading");
      EXPECT_EQ(changed(outside / "other", 0755), "") << "our other folder";
      // When the other user's folder was put at the name, it must keep its own 0755 there instead
      // of taking the template's 0705.
      if (c.another_users && fired) EXPECT_EQ(changed(tmp / "made", 0755), "") << "their folder";
      if (!fired) {
        ASSERT_TRUE(made);
        // In the undisturbed run a row with a read error must really have met it; otherwise
        // open_at would point at another call and the way through /proc would go untested.
        EXPECT_TRUE(c.read_error == 0 || failed != nullptr) << "the read was refused";
        struct stat st;
        ASSERT_EQ(lstat((tmp / "made").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0705u);
        EXPECT_EQ(GetFileAttributesA("T:\\made"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
      }
      // The name may hold a link, which unlink removes, or a folder, which needs rmdir. Both names
      // must be free again before the next round, and a missing "away" is no matter.
      if (unlink((tmp / "made").c_str()) != 0) rmdir((tmp / "made").c_str());
      rmdir((tmp / "away").c_str());
    }
  }
}

TEST_F(Files, StoredAttributesComeAndGo) {
  NeedExtendedAttributes();
  ASSERT_TRUE(tmp.touch("f"));
  ASSERT_TRUE(SetFileAttributesA("T:\\f", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  // ARCHIVE was asked for together with HIDDEN and is not reported back; the value on disk below
  // holds HIDDEN alone.
  EXPECT_EQ(GetFileAttributesA("T:\\f"), FILE_ATTRIBUTE_HIDDEN);
  char value[16] = {};
  // The attribute is stored as text without a terminating null: one byte, the digit 2, which is
  // the value of FILE_ATTRIBUTE_HIDDEN. value was zeroed beforehand, so it can be compared as a
  // string.
  EXPECT_EQ(getxattr((tmp / "f").c_str(), "user.emu.attributes", value, sizeof value), 1);
  EXPECT_STREQ(value, "2");
  ASSERT_TRUE(SetFileAttributesA("T:\\f", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA("T:\\f"), FILE_ATTRIBUTE_NORMAL);
  // With nothing left to store, the extended attribute is removed and not kept as a zero.
  EXPECT_LT(getxattr((tmp / "f").c_str(), "user.emu.attributes", value, sizeof value), 0);
  // A new file takes them from the flags.
  HANDLE h = Open("T:\\g", GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_SYSTEM);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributesA("T:\\g"), FILE_ATTRIBUTE_SYSTEM);
  EXPECT_FALSE(SetFileAttributesA("T:\\missing", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(SetFileAttributesA("T:\\f", INVALID_FILE_ATTRIBUTES));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Files, TimesOfOpenFiles) {
  ASSERT_TRUE(tmp.touch("f", 0644, "x"));
  HANDLE h = Open("T:\\f", GENERIC_WRITE, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // 2001-09-09 01:46:40.5 UTC, as a FILETIME.
  const uint64_t when = (1000000000ull + 11644473600ull) * 10000000ull + 5000000ull;
  // A FILETIME counts 100 ns steps from 1601: the Unix seconds plus the 11644473600 between 1601
  // and 1970, times 10000000, plus 5000000 for the half second. The cast keeps the low 32 bits,
  // and the shift gives the high ones.
  FILETIME set = {static_cast<DWORD>(when), static_cast<DWORD>(when >> 32)};
  FILETIME zero = {0, 0};
  EXPECT_TRUE(SetFileTime(h, nullptr, &zero, &set));  // access time left alone
  struct stat st;
  ASSERT_EQ(stat((tmp / "f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
  FILETIME creation, access, write;
  ASSERT_TRUE(GetFileTime(h, &creation, &access, &write));
  EXPECT_EQ(CompareFileTime(&write, &set), 0);
  EXPECT_EQ(CompareFileTime(&creation, &write), 1);  // made now, written in 2001
  EXPECT_EQ(CompareFileTime(&write, &creation), -1);
  // The expected access time is worked out from the disk in the same way; dividing the nanoseconds
  // by 100 drops what a FILETIME cannot hold, so the two can be compared exactly.
  const uint64_t accessed = (static_cast<uint64_t>(st.st_atim.tv_sec) + 11644473600ull) * 10000000ull +
                            static_cast<uint64_t>(st.st_atim.tv_nsec) / 100;
  EXPECT_EQ((static_cast<uint64_t>(access.dwHighDateTime) << 32) | access.dwLowDateTime, accessed);
  CloseHandle(h);
  EXPECT_FALSE(GetFileTime(h, &creation, &access, &write));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // Delete-on-close takes the name at once; the handle still works.
  h = Open("T:\\temp", GENERIC_READ | GENERIC_WRITE, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(h, "scratch"));
  // The handle is still open here, and temp is already missing from the folder although the write
  // through it succeeded.
  EXPECT_EQ(Names(), std::set<std::string>{"f"});
  CloseHandle(h);
}

TEST_F(Files, AnsiNamesFollowTheCodePage) {
  // Sets the ANSI code page for this test; the A names below are written in its bytes, one per
  // letter.
  ScopedEnv acp("EMU_ACP", "1252");
  // "café.txt" in code page 1252 is UTF-8 on disk.
  HANDLE h = Open("T:\\caf\xE9.txt", GENERIC_WRITE, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // The single byte E9 has become the two bytes C3 A9, so the name was converted and not passed on
  // as it came.
  EXPECT_EQ(Names(), std::set<std::string>{"caf\xC3\xA9.txt"});
  // Letter case of the accented letter is ignored too.
  EXPECT_EQ(GetFileAttributesA("T:\\CAF\xC9.TXT"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(CreateDirectoryA("T:\\d\xE9j\xE0", nullptr));
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\D\xC9J\xC0"));
  char cwd[64];
  // Three characters for "T:\" and four for the name, at one byte each in the code page, make 7;
  // counted in UTF-8 the two accented letters would make it 9.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof cwd, cwd), 7u);
  EXPECT_STREQ(cwd, "T:\\D\xC9J\xC0");  // as written, in the code page
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\"));
  // Relative names are converted too, and resolved against the current directory just set to the
  // root of T:. The move after it brings the file up into that root under a new accented name.
  EXPECT_TRUE(CopyFileA("caf\xE9.txt", "d\xE9j\xE0\\copie \xE9t\xE9", TRUE));
  EXPECT_EQ(Names("d\xC3\xA9j\xC3\xA0"), std::set<std::string>{"copie \xC3\xA9t\xC3\xA9"});
  EXPECT_TRUE(MoveFileA("d\xE9j\xE0\\copie \xE9t\xE9", "\xE9t\xE9"));
  EXPECT_TRUE(DeleteFileA("\xC9T\xC9"));
  EXPECT_TRUE(RemoveDirectoryA("D\xC9J\xC0"));
  // The file and the folder removed by names in capitals are gone, so the accented letters were
  // folded for deletion and removal as well.
  EXPECT_EQ(Names(), std::set<std::string>{"caf\xC3\xA9.txt"});
  // The wide forms are unaffected.
  EXPECT_EQ(GetFileAttributesW(u"T:\\caf\u00e9.txt"), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
