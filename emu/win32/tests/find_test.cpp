// Directory searches: the DOS wildcard rules (with fnmatch as the peer
// where they agree), listings in name order with the unreachable names left
// out, the find records in both widths and the search errors.
#include <fcntl.h>
#include <fnmatch.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <functional>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "emu/win32/win32.h"
#include "emu/win32/files/reparse.h"
#include "emu/win32/files/stored_records_internal.h"

namespace {

TEST(Wildcard, DosRules) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "anything.at.all", true},
      {"*", ".", true},
      {"*.*", "noext", true},
      {"*.*", "a.b.c", true},
      {"*.*", "..", true},
      {"*.txt", "a.txt", true},
      {"*.txt", "A.TXT", true},
      {"*.txt", "a.b.txt", true},
      {"*.txt", ".txt", true},
      {"*.txt", "a.txt.bak", false},  // the star stops before the last dot
      {"*.txt", "txt", false},
      {"*.", "noext", true},
      {"*.", "a.b", false},
      {"*.", ".profile", false},
      {"a.*", "a", true},
      {"a.*", "a.b.c", true},
      {"a.*", "ab", false},
      {"a?", "a", true},  // '?' takes nothing at the end
      {"a?", "ab", true},
      {"a?", "abc", false},
      {"a?c", "ac", false},
      {"a?c", "abc", true},
      {"a?.txt", "a.txt", true},  // nor before a dot
      {"?", ".", false},
      {"????????.???", "readme", true},
      {"????????.???", "readme.txt", true},
      {"????????.???", "toolongname.txt", false},
      {"foo.", "foo", true},
      {"foo.", "foo.txt", false},
      {"*a*", "bAnana", true},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "acb", false},
      {"*x*x*x*x*x*y", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false},
      {"<.txt", "a.b.txt", true},
      {"a>", "a", true},
      {"a\"b", "a.b", true},
      {"a\"", "a", true},
      {"a\"b", "ab", false},
      {"CAF\xC3\x89*", "caf\xC3\xA9.txt", true},                // É and é
      {"\xD1\x84*", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB", true},  // ф and Ф
      {"\xE6\x97\xA5?", "\xE6\x97\xA5\xE6\x9C\xAC", true},      // one character, three bytes
      {"\xFF*",
       "\xFF"
       "abc",
       true},  // ill-formed bytes stand for themselves
      {"\xFF", "\xFE", false},
      {"?", "\xFF", true},
      {"", "a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(emu_wildcard_match(c.pattern, c.name), c.match ? TRUE : FALSE)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

// Where the DOS rules agree with fnmatch: patterns of letters and stars
// none of which stands before a dot, on names of letters and dots.
TEST(Wildcard, AgreesWithFnmatchOnPlainStars) {
  std::mt19937 random(16);
  auto pick = [&random](const char* alphabet, size_t max_length) {
    std::string s(1 + random() % max_length, ' ');
    for (char& c : s) c = alphabet[random() % strlen(alphabet)];
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string pattern = pick("aB*", 7);
    const std::string name = pick("Ab.", 9);
    const bool peer = fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0;
    ASSERT_EQ(emu_wildcard_match(pattern.c_str(), name.c_str()) != FALSE, peer) << pattern << " " << name;
  }
}

class Find : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    ASSERT_EQ(emu_drive_map('T', tmp.path().c_str()), 0);
    for (const char* d : {"Dir"}) ASSERT_TRUE(tmp.mkdir(d));
    for (const char* f : {"a.txt", "B.TXT", "c.txt.bak", "noext", ".hidden", "Dir/inner.txt"})
      ASSERT_TRUE(tmp.touch(f, 0644, "12345"));
    // Names no Windows name can reach.
    for (const char* f :
         {"bad:name", "trail.", "blank ", "con", "aux.txt", "NUL", "tab\tname", "back\\slash", "\xFF\xFE"})
      ASSERT_TRUE(tmp.touch(f)) << f;
  }
  void TearDown() override { emu_drive_map('T', nullptr); }

  // The names a search gives, in order, or "error N".
  static std::vector<std::string> List(const char* pattern) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern, &found);
    if (h == INVALID_HANDLE_VALUE) return {"error " + std::to_string(GetLastError())};
    std::vector<std::string> names;
    do names.push_back(found.cFileName);
    while (FindNextFileA(h, &found));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  }

  TempDir tmp;
};

