// The script's line form: every step parses and reads back the same way in
// the log; a bad line is refused with its number and queues nothing.
#include "emu/afx/afx_step_lines.h"
#include "emu/afx/tests/afx_test_support.h"

namespace afxtest {
namespace {

// A dialog that no button ends: only the script's forced end does.
class StubbornDlg : public CDialog {
 public:
  StubbornDlg() : CDialog(kDlgLists) {}

 protected:
  void Ignore() {}
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StubbornDlg, CDialog)
ON_BN_CLICKED(IDOK, Ignore)
ON_BN_CLICKED(IDCANCEL, Ignore)
END_MESSAGE_MAP()

using AfxScriptText = AfxTest;

TEST_F(AfxScriptText, EveryStepParsesAndReadsBackInTheLog) {
  const char* const kLines[] = {
      "click-row 3003 2",
      "click-empty 3003",
      "dblclick-row 3004 0",
      "key 3003 down",
      "key 3003 up",
      "key 3003 13",
      "click-heading 3003 1",
      "press 1",
      "check 3008",
      "enter",
      "escape",
      "close",
      "type 3006 12.5 mm",
      "type 3006 ",
      "move 40 30",
      "hover 3005",
      "leave 3005",
      "click 3005",
      "answer 1",
      "shell-result 42",
  };
  std::string text = "# a comment\n\n";
  for (const char* line : kLines) text += std::string("  ") + line + "\r\n";
  emuafx::Script script;
  std::string error;
  ASSERT_TRUE(emuafx::ParseScript(text, &script, &error)) << error;
  ASSERT_EQ(script.steps().size(), std::size(kLines));
  // The log writes each step back in its line form.
  emuafx::QueueScript(script);
  EXPECT_EQ(StubbornDlg().DoModal(), IDCANCEL);
  std::vector<std::string> expected;
  for (const char* line : kLines) expected.push_back(std::string("script.step ") + line);
  EXPECT_EQ(emuafx::LogMatching("script.step "), expected);
  EXPECT_EQ(emuafx::LogCount("script.forced 201"), 1u);
  emuafx::Reset();
}

TEST_F(AfxScriptText, ABadLineIsRefusedWithItsNumber) {
  const struct {
    const char* text;
    const char* error;
  } kCases[] = {
      {"press 1\njump 2", "line 2: unknown step \"jump\""},
      {"click-row 3003", "line 1: click-row needs 2 number(s)"},
      {"click-row 3003 x", "line 1: \"x\" is not a number"},
      {"key 3003 sideways", "line 1: key needs a list and up, down, home, end or a key code"},
      {"enter now", "line 1: unexpected text after enter"},
      {"press 99999999999", "line 1: \"99999999999\" is not a number"},
  };
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_FALSE(emuafx::QueueScriptText(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(emuafx::QueuedScripts(), 0u);
}

// The line form under both formats: which lines hold steps depends on the
// blanks a format names, and the reading stops at the first refused line.
TEST(StepLines, BlanksCommentsAndNumbers) {
  const char* const kTabs = " \t";
  const char* const kAllWhite = " \t\n\v\f\r";
  const struct {
    const char* text;
    const char* blanks;
    const char* read;  // number:words of each step line, or the error
  } kCases[] = {
      {"a 1\r\n\n  # note\n\tb  2 \r\n", kTabs, "1:a,1 4:b,2"},
      {"\f# note\n\va", kTabs, "1:#,note 2:a"},
      {"\f# note\n\va", kAllWhite, "2:a"},
      {"a\n#\nbad x\nc", kTabs, "line 3: refused bad x"},
  };
  for (const auto& c : kCases) {
    std::string read, error = "unset";
    const bool ok = emuafx::ReadStepLines(
        c.text, c.blanks,
        [&read](const emuafx::StepLine& line, std::string* why) {
          if (line.words[0] == "bad") {
            *why = "refused " + line.text;
            return false;
          }
          read += (read.empty() ? "" : " ") + std::to_string(line.number) + ":";
          for (size_t i = 0; i < line.words.size(); ++i) read += (i > 0 ? "," : "") + line.words[i];
          return true;
        },
        &error);
    EXPECT_EQ(ok ? read : error, c.read) << c.text;
    EXPECT_EQ(error == "unset", ok) << c.text;
  }
}

}  // namespace
}  // namespace afxtest
