// Fuzz target of the session logger's value setters.
//
// Input: a byte choosing the setter (version, date code, trail, trace,
// idle), then the value up to a zero byte (for idle: four bytes).
//
// Checked, on the argument vector after set-up: each argument keeps its key
// and stays terminated within its area (the areas lie in one record, so an
// overrun shows as a broken neighbour); a value with a double quote leaves
// the argument unchanged; any other value is put in as one quoted argument
// (backslashes before the closing quote doubled), cut at 260 characters or
// at what its area holds, no more than the doubled backslashes require; no
// argument but the one set changes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/platform/logger/ziv_logger.h"

using qev_fuzz::fail;

namespace {

struct Field {
  int at;             // position in the vector
  const char* key;    // text before the value
  const char* close;  // text after it
  size_t most;        // characters the area takes
};

const Field kFields[] = {
    {6, "\"vr=", "\"", 260}, {7, "\"dc=", "\"", 260}, {9, "\"trail=", "\"", 260}, {10, "\"trace=", "\"", 259}};

size_t trailing_backslashes(const std::string& text) {
  size_t n = 0;
  while (n < text.size() && text[text.size() - 1 - n] == '\\') ++n;
  return n;
}

// Whether arg holds value as the field puts it: the key, a prefix of the
// value with its trailing backslashes doubled, the closing quote.
bool holds(const Field& f, const std::string& arg, const std::string& value) {
  const std::string key = f.key, close = f.close;
  if (arg.size() < key.size() + close.size() || arg.compare(0, key.size(), key) != 0 ||
      arg.compare(arg.size() - close.size(), close.size(), close) != 0)
    return false;
  std::string inner = arg.substr(key.size(), arg.size() - key.size() - close.size());
  const size_t doubled = trailing_backslashes(inner);
  if (doubled % 2 != 0) return false;
  inner.resize(inner.size() - doubled / 2);
  const size_t most = value.size() < f.most ? value.size() : f.most;
  const size_t slack = trailing_backslashes(value.substr(0, most)) + 2;
  return value.compare(0, inner.size(), inner) == 0 && inner.size() <= most && inner.size() + slack >= most;
}

std::vector<std::string> snapshot() {
  std::vector<std::string> all;
  const char* const* argv = pro_logger_argv();
  for (int i = 0; i < 13; ++i) all.push_back(argv[i]);
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    setenv("ZIV_LOGGER", "/bin/true", 1);
    return pro_logger_init(0, u"http://fuzz.invalid/") == 1;
  }();
  if (!ready) fail("no logger set-up");
  qev_fuzz::Input in(data, size);
  const int which = in.byte() % 5;
  const std::vector<std::string> before = snapshot();
  if (which == 4) {
    const int32_t idle = static_cast<int32_t>(in.u32());
    pro_logger_set_idle(idle);
    std::vector<std::string> expected = before;
    expected[8] = "idle=" + std::to_string(idle);
    if (snapshot() != expected) fail("idle");
    return 0;
  }
  const std::string value = in.text();
  switch (which) {
    case 0: pro_logger_set_version(value.c_str(), nullptr); break;
    case 1: pro_logger_set_version(nullptr, value.c_str()); break;
    case 2: pro_logger_set_trail(value.c_str()); break;
    default: pro_logger_set_trace(value.c_str()); break;
  }
  const Field& f = kFields[which];
  std::vector<std::string> now = snapshot();
  if (value.find('"') == std::string::npos) {
    if (!holds(f, now[f.at], value)) fail("values", now[f.at]);
    now[f.at] = before[f.at];
  }
  if (now != before) fail("neighbours", now[f.at]);
  return 0;
}
