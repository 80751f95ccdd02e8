// A command run through a new batch file that first sets the whole
// environment of this process, so the child sees it even where the
// environment is not handed on.
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_io.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "emu/win32/files/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/exec/exec_internal.h"
#include "runtime/platform/exec/pro_exec.h"

namespace {

constexpr size_t kNameSize = PRO_EXEC_COMMAND_SIZE;

bool write_all(int32_t fd, const char* text, size_t n) {
  while (n > 0) {
    const unsigned int ask = n > INT32_MAX ? INT32_MAX : static_cast<unsigned int>(n);
    const int done = _write(fd, text, ask);
    if (done <= 0) return false;
    text += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}

constexpr int32_t kBatchScriptType = 31200;

// A new batch file in the temporary folder, named as every temporary file
// (a random name, the type's extension): its descriptor and name, or -1
// (nothing made). The file holds the whole environment, secrets included:
// it is its owner's alone (0700, whatever the umask), and a name already
// there, a link too, is skipped. The name generator passes over a "TMP"
// that other users may write to, where one of them could put a file of
// theirs at the name between the writing and the run.
int32_t create_batch(char* name) {
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return -1;
  int32_t fd = -1;
  for (int32_t i = 0; i < PFA_TEMP_NAME_TRIES && fd < 0; ++i) {
    // The interpreter is a program of this system: it gets the name as
    // the system spells it, as the command runner's shell does.
    char full[PFA_NAME_SIZE];
    if (pfa_make_temp_name(h, kBatchScriptType) != PFA_E_NO_ERROR || pfa_get_full_name(h, full) != PFA_E_NO_ERROR ||
        emu_path_to_linux(full, name, kNameSize) != 0)
      break;
    fd = btk_open(name, _O_CREAT | _O_EXCL | _O_OWNER_ONLY | _O_RDWR | _O_TEXT, _S_IREAD | _S_IWRITE);
  }
  pfa_free_pro_file(&h);
  return fd;
}

// The text as the interpreter reads it back as data: each of ^ & | < > "
// ( ) behind a caret, each % doubled. False for a line end or another
// control character, which no "set" line can carry, or when out is full.
bool batch_data(const char* text, char* out, size_t size) {
  size_t n = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (u < 0x20 || u == 0x7F) return false;
    const bool caret = strchr("^&|<>\"()", *c) != nullptr;
    if (n + 3 >= size) return false;
    if (caret) out[n++] = '^';
    if (*c == '%') out[n++] = '%';
    out[n++] = *c;
  }
  out[n] = '\0';
  return true;
}

// The environment as "set" lines, then the last line. An entry whose line
// would outgrow its area, or that no line can carry, is left out rather
// than cut: the child has this process's environment anyway.
bool write_batch(int32_t fd, const char* last_line) {
  char* block = btk_get_environment_strings();
  bool ok = block != nullptr;
  for (const char* e = block; ok && *e != '\0'; e += strlen(e) + 1) {
    if (e[0] == '=' || strchr(e, '=') == nullptr) continue;
    char line[PRO_EXEC_SET_LINE_SIZE];
    memcpy(line, "set ", 4);
    if (!batch_data(e, line + 4, sizeof line - 5)) continue;
    strcat(line, "\n");
    ok = write_all(fd, line, strlen(line));
  }
  if (block != nullptr) btk_free_environment_strings(block);
  return ok && write_all(fd, last_line, strlen(last_line));
}

}  // namespace

extern "C" int32_t pro_run_via_batch(const char* command, int32_t* exit_code) {
  char* prepared = pro_quote_program_path(command != nullptr ? command : "");
  if (prepared == nullptr) return 0;
  int32_t result = 0;
  const char* interpreter = exec_interpreter();
  // The interpreter's name as one word, in quotes when it holds a blank,
  // as the program of every command line is.
  char program[kNameSize + 2];
  const bool named = interpreter != nullptr && strlen(interpreter) < kNameSize && strchr(interpreter, '"') == nullptr;
  if (named) pro_quote_if_blank(interpreter, program);
  char last_line[PRO_EXEC_COMMAND_SIZE];
  const int n = named ? snprintf(last_line, sizeof last_line, "%s /e:4096 /c %s\n", program, prepared) : -1;
  char name[kNameSize] = "";
  const int32_t fd =
      n >= 0 && static_cast<size_t>(n) < sizeof last_line && btk_getenv("TMP") != nullptr ? create_batch(name) : -1;
  if (fd >= 0) {
    const bool written = write_batch(fd, last_line);
    const bool closed = _close(fd) == 0;
    char quoted[kNameSize + 2];
    pro_quote_if_blank(name, quoted);
    // Room for both words whole, so that the limit below, not the buffer,
    // decides which lines run.
    char line[sizeof program + sizeof quoted + 16];
    const int m = snprintf(line, sizeof line, "%s /e:4096 /c %s", program, quoted);
    if (written && closed && m >= 0 && static_cast<size_t>(m) < PRO_EXEC_BATCH_LINE_SIZE) {
      STARTUPINFOA startup = exec_startup(EXEC_FORM_HANDLES | EXEC_FORM_HIDDEN, nullptr);
      PROCESS_INFORMATION started;
      if (exec_create(nullptr, line, DETACHED_PROCESS, nullptr, &startup, &started)) {
        nt_printf("Process \"%s is called via CreateProcess \"%s\n", last_line, line);
        const int32_t code = exec_wait(started.hProcess);
        if (exit_code != nullptr) *exit_code = code;
        exec_close(&started);
        result = 1;
      } else {
        nt_printf("Process \"%s\" failed\n", name);
      }
    }
    btk_remove(name);
  }
  memmgr_freemem(prepared);
  return result;
}

extern "C" int32_t pro_run_via_batch_status(const char* command) {
  int32_t code = -1;
  return pro_run_via_batch(command, &code) == 1 ? code : -1;
}
