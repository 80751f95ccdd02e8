// Trail variables: definitions and their parser's limits, environment
// expansion into its bounded work area, substitution into lines with the
// overflow report, and the table's order against std::map.
#include <stdlib.h>

#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/console_capture.h"
#include "runtime/platform/trail/trl_variables.h"
#include "runtime/platform/trail/trl_table.h"

namespace {

std::string narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// A line in a heap buffer of exactly the units a line may have, so that
// AddressSanitizer sees any write beyond them.
struct Line {
  explicit Line(const std::u16string& text) : units(new char16_t[TRL_LINE_MAX + 1]) {
    EXPECT_LE(text.size(), static_cast<size_t>(TRL_LINE_MAX));
    text.copy(units.get(), text.size());
    units[text.size()] = 0;
  }
  std::u16string text() const { return units.get(); }
  std::unique_ptr<char16_t[]> units;
};

class TrailVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    trl_reset_variables();
    // The report prints its name and text in a non-zero run mode, and goes
    // on after it.
    dbg_err_crash_enable(1);
    dbg_err_set_order_debug(0);
    mode_ = set_run_mode(3);
  }
  void TearDown() override {
    set_run_mode(mode_);
    dbg_err_crash_enable(0);
    trl_reset_variables();
    for (const std::string& name : environment_) unsetenv(name.c_str());
  }
  void set_env(const std::string& name, const std::string& value) {
    setenv(name.c_str(), value.c_str(), 1);
    environment_.push_back(name);
  }
  // The value defined under the name, or "<undefined>".
  static std::u16string value_of(const std::u16string& name) {
    const char16_t* value = nullptr;
    return trl_find_variable(name.c_str(), &value, nullptr) == TRL_FOUND ? std::u16string(value) : u"<undefined>";
  }
  // The reports' own lines, without the report's closing line.
  std::string said() const { return console_.reports(); }

  ConsoleCapture console_;
  std::vector<std::string> environment_;
  int32_t mode_ = 0;
};

// ------------------------------------------------------------ definitions

