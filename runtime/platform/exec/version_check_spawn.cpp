// A program started hidden with its arguments and waited for, as version
// checks do: a non-zero exit code is told but not returned.
#include <stdio.h>
#include <string.h>

#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/exec/exec_internal.h"
#include "runtime/platform/exec/pro_exec.h"

namespace {

constexpr size_t kLineLimit = PRO_EXEC_VERSION_LINE_SIZE - 1;  // characters of the line
// One character below the line's limit, so that the space before a first argument still fits after
// the longest program text.
constexpr size_t kProgramLimit = kLineLimit - 1;

// Appends at most what keeps the line within its limit.
void append(char* line, size_t* used, const char* text, size_t n) {
  // The used count never passes kLineLimit, so the subtraction cannot wrap; on a full line n
  // becomes 0 and further text is dropped.
  if (n > kLineLimit - *used) n = kLineLimit - *used;
  memcpy(line + *used, text, n);
  *used += n;
  line[*used] = '\0';
}

}  // namespace

extern "C" int32_t pro_spawn_for_version_check(const char* program, const char* const* args) {
  char line[PRO_EXEC_VERSION_LINE_SIZE];
  size_t used = 0;
  line[0] = '\0';
  if (program == nullptr) program = "";
  size_t n = strlen(program);
  // The surrounding quotes are taken off: "ab" in quotes has n = 4, then 3 past the opening quote,
  // then 2 without the closing one. The n > 0 test covers a text that is a single quote.
  if (program[0] == '"') {
    ++program;
    --n;
    if (n > 0 && program[n - 1] == '"') --n;
  }
  append(line, &used, program, n < kProgramLimit ? n : kProgramLimit);
  for (const char* const* a = args; a != nullptr && *a != nullptr; ++a) {
    append(line, &used, " ", 1);
    append(line, &used, *a, strlen(*a));
  }
  pro_call_pre_spawn_hook();
  STARTUPINFOA startup = exec_startup(EXEC_FORM_HANDLES | EXEC_FORM_HIDDEN, nullptr);
  PROCESS_INFORMATION started;
  int32_t result = 0;
  if (exec_create(nullptr, line, DETACHED_PROCESS, nullptr, &startup, &started)) {
    const int32_t code = exec_wait(started.hProcess);
    exec_close(&started);
    if (code != 0) {
      perror("pro_spawn_for_version_check() : ");
      nt_fprintf(stderr, "SPAWNED PROCESS DID NOT EXIT NORMALLY\n");
    }
  } else {
    perror("pro_spawn_for_version_check() : SPAWN FAILED");
    result = -1;
  }
  pro_call_post_spawn_hook();
  return result;
}

extern "C" int32_t pro_spawn_line_for_version_check(char* line) {
  if (line == nullptr) return -1;
  const char* words[PRO_EXEC_ARGS_MAX];
  int32_t count = 0;
  words[count++] = line;
  // The caller's line is cut in place, each blank becoming a terminator. Two blanks in a row give
  // an empty word between them, which the spawn joins back as two spaces.
  for (char* c = line; *c != '\0'; ++c) {
    if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r' && *c != '\v' && *c != '\f') continue;
    *c = '\0';
    // Keeps one slot for the null that ends the list. A line with too many words starts nothing,
    // but has already been cut up to this point.
    if (count + 1 >= PRO_EXEC_ARGS_MAX) return -1;
    words[count++] = c + 1;
  }
  words[count] = nullptr;
  return pro_spawn_for_version_check(words[0], words + 1);
}
