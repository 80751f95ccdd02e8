// Path texts: the wide delimiter appender, the delimiter remover and finder
// in both widths, the path below a root, the joiners, and the listing
// arena's blocks.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/lzw.h"
#include "tests/support/console_capture.h"

namespace {

// Each byte becomes one unit without decoding, so the rows must stay ASCII for the narrow and wide
// texts to match.
std::u16string path_text_wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The limit counts the terminator: 258 characters, the delimiter and the terminator fill exactly
// 260 units, while 259 characters leave no room and the text stays as it was.
TEST(AddDirDelimW, AsTheNarrowForm) {
  struct Row {
    std::string path;
    int32_t limit, allow_empty, result;
    std::string after;
  } rows[] = {
      {"C:\\dir", 260, 0, 1, "C:\\dir\\"},
      {"C:\\dir/", 260, 0, 0, "C:\\dir/"},
      {"", 260, 0, 0, ""},
      {"", 260, 1, 1, "\\"},
      {std::string(258, 'p'), 260, 0, 1, std::string(258, 'p') + "\\"},
      {std::string(259, 'p'), 260, 0, 0, std::string(259, 'p')},
  };
  ConsoleCapture console;
  // The run mode outlives the test, so it is kept here and put back once the message has been
  // checked.
  const int32_t mode = get_run_mode();
  set_run_mode(1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.substr(0, 12));
    // Eight units past the limit hold '#', so a write beyond the stated limit shows up in the loop
    // below.
    std::vector<char16_t> path(row.limit + 8, u'#');
    const std::u16string text = path_text_wide(row.path);
    std::copy(text.begin(), text.end(), path.begin());
    path[text.size()] = u'\0';
    // Clearing before each call means the check after the loop sees only the last row's output.
    // The row of 259 characters must therefore stay last.
    console.out.clear();
    EXPECT_EQ(row.result, add_dir_delim_w(path.data(), row.limit, u'\\', row.allow_empty));
    EXPECT_EQ(path_text_wide(row.after), path.data());
    for (size_t i = row.limit; i < path.size(); i++) EXPECT_EQ(u'#', path[i]);
  }
  EXPECT_EQ("add_dir_delim:  max len of 260 exceeded (INFO MESSAGE)\n", console.out);
  set_run_mode(mode);
  EXPECT_EQ(0, add_dir_delim_w(nullptr, 260, u'\\', 1));
}