TEST_F(TrailVariables, DefinitionsSplitNameAndValue) {
  const std::u16string name30(30, u'n'), value250(250, u'v');
  struct Case {
    std::u16string text;
    int32_t result;
    std::u16string name;   // where the variable lands
    std::u16string value;  // its value afterwards
  };
  const Case cases[] = {
      {u"A x", TRL_OK, u"A", u"x"},
      // White space after the name is skipped; the rest is kept whole.
      {u"B \t  x  y ", TRL_OK, u"B", u"x  y "},
      {u"C", TRL_OK, u"C", u""},
      // The first unit belongs to the name whatever it is.
      {u" x y", TRL_OK, u" x", u"y"},
      {u"}a b", TRL_OK, u"}a", u"b"},
      {u"D }", TRL_OK, u"D", u"}"},
      {u"", TRL_EMPTY, u"", u"<undefined>"},
      {u"E}", TRL_BAD_ARGUMENT, u"E", u"<undefined>"},
      {u"EF} x", TRL_BAD_ARGUMENT, u"EF", u"<undefined>"},
      {name30 + u" 1", TRL_OK, name30, u"1"},
      {name30 + u"m 1", TRL_BAD_ARGUMENT, name30 + u"m", u"<undefined>"},
      {u"F " + value250, TRL_OK, u"F", value250},
      {u"G " + value250 + u"v", TRL_BAD_ARGUMENT, u"G", u"<undefined>"},
      // The parser's work area holds 263 units and a terminator.
      {u"H" + std::u16string(12, u' ') + value250, TRL_OK, u"H", value250},
      {u"I" + std::u16string(13, u' ') + value250, TRL_BAD_ARGUMENT, u"I", u"<undefined>"},
      {u"J" + std::u16string(5000, u' ') + u"x", TRL_BAD_ARGUMENT, u"J", u"<undefined>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.text.substr(0, 40)));
    EXPECT_EQ(trl_define_variable(0, c.text.c_str(), nullptr), c.result);
    EXPECT_EQ(value_of(c.name), c.value);
  }
  EXPECT_EQ(trl_define_variable(0, nullptr, nullptr), TRL_BAD_ARGUMENT);
}

TEST_F(TrailVariables, DefiningAgainReplacesTheValue) {
  EXPECT_EQ(trl_define_variable(0, u"A first", nullptr), TRL_OK);
  EXPECT_EQ(trl_define_variable(0, u"A second", nullptr), TRL_OK);
  EXPECT_EQ(value_of(u"A"), u"second");
  EXPECT_EQ(trl_set_variable(u"B", u"1"), TRL_OK);
  EXPECT_EQ(trl_set_variable(u"B", u"2"), TRL_FOUND);
  EXPECT_EQ(value_of(u"B"), u"2");
  char16_t** listing = trl_list_variables();
  ASSERT_NE(listing, nullptr);
  EXPECT_EQ(xar_count(&listing), 2);
}

TEST_F(TrailVariables, RefusalsLeaveTheTableAsItWas) {
  ASSERT_EQ(trl_set_variable(u"A", u"kept"), TRL_OK);
  const std::u16string too_long(251, u'x');
  EXPECT_EQ(trl_set_variable(nullptr, u"x"), TRL_BAD_ARGUMENT);
  EXPECT_EQ(trl_set_variable(u"A", nullptr), TRL_BAD_ARGUMENT);
  EXPECT_EQ(trl_set_variable(u"A", too_long.c_str()), TRL_BAD_ARGUMENT);
  EXPECT_EQ(trl_set_variable(std::u16string(31, u'A').c_str(), u"x"), TRL_BAD_ARGUMENT);
  EXPECT_EQ(trl_define_variable(0, (u"A " + too_long).c_str(), nullptr), TRL_BAD_ARGUMENT);
  EXPECT_EQ(value_of(u"A"), u"kept");
  char16_t** listing = trl_list_variables();
  ASSERT_NE(listing, nullptr);
  ASSERT_EQ(xar_count(&listing), 1);
  EXPECT_EQ(std::u16string(listing[0]), u"A kept");
}

// ------------------------------------------------- environment expansion

// An exact heap buffer of the expansion's work area.
std::u16string expand(const std::u16string& text) {
  EXPECT_LT(text.size(), static_cast<size_t>(TRL_WORK_UNITS));
  std::unique_ptr<char16_t[]> units(new char16_t[TRL_WORK_UNITS]);
  text.copy(units.get(), text.size());
  units[text.size()] = 0;
  trl_expand_env(units.get());
  return units.get();
}

TEST_F(TrailVariables, EnvironmentReferencesExpand) {
  set_env("TRL_HOME", "/home/trail");
  set_env("TRL_X_1", "one");
  set_env("TRL_WIDE", "\xc3\xa9\xe6\xbc\xa2");  // U+00E9 U+6F22
  set_env("TRL_EMPTY", "");
  set_env(std::string(255, 'N'), "long");
  set_env(std::string(256, 'M'), "longer");
  set_env("TRL_263", std::string(263, 'z'));
  set_env("TRL_264", std::string(264, 'z'));
  const std::u16string all_z(263, u'z');
  struct Case {
    std::u16string text;
    std::u16string expanded;
  };
  const Case cases[] = {
      {u"$TRL_HOME/bin", u"/home/trail/bin"},
      {u"a$TRL_HOME", u"a/home/trail"},
      // The name is the longest run of letters, digits and '_'.
      {u"$TRL_X_1.txt", u"one.txt"},
      {u"$TRL_X_1x", u""},
      {u"$trl_home", u"/home/trail"},  // the environment ignores letter case
      {u"$TRL_UNSET_VARIABLE!", u"!"},
      {u"<$TRL_EMPTY>", u"<>"},
      // A '$' without a name is dropped and what follows is kept.
      {u"$%x", u"%x"},
      {u"a$", u"a"},
      {u"$$TRL_HOME", u"/home/trail"},
      {u"${A}", u"{A}"},
      {u"$TRL_WIDE", u"\u00e9\u6f22"},
      {u"no reference", u"no reference"},
      // Names whose narrow form passes 255 bytes find nothing.
      {u"$" + std::u16string(255, u'N'), u"long"},
      {u"$" + std::u16string(256, u'M'), u""},
      // The work area holds 263 units and a terminator; a result that does
      // not fit leaves the text as it was.
      {u"$TRL_263", all_z},
      {u"$TRL_264", u"$TRL_264"},
      {u"x$TRL_263", u"x$TRL_263"},
      {u"$TRL_263$TRL_263", u"$TRL_263$TRL_263"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.text.substr(0, 40)));
    EXPECT_EQ(expand(c.text), c.expanded);
  }
  trl_expand_env(nullptr);
}

