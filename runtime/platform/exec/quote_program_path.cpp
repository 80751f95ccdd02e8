// Finding where the program's path ends at the start of a command line and
// quoting it when it holds blanks: the growing prefix of words that names a
// runnable file is the program.
#include <string.h>

#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/exec/pro_exec.h"

namespace {

constexpr int32_t kOtherType = -6;
constexpr int32_t kRun = 1;

char* copy_of(const char* text, size_t n) {
  if (n >= UINT32_MAX - 3) return nullptr;
  char* copy = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(n + 3)));  // room for quotes
  if (copy == nullptr) return nullptr;
  memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

// The candidate quoted, then the rest of the command (which starts with
// the blank after the candidate, or is empty).
char* quoted_with_rest(const char* candidate, const char* rest) {
  const size_t c = strlen(candidate), r = strlen(rest);
  if (c + r >= UINT32_MAX - 3) return nullptr;
  char* out = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(c + r + 3)));
  if (out == nullptr) return nullptr;
  pro_quote_if_blank(candidate, out);
  strcat(out, rest);
  return out;
}

}  // namespace

extern "C" int32_t pro_quote_if_blank(const char* text, char* destination) {
  if (destination == nullptr || text == nullptr) return 2;
  const size_t n = strlen(text);
  if (strchr(text, ' ') != nullptr && strchr(text, '"') == nullptr) {
    destination[0] = '"';
    memcpy(destination + 1, text, n);
    destination[n + 1] = '"';
    destination[n + 2] = '\0';
  } else {
    memmove(destination, text, n + 1);
  }
  return 0;
}

extern "C" int32_t pro_is_runnable_file(const char* name) {
  if (name == nullptr || *name == '\0' || strlen(name) >= PFA_NAME_SIZE) return 0;
  pfa* h = pfa_new_from_name(name);
  if (h == nullptr) return 0;
  int32_t runnable = 0;
  if (pfa_is_dir(h) == 0) {
    pfa_put_obj_type(h, kOtherType);
    runnable = pfa_access(h, kRun) == 1 ? 1 : 0;
  }
  pfa_free_pro_file(&h);
  return runnable;
}

extern "C" char* pro_quote_program_path(const char* command) {
  if (command == nullptr) command = "";
  const size_t n = strlen(command);
  if (strchr(command, ' ') == nullptr || strchr(command, '"') != nullptr) return copy_of(command, n);
  // Words end at single blanks; the candidate is the command's prefix up to
  // the end of the current word.
  const char* end = strchr(command, ' ');
  while (end != nullptr) {
    char* candidate = copy_of(command, static_cast<size_t>(end - command));
    if (candidate == nullptr) return nullptr;
    const bool found = pro_is_runnable_file(candidate) == 1;
    char* result = found ? quoted_with_rest(candidate, end) : nullptr;
    memmgr_freemem(candidate);
    if (found) return result;
    end = strchr(end + 1, ' ');
  }
  if (pro_is_runnable_file(command) == 1) return quoted_with_rest(command, "");
  return copy_of(command, n);
}