TEST(RemoveDirDelim, KeepsRoots) {
  struct Row {
    std::string path;
    // With keep_root set, a lone delimiter, a drive root and a doubled delimiter at the end all
    // stay. With 0 one delimiter goes whatever stands before it, so "a//" becomes "a/".
    int32_t keep_root, result;
    std::string after;
  } rows[] = {
      {"\\", 1, 0, "\\"},
      {"C:\\", 1, 0, "C:\\"},
      {"C:\\dir\\\\", 1, 0, "C:\\dir\\\\"},
      {"C:\\dir\\", 1, 1, "C:\\dir"},
      {"C:\\dir/", 1, 1, "C:\\dir"},
      {"\\", 0, 1, ""},
      {"C:\\", 0, 1, "C:"},
      {"C:\\dir", 1, 0, "C:\\dir"},
      {"", 0, 0, ""},
      {"a//", 0, 1, "a/"},
      {"x:/", 1, 0, "x:/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path + " keep " + std::to_string(row.keep_root));
    std::string narrow = row.path;
    EXPECT_EQ(row.result, remove_dir_delim(narrow.data(), row.keep_root));
    // The call shortens the text in place and the string object keeps its old size, so the
    // comparison goes through c_str() and stops at the new terminator.
    EXPECT_EQ(row.after, narrow.c_str());
    std::u16string w = path_text_wide(row.path);
    EXPECT_EQ(row.result, remove_dir_delim_w(w.data(), row.keep_root));
    EXPECT_EQ(path_text_wide(row.after), w.c_str());
  }
}

TEST(FindLastDirDelim, PositionsInBothWidths) {
  struct Row {
    std::string path;
    // after picks the delimiter itself (0) or the character behind it (1): in "a/b\c" the last
    // delimiter is at 3, so the answers are 3 and 4. With no delimiter found the result is 0 and
    // the out pointer is the start of the text.
    int32_t colon_counts, after, result;
    size_t at;
  } rows[] = {
      {"a/b\\c", 0, 0, 1, 3}, {"a/b\\c", 0, 1, 1, 4}, {"c:x", 1, 1, 1, 2}, {"c:x", 0, 1, 0, 0},
      {"abc", 0, 0, 0, 0},    {"a\\", 0, 1, 1, 2},    {"", 1, 1, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    std::string narrow = row.path;
    char* out = nullptr;
    EXPECT_EQ(row.result, find_last_dir_delim(narrow.data(), &out, row.colon_counts, row.after));
    EXPECT_EQ(narrow.data() + row.at, out);
    std::u16string w = path_text_wide(row.path);
    char16_t* wout = nullptr;
    EXPECT_EQ(row.result, find_last_dir_delim_w(w.data(), &wout, row.colon_counts, row.after));
    EXPECT_EQ(w.data() + row.at, wout);
  }
  // An address that is only compared, never read through: a null path must leave the caller's
  // pointer alone, unlike a text without a delimiter, which sets it.
  char* kept = reinterpret_cast<char*>(1);
  EXPECT_EQ(0, find_last_dir_delim(nullptr, &kept, 1, 1));
  EXPECT_EQ(reinterpret_cast<char*>(1), kept);
  char path[] = "a\\b";
  EXPECT_EQ(0, find_last_dir_delim(path, nullptr, 0, 0));
}

TEST(PathRelativeToRoot, Cases) {
  // The limit is on the whole path, not on the rest: 3 + 508 = 511 bytes pass, and one more is
  // refused although its rest of 509 bytes would fit the output.
  const std::string long_path = "\\a\\" + std::string(508, 'x');  // 511 bytes
  const std::string too_long = long_path + "y";
  struct Row {
    const char *root, *path;
    int32_t result;
    std::string rest;
  } rows[] = {
      {"c:\\a", "d:\\a\\b", 1, "b"},  // drive prefixes are ignored
      {"\\a", "\\ab", 0, ""},
      {"\\a", "\\a", 1, ""},
      {"\\a", "\\a\\\\b", 1, "b"},
      {"", "x\\y", 1, "x\\y"},
      {"c:", "d:\\p", 1, "\\p"},  // an empty root after its drive
      {"\\a", "d:", 0, ""},       // an empty path after its drive
      {"\\A", "\\a\\b", 0, ""},   // case counts
      {"\\a", long_path.c_str(), 1, std::string(508, 'x')},
      {"\\a", too_long.c_str(), 0, ""},
      {nullptr, "\\a", 0, ""},
      {"\\a", nullptr, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.root ? row.root : "(null)") + " | " + (row.path ? row.path : "(null)"));
    // The old text proves that a refusal empties the output, since the refused rows expect "".
    char out[600] = "stale";
    EXPECT_EQ(row.result, path_relative_to_root(row.root, row.path, out));
    EXPECT_EQ(row.rest, out);
    // Without an output the answer must be the same, so callers can use the function as a plain
    // test.
    EXPECT_EQ(row.result, path_relative_to_root(row.root, row.path, nullptr));
  }
  // The output may be the path itself.
  char both[32] = "c:\\r\\s\\t";
  // The rest starts at offset 5 of the same buffer and moves to its front, so source and
  // destination may overlap.
  EXPECT_EQ(1, path_relative_to_root("\\r", both, both));
  EXPECT_STREQ("s\\t", both);
}

TEST(JoinPaths, TrimmedAndPlain) {
  // Each part may have at most 783 characters; 784 on either side is refused and empties the
  // output.
  const std::string word783(783, 'w'), word784(784, 'w');
  struct Row {
    // Each part loses its leading spaces and ends at the next space, so "  dir one" gives "dir".
    // One delimiter is then put between the parts, unless one of them is blank.
    const char *first, *second;
    int32_t result;
    std::string out;
  } rows[] = {
      {"  dir one", "\\file", 1, "dir\\file"},
      {"dir\\", "\\file", 1, "dir\\file"},  // one delimiter each side dropped
      {"dir\\\\", "\\\\file", 1, "dir\\\\\\file"},
      {"dir", "  ", 1, "dir"},
      {"   ", "file x", 1, "file"},
      {"dir x", nullptr, 1, "dir x"},  // a missing second part: the first untouched
      {nullptr, "file", 0, ""},
      {word783.c_str(), "f", 1, word783 + "\\f"},
      {word784.c_str(), "f", 0, ""},
      {"d", word784.c_str(), 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.first ? row.first : "(null)").substr(0, 12));
    std::string out(1700, '#');
    EXPECT_EQ(row.result, join_paths_trimmed(row.first, row.second, out.data()));
    EXPECT_EQ(row.out, out.c_str());
  }
  EXPECT_EQ(0, join_paths_trimmed("a", "b", nullptr));

  // The plain joiner puts in a delimiter whenever the first part is not empty, even if one is
  // already there or the second part is empty.
  struct Plain {
    const char *first, *second;
    std::string out;
  } plain[] = {
      {"c:\\d\\", "\\f", "c:\\d\\\\f"},  // nothing is trimmed
      {"c:\\d", "f", "c:\\d\\f"},
      {"", "f", "f"},
      {"d", "", "d\\"},
  };
  for (const Plain& row : plain) {
    char out[64];
    EXPECT_EQ(1, join_paths(row.first, row.second, out));
    EXPECT_EQ(row.out, out);
  }
  char out[8];
  EXPECT_EQ(0, join_paths(nullptr, "f", out));
  EXPECT_EQ(0, join_paths("d", nullptr, out));
  EXPECT_EQ(0, join_paths("d", "f", nullptr));
}