TEST_F(Find, ListsMatchesInNameOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(List("T:\\*"), (V{".hidden", "a.txt", "B.TXT", "c.txt.bak", "Dir", "noext"}));  // no dots at a root
  EXPECT_EQ(List("t:/*.*"), List("T:\\*"));
  EXPECT_EQ(List("T:\\*.txt"), (V{"a.txt", "B.TXT"}));
  EXPECT_EQ(List("T:\\?.TXT"), (V{"a.txt", "B.TXT"}));
  EXPECT_EQ(List("T:\\*."), (V{"Dir", "noext"}));
  EXPECT_EQ(List("T:\\DIR\\*"), (V{".", "..", "inner.txt"}));
  EXPECT_EQ(List("T:\\dir\\..\\B*"), (V{"B.TXT"}));
  EXPECT_EQ(List("T:\\b.txt"), (V{"B.TXT"}));  // no wildcard: the file itself, as the disk spells it
  EXPECT_EQ(List("T:\\b.txt. "), (V{"B.TXT"}));
  EXPECT_EQ(List("T:\\dir\\.."), (V{"error 2"}));  // the root, which no search finds
  ASSERT_TRUE(SetCurrentDirectoryA("T:\\Dir"));
  EXPECT_EQ(List("*.txt"), (V{"inner.txt"}));
  EXPECT_EQ(List("T:*.txt"), (V{"inner.txt"}));
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
}

// The order of a listing is emu_name_compare_nocase's, equal names by their
// bytes, across letters that fold, characters of every UTF-8 length and
// names that are prefixes of others.
TEST_F(Find, OrderFollowsTheCaseFreeComparison) {
  ASSERT_TRUE(tmp.mkdir("order"));
  const std::vector<std::string> names = {"a",
                                          "A",
                                          "ab",
                                          "aB",
                                          "Ab",
                                          "a_",
                                          "_x",
                                          "Zeta",
                                          "zet",
                                          "z\xC3\xA9",
                                          "Z\xC3\x89"
                                          "b",
                                          "\xC3\xBF",
                                          "\xC5\xB8x",
                                          "\xCE\xB1",
                                          "\xCE\x91"
                                          "a",
                                          "a1",
                                          "a10",
                                          "a9",
                                          "\xE6\x97\xA5",
                                          "\xF0\x9F\x98\x80",
                                          "~tilde",
                                          "0",
                                          "a.b",
                                          "A.B.c",
                                          "\xE2\x84\xAA",
                                          "k",
                                          "\xC3\xA0"
                                          "b",
                                          "\xC3\x80"
                                          "a"};
  for (const std::string& n : names) ASSERT_TRUE(tmp.touch("order/" + n)) << n;
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end(), [](const std::string& x, const std::string& y) {
    const int c = emu_name_compare_nocase(x.c_str(), y.c_str());
    return c != 0 ? c < 0 : x < y;
  });
  expected.insert(expected.begin(), {".", ".."});
  EXPECT_EQ(List("T:\\order\\*"), expected);
  // Spot checks on what the comparison gives: letters fold up, equal names
  // go by their bytes, a prefix comes first.
  const std::vector<std::string> got = List("T:\\order\\a*");
  ASSERT_GE(got.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 6),
            (std::vector<std::string>{"A", "a", "a.b", "A.B.c", "a1", "a10"}));
}

