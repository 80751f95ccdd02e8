// The text steps of command execution: splitting into words, "%NAME%"
// expansion, the "$NAME" rewrite and the quoting of a program path.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/exec/pro_exec.h"
#include "runtime/platform/tests/exec_fixture.h"

namespace {

// Checks, mostly from tables of input and exact result, the text transformations a command goes
// through. Two of the tests put marker bytes behind the area they hand over and look at them
// afterwards, so a write past the end shows even when the text is right. Expansion cases set their
// own environment variables first, because the result depends on which names are set. Quoting a
// program path depends on what is on disk, so its fixture builds real files and folders.
TEST(ExecText, SplitCommandArgs) {
  struct Case {
    const char* text;
    int32_t buffer_size, list_size, result;
    std::vector<std::string> words;
  };
  // The result is 0 for a complete split and -1 when something did not fit; words that did fit are
  // still listed. With 5 bytes, "ab cd" spends 3 on "ab" and its terminator, and "cd" needs 3
  // where 2 are left, so only "ab" is listed.
  const Case cases[] = {
      {"", 64, 4, 0, {}},
      {"   ", 64, 4, 0, {}},
      {"a  bb ccc ", 64, 4, 0, {"a", "bb", "ccc"}},
      {"a b c d", 64, 4, -1, {"a", "b", "c"}},  // a fourth word needs a fifth entry
      {"abc", 4, 2, 0, {"abc"}},                // exactly full
      {"abcd", 4, 2, -1, {}},                   // no room for the terminator
      {"ab cd", 5, 4, -1, {"ab"}},
      {"x", 2, 1, -1, {}},  // the list holds only its null
  };
  for (const Case& c : cases) {
    std::vector<char> buffer(c.buffer_size + 8, '#');
    // The address of the vector object is neither null nor a place among its characters, so an
    // entry the split left unwritten cannot pass for the ending null or for a word.
    std::vector<char*> list(c.list_size + 2, reinterpret_cast<char*>(&buffer));
    EXPECT_EQ(pro_split_command_args(c.text, buffer.data(), c.buffer_size, list.data(), c.list_size), c.result)
        << c.text;
    size_t n = 0;
    while (n < static_cast<size_t>(c.list_size) && list[n] != nullptr) ++n;
    ASSERT_LT(n, static_cast<size_t>(c.list_size)) << c.text << ": the list is not ended";
    std::vector<std::string> words(list.begin(), list.begin() + n);
    EXPECT_EQ(words, c.words) << c.text;
    // Nothing written past either area.
    for (int32_t i = c.buffer_size; i < c.buffer_size + 8; ++i) EXPECT_EQ(buffer[i], '#') << c.text;
    EXPECT_EQ(list[c.list_size], reinterpret_cast<char*>(&buffer)) << c.text;
  }
}

TEST(ExecText, ExpandPercentVars) {
  ScopedEnv a("EXEC_A", "alpha"), empty("EXEC_EMPTY", ""), unset("EXEC_UNSET", nullptr);
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"x%EXEC_A%y", "xalphay"},
      {"%EXEC_A%%EXEC_A%", "alphaalpha"},
      {"[%EXEC_EMPTY%]", "[]"},
      {"%EXEC_UNSET%", "%EXEC_UNSET%"},
      {"%%", "%%"},
      {"100%", "100%"},
      {"a%EXEC_A", "a%EXEC_A"},  // no closing '%': the rest as it stands
      {"%EXEC_A% 50%", "alpha 50%"},
  };
  for (const Case& c : cases) {
    char out[PRO_EXEC_COMMAND_SIZE];
    pro_expand_percent_vars(c.text, out);
    EXPECT_STREQ(out, c.expected) << c.text;
  }
}

TEST(ExecText, ExpandPercentVarsStaysInItsArea) {
  const std::string big(1500, 'v'), huge(300, 'n');
  ScopedEnv value("EXEC_BIG", big.c_str()), name(huge.c_str(), "short");
  std::vector<char> out(PRO_EXEC_COMMAND_SIZE + 16, '#');
  // A value over 272 bytes is not put in; a name over 272 bytes is kept.
  pro_expand_percent_vars(("%EXEC_BIG%|%" + huge + "%").c_str(), out.data());
  EXPECT_EQ(std::string(out.data()), "%EXEC_BIG%|%" + huge + "%");
  // Expanded, this is 2000 + 5 + 100 = 2105 characters. It has to outgrow the area for the cut to
  // show, so a PRO_EXEC_COMMAND_SIZE above 2106 would need a longer text here.
  const std::string many = std::string(2000, 'a') + "%EXEC_A%" + std::string(100, 'b');
  ScopedEnv a("EXEC_A", "alpha");
  pro_expand_percent_vars(many.c_str(), out.data());
  EXPECT_EQ(strlen(out.data()), static_cast<size_t>(PRO_EXEC_COMMAND_SIZE - 1));
  for (size_t i = PRO_EXEC_COMMAND_SIZE; i < out.size(); ++i) EXPECT_EQ(out[i], '#');
}