pro_dirent record_of(size_t length) {
  pro_dirent record;
  // Filling the whole record first leaves no byte unset for the later memcmp over its full size.
  memset(&record, 'r', sizeof record);
  record.name_length = static_cast<uint16_t>(length);
  // A length with no place in the name array puts the terminator at index 0 instead, so building
  // an oversized record does not write outside it.
  record.name[length < sizeof record.name ? length : 0] = '\0';
  return record;
}

TEST(ProDirentArena, BlocksGrowAndRecordsAreNeverSplit) {
  // Index 1 gives 10001, not 10000, so the sizes cannot be taken as 5000 * (index + 1); the checks
  // below ask the function for each block.
  EXPECT_EQ(5000, pro_dirent_block_size(0));
  EXPECT_EQ(10001, pro_dirent_block_size(1));
  EXPECT_EQ(15000, pro_dirent_block_size(2));
  EXPECT_EQ(200000, pro_dirent_block_size(39));

  // Records of 73-byte names fill block after block: each copy lies right
  // after the one before (77 bytes on) unless fewer than 76 bytes were
  // left, and it never reaches past its block.
  free_pro_dirents();
  const pro_dirent record = record_of(73);
  ConsoleCapture console;
  std::vector<char*> starts;
  char *previous = nullptr, *block_start = nullptr;
  int32_t used = 0;
  // The count is only a bound; the loop is meant to end at the null that a full arena returns.
  for (int i = 0; i < 200000; i++) {
    pro_dirent* copy = allocate_pro_dirent(&record);
    if (copy == nullptr) break;
    char* at = reinterpret_cast<char*>(copy);
    ASSERT_EQ(0, memcmp(copy, &record, sizeof record));
    if (previous != nullptr && at == previous + 77) {
      used += 77;
    } else {
      // A new block: the last one had fewer than 76 bytes left.
      if (!starts.empty()) {
        // The new start is not pushed yet, so size() - 1 is still the block just left. In block 0,
        // 64 records take 64 * 77 = 4928 of 5000 bytes; the 72 left are too few, and record 65
        // opens block 1.
        ASSERT_LT(pro_dirent_block_size(static_cast<int32_t>(starts.size()) - 1) - used, 76);
      }
      starts.push_back(at);
      block_start = at;
      used = 77;
    }
    // By now the start is pushed, so the same index means the current block. The bound is 76 and
    // not the step of 77: a record may end exactly at the block's end.
    ASSERT_LE(at + 76, block_start + pro_dirent_block_size(static_cast<int32_t>(starts.size()) - 1));
    previous = at;
  }
  EXPECT_EQ(40u, starts.size());  // the record that needed a 41st block got null
  EXPECT_EQ("allocate_pro_dirent:Directory too large !\n", console.out);

  // The arena was released: block 0 is current and empty again.
  pro_dirent* first = allocate_pro_dirent(&record);
  // The same address as the very first record: the block's memory is reused, so records handed out
  // before the release are overwritten.
  EXPECT_EQ(starts[0], reinterpret_cast<char*>(first));
  free_pro_dirents();
  EXPECT_EQ(starts[0], reinterpret_cast<char*>(allocate_pro_dirent(&record)));
}

TEST(ProDirentArena, NameOver73BytesIsRefusedWithoutMovingTheArena) {
  free_pro_dirents();
  const pro_dirent small = record_of(5), big = record_of(74);
  pro_dirent* a = allocate_pro_dirent(&small);
  ASSERT_NE(nullptr, a);
  // The lengths run from the first one refused to the largest a uint16_t holds.
  for (uint16_t length : {74, 1000, 65535}) {
    pro_dirent bad = big;
    bad.name_length = length;
    EXPECT_EQ(nullptr, allocate_pro_dirent(&bad));
  }
  // A 5-character name moves the arena on by 5 + 4 = 9 bytes. The next copy lying there shows that
  // the refused records took no space, and that both functions draw on the same arena.
  EXPECT_EQ(reinterpret_cast<char*>(a) + 9, reinterpret_cast<char*>(copy_pro_dirent(&small)));
  EXPECT_EQ(nullptr, allocate_pro_dirent(nullptr));
  free_pro_dirents();
}

}  // namespace
