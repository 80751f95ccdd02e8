// String lists through portable streams: round trips of random lists over
// real files (text and binary mode), the last line without a line feed, a
// line longer than the line buffer, a failed write, and the dump to a
// file-access stream.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/paths/pfu_path.h"
#include "runtime/platform/string_lists/pro_string_list_io.h"
#include "tests/support/message_capture.h"

namespace {

// Binary mode keeps carriage returns visible to the comparisons. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held. The stream's destructor flushes and closes it, so the bytes can be
// read as soon as this returns.
void Spill(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Copies a list into strings that outlive it. A null list gives an empty vector, so callers that
// must tell a failed read from an empty list check the pointer themselves.
template <typename T>
std::vector<std::basic_string<T>> Values(T** list) {
  std::vector<std::basic_string<T>> out;
  for (int32_t i = 0; list != nullptr && i < xar_count(&list); ++i) out.emplace_back(list[i]);
  return out;
}

// Builds the list by inserting each item at index -1, which the tests rely on to keep the order.
// No items give a null list. The caller frees the result with xar_free_with_items.
template <typename T>
T** Make(const std::vector<std::basic_string<T>>& items) {
  T** list = nullptr;
  for (const auto& item : items) {
    if constexpr (sizeof(T) == 1)
      EXPECT_EQ(pro_string_list_insert(&list, -1, item.c_str()), 1);
    else
      EXPECT_EQ(pro_wstring_list_insert(&list, -1, item.c_str()), 1);
  }
  return list;
}

// An encoder independent of the code under test. Each unit is encoded alone, so surrogate pairs
// are not joined and callers must keep to units outside the surrogate range. For example, U+00E9
// gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | c >> 6);
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xE0 | c >> 12);
      out += (char)(0x80 | (c >> 6 & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

class StringListIo : public ::testing::Test {
 protected:
  // A failed open is recorded against the file name but does not stop the test.
  PF_File_Ptr Open(const std::string& name, int32_t access, int32_t mode = PFU_TEXT) {
    PF_File_Ptr s = nullptr;
    EXPECT_EQ(pfu_fopen((dir / name).c_str(), access, mode, 512, &s), PF_OK) << name;
    return s;
  }
  TempDir dir;
};

TEST_F(StringListIo, RandomListsSurviveAWriteAndARead) {
  // The fixed seed gives the same lists in every run, so the round number printed by a failure is
  // enough to reproduce it.
  std::mt19937 rng(4139);
  for (int round = 0; round < 30; ++round) {
    const int32_t mode = round % 2 == 0 ? PFU_TEXT : PFU_BINARY;
    std::vector<std::string> narrow;
    std::vector<std::u16string> wide;
    std::string expected_narrow, expected_wide;
    const int n = (int)(rng() % 200);
    for (int i = 0; i < n; ++i) {
      // Any byte but NUL and line feed (and carriage return, which text
      // mode drops on reading); lines up to a few thousand bytes.
      std::string item(rng() % 3 == 0 ? rng() % 3000 : rng() % 20, ' ');
      for (char& c : item) {
        do c = (char)(rng() % 256);
        while (c == 0 || c == '\n' || c == '\r');
      }
      narrow.push_back(item);
      // Every item gets a line ending, the last one too. Text mode is expected to write a carriage
      // return before each line feed.
      expected_narrow += item + (mode == PFU_TEXT ? "\r\n" : "\n");
      std::u16string unit_item(rng() % 30, u' ');
      for (char16_t& c : unit_item) {
        // About a third of the units come from below 0xD800, which keeps surrogates out and
        // exercises one, two and three byte sequences. The others lie in 0x20-0x7F.
        do c = (char16_t)(rng() % 3 == 0 ? rng() % 0xD800 : 0x20 + rng() % 0x60);
        while (c == u'\n' || c == u'\r' || c == 0);
      }
      wide.push_back(unit_item);
      expected_wide += Utf8(unit_item) + (mode == PFU_TEXT ? "\r\n" : "\n");
    }
    char** narrow_list = Make(narrow);
    char16_t** wide_list = Make(wide);
    // Each round reuses the same two names, so opening must discard the previous round's content.
    PF_File_Ptr out = Open("narrow", PFU_WRITE_NEW, mode);
    EXPECT_EQ(pro_string_list_write(out, narrow_list), PF_OK);
    EXPECT_EQ(pfu_fclose(&out), PF_OK);
    out = Open("wide", PFU_WRITE_NEW, mode);
    EXPECT_EQ(pro_wstring_list_write(out, wide_list), PF_OK);
    EXPECT_EQ(pfu_fclose(&out), PF_OK);
    // The bytes are checked before reading back, because a write and a read that erred in matching
    // ways would still round-trip.
    ASSERT_EQ(Slurp(dir / "narrow"), expected_narrow) << round;
    ASSERT_EQ(Slurp(dir / "wide"), expected_wide) << round;

    PF_File_Ptr in = Open("narrow", PFU_READ, mode);
    char** narrow_back = pro_string_list_read(in);
    EXPECT_EQ(pfu_fclose(&in), PF_OK);
    in = Open("wide", PFU_READ, mode);
    char16_t** wide_back = pro_wstring_list_read(in);
    EXPECT_EQ(pfu_fclose(&in), PF_OK);
    // Values would turn a null list into an empty vector, so a failed read has to be caught here.
    ASSERT_NE(narrow_back, nullptr);
    ASSERT_NE(wide_back, nullptr);
    EXPECT_EQ(Values(narrow_back), narrow) << round;
    EXPECT_EQ(Values(wide_back), wide) << round;
    for (void* list : {(void*)&narrow_list, (void*)&wide_list, (void*)&narrow_back, (void*)&wide_back})
      xar_free_with_items(list);
  }
}

TEST_F(StringListIo, TheLastLineAndLinesAroundTheBufferSize) {
  struct Case {
    std::string bytes;
    std::vector<std::string> narrow;  // read as one
    // Needed beside the expected items: a failed read gives null, while an empty file gives a list
    // with no items, and both would compare as empty vectors.
    bool narrow_fails;
    // Differs from the narrow result when the last line has no line feed: for "x\ny" the narrow
    // read keeps "y" and the wide read drops it.
    std::vector<std::u16string> wide;
    bool wide_fails;
  } cases[] = {
      {"x\ny", {"x", "y"}, false, {u"x"}, false},
      {"x\ny\n", {"x", "y"}, false, {u"x", u"y"}, false},
      {"", {}, false, {}, false},
      {"\n\n", {"", ""}, false, {u"", u""}, false},
      // 9,998 bytes, the line feed and the terminator fill the buffer.
      {std::string(9998, 'a') + "\nb\n",
       {std::string(9998, 'a'), "b"},
       false,
       {std::u16string(9998, u'a'), u"b"},
       false},
      // One byte more does not fit: the whole read fails.
      {"a\n" + std::string(9999, 'a') + "\nb\n", {}, true, {}, true},
      {std::string(30000, 'z'), {}, true, {}, true},
      // A line that does not convert fails the wide read only.
      {"ok\n\xFF\n", {"ok", "\xFF"}, false, {}, true},
  };
  for (const Case& c : cases) {
    Spill(dir / "in", c.bytes);
    PF_File_Ptr in = Open("in", PFU_READ, PFU_BINARY);
    char** narrow = pro_string_list_read(in);
    EXPECT_EQ(pfu_fclose(&in), PF_OK);
    in = Open("in", PFU_READ, PFU_BINARY);
    char16_t** wide = pro_wstring_list_read(in);
    EXPECT_EQ(pfu_fclose(&in), PF_OK);
    // Only the first 12 bytes are shown, since some cases are thousands of bytes long; the size
    // tells those apart.
    const std::string where = c.bytes.substr(0, 12) + " (" + std::to_string(c.bytes.size()) + " bytes)";
    EXPECT_EQ(narrow == nullptr, c.narrow_fails) << where;
    EXPECT_EQ(wide == nullptr, c.wide_fails) << where;
    if (narrow != nullptr) {
      EXPECT_EQ(Values(narrow), c.narrow) << where;
    }
    if (wide != nullptr) {
      EXPECT_EQ(Values(wide), c.wide) << where;
    }
    xar_free_with_items(&narrow);
    xar_free_with_items(&wide);
  }
}

TEST_F(StringListIo, AFailedWriteGivesItsStatus) {
  Spill(dir / "ro", "");
  // The type is spelled out because it cannot be deduced from a braced list.
  char** list = Make<char>({"a", "b"});
  char16_t** wide = Make<char16_t>({u"a"});
  // A stream opened for reading makes both writes fail. Their status must be an error that is also
  // distinct from end of file.
  PF_File_Ptr in = Open("ro", PFU_READ);
  MessageCapture messages;
  const PF_Status narrow_status = pro_string_list_write(in, list);
  const PF_Status wide_status = pro_wstring_list_write(in, wide);
  EXPECT_NE(narrow_status, PF_OK);
  EXPECT_NE(narrow_status, PF_EOF);
  EXPECT_NE(wide_status, PF_OK);
  EXPECT_NE(wide_status, PF_EOF);
  EXPECT_EQ(pfu_fclose(&in), PF_OK);
  // A null list has nothing to write, so even a null stream gives PF_OK.
  EXPECT_EQ(pro_string_list_write(nullptr, nullptr), PF_OK);
  xar_free_with_items(&list);
  xar_free_with_items(&wide);
}

TEST_F(StringListIo, DumpToAFileAndToTheConsole) {
  char16_t** list = Make<char16_t>({u"one", u"\u00E9"});
  pfa* file = pfa_open_name(("c:" + (dir / "dump")).c_str(), "w", 0);
  ASSERT_NE(file, nullptr);
  pro_wstring_list_dump(list, file);
  // Disposing comes before Slurp so that the whole dump is in the file when it is read.
  EXPECT_EQ(pfa_dispose(&file), 0);
  EXPECT_EQ(Slurp(dir / "dump"),
            "\xEF\xBB\xBF"
            "0::one\n1::\xC3\xA9\n")
      << "a new text file: the byte-order mark first";
  // Starts after the dump to the file, so it holds only what the next three dumps send to the
  // console.
  MessageCapture capture;
  pro_wstring_list_dump(list, nullptr);
  pro_wstring_list_dump(nullptr, nullptr);
  file = pfa_open_name(("c:" + (dir / "bad")).c_str(), "w", 0);
  pro_wstring_list_dump(nullptr, file);
  EXPECT_EQ(pfa_dispose(&file), 0);
  // The two complaints come from the two null lists: the second is expected on the console
  // although that dump was given a file. Joining both outputs leaves open which of them carries
  // the text.
  EXPECT_EQ(capture.console.out + capture.console.err, "0::one\n1::\xC3\xA9\nBad xarray.\n\nBad xarray.\n\n");
  // Not even a byte-order mark is expected when the list is null.
  EXPECT_EQ(Slurp(dir / "bad"), "");
  xar_free_with_items(&list);
}

}  // namespace