TEST_F(Find, SearchErrors) {
  using V = std::vector<std::string>;
  EXPECT_EQ(List("T:\\*.none"), V{"error 2"});
  EXPECT_EQ(List("T:\\nodir\\*"), V{"error 3"});
  EXPECT_EQ(List("T:\\a.txt\\*"), V{"error 267"});  // a file is no directory
  EXPECT_EQ(List("T:\\"), V{"error 2"});            // an empty pattern
  EXPECT_EQ(List("T:\\a|b*"), V{"error 123"});
  EXPECT_EQ(List("T:\\con\\*"), V{"error 123"});
  EXPECT_EQ(List("Q:\\*"), V{"error 3"});
  WIN32_FIND_DATAA found;
  memset(&found, 0x5A, sizeof found);
  EXPECT_EQ(FindFirstFileA("T:\\*.none", &found), INVALID_HANDLE_VALUE);
  EXPECT_EQ(found.dwFileAttributes, 0x5A5A5A5Au);  // left alone
  EXPECT_EQ(FindFirstFileA("T:\\*", nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  HANDLE h = FindFirstFileA("T:\\a.txt", &found);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FindNextFileA(h, &found));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindNextFileA(h, &found));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Find, RecordsCarryAttributesSizeAndTimes) {
  struct timespec times[2] = {{1100000000, 0}, {1200000000, 300}};
  ASSERT_EQ(utimensat(AT_FDCWD, (tmp / "a.txt").c_str(), times, 0), 0);
  WIN32_FIND_DATAW found;
  memset(&found, 0x5A, sizeof found);
  HANDLE h = FindFirstFileW(u"T:\\A.*", &found);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(found.cFileName), u"a.txt");
  EXPECT_EQ(found.cAlternateFileName[0], 0);
  EXPECT_EQ(found.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(found.nFileSizeHigh, 0u);
  EXPECT_EQ(found.nFileSizeLow, 5u);
  EXPECT_EQ(found.dwReserved0, 0u);
  const uint64_t written = (1200000000ull + 11644473600ull) * 10000000ull + 3;
  EXPECT_EQ((static_cast<uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime,
            written);
  const uint64_t accessed = (1100000000ull + 11644473600ull) * 10000000ull;
  EXPECT_EQ((static_cast<uint64_t>(found.ftLastAccessTime.dwHighDateTime) << 32) | found.ftLastAccessTime.dwLowDateTime,
            accessed);
  FindClose(h);

  // SYSTEM needs user extended attributes; read-only alone does without.
  const DWORD inner =
      SetFileAttributesA("T:\\Dir\\inner.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM)
          ? FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM
          : (SetFileAttributesA("T:\\Dir\\inner.txt", FILE_ATTRIBUTE_READONLY), FILE_ATTRIBUTE_READONLY);
  const struct {
    const char16_t* pattern;
    const char16_t* name;
    DWORD attributes;
  } cases[] = {
      {u"T:\\.h*", u".hidden", FILE_ATTRIBUTE_HIDDEN},
      {u"T:\\dir", u"Dir", FILE_ATTRIBUTE_DIRECTORY},
      {u"T:\\Dir\\*", u".", FILE_ATTRIBUTE_DIRECTORY},
      {u"T:\\Dir\\.", u"Dir", FILE_ATTRIBUTE_DIRECTORY},  // the directory itself
      {u"T:\\Dir\\i*", u"inner.txt", inner},
  };
  for (const auto& c : cases) {
    h = FindFirstFileW(c.pattern, &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(found.cFileName), c.name);
    EXPECT_EQ(found.dwFileAttributes, c.attributes);
    if (c.attributes & FILE_ATTRIBUTE_DIRECTORY) {
      EXPECT_EQ(found.nFileSizeLow, 0u);
    }
    FindClose(h);
  }
  chmod((tmp / "Dir/inner.txt").c_str(), 0644);
}

TEST_F(Find, SymbolicLinksAreMarkedAsReparsePoints) {
  ASSERT_EQ(symlink((tmp / "Dir").c_str(), (tmp / "dirlink").c_str()), 0);
  ASSERT_EQ(symlink((tmp / "a.txt").c_str(), (tmp / "filelink").c_str()), 0);
  ASSERT_EQ(symlink((tmp / "gone").c_str(), (tmp / "dangling").c_str()), 0);
  // A link reads the stored bits of its target.
  ASSERT_TRUE(tmp.touch("shy.txt", 0644, "123"));
  ASSERT_EQ(symlink((tmp / "shy.txt").c_str(), (tmp / "shylink").c_str()), 0);
  const DWORD shy = SetFileAttributesA("T:\\shy.txt", FILE_ATTRIBUTE_HIDDEN) ? FILE_ATTRIBUTE_HIDDEN : 0;
  const struct {
    const char* pattern;
    DWORD attributes;
    DWORD size;
  } cases[] = {
      {"T:\\dirlink", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, 0},
      {"T:\\filelink", FILE_ATTRIBUTE_REPARSE_POINT, 5},  // the target's size
      {"T:\\dangl*", FILE_ATTRIBUTE_REPARSE_POINT, static_cast<DWORD>((tmp / "gone").size())},
      {"T:\\Dir", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"T:\\shyl*", shy | FILE_ATTRIBUTE_REPARSE_POINT, 3},
  };
  for (const auto& c : cases) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(c.pattern, &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.pattern;
    EXPECT_EQ(found.dwFileAttributes, c.attributes) << c.pattern;
    EXPECT_EQ(found.nFileSizeLow, c.size) << c.pattern;
    EXPECT_EQ(found.dwReserved0, c.attributes & FILE_ATTRIBUTE_REPARSE_POINT ? IO_REPARSE_TAG_SYMLINK : 0u)
        << c.pattern;
    FindClose(h);
  }
}

TEST_F(Find, NamesInBothWidthsAndCodePages) {
  ASSERT_TRUE(tmp.touch("caf\xC3\xA9.txt"));
  ASSERT_TRUE(tmp.touch("\xE6\x97\xA5.txt"));
  WIN32_FIND_DATAW wide;
  HANDLE h = FindFirstFileW(u"T:\\CAF\u00c9*", &wide);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(wide.cFileName), u"caf\u00e9.txt");
  FindClose(h);

  ScopedEnv acp("EMU_ACP", "1252");
  using V = std::vector<std::string>;
  EXPECT_EQ(List("T:\\caf\xC9*"), V{"caf\xE9.txt"});
  EXPECT_EQ(List("T:\\?.txt"), (V{"a.txt", "B.TXT", "?.txt"}));  // what 1252 lacks is '?'
}

TEST_F(Find, AnsiNamesAreCutAtACharacterBoundary) {
  ScopedEnv acp("EMU_ACP", "54936");
  if (!IsValidCodePage(54936)) GTEST_SKIP() << "no GB18030 converter";
  // 85 Thai letters: 255 bytes in UTF-8, 340 in GB18030, where each is 4.
  ASSERT_TRUE(tmp.mkdir("thai"));
  std::string name;
  for (int i = 0; i < 85; ++i) name += "\xE0\xB8\x81";
  ASSERT_TRUE(tmp.touch("thai/" + name));
  char letter[8] = {};
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u0e01", 1, letter, sizeof letter, nullptr, nullptr), 4);
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA("T:\\thai\\*", &found);  // ".", "..", then the name
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  memset(&found, 0x5A, sizeof found);
  ASSERT_TRUE(FindNextFileA(h, &found));
  ASSERT_TRUE(FindNextFileA(h, &found));
  FindClose(h);
  std::string expected;
  for (int i = 0; i < 64; ++i) expected += std::string(letter, 4);  // 256 bytes; a 65th would pass 259
  EXPECT_EQ(std::string(found.cFileName), expected);
  for (size_t i = expected.size(); i < sizeof found.cFileName; ++i) ASSERT_EQ(found.cFileName[i], 0) << i;
}

// Waits until the clock that stamps status changes has passed the file's
// last change (at most one tick), so that the next change is stamped later.
void find_test_wait_past_change(const std::string& path) {
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  struct timespec now;
  for (;;) {
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec)) return;
    sched_yield();
  }
}