TEST(ExecText, DollarReferences) {
  ScopedEnv home("EXEC_HOME", "/h"), unset("EXEC_UNSET", nullptr);
  struct Case {
    const char16_t* text;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"echo $EXEC_HOME/x", u"echo %EXEC_HOME%/x"},
      {u"$EXEC_UNSET and $EXEC_HOME", u"$EXEC_UNSET and %EXEC_HOME%"},
      {u"cost $ 5", u"cost $ 5"},
      {u"end$", u"end$"},
      {u"$$EXEC_HOME", u"$%EXEC_HOME%"},
      {u"$EXEC_HOME.txt", u"%EXEC_HOME%.txt"},
  };
  for (const Case& c : cases) {
    char16_t out[PRO_EXEC_WIDE_SIZE];
    ASSERT_TRUE(pro_exec_dollar_to_percent(c.text, out, PRO_EXEC_WIDE_SIZE));
    EXPECT_EQ(std::u16string(out), std::u16string(c.expected));
  }
  // Two more units per reference: a text that would outgrow the area is
  // refused, not cut.
  std::u16string text(PRO_EXEC_WIDE_SIZE - 12, u'x');
  // The text is now PRO_EXEC_WIDE_SIZE - 1 units, which would just fit unchanged with its
  // terminator. The rewrite turns the 10 units of the reference into 11, leaving no room for the
  // terminator. Without the first two units the result is PRO_EXEC_WIDE_SIZE - 2 units and fits.
  text += u" $EXEC_HOME";
  char16_t out[PRO_EXEC_WIDE_SIZE];
  EXPECT_TRUE(pro_exec_dollar_to_percent(text.substr(2).c_str(), out, PRO_EXEC_WIDE_SIZE));
  EXPECT_FALSE(pro_exec_dollar_to_percent(text.c_str(), out, PRO_EXEC_WIDE_SIZE));
}

class QuoteProgramPath : public ExecFixture {};

TEST_F(QuoteProgramPath, QuotesTheProgramWhosePathHoldsBlanks) {
  dir.mkdir("dir with blank");
  // Cut at the blank before "blank/prog", the command names this existing folder, so finding
  // something at a prefix is not enough to end the program path there.
  dir.mkdir("dir with");  // a folder is no program
  const std::string prog = program("dir with blank/prog", "exit 0\n");
  dir.touch("dir with blank/data file", 0644);  // not runnable
  const std::string whole = program("a b", "exit 0\n");
  struct Case {
    std::string command, expected;
  };
  const Case cases[] = {
      {prog + " -x y", "\"" + prog + "\" -x y"},
      {prog, "\"" + prog + "\""},
      {whole, "\"" + whole + "\""},
      {"\"" + prog + "\" -x", "\"" + prog + "\" -x"},  // a quote anywhere: left alone
      {prog + " \"q\"", prog + " \"q\""},
      {dir / "dir with blank/data file -x", dir / "dir with blank/data file -x"},
      {dir / "missing prog -x", dir / "missing prog -x"},
      {"noblank", "noblank"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The result is a block of its own even when nothing was quoted or the command is empty, and
    // the caller releases it with memmgr_freemem.
    char* out = pro_quote_program_path(c.command.c_str());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(out), c.expected) << c.command;
    memmgr_freemem(out);
  }
}

TEST(ExecText, QuoteIfBlank) {
  char out[32];
  EXPECT_EQ(pro_quote_if_blank("a b", out), 0);
  EXPECT_STREQ(out, "\"a b\"");
  // A text that already holds a quote is copied as it stands, blank or not.
  EXPECT_EQ(pro_quote_if_blank("a\"b c", out), 0);
  EXPECT_STREQ(out, "a\"b c");
  EXPECT_EQ(pro_quote_if_blank("ab", out), 0);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(pro_quote_if_blank("ab", nullptr), 2);
}

}  // namespace
