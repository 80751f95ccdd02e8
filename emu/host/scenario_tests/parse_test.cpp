// The scenario file's line form: every step reads into its kind and
// arguments; a bad line is refused with its number.
#include <gtest/gtest.h>

#include "emu/host/scenario_steps.h"

namespace scenariotest {
namespace {

using zozhost::ScenarioStep;
using Kind = ScenarioStep::Kind;

// Hands scenario text straight to ParseScenario and compares what comes back with fixed
// expectations, without running zozhost. The accepted texts are checked step by step, down to the
// line number each step came from. The refused texts are checked by their whole error message, so
// a change of wording in the parser has to be repeated here. Each call gets its own step vector
// and error string, so the cases do not depend on each other.
TEST(ScenarioParse, EveryStepReadsIntoItsKindAndArguments) {
  std::vector<ScenarioStep> steps;
  std::string error;
  ASSERT_TRUE(zozhost::ParseScenario(
      "# a comment\r\n\r\n  open GBLib/top asm.asm  \r\npick ljyjgj OK\nmodel 2\nsize BOLT_M10X40\nsize none\n"
      "category TAPER.ROLLER\ndblclick size 1\nkey down size\nlength  12.5 mm \nlength\ninsert\ncancel\nok\n"
      "enter\nescape\nanswer 2\nconstraint error\nunderconstrained 0\n",
      &steps, &error))
      << error;
  // Fields a step does not use keep their defaults: empty texts, row -1, number 0. A row given by
  // number fills only the index ("model 2"), one given by name only the name, and "size none"
  // leaves -1 and "". The value of answer goes into number, not into row.
  const struct {
    Kind kind;
    int32_t line;
    const char* text;
    const char* button;
    int32_t row;
    const char* name;
    int32_t number;
  } kExpected[] = {
      {Kind::kOpen, 3, "GBLib/top asm.asm", "", -1, "", 0},
      {Kind::kPick, 4, "ljyjgj", "OK", -1, "", 0},
      {Kind::kModel, 5, "", "", 2, "", 0},
      {Kind::kSize, 6, "", "", -1, "BOLT_M10X40", 0},
      {Kind::kSize, 7, "", "", -1, "", 0},
      {Kind::kCategory, 8, "", "", -1, "TAPER.ROLLER", 0},
      {Kind::kDblClickSize, 9, "", "", 1, "", 0},
      {Kind::kKey, 10, "size", "down", -1, "", 0},
      {Kind::kLength, 11, "12.5 mm", "", -1, "", 0},
      {Kind::kLength, 12, "", "", -1, "", 0},
      {Kind::kInsert, 13, "", "", -1, "", 0},
      {Kind::kCancel, 14, "", "", -1, "", 0},
      {Kind::kOk, 15, "", "", -1, "", 0},
      {Kind::kEnter, 16, "", "", -1, "", 0},
      {Kind::kEscape, 17, "", "", -1, "", 0},
      {Kind::kAnswer, 18, "", "", -1, "", 2},
      {Kind::kConstraint, 19, "error", "", -1, "", 0},
      {Kind::kUnderconstrained, 20, "", "", -1, "", 0},
  };
  // Must stop the test on a mismatch: the loop runs over steps.size() and would read past
  // kExpected if there were more steps than rows.
  ASSERT_EQ(steps.size(), std::size(kExpected));
  for (size_t i = 0; i < steps.size(); ++i) {
    const auto& e = kExpected[i];
    EXPECT_EQ(steps[i].kind, e.kind) << i;
    EXPECT_EQ(steps[i].line, e.line) << i;
    EXPECT_EQ(steps[i].text, e.text) << i;
    EXPECT_EQ(steps[i].button, e.button) << i;
    EXPECT_EQ(steps[i].row.index, e.row) << i;
    EXPECT_EQ(steps[i].row.name, e.name) << i;
    EXPECT_EQ(steps[i].number, e.number) << i;
  }
}

// Every kind of white space separates words and makes a line blank: a line
// of vertical tabs or form feeds once reached the step reader with no word.
TEST(ScenarioParse, WhiteSpaceOfEveryKindIsBlank) {
  std::vector<ScenarioStep> steps;
  std::string error;
  ASSERT_TRUE(zozhost::ParseScenario(
      "\v\n\f\n \t\v\f\r\n\v# a comment\n\fopen\vtop.asm\f\r\nlength\v5 mm\f\n\finsert\v\n", &steps, &error))
      << error;
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].kind, Kind::kOpen);
  EXPECT_EQ(steps[0].line, 5);
  EXPECT_EQ(steps[0].text, "top.asm");
  EXPECT_EQ(steps[1].text, "5 mm");
  EXPECT_EQ(steps[2].kind, Kind::kInsert);
  EXPECT_EQ(steps[2].line, 7);
}

TEST(ScenarioParse, ABadLineIsRefusedWithItsNumber) {
  // The text is a std::string because two cases go on after a NUL byte. Their explicit lengths, 26
  // and 14, count that NUL and everything behind it; without them the text would end at the NUL.
  const struct {
    std::string text;
    const char* error;
  } kCases[] = {
      {"open top.asm\njump 2", "line 2: unknown step \"jump\""},
      {"open", "line 1: expected \"open FILE\""},
      {"pick assembly", "line 1: expected \"pick MENU BUTTON\""},
      {"model", "line 1: model takes N, NAME or none"},
      // a number is a row number, in range or not, never a row's name
      {"size -1", "line 1: size takes N, NAME or none (N from 0 to 2147483647)"},
      {"model 99999999999999999999", "line 1: model takes N, NAME or none (N from 0 to 2147483647)"},
      {"category +2147483648", "line 1: category takes N or NAME (N from 0 to 2147483647)"},
      {"dblclick size 2147483648", "line 1: expected \"dblclick size N|NAME\""},
      // a NUL would cut the line where it is handed on: refused wherever it is
      {std::string("open top.asm\nlength 5\0 mm\n", 26), "line 2: NUL byte"},
      {std::string("# a \0 comment\n", 14), "line 1: NUL byte"},
      {"category none", "line 1: category takes N or NAME"},
      {"dblclick model 1", "line 1: expected \"dblclick size N|NAME\""},
      {"key left size", "line 1: expected \"key up|down category|model|size\""},
      {"insert now", "line 1: expected \"insert\""},
      {"answer yes", "line 1: expected \"answer N\""},
      {"constraint maybe", "line 1: expected \"constraint accept|abort|error\""},
      {"underconstrained 2", "line 1: expected \"underconstrained 0|1\""},
  };
  for (const auto& c : kCases) {
    // The one step put in beforehand shows whether a refusal cleared the vector or added to it. In
    // the first case a good open line precedes the bad one, so steps stored before the error was
    // found would show up too.
    std::vector<ScenarioStep> steps(1);
    std::string error;
    EXPECT_FALSE(zozhost::ParseScenario(c.text, &steps, &error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(steps.size(), 1u) << "untouched on a refusal";
  }
}

}  // namespace
}  // namespace scenariotest
