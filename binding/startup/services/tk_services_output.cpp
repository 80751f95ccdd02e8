// The base layer's output files and machine facts through the layers above:
// the standard-error pseudo file and FILE, the host name and the quiet
// flag, with the console and the C library as fallbacks.
#include <string.h>
#include <unistd.h>

#include "binding/startup/services/tk_services.h"
#include "emu/win32/console/console.h"

// Gives the base layer its error output, host name, quiet flag and file copy by forwarding each
// call to the installed service table. The table is fetched anew on each call and the wanted entry
// tested for null, so a table installed later takes effect at the next call. Without an entry,
// each function has its own fallback.
extern "C" struct pfa* tk_pfa_stderr(void) {
  const tk_base_services* s = tk_base_services_get();
  return s != nullptr && s->pfa_stderr != nullptr ? s->pfa_stderr() : nullptr;
}

extern "C" int32_t tk_pfa_puts(struct pfa* file, const char* text) {
  const tk_base_services* s = tk_base_services_get();
  // The text goes through "%s", so a percent sign in it is printed and not read as a conversion.
  // The null file that tk_pfa_stderr may return is accepted and leads to the console below.
  if (file != nullptr && s != nullptr && s->pfa_fprintf != nullptr) return s->pfa_fprintf(file, "%s", text);
  emu_console_write(EMU_CONSOLE_STDERR, text, strlen(text));
  return 0;
}

extern "C" FILE* tk_get_stderr(void) {
  const tk_base_services* s = tk_base_services_get();
  return s != nullptr && s->get_stderr != nullptr ? s->get_stderr() : stderr;
}

extern "C" int32_t tk_fputs(FILE* stream, const char* text) {
  const tk_base_services* s = tk_base_services_get();
  if (s != nullptr && s->fprintf != nullptr) return s->fprintf(stream, "%s", text);
  // fputs promises only a non-negative value on success, so the length is computed to match the
  // character count that fprintf gives.
  return fputs(text, stream) < 0 ? -1 : static_cast<int32_t>(strlen(text));
}

extern "C" int32_t tk_local_host_name(char* buffer, int32_t length) {
  if (buffer == nullptr || length < 1) return 0;
  const tk_base_services* s = tk_base_services_get();
  if (s != nullptr && s->local_host_name != nullptr) return s->local_host_name(buffer, length);
  if (gethostname(buffer, static_cast<size_t>(length)) != 0) buffer[0] = '\0';
  // gethostname may leave a cut name unterminated, so the last byte is always set. A failed lookup
  // gives an empty name and still returns 1.
  buffer[length - 1] = '\0';
  return 1;
}

extern "C" int32_t tk_quiet_flag(void) {
  const tk_base_services* s = tk_base_services_get();
  return s != nullptr && s->quiet_flag != nullptr ? s->quiet_flag() : 0;
}

extern "C" int32_t tk_copy_file(const char* source, const char* target) {
  const tk_base_services* s = tk_base_services_get();
  return s != nullptr && s->copy_file != nullptr ? s->copy_file(source, target) : 11;
}
