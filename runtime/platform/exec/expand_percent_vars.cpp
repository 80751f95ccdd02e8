// "%NAME%" references replaced by the variables' values. The destination
// holds PRO_EXEC_COMMAND_SIZE bytes, the size of every caller's area, and
// the output stops there; pieces that do not fit their 272-byte holders
// are kept as they stand rather than cut.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/platform/exec/pro_exec.h"

namespace {

struct Out {
  char* at;
  size_t left;  // bytes before the terminator's place
  void put(const char* text, size_t n) {
    if (n > left) n = left;
    memcpy(at, text, n);
    at += n;
    left -= n;
    *at = '\0';
  }
  void put(const char* text) { put(text, strlen(text)); }
};

}  // namespace

extern "C" void pro_expand_percent_vars(const char* text, char* destination) {
  if (destination == nullptr) return;
  Out out{destination, PRO_EXEC_COMMAND_SIZE - 1};
  *destination = '\0';
  if (text == nullptr) return;
  while (*text != '\0') {
    const char* open = strchr(text, '%');
    if (open == nullptr) {
      out.put(text);
      return;
    }
    out.put(text, static_cast<size_t>(open - text));
    const char* name = open + 1;
    const char* close = strchr(name, '%');
    if (close == nullptr) {
      out.put("%");
      out.put(name);
      return;
    }
    const size_t length = static_cast<size_t>(close - name);
    char held[PRO_EXEC_VAR_SIZE];
    const char* value = nullptr;
    if (length > 0 && length < sizeof held) {
      memcpy(held, name, length);
      held[length] = '\0';
      value = btk_getenv(held);
    }
    if (value != nullptr && strlen(value) < PRO_EXEC_VAR_SIZE) {
      out.put(value);
    } else {
      out.put(open, length + 2);  // unset (or too long): written back with its '%' characters
    }
    text = close + 1;
  }
}
