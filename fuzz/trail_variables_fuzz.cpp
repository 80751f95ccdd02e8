// Fuzz target of trail-variable definitions, environment expansion and
// substitution over fuzz-made lines and values.
//
// Input: a byte for the number of environment values (0-3), each a text
// (bytes up to a zero byte, narrow text of the running mode) and a byte
// repeating it up to 128 times, set as TRL_F0 ... TRL_F3; a byte for the
// number of definitions (0-7), each a text of 16-bit units (fuzz_support's
// units_of) given to trl_define_variable; a byte for the line number; and
// the line, the rest as units. The table starts empty for every input.
//
// Checked: definitions give 0, 11 or 92; the table stays strictly ordered
// by unsigned units with names and values within their limits; each
// definition text under 264 units expands (trl_expand_env) within an exact
// work area, unchanged or to a shorter text than the area; the line, in an
// exact buffer of max(its length, 259) units and a terminator, becomes what
// a plain std::u16string substitution gives when that has a defined
// reference and is at most 259 units long, and stays as it was otherwise.
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/trail/trl_variables.h"
#include "runtime/platform/trail/trl_table.h"

using qev_fuzz::fail;

namespace {

const char* const kEnvironment[] = {"TRL_F0", "TRL_F1", "TRL_F2", "TRL_F3"};

std::string shown(const std::u16string& text) {
  std::string out;
  for (char16_t c : text.substr(0, 80)) out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  return out;
}

// The text up to its first zero unit, as a C string reads it.
std::u16string c_text(const std::u16string& units) { return units.substr(0, units.find(u'\0')); }

// What the line becomes, written without the work areas: each "${name}"
// up to the first '}' whose name is defined takes its value.
std::u16string expected_line(const std::u16string& line) {
  std::u16string out;
  size_t pos = 0;
  int substitutions = 0;
  for (;;) {
    const size_t open = line.find(u"${", pos);
    if (open == std::u16string::npos) break;
    const size_t close = line.find(u'}', open + 2);
    if (close == std::u16string::npos) break;
    out += line.substr(pos, open - pos);
    const std::u16string name = line.substr(open + 2, close - open - 2);
    const char16_t* value = nullptr;
    if (!name.empty() && trl_find_variable(name.c_str(), &value, nullptr) == TRL_FOUND) {
      out += value;
      ++substitutions;
    } else {
      out += line.substr(open, close + 1 - open);
    }
    pos = close + 1;
  }
  out += line.substr(pos);
  return substitutions > 0 && out.size() <= TRL_LINE_MAX ? out : line;
}

void check_table() {
  const trl_row* rows = trl_table();
  const int32_t n = rows != nullptr ? xar_count(&rows) : 0;
  for (int32_t i = 0; i < n; ++i) {
    const std::u16string name(rows[i].name, std::char_traits<char16_t>::length(rows[i].name));
    if (name.size() > TRL_NAME_MAX) fail("trl: name over its limit", shown(name));
    if (std::char_traits<char16_t>::length(rows[i].value) > TRL_VALUE_MAX) fail("trl: value over its limit");
    if (i > 0 && !(std::u16string(rows[i - 1].name) < name)) fail("trl: table out of order", shown(name));
  }
}

void check_expansion(const std::u16string& text) {
  if (text.size() >= TRL_WORK_UNITS) return;
  auto area = qev_fuzz::exact<char16_t>(TRL_WORK_UNITS);
  text.copy(area.get(), text.size());
  area[text.size()] = 0;
  trl_expand_env(area.get());
  const size_t n = std::char_traits<char16_t>::length(area.get());
  if (n >= TRL_WORK_UNITS) fail("trl_expand_env: result over the work area");
  if (text.find(u'$') == std::u16string::npos && std::u16string(area.get()) != text)
    fail("trl_expand_env: a text without '$' changed", shown(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input in(data, size);
  trl_reset_variables();
  const int environment = in.byte() % 5;
  for (int i = 0; i < environment && i < 4; ++i) {
    const std::string piece = in.text();
    const int repeat = in.byte() % 128 + 1;
    std::string value;
    for (int r = 0; r < repeat; ++r) value += piece;
    setenv(kEnvironment[i], value.c_str(), 1);
  }
  const int definitions = in.byte() % 8;
  for (int i = 0; i < definitions; ++i) {
    const std::u16string text = c_text(qev_fuzz::units_of(in.text()));
    auto copy = qev_fuzz::exact_copy(text);
    const int32_t result = trl_define_variable(0, copy.get(), nullptr);
    if (result != TRL_OK && result != TRL_EMPTY && result != TRL_BAD_ARGUMENT)
      fail("trl_define_variable: result", std::to_string(result));
    if ((result == TRL_EMPTY) != text.empty()) fail("trl_define_variable: 11 is for an empty text only");
    check_table();
    check_expansion(text);
  }
  const int32_t line_number = in.byte();
  const std::u16string line = c_text(qev_fuzz::units_of(in.rest()));
  const std::u16string expected = expected_line(line);
  auto buffer = qev_fuzz::exact<char16_t>(std::max<size_t>(line.size(), TRL_LINE_MAX) + 1);
  line.copy(buffer.get(), line.size());
  buffer[line.size()] = 0;
  trl_substitute_variables(buffer.get(), line_number);
  const std::u16string result(buffer.get());
  if (result != expected) fail("trl_substitute_variables: line", shown(line) + " -> " + shown(result));
  (void)trl_list_variables();
  trl_reset_variables();
  for (const char* name : kEnvironment) unsetenv(name);
  return 0;
}
