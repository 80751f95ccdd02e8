// File sizes, ending a file, and share modes among the handles open on one
// file.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"

namespace {

// The default disposition, OPEN_ALWAYS, creates a missing file and opens an existing one
// unchanged, so one call serves as the first open of a name and as the second.
HANDLE open_file(const std::string& path, DWORD access, DWORD share, DWORD disposition = OPEN_ALWAYS) {
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(FileSize, SizeAndEndOfFileFollowThePosition) {
  TempDir dir;
  HANDLE h = open_file(dir / "f", GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // high starts at 7, so the 0 expected next must have been written by GetFileSize.
  DWORD high = 7, done = 0;
  EXPECT_EQ(GetFileSize(h, &high), 0u);
  EXPECT_EQ(high, 0u);
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &done, nullptr));
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);
  EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 4u);
  // Past the end the file grows.
  LONG far_high = 1;
  // The position is high * 2^32 + low, here 1 * 4294967296 + 2 = 4294967298. The size then comes
  // back split the same way, low 2 and high 1.
  EXPECT_EQ(SetFilePointer(h, 2, &far_high, FILE_BEGIN), 2u);
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, &high), 2u);
  EXPECT_EQ(high, 1u);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  HANDLE r = nullptr, w = nullptr;
  ASSERT_TRUE(CreatePipe(&r, &w, nullptr, 0));
  EXPECT_EQ(GetFileSize(r, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  EXPECT_FALSE(SetEndOfFile(w));
  CloseHandle(r);
  CloseHandle(w);
}

TEST(FileShare, ASecondOpenNeedsBothSidesToShare) {
  TempDir dir;
  const std::string f = dir / "f";
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  struct Case {
    DWORD first_access, first_share, second_access, second_share;
    bool second_opens;
  } cases[] = {
      {R, 0, R, SR | SW, false}, {R, SR, R, SR, true},       {R, SR, W, SR | SW, false},
      {W, SR, R, SR, false},     {W, SR, R, SR | SW, true},  {R | W, SR | SW, R | W, SR | SW, true},
      {R, SR | SW, W, SR, true}, {W, SR | SW, R, SR, false}, {0, 0, R | W, 0, true},
      {R, 0, 0, 0, true},
  };
  // An open succeeds when each side's share mode grants the other's access. {W, SR} then {R, SR}
  // fails because the second does not share the writing the first already holds; with SR | SW it
  // opens. Access 0 asks for nothing, so it opens even beside share 0.
  for (const Case& c : cases) {
    HANDLE first = open_file(f, c.first_access, c.first_share);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = open_file(f, c.second_access, c.second_share);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second_opens)
        << c.first_access << "/" << c.first_share << " then " << c.second_access << "/" << c.second_share;
    if (second == INVALID_HANDLE_VALUE)
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    else
      CloseHandle(second);
    // Both handles are closed before the next row, or a leftover would take part in its sharing.
    CloseHandle(first);
  }
  // A refused truncating open leaves the data; closing frees the file.
  HANDLE first = open_file(f, W, 0);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(first, "data", 4, &done, nullptr));
  // CREATE_ALWAYS would empty the file, so sharing has to be checked before truncating; the 4
  // bytes still seen through first show that order.
  EXPECT_EQ(open_file(f, W, SR | SW, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(GetFileSize(first, nullptr), 4u);
  CloseHandle(first);
  HANDLE again = open_file(f, R | W, 0);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

}  // namespace
