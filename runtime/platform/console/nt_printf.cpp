// nt_printf and nt_fprintf: the console output of the runtime. A line goes
// to a redirect file, to an attached debugger, or to the console sink
// (emu_console_write, which tests can replace); a line for any other
// stream goes to that stream.
#include <stdarg.h>
#include <stdlib.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/fileaccess/changes/pfa_changes.h"
#include "runtime/platform/console/nt_console_internal.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/text/btk_stdio.h"
#include "emu/win32/console/console.h"
#include "emu/win32/core/debugger.h"

namespace {

enum Target { kConsoleOut, kConsoleErr, kStream };

// The formatted text in `small`, or in a heap block when it does not fit;
// -1 (nothing to free) when the format fails or memory runs out.
struct Formatted {
  char small[1024];
  char* text = small;
  int32_t length = -1;
  ~Formatted() {
    if (text != small) free(text);
  }
};

void format(Formatted& f, const char* format, va_list va) {
  va_list again;
  va_copy(again, va);
  int32_t n = btk_vsnprintf(f.small, sizeof f.small, format, va);
  if (n >= 0 && static_cast<size_t>(n) >= sizeof f.small) {
    char* big = static_cast<char*>(malloc(static_cast<size_t>(n) + 1));
    if (big != nullptr) {
      btk_vsnprintf(big, static_cast<size_t>(n) + 1, format, again);
      f.text = big;
    } else {
      n = -1;
    }
  }
  va_end(again);
  f.length = n;
}

// Writes the text through the FILE's stdio record and flushes the FILE;
// the bytes written.
int32_t write_stream(FILE* file, const char* text, int32_t length) {
  btk_stdio_record* record = btk_stdio_record_of(file);
  const btk_stdio_record& r = record != nullptr ? *record : btk_crt_stdio_record;
  size_t done = r.fwrite(text, 1, static_cast<size_t>(length), file, record);
  btk_fflush(file);
  return static_cast<int32_t>(done);
}

int32_t vwrite(Target target, FILE* file, const char* fmt, va_list va) {
  Formatted f;
  format(f, fmt, va);
  if (f.length < 0) return -1;
  if (target == kStream) return write_stream(file, f.text, f.length);
  const int stream = target == kConsoleOut ? EMU_CONSOLE_STDOUT : EMU_CONSOLE_STDERR;
  return emu_console_write(stream, f.text, static_cast<size_t>(f.length)) < 0 ? -1 : f.length;
}

// The redirect file, opened ("w") by its first line; null when it cannot
// be. Its making is noted, so that the next listing of its folder shows it.
FILE* redirect_stream(nt_redirect_file& target) {
  if (target.file == nullptr) {
    target.file = btk_fopen(target.name, "wL");
    if (target.file != nullptr) pfa_note_changed(target.name);
  }
  return target.file;
}

// The line into the shared debugger buffer, cut to fit, then to the debugger.
int32_t to_debugger(const char* fmt, va_list va) {
  btk_vsnprintf(nt_console.debugger, sizeof nt_console.debugger, fmt, va);
  btk_OutputDebugString(nt_console.debugger);
  return 0;
}

bool is_stdout(FILE* stream) { return stream != nullptr && (stream == btk_get_stdout() || stream == stdout); }
bool is_stderr(FILE* stream) { return stream != nullptr && (stream == btk_get_stderr() || stream == stderr); }

}  // namespace

extern "C" int32_t nt_vprintf(const char* fmt, va_list va) {
  if (nt_console.redirect != 0) {
    FILE* file = redirect_stream(nt_console.out);
    return file != nullptr ? vwrite(kStream, file, fmt, va) : -1;
  }
  if (IsDebuggerPresent()) return to_debugger(fmt, va);
  return vwrite(kConsoleOut, nullptr, fmt, va);
}

namespace {

int32_t nt_vfprintf(FILE* stream, const char* fmt, va_list va) {
  if (stream == nullptr) return -1;
  if (is_stderr(stream)) {
    if (nt_console.redirect != 0) {
      FILE* file = redirect_stream(nt_console.err);
      return file != nullptr ? vwrite(kStream, file, fmt, va) : -1;
    }
    if (IsDebuggerPresent()) return to_debugger(fmt, va);
    return vwrite(kConsoleErr, nullptr, fmt, va);
  }
  // Standard output is not redirected here: it goes to the console.
  if (is_stdout(stream)) return vwrite(kConsoleOut, nullptr, fmt, va);
  return vwrite(kStream, stream, fmt, va);
}

}  // namespace

extern "C" int32_t nt_printf(const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t n = nt_vprintf(format, va);
  va_end(va);
  return n;
}

extern "C" int32_t nt_fprintf(FILE* stream, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t n = nt_vfprintf(stream, format, va);
  va_end(va);
  return n;
}
