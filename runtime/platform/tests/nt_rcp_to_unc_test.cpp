// Remote-copy paths translated into UNC paths.
#include <string>

#include <gtest/gtest.h>

#include "runtime/platform/nt_console.h"
#include "tests/support/console_capture.h"

namespace {

// Checks how nt_rcp_to_unc turns host:drive:path into \\host\drive$\path. A table drives one
// parameterised test that compares the returned text, the returned pointer and the console
// message, and a separate test probes the lengths. The pointer matters because an untranslated
// input comes back either as a copy or as the argument itself.
enum class Result { kTranslated, kCopy, kInputItself };

struct RcpCase {
  const char* input;
  Result result;
  const char* text;     // the result's text
  const char* message;  // what the console shows
};

class RcpTest : public ::testing::TestWithParam<RcpCase> {};

TEST_P(RcpTest, Translates) {
  const RcpCase& c = GetParam();
  ConsoleCapture console;
  const char* out = nt_rcp_to_unc(c.input);
  EXPECT_STREQ(out, c.text);
  // kTranslated and kCopy are checked alike here; only c.text tells a translation from an
  // unchanged copy.
  if (c.result == Result::kInputItself)
    EXPECT_EQ(out, c.input);
  else
    EXPECT_NE(out, c.input);
  EXPECT_EQ(console.out, c.message);
}

// Two colons without a single letter between them, as in host:cd:x or host:1:x, give a silent
// copy. An empty path, as in h:Z:, still gets its final backslash.
INSTANTIATE_TEST_SUITE_P(
    Paths, RcpTest,
    ::testing::Values(
        RcpCase{"host:c:dir\\file", Result::kTranslated, "\\\\host\\c$\\dir\\file", ""},
        RcpCase{"host:c:\\dir", Result::kTranslated, "\\\\host\\c$\\dir", ""},
        RcpCase{"h:Z:", Result::kTranslated, "\\\\h\\Z$\\", ""}, RcpCase{"C:\\dir", Result::kCopy, "C:\\dir", ""},
        RcpCase{"host:cd:x", Result::kCopy, "host:cd:x", ""}, RcpCase{"host:1:x", Result::kCopy, "host:1:x", ""},
        RcpCase{"dir\\file", Result::kInputItself, "dir\\file",
                "No host specifiers in rcp cmd - \"dir\\file\", no translation.\n"},
        RcpCase{"host:dir", Result::kInputItself, "host:dir",
                "No drive specifier in rcp cmd - \"host:dir\", no translation.\n"}));

TEST(RcpLimits, TranslationsStayInsideTheBuffer) {
  ConsoleCapture console;
  // "\\h\c$\" is 7 characters: a path of 1016 fills the buffer exactly.
  const std::string fits = "h:c:" + std::string(1016, 'p');
  EXPECT_EQ(std::string(nt_rcp_to_unc(fits.c_str())), "\\\\h\\c$\\" + std::string(1016, 'p'));

  // One more character would overflow: the input comes back untranslated.
  const std::string too_long = "h:c:" + std::string(1017, 'p');
  EXPECT_EQ(nt_rcp_to_unc(too_long.c_str()), too_long.c_str());
  // Copies have a length limit too: 2003 characters return the input itself, and without a
  // message, unlike the table's kInputItself rows.
  const std::string long_copy = "C:\\" + std::string(2000, 'p');
  EXPECT_EQ(nt_rcp_to_unc(long_copy.c_str()), long_copy.c_str());
  EXPECT_EQ(console.out, "");
}

}  // namespace