TEST_F(TrailVariables, ExpandedValuesKeepTheValueLimit) {
  set_env("TRL_HOME", "/home/trail");
  set_env("TRL_250", std::string(250, 'y'));
  set_env("TRL_251", std::string(251, 'y'));
  set_env("TRL_100", std::string(100, 'y'));
  set_env("TRL_HUGE", std::string(100000, 'y'));
  struct Case {
    std::u16string value;
    int32_t result;
    std::u16string stored;
  };
  const Case cases[] = {
      {u"$TRL_HOME", TRL_OK, u"/home/trail"},
      {u"$TRL_250", TRL_OK, std::u16string(250, u'y')},
      {u"$TRL_251", TRL_BAD_ARGUMENT, u"<undefined>"},
      {u"x$TRL_250", TRL_BAD_ARGUMENT, u"<undefined>"},
      // Results that would outgrow the work area before the limit applies.
      {u"$TRL_100$TRL_100$TRL_100", TRL_BAD_ARGUMENT, u"<undefined>"},
      {u"$TRL_HUGE", TRL_BAD_ARGUMENT, u"<undefined>"},
      {std::u16string(240, u'w') + u"$TRL_HUGE", TRL_BAD_ARGUMENT, u"<undefined>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.value.substr(0, 40)));
    trl_reset_variables();
    EXPECT_EQ(trl_set_variable(u"V", c.value.c_str()), c.result);
    EXPECT_EQ(value_of(u"V"), c.stored);
  }
  // Through a definition, and over a value already there.
  EXPECT_EQ(trl_define_variable(0, u"HOME_DIR $TRL_HOME", nullptr), TRL_OK);
  EXPECT_EQ(value_of(u"HOME_DIR"), u"/home/trail");
  EXPECT_EQ(trl_define_variable(0, u"HOME_DIR $TRL_100$TRL_100$TRL_100", nullptr), TRL_BAD_ARGUMENT);
  EXPECT_EQ(value_of(u"HOME_DIR"), u"/home/trail");
}

// ----------------------------------------------------------- substitution

TEST_F(TrailVariables, LinesTakeTheValuesOfDefinedReferences) {
  set_env("TRL_REFERENCE", "${A}");
  ASSERT_EQ(trl_set_variable(u"A", u"x"), TRL_OK);
  ASSERT_EQ(trl_set_variable(u"LONGER", u"a longer value"), TRL_OK);
  ASSERT_EQ(trl_set_variable(u"EMPTY", u""), TRL_OK);
  ASSERT_EQ(trl_set_variable(u"R", u"$TRL_REFERENCE"), TRL_OK);
  ASSERT_EQ(trl_set_variable(std::u16string(30, u'n').c_str(), u"thirty"), TRL_OK);
  ASSERT_EQ(value_of(u"R"), u"${A}");
  struct Case {
    std::u16string line;
    std::u16string result;
  };
  const Case cases[] = {
      {u"${A}-${B}", u"x-${B}"},
      {u"${}${A}", u"${}x"},
      {u"${A}${}${LONGER}.", u"x${}a longer value."},
      {u"<${EMPTY}>", u"<>"},
      {u"no reference", u"no reference"},
      {u"${B} only undefined", u"${B} only undefined"},
      // A "${" without a closing '}' is text.
      {u"a${A", u"a${A"},
      {u"${A}${", u"x${"},
      {u"${A}${A", u"x${A"},
      // A '$' needs '{' right after it; the name runs to the first '}'.
      {u"$A $ {A} ${A}", u"$A $ {A} x"},
      {u"$${A}}", u"$x}"},
      {u"${A${A}", u"${A${A}"},
      {u"${A}}", u"x}"},
      // Values are not scanned again.
      {u"${R}", u"${A}"},
      {u"${" + std::u16string(30, u'n') + u"}", u"thirty"},
      {u"${" + std::u16string(31, u'n') + u"}", u"${" + std::u16string(31, u'n') + u"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.line));
    Line line(c.line);
    trl_substitute_variables(line.units.get(), 1);
    EXPECT_EQ(line.text(), c.result);
  }
  EXPECT_EQ(said(), "");
  trl_substitute_variables(nullptr, 1);
}

TEST_F(TrailVariables, SubstitutedLinesKeepTheLineLimit) {
  ASSERT_EQ(trl_set_variable(u"V", std::u16string(250, u'v').c_str()), TRL_OK);
  ASSERT_EQ(trl_set_variable(u"E", u""), TRL_OK);
  const std::u16string ref = u"${V}";
  // Lines whose result is 259 units are accepted, 260 refused.
  const std::u16string fits = std::u16string(9, u'a') + ref;
  const std::u16string over = std::u16string(10, u'a') + ref;
  Line accepted(fits);
  trl_substitute_variables(accepted.units.get(), 3);
  EXPECT_EQ(accepted.text(), std::u16string(9, u'a') + std::u16string(250, u'v'));
  EXPECT_EQ(said(), "");

  Line refused(over);
  trl_substitute_variables(refused.units.get(), 42);
  EXPECT_EQ(refused.text(), over);
  EXPECT_EQ(said(), "trl_substitute_variables:  overflow in line 42, '" + narrow(over) + "'\n");

  // What counts is the result: a long line that a substitution shortens
  // is taken, and one without substitutions is never reported.
  console_.out.clear();
  console_.err.clear();
  std::u16string shrinking = std::u16string(258, u'b') + u"${E}";
  std::vector<char16_t> buffer(shrinking.begin(), shrinking.end());
  buffer.push_back(0);
  trl_substitute_variables(buffer.data(), 5);
  EXPECT_EQ(std::u16string(buffer.data()), std::u16string(258, u'b'));
  std::u16string undefined = std::u16string(300, u'c') + u"${UNDEFINED}";
  buffer.assign(undefined.begin(), undefined.end());
  buffer.push_back(0);
  trl_substitute_variables(buffer.data(), 6);
  EXPECT_EQ(std::u16string(buffer.data()), undefined);
  EXPECT_EQ(said(), "");
}

// -------------------------------------------------------- table and order

TEST_F(TrailVariables, NothingDefinedYet) {
  const char16_t* value = u"untouched";
  int32_t index = -1;
  EXPECT_EQ(trl_find_variable(u"A", &value, &index), TRL_NOT_FOUND);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(trl_find_variable(nullptr, &value, &index), TRL_BAD_ARGUMENT);
  EXPECT_EQ(trl_list_variables(), nullptr);
  Line line(u"${A}");
  trl_substitute_variables(line.units.get(), 1);
  EXPECT_EQ(line.text(), u"${A}");
}

// Random definitions over a small alphabet that mixes units below and
// above 0x8000 (the table compares units as unsigned numbers, as
// std::u16string does); after each, the listing and the positions that
// trl_find_variable gives agree with a std::map.
TEST_F(TrailVariables, TableOrderFollowsStdMap) {
  const char16_t alphabet[] = {u'a', u'B', u'_', u'0', u'~', 0x00e9, 0x7fff, 0x8000, 0xd800, 0xfffe};
  std::mt19937 random(27);
  std::map<std::u16string, std::u16string> model;
  auto some_text = [&](size_t most) {
    std::u16string text;
    const size_t n = random() % (most + 1);
    for (size_t i = 0; i < n; ++i) text += alphabet[random() % std::size(alphabet)];
    return text;
  };
  for (int step = 0; step < 2000; ++step) {
    const std::u16string name = some_text(step % 7 == 0 ? 30 : 3);
    const std::u16string value = some_text(step % 5 == 0 ? 250 : 8);
    const bool present = model.count(name) != 0;
    ASSERT_EQ(trl_set_variable(name.c_str(), value.c_str()), present ? TRL_FOUND : TRL_OK);
    model[name] = value;

    const std::u16string probe = some_text(3);
    const char16_t* found = nullptr;
    int32_t index = -1;
    const auto at = model.lower_bound(probe);
    const bool known = at != model.end() && at->first == probe;
    ASSERT_EQ(trl_find_variable(probe.c_str(), &found, &index), known ? TRL_FOUND : TRL_NOT_FOUND);
    ASSERT_EQ(index, std::distance(model.begin(), at));
    if (known) {
      ASSERT_EQ(std::u16string(found), at->second);
    }
  }
  char16_t** listing = trl_list_variables();
  ASSERT_NE(listing, nullptr);
  ASSERT_EQ(xar_count(&listing), static_cast<int32_t>(model.size()));
  size_t i = 0;
  for (const auto& [name, value] : model) EXPECT_EQ(std::u16string(listing[i++]), name + u" " + value);
  // A second listing replaces the first (which AddressSanitizer would
  // report as a leak if it were kept).
  EXPECT_NE(trl_list_variables(), nullptr);
}

}  // namespace
