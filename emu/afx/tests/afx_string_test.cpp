// CString: double-byte awareness under code page 936 (a trail byte is never
// found, trimmed or case-mapped alone), clamped pieces, aliasing appends and
// the UTF-16 round trip through the ANSI code page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>

#include "emu/afx/afx_string.h"
#include "tests/support/scoped_env.h"

namespace {

// Sets the emulated ANSI code page for the life of the object.
class ScopedAcp : public ScopedEnv {
 public:
  explicit ScopedAcp(const char* code_page) : ScopedEnv("EMU_ACP", code_page) {}
};

// Takes the length from GetLength rather than from the terminator, so a stored length that
// disagrees with the text fails the comparison.
std::string str(const CString& s) { return std::string(s.GetString(), static_cast<size_t>(s.GetLength())); }

// One edit and its exact result. The code page is part of the case because the same bytes may be
// one character or two, depending on it.
struct EditCase {
  const char* code_page;
  const char* what;
  const char* input;
  std::function<void(CString&)> edit;
  const char* expected;
};

// "\xB5\xC4", "\xD5\x5C" and "\x81\x61" are single GBK characters; the last
// two end in '\' and 'a'.
TEST(CString, EditsKeepDoubleByteCharactersWhole) {
  // Some rows repeat the same bytes under two code pages. With 936, 0x61 after 0x81 is a trail
  // byte and stays, so only the z is raised; with 1252 it is a plain 'a' and becomes 0x41.
  // Likewise 0x5C after 0xD5 survives TrimRight under 936 and is cut under 1252. The literal in
  // the "trim a set" row is split because a hex escape would otherwise take in the letters b and a
  // that follow it.
  const EditCase cases[] = {
      {"936", "upper keeps the double-byte char", "bolt_\xB5\xC4m10", [](CString& s) { s.MakeUpper(); },
       "BOLT_\xB5\xC4M10"},
      {"936", "upper skips a trail letter", "\x81\x61z", [](CString& s) { s.MakeUpper(); }, "\x81\x61Z"},
      {"936", "lower skips a trail letter", "\x81\x41X", [](CString& s) { s.MakeLower(); }, "\x81\x41x"},
      {"936", "lone lead byte at the end", "ab\xD5", [](CString& s) { s.MakeUpper(); }, "AB\xD5"},
      {"1252", "single-byte page maps only ASCII", "\x81\x61z", [](CString& s) { s.MakeUpper(); }, "\x81\x41Z"},
      {"65001", "UTF-8 text", "a\xC3\xA9z", [](CString& s) { s.MakeUpper(); }, "A\xC3\xA9Z"},
      {"936", "trim white space", " \t\xD5\x5C\r\n", [](CString& s) { s.Trim(); }, "\xD5\x5C"},
      {"936", "trim left only", "  \xB5\xC4 ", [](CString& s) { s.TrimLeft(); }, "\xB5\xC4 "},
      {"936", "trim right only", "  \xB5\xC4 ", [](CString& s) { s.TrimRight(); }, "  \xB5\xC4"},
      {"936", "all white space", " \t ", [](CString& s) { s.Trim(); }, ""},
      {"936", "trail 0x5C is not a backslash", "\xD5\x5C", [](CString& s) { s.TrimRight('\\'); }, "\xD5\x5C"},
      {"936", "real backslashes go", "\xD5\x5C\\\\", [](CString& s) { s.TrimRight('\\'); }, "\xD5\x5C"},
      {"1252", "single-byte page cuts 0x5C", "\xD5\x5C", [](CString& s) { s.TrimRight('\\'); }, "\xD5"},
      {"936", "trim a set",
       "a\x81\x61"
       "ba",
       [](CString& s) { s.Trim("ab"); }, "\x81\x61"},
      {"936", "a lead byte in the set", "\xD5\x5Cx", [](CString& s) { s.Trim("\xD5x"); }, "\xD5\x5C"},
      {"936", "replace skips trail bytes", "c:\\\xD5\x5C\\x", [](CString& s) { s.Replace("\\", "/"); },
       "c:/\xD5\x5C/x"},
      {"936", "replace grows the text", "a.b.c", [](CString& s) { s.Replace(".", "::"); }, "a::b::c"},
      {"936", "insert clamps the index", "ab",
       [](CString& s) {
         // Index 99 is brought down to the length, giving "abc"; then -4 is brought up to 0,
         // giving "_abc".
         s.Insert(99, "c");
         s.Insert(-4, "_");
       },
       "_abc"},
      {"936", "delete clamps the count", "abcdef",
       [](CString& s) {
         // From index 4 only "ef" is left to delete, which leaves "abcd"; index -1 then counts as
         // 0 and takes the 'a'.
         s.Delete(4, 99);
         s.Delete(-1, 1);
       },
       "bcd"},
  };
  for (const EditCase& c : cases) {
    // Set before the string is built and kept until after the comparison, so that the whole case
    // runs under its own code page.
    ScopedAcp acp(c.code_page);
    CString s(c.input);
    c.edit(s);
    EXPECT_EQ(str(s), c.expected) << c.what << " (code page " << c.code_page << ")";
  }
}

// A search returning an int32_t, so that Find, ReverseFind and CompareNoCase share one table.
// Positions count bytes, not characters, and -1 means not found.
struct FindCase {
  const char* code_page;
  const char* text;
  std::function<int32_t(const CString&)> find;
  int32_t expected;
};

TEST(CString, SearchesMatchOnlyAtCharacterBoundaries) {
  // In the bytes D5 5C 5C 78 the first 5C is a trail byte, so the backslash is found at 2, not 1.
  // Find('a', 1) starts in the middle of the character 81 61 and must still pass over its trail
  // byte to reach the 'a' at 2. A start beyond the end finds nothing, a negative one searches from
  // 0, and an empty pattern matches at 0.
  const FindCase cases[] = {
      {"936", "\xD5\x5C", [](const CString& s) { return s.Find('\\'); }, -1},
      {"936", "\xD5\x5C", [](const CString& s) { return s.ReverseFind('\\'); }, -1},
      {"936", "\xD5\x5C", [](const CString& s) { return s.Find("\\"); }, -1},
      {"936", "a\\\xD5\x5C", [](const CString& s) { return s.ReverseFind('\\'); }, 1},
      {"936", "\xD5\x5C\\x", [](const CString& s) { return s.Find('\\'); }, 2},
      {"936", "\xD5\x5Cx\\", [](const CString& s) { return s.Find("x\\"); }, 2},
      {"936",
       "\x81\x61"
       "a",
       [](const CString& s) { return s.Find('a', 1); }, 2},
      {"1252", "\xD5\x5C", [](const CString& s) { return s.Find('\\'); }, 1},
      {"936", "abc", [](const CString& s) { return s.Find('c', 99); }, -1},
      {"936", "abc", [](const CString& s) { return s.Find("a", -5); }, 0},
      {"936", "abc", [](const CString& s) { return s.Find("abcd"); }, -1},
      {"936", "abc", [](const CString& s) { return s.Find(""); }, 0},
      {"936", "ABC", [](const CString& s) { return s.CompareNoCase("abc"); }, 0},
      {"936", "\x81\x61", [](const CString& s) { return s.CompareNoCase("\x81\x41") != 0; }, 1},
  };
  for (const FindCase& c : cases) {
    ScopedAcp acp(c.code_page);
    EXPECT_EQ(c.find(CString(c.text)), c.expected) << "\"" << c.text << "\" under " << c.code_page;
  }
}

TEST(CString, PiecesClampTheirArguments) {
  const CString s("abcdef");
  EXPECT_EQ(str(s.Left(-1)), "");
  EXPECT_EQ(str(s.Left(3)), "abc");
  EXPECT_EQ(str(s.Left(99)), "abcdef");
  EXPECT_EQ(str(s.Right(2)), "ef");
  EXPECT_EQ(str(s.Right(-3)), "");
  EXPECT_EQ(str(s.Right(99)), "abcdef");
  EXPECT_EQ(str(s.Mid(-5)), "abcdef");
  EXPECT_EQ(str(s.Mid(4)), "ef");
  EXPECT_EQ(str(s.Mid(99)), "");
  EXPECT_EQ(str(s.Mid(2, 2)), "cd");
  // A negative count gives an empty piece, while a negative start, as in Mid(-5) above, counts as
  // 0.
  EXPECT_EQ(str(s.Mid(1, -1)), "");
  // Start plus count would overflow 32 bits here, so the count has to be limited to the 5
  // characters that remain.
  EXPECT_EQ(str(s.Mid(1, INT32_MAX)), "bcdef");
  EXPECT_EQ(str(s.Mid(INT32_MAX, INT32_MAX)), "");
  // Both sides of the valid range 0 to 5 give a null character; 6 is the length itself.
  EXPECT_EQ(s.GetAt(-1), '\0');
  EXPECT_EQ(s.GetAt(6), '\0');
  EXPECT_EQ(s[5], 'f');
  EXPECT_EQ(str(CString("abc", 10)), "abc");  // stops at the terminator
  EXPECT_EQ(str(CString(nullptr, 4)), "");
}

TEST(CString, BuildingTextIncludingFromItsOwnBytes) {
  CString s("ab");
  // The source is the string's own buffer, so an append that has to reallocate must not lose those
  // bytes before they are copied.
  s += s;
  EXPECT_EQ(str(s), "abab");
  // Each pass appends all but the first character, taking length n to 2n - 1.
  for (int i = 0; i < 5; ++i) s += s.GetString() + 1;  // grows while reading itself
  EXPECT_EQ(s.GetLength(), 97);                        // 4, 7, 13, 25, 49, 97
  // The first pass gives "ababbab" and the second appends "babbab", so the eighth character is a
  // 'b'.
  EXPECT_EQ(str(s.Left(8)), "ababbabb");
  // Assigns the string its own tail: 97 - 86 leaves 11 characters.
  s = s.GetString() + 86;
  EXPECT_EQ(s.GetLength(), 11);
  // The inserted text is the last 2 of the 11 characters, in the very bytes that the insertion
  // shifts.
  s.Insert(0, s.GetString() + 9);
  EXPECT_EQ(s.GetLength(), 13);

  CString t;
  EXPECT_STREQ(static_cast<const char*>(t), "");
  t.Format("%s-%04d-%c", "x", 42, 'z');
  EXPECT_EQ(str(t), "x-0042-z");
  // Both arguments point into the string being written, so the result must be complete before the
  // old text is replaced: twice 8 characters.
  t.Format("%s%s", t.GetString(), t.GetString());
  EXPECT_EQ(str(t), "x-0042-zx-0042-z");
  EXPECT_TRUE("x-0042-zx-0042-z" == t);
  EXPECT_TRUE(t != "x");
  EXPECT_EQ(str("<" + CString(u"ab") + '>' + CString('!', 2)), "<ab>!!");

  // Room for 100 characters and a terminator, hence the 101 below. ReleaseBuffer must follow the
  // direct write, since it sets the length again from the terminator.
  char* buffer = t.GetBuffer(100);
  snprintf(buffer, 101, "%s", "fresh");
  t.ReleaseBuffer();
  EXPECT_EQ(str(t), "fresh");
  // Asking for less than the current length keeps the text; the null written at index 2 then
  // shortens "fresh" to "fr".
  t.GetBuffer(3)[2] = '\0';
  t.ReleaseBuffer();
  EXPECT_EQ(str(t), "fr");
}

TEST(CString, WideRoundTripThroughTheAnsiCodePage) {
  ScopedAcp acp("936");
  // Each of the two Chinese characters takes 2 bytes and " M10" takes 4, so the length is 8, while
  // the wide form has 6 units.
  const CString s(u"\x87BA\x6813 M10");  // two GBK characters and ASCII
  EXPECT_EQ(s.GetLength(), 8);
  char16_t wide[16];
  ASSERT_EQ(s.ToWide(wide, 16), 6);
  EXPECT_EQ(std::u16string(wide), u"\x87BA\x6813 M10");
  // Six units would fit without the terminator, but 7 are needed; the failure also leaves the
  // buffer as an empty string.
  EXPECT_EQ(s.ToWide(wide, 6), -1);  // no room for the terminator
  EXPECT_EQ(wide[0], u'\0');
  EXPECT_EQ(str(CString(u"a\x0E01"
                        "b")),
            "a?b");  // Thai is not in GBK
  // The cast selects the wide constructor, which treats null as empty text.
  EXPECT_EQ(str(CString(static_cast<const char16_t*>(nullptr))), "");
  CString assigned;
  // Assignment converts through the code page just as construction does.
  assigned = u"\x7684";
  EXPECT_EQ(str(assigned), "\xB5\xC4");
}

}  // namespace