// A listing takes the stored bits an earlier one read only while the file's
// status is unchanged: a change through the API, one that an outside tool
// makes to the attribute itself, and a new file put in place under the same
// name are each seen by the next listing. The records count as old at once
// (no margin); the test waits for a clock tick before each change instead.
TEST_F(Find, ListingsSeeStoredBitsChangedSinceAnEarlierOne) {
  if (setxattr(tmp.path().c_str(), "user.emu.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no user extended attributes";
  removexattr(tmp.path().c_str(), "user.emu.probe");
  struct MarginBack {
    int64_t margin = emu_stored_record_margin_set(0);
    ~MarginBack() { emu_stored_record_margin_set(margin); }
  } margin_back;
  const std::string shy = tmp / "shy.txt";
  ASSERT_TRUE(tmp.touch("shy.txt", 0644, "123"));
  auto listed = [] {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(u"T:\\shy.txt", &found);
    if (h == INVALID_HANDLE_VALUE) return DWORD{0};
    FindClose(h);
    return found.dwFileAttributes;
  };
  const struct {
    const char* change;
    std::function<bool()> make;
    DWORD attributes;
  } cases[] = {
      {"none", [] { return true; }, FILE_ATTRIBUTE_NORMAL},
      {"hidden through the API", [] { return SetFileAttributesW(u"T:\\shy.txt", FILE_ATTRIBUTE_HIDDEN) != FALSE; },
       FILE_ATTRIBUTE_HIDDEN},
      {"cleared through the API", [] { return SetFileAttributesW(u"T:\\shy.txt", FILE_ATTRIBUTE_NORMAL) != FALSE; },
       FILE_ATTRIBUTE_NORMAL},
      {"hidden by an outside tool", [&shy] { return setxattr(shy.c_str(), "user.emu.attributes", "2", 1, 0) == 0; },
       FILE_ATTRIBUTE_HIDDEN},
      {"a new file in its place",
       [&] { return tmp.touch("shy.new", 0644, "4567") && rename((tmp / "shy.new").c_str(), shy.c_str()) == 0; },
       FILE_ATTRIBUTE_NORMAL},
  };
  for (const auto& c : cases) {
    find_test_wait_past_change(shy);
    ASSERT_TRUE(c.make()) << c.change;
    EXPECT_EQ(listed(), c.attributes) << c.change;
    // The listing before kept what it read, and this one takes it.
    const uint64_t uses = emu_stored_record_uses();
    EXPECT_EQ(listed(), c.attributes) << c.change;
    EXPECT_GT(emu_stored_record_uses(), uses) << c.change;
  }
}

}  // namespace
