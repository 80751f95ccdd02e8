// CreateFile at a FIFO's name answers at once whoever is at its other end:
// a look at its status opens it, reading finds what a writer wrote (or its
// end), and writing with no reader fails instead of waiting for one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "emu/win32/files/file_identity.h"
#include "emu/win32/win32.h"
#include "tests/support/answers_within.h"
#include "tests/support/copy_calls.h"
#include "tests/support/temp_dir.h"

namespace {

// Opens only what exists, so a missing FIFO is an error and not a new regular file. All sharing is
// granted, so the share mode does not stand in the way of another open.
HANDLE open_fifo(const std::string& path, DWORD access, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileW(copy_calls::wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, flags, nullptr);
}

class FifoName : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0); }
  // The folder must be declared before fifo, whose initialiser uses it: members are initialised in
  // the order of declaration.
  TempDir dir;
  const std::string fifo = dir / "fifo";
};

TEST_F(FifoName, AStatusLookOpensItAlone) {
  // No access asked, as for a file or as for a folder too.
  for (const DWORD flags : {DWORD{FILE_ATTRIBUTE_NORMAL}, DWORD{FILE_FLAG_BACKUP_SEMANTICS}}) {
    SCOPED_TRACE(flags);
    // A plain POSIX open of a FIFO for reading or writing waits for the other end, hence the time
    // limit around each attempt. The lambda folds its checks into one number, 1 if all hold and 0
    // otherwise.
    EXPECT_EQ(AnswerWithin(kAtOnceSeconds,
                           [this, flags] {
                             HANDLE h = open_fifo(fifo, 0, flags);
                             BY_HANDLE_FILE_INFORMATION info;
                             // The handle is tested first, so info is filled before its fields are
                             // read. A fresh FIFO has one link and must not pass for a folder,
                             // even when opened with the flag that admits folders.
                             const bool read = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info) &&
                                               info.nNumberOfLinks == 1 &&
                                               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
                             if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
                             return read ? 1 : 0;
                           }),
              1);
  }
}

TEST_F(FifoName, ReadingFindsTheWritersBytesOrItsEnd) {
  // Nobody writing: the end at once.
  EXPECT_EQ(AnswerWithin(kAtOnceSeconds,
                         [this] {
                           HANDLE h = open_fifo(fifo, GENERIC_READ);
                           char byte;
                           // Starts at 7 so that a 0 afterwards must come from ReadFile. TRUE with
                           // 0 bytes is how it reports the end.
                           DWORD got = 7;
                           const bool ended =
                               h != INVALID_HANDLE_VALUE && ReadFile(h, &byte, 1, &got, nullptr) && got == 0;
                           if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
                           return ended ? 1 : 0;
                         }),
            1);
  // A writer's bytes, waited for as from any pipe.
  EXPECT_EQ(AnswerWithin(kAtOnceSeconds,
                         [this] {
                           HANDLE h = open_fifo(fifo, GENERIC_READ);
                           // The reading handle must be open before this line: a non-blocking open
                           // for writing fails with ENXIO while the FIFO has no reader.
                           const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                           char got_bytes[3] = {};
                           DWORD got = 0;
                           // One thread plays both ends, so the write has to come before the read.
                           // Three bytes fit the pipe's buffer and the write does not wait.
                           const bool read = h != INVALID_HANDLE_VALUE && writer >= 0 && write(writer, "abc", 3) == 3 &&
                                             ReadFile(h, got_bytes, 3, &got, nullptr) && got == 3 &&
                                             std::string(got_bytes, 3) == "abc";
                           if (writer >= 0) close(writer);
                           if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
                           return read ? 1 : 0;
                         }),
            1);
}

TEST_F(FifoName, WritingNeedsAReader) {
  EXPECT_EQ(AnswerWithin(kAtOnceSeconds,
                         [this] {
                           // Nobody has the FIFO open for reading here, so the open itself must
                           // fail; success would yield a handle and the answer 0.
                           HANDLE h = open_fifo(fifo, GENERIC_WRITE);
                           if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
                           return h == INVALID_HANDLE_VALUE ? 1 : 0;
                         }),
            1);
  EXPECT_EQ(AnswerWithin(kAtOnceSeconds,
                         [this] {
                           // A non-blocking open for reading succeeds at once without a writer. It
                           // has to come first, since it is the reader that lets the next open
                           // succeed.
                           const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
                           HANDLE h = open_fifo(fifo, GENERIC_WRITE);
                           DWORD put = 0;
                           char got[3] = {};
                           // The bytes are read back through the POSIX descriptor, so the check
                           // covers what reached the FIFO and not just the count in put. If the
                           // reader failed to open, read returns -1 and the answer is 0.
                           const bool written = h != INVALID_HANDLE_VALUE && WriteFile(h, "abc", 3, &put, nullptr) &&
                                                put == 3 && read(reader, got, 3) == 3 && std::string(got, 3) == "abc";
                           if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
                           if (reader >= 0) close(reader);
                           return written ? 1 : 0;
                         }),
            1);
}

}  // namespace
