// The runner behind the waited front ends: "$NAME" references rewritten
// for the interpreter, the program path quoted, then the line run through
// the system's command runner, through a temporary batch file when one
// line cannot carry it, or split into words outside the NT family.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/exec/pro_exec.h"
#include "runtime/platform/os_family.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "emu/win32/files/path.h"

namespace {

constexpr int32_t kBatchScriptType = 31200;
constexpr int32_t kLegacyEncoding = -1;

// The command with its references rewritten and its program quoted; null
// when it does not fit its areas or memory ran out.
char* prepare(const char* command) {
  if (strchr(command, '$') == nullptr) return pro_quote_program_path(command);
  const size_t n = strlen(command);
  if (n >= PRO_EXEC_WIDE_SIZE) return nullptr;
  char16_t wide[PRO_EXEC_WIDE_SIZE];
  char16_t rewritten[PRO_EXEC_WIDE_SIZE];
  if (btk_mbstowcs(wide, command, PRO_EXEC_WIDE_SIZE) == static_cast<size_t>(-1)) return nullptr;
  wide[PRO_EXEC_WIDE_SIZE - 1] = 0;
  if (!pro_exec_dollar_to_percent(wide, rewritten, PRO_EXEC_WIDE_SIZE)) return nullptr;
  size_t units = 0;
  while (rewritten[units] != 0) ++units;
  const size_t size = 4 * units + 4;
  char* narrow = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(size)));
  if (narrow == nullptr) return nullptr;
  char* prepared = nullptr;
  if (btk_wcstombs(narrow, rewritten, size) != static_cast<size_t>(-1)) {
    narrow[size - 1] = '\0';
    prepared = pro_quote_program_path(narrow);
  }
  memmgr_freemem(narrow);
  return prepared;
}

// A line end, or four quotes before the first one: one line cannot carry
// the command to the runner.
bool needs_batch(const char* line) {
  int32_t quotes = 0;
  for (const char* c = line; *c != '\0'; ++c) {
    if (*c == '\n' || *c == '\r') return true;
    if (*c == '"' && ++quotes == 4) return true;
  }
  return false;
}

// The path as one word of the shell: in single quotes, each quote of the
// path written '\''. Whatever the folder is called (blanks, quotes,
// "$(...)"), the shell sees a name and runs nothing of it. False when it
// does not fit.
bool shell_word(const char* path, char* out, size_t size) {
  size_t n = 0;
  auto put = [&](const char* text) {
    for (; *text != '\0'; ++text) {
      if (n + 1 >= size) return false;
      out[n++] = *text;
    }
    return true;
  };
  if (!put("'")) return false;
  for (const char* c = path; *c != '\0'; ++c) {
    const char one[2] = {*c, '\0'};
    if (!put(*c == '\'' ? "'\\''" : one)) return false;
  }
  if (!put("'")) return false;
  out[n] = '\0';
  return true;
}

// A new private batch file for the line, written and closed: true with the
// handle named. A name someone took between its choice and the create
// moves on to the next name.
bool write_batch(pfa* h, const char* line) {
  for (int32_t tries = 0; tries < PFA_TEMP_NAME_TRIES; ++tries) {
    if (pfa_make_temp_name(h, kBatchScriptType) != PFA_E_NO_ERROR || pfa_put_encode(h, kLegacyEncoding) != 0)
      return false;
    if (pfa_create_private_file(h, "w") != PFA_E_NO_ERROR) continue;
    const bool written = pfa_fprintf(h, "%s\n", line) == PFA_E_NO_ERROR;
    const bool closed = pfa_close(h) == PFA_E_NO_ERROR;
    if (written && closed) return true;
    pfa_delete_file(h, 0);
    return false;
  }
  return false;
}

// Writes the line to a new private batch file, runs it and deletes it:
// the run's result, -1 when a step failed.
int32_t run_through_batch(const char* line) {
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return -1;
  int32_t result = -1;
  if (write_batch(h, line)) {
    char name[PFA_NAME_SIZE];
    char path[4096];
    char word[4 * sizeof path + 3];
    // The name goes to the command interpreter as a command, which names
    // the file as the system does.
    if (pfa_get_full_name(h, name) == PFA_E_NO_ERROR && emu_path_to_linux(name, path, sizeof path) == 0 &&
        shell_word(path, word, sizeof word))
      result = btk_system(word);
    if (pfa_delete_file(h, 0) != PFA_E_NO_ERROR) result = -1;
  }
  pfa_free_pro_file(&h);
  return result;
}

int32_t run_words(const char* line) {
  char text[PRO_EXEC_ARGS_TEXT_SIZE];
  char* words[PRO_EXEC_ARGS_MAX];
  if (pro_split_command_args(line, text, sizeof text, words, PRO_EXEC_ARGS_MAX) != 0 || words[0] == nullptr) return -1;
  return static_cast<int32_t>(btk_spawnvp(0, words[0], words));
}

}  // namespace

extern "C" int32_t pro_run_command(const char* command, int32_t mode, int32_t* status) {
  if (status != nullptr) *status = 0;
  if (command == nullptr) command = "";
  char* prepared = prepare(command);
  int32_t result = -1;
  if (prepared != nullptr) {
    pro_call_pre_spawn_hook();
    if (mode == PRO_EXEC_NO_WAIT)
      result = pro_start_command(command, 1, 0);
    else if (pro_os_is_not_nt() != 0)
      result = run_words(prepared);
    else if (needs_batch(prepared))
      result = run_through_batch(prepared);
    else
      result = btk_system(prepared);
    pro_call_post_spawn_hook();
    memmgr_freemem(prepared);
  }
  if (mode != PRO_EXEC_NO_WAIT && status != nullptr) *status = result < 0 ? -1 : result;
  return result;
}
