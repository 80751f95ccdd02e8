// The standard streams of the C-library layer and their getters and setters
// (slots 44-49).
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/setup/btk_port_internal.h"

namespace {

FILE* g_stdin;
FILE* g_stdout;
FILE* g_stderr;

FILE* get_stdin(void) { return g_stdin; }
FILE* get_stdout(void) { return g_stdout; }
FILE* get_stderr(void) { return g_stderr; }

// A null FILE is refused and changes nothing.
int32_t set(FILE** slot, FILE* file) {
  if (file == nullptr) return 0;
  *slot = file;
  return 1;
}
int32_t set_stdin(FILE* file) { return set(&g_stdin, file); }
int32_t set_stdout(FILE* file) { return set(&g_stdout, file); }
int32_t set_stderr(FILE* file) { return set(&g_stderr, file); }

}  // namespace

void btk_port_set_standard_streams(FILE* in, FILE* out, FILE* err) {
  g_stdin = in;
  g_stdout = out;
  g_stderr = err;
}

void btk_port_install_stream_slots(void) {
  btk_port_table.get_stdin = get_stdin;
  btk_port_table.set_stdin = set_stdin;
  btk_port_table.get_stdout = get_stdout;
  btk_port_table.set_stdout = set_stdout;
  btk_port_table.get_stderr = get_stderr;
  btk_port_table.set_stderr = set_stderr;
}
