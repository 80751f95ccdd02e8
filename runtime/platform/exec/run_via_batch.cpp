// A command run through a new batch file that first sets the whole
// environment of this process, so the child sees it even where the
// environment is not handed on.
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_io.h"
#include "runtime/encoding/strings/btk_conv.h"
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

// A new batch file "~tempbatN.bat" in the folder: its descriptor and name,
// or -1 after PRO_EXEC_BATCH_TRIES names (nothing made). The file holds
// the whole environment, secrets included: it is its owner's alone (0700,
// whatever the umask), and a name already there, a link too, is skipped.
int32_t create_batch(const char* folder, char* name) {
  for (int32_t i = 0; i < PRO_EXEC_BATCH_TRIES; ++i) {
    const int n = snprintf(name, kNameSize, "%s\\~tempbat%i.bat", folder, i);
    if (n < 0 || static_cast<size_t>(n) >= kNameSize) return -1;
    const int32_t fd = btk_open(name, _O_CREAT | _O_EXCL | _O_OWNER_ONLY | _O_RDWR | _O_TEXT, _S_IREAD | _S_IWRITE);
    if (fd >= 0) return fd;
  }
  return -1;
}

// The environment as "set" lines, then the last line. An entry whose line
// would outgrow its area is left out rather than cut.
bool write_batch(int32_t fd, const char* last_line) {
  char* block = btk_get_environment_strings();
  bool ok = block != nullptr;
  for (const char* e = block; ok && *e != '\0'; e += strlen(e) + 1) {
    if (e[0] == '=' || strchr(e, '=') == nullptr) continue;
    char line[PRO_EXEC_SET_LINE_SIZE];
    const int n = snprintf(line, sizeof line, "set %s\n", e);
    if (n < 0 || static_cast<size_t>(n) >= sizeof line) continue;
    ok = write_all(fd, line, static_cast<size_t>(n));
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
  const char* folder = btk_getenv("TMP");
  char last_line[PRO_EXEC_COMMAND_SIZE];
  const int n =
      interpreter != nullptr ? snprintf(last_line, sizeof last_line, "%s /e:4096 /c %s\n", interpreter, prepared) : -1;
  char name[kNameSize] = "";
  const int32_t fd =
      n >= 0 && static_cast<size_t>(n) < sizeof last_line && folder != nullptr ? create_batch(folder, name) : -1;
  if (fd >= 0) {
    const bool written = write_batch(fd, last_line);
    const bool closed = _close(fd) == 0;
    char line[PRO_EXEC_BATCH_LINE_SIZE];
    const int m = snprintf(line, sizeof line, "%s /e:4096 /c %s", interpreter, name);
    if (written && closed && m >= 0 && static_cast<size_t>(m) < sizeof line) {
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
