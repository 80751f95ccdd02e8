// The process's event log: every user-interface event of the stand-in and
// of the framework, one line each, in order.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <mutex>
#include <string>
#include <vector>

#include "emu/win32/user/user.h"

namespace {

std::mutex g_lock;

// The reference is to shared data: callers hold g_lock until they are done with it.
std::vector<std::string>& lines() {
  static std::vector<std::string>* log = new std::vector<std::string>;  // lives to the end of the process
  return *log;
}

}  // namespace

extern "C" void emu_ui_log(const char* line) {
  std::lock_guard<std::mutex> hold(g_lock);
  // A null line is stored as an empty one, so the count still grows by one.
  lines().emplace_back(line != nullptr ? line : "");
}

// Formats in two passes, one to measure and one to write, and takes the lock only to append the
// finished line.
extern "C" void emu_ui_logf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_copy(again, args);
  int n = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string line;
  // An empty result or a formatting error skips the writing, and an empty line is appended.
  if (n > 0) {
    line.resize(static_cast<size_t>(n));
    // The extra byte is the string's own terminator, which vsnprintf overwrites with another zero:
    // for "beep", n is 4 and the size passed is 5.
    vsnprintf(line.data(), line.size() + 1, format, again);
  }
  va_end(again);
  std::lock_guard<std::mutex> hold(g_lock);
  lines().push_back(std::move(line));
}

extern "C" size_t emu_ui_log_count(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  return lines().size();
}

extern "C" char* emu_ui_log_line(size_t index, char* out, size_t size) {
  if (out == nullptr || size == 0) return out;
  std::lock_guard<std::mutex> hold(g_lock);
  // Points into the stored string, so the copy must be finished before the lock is released.
  const char* line = index < lines().size() ? lines()[index].c_str() : "";
  snprintf(out, size, "%s", line);
  return out;
}

extern "C" void emu_ui_log_clear(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  lines().clear();
}
