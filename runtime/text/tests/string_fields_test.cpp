// Fields, searching and the multibyte function set of the counted string.
// Texts are UTF-8 ("Unicode" mode, the default running mode).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/text/btk_string.h"

namespace {

std::vector<std::string> FieldsOf(const btkString& s, const char* sep, int32_t flags) {
  std::vector<std::string> out;
  btkString field;
  int32_t count = s.CountFields(sep, flags);
  for (int32_t n = 0; n < count; ++n) {
    s.GetField(field, n, sep, flags);
    out.push_back(field.Text() != nullptr ? field.Text() : "<null>");
  }
  // One past the last field does not exist.
  EXPECT_EQ(s.LocateField(count, sep, flags), nullptr) << s.Text() << " flags " << flags;
  return out;
}

struct FieldCase {
  const char* text;
  const char* sep;
  int32_t flags;
  std::vector<std::string> fields;
};

TEST(StringFieldsTest, CountsAndFields) {
  using V = std::vector<std::string>;
  const FieldCase cases[] = {
      {"a,,b", ",", 0, V{"a", "b"}},
      {"a,,b", ",", 4, V{"a", "", "b"}},
      {",a", ",", 0, V{"a"}},
      {",a", ",", 1, V{"", "a"}},
      {"a,", ",", 0, V{"a"}},
      {"a,", ",", 2, V{"a", ""}},
      {",,a", ",", 4, V{"", "a"}},
      {",,a", ",", 5, V{"", "", "a"}},
      {",,", ",", 0, V{}},
      {",,", ",", 2, V{""}},
      {",,", ",", 7, V{"", "", ""}},
      {" a  b ", " ", 0, V{"a", "b"}},
      {" a  b ", " ", 7, V{"", "a", "", "b", ""}},
      {"a;b,c", ",;", 0, V{"a", "b", "c"}},
      {"x\xC2\xB7y\xC2\xB7\xC2\xB7z", "\xC2\xB7", 4, V{"x", "y", "", "z"}},  // a two-byte separator
      {"a--b----c", "--", 8, V{"a", "b", "c"}},
      {"a--b----c", "--", 12, V{"a", "b", "", "c"}},
      {"--a", "--", 8, V{"a"}},
      {"--a", "--", 9, V{"", "a"}},
      {"a--", "--", 8, V{"a"}},
      {"a--", "--", 10, V{"a", ""}},
      {"abc", ",", 0, V{"abc"}},
      {"a,b", "", 0, V{"a,b"}},  // no separator: the whole text
      {"a,b", "", 8, V{"a,b"}},
      {"", ",", 7, V{}},
  };
  for (const FieldCase& c : cases) {
    btkString s;
    s.SetText(c.text);
    EXPECT_EQ(s.CountFields(c.sep, c.flags), static_cast<int32_t>(c.fields.size()))
        << '"' << c.text << "\" flags " << c.flags;
    EXPECT_EQ(FieldsOf(s, c.sep, c.flags), c.fields) << '"' << c.text << "\" flags " << c.flags;
  }
}

TEST(StringFieldsTest, FieldRanges) {
  btkString s, out;
  s.SetText("a,b,,c,");
  s.GetFields(out, 1, 2, ",", 0);
  EXPECT_STREQ(out.Text(), "b,,c");
  s.GetFields(out, 1, 2, ",", 4);  // fields a, b, "", c, each separator counts
  EXPECT_STREQ(out.Text(), "b,");
  s.GetFields(out, 0, -1, ",", 0);  // up to the last field
  EXPECT_STREQ(out.Text(), "a,b,,c");
  s.GetFields(out, 0, 99, ",", 2);  // the trailing empty field closes the range
  EXPECT_STREQ(out.Text(), "a,b,,c,");
  s.GetFields(out, 2, 1, ",", 0);
  EXPECT_STREQ(out.Text(), "c");
  s.GetFields(out, 1, 0, ",", 0);
  EXPECT_EQ(out.Text(), btk_empty_string()->Text());
  s.GetFields(out, 9, 1, ",", 0);
  EXPECT_EQ(out.Text(), btk_empty_string()->Text());

  btkString t;
  t.SetText("k--v--w");
  t.GetFields(out, 1, 2, "--", 8);
  EXPECT_STREQ(out.Text(), "v--w");
  // A field taken into the string it comes from.
  t.GetField(t, 2, "--", 8);
  EXPECT_STREQ(t.Text(), "w");
}

TEST(StringFieldsTest, FindCountsCharacters) {
  btkString s;
  s.SetText("\xE6\x97\xA5\xE6\x9C\xAC-abc");  // two CJK characters
  EXPECT_EQ(s.Find("abc"), 3);
  EXPECT_EQ(s.Find("-"), 2);
  EXPECT_EQ(s.Find("xyz"), -1);
  EXPECT_EQ(s.Find(""), 0);
  btkString empty;
  EXPECT_EQ(empty.Find("a"), -1);
}

TEST(StringFieldsTest, FunctionSet) {
  btkMBSFunc* f = btkMBStrFunc::Get();
  ASSERT_EQ(f, btkMBStrFunc::mbsMode);
  EXPECT_EQ(f->CharLen("\xE2\x82\xAC!"), 3);
  EXPECT_EQ(f->CharLen(""), 1);
  EXPECT_LT(f->CharCompare("a", "b"), 0);
  EXPECT_GT(f->CharCompare("\xC3\xA9", "a"), 0);             // one byte long: unsigned bytes
  EXPECT_EQ(f->CharCompare("\xC3\xA9x", "\xC3\xA9y"), 0);    // only the first characters
  EXPECT_EQ(f->CharCount("a\xC3\xA9\xF0\x9F\x98\x80"), 4u);  // UTF-16 units
  EXPECT_EQ(f->ByteCountOfChars("a\xC3\xA9z", 2), 3u);
  EXPECT_EQ(f->CharCountOfBytes("\xC3\xA9\xC3\xA9\xC3\xA9", 5), 2u);
  char text[] = "abc";
  f->Upper(text);
  EXPECT_STREQ(text, "ABC");
  EXPECT_EQ(f->Span(",,x", ","), 2u);
  EXPECT_EQ(f->CSpan("ab,", ","), 2u);
  const char* empty = "";
  EXPECT_EQ(f->Find(empty, ""), empty);
  EXPECT_EQ(f->IsMultibyte(), 1);
}

}  // namespace
