// The pseudo files "stdio://in", "stdio://out" and "stdio://err": the input
// is opened through its location; the outputs are handles whose streams
// write to the console's standard output and standard error (the process's
// descriptors 1 and 2 unless a sink captures them). Each FILE is one of its
// own, so closing a handle never closes the standard stream.
#include <stdio.h>
#include <string.h>

#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "emu/win32/console/console.h"

namespace {

constexpr int32_t kPfaStdio = 8;      // location type of the standard-stream pseudo files
constexpr int16_t kDeviceLength = 8;  // "stdio://"

struct StdStream {
  const char* name;
  int console;  // EMU_CONSOLE_STDOUT or EMU_CONSOLE_STDERR
  pfa* handle;
  bool tried;  // making the handle was tried: a failure is not retried
};

StdStream g_out = {"stdio://out", EMU_CONSOLE_STDOUT, nullptr, false};
StdStream g_err = {"stdio://err", EMU_CONSOLE_STDERR, nullptr, false};
pfa* g_in = nullptr;
bool g_in_tried = false;

ssize_t write_console(void* cookie, const char* bytes, size_t n) {
  const int console = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
  return emu_console_write(console, bytes, n) < 0 ? -1 : static_cast<ssize_t>(n);
}

FILE* open_console_stream(int console) {
  cookie_io_functions_t io = {};
  io.write = write_console;
  FILE* f = fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(console)), "w", io);
  if (f != nullptr) setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

void name_handle(pfa* h, const char* name) {
  const size_t length = strlen(name);
  memcpy(h->name, name, length + 1);
  const int16_t end = static_cast<int16_t>(length);
  for (int i = 0; i < PFA_COMP_COUNT; ++i) h->ranges[i] = pfa_range{kDeviceLength, kDeviceLength};
  h->ranges[PFA_COMP_LOC2] = pfa_range{0, kDeviceLength};
  h->ranges[PFA_COMP_NAME] = pfa_range{kDeviceLength, end};
  h->ranges[PFA_COMP_EXT] = pfa_range{end, end};
  h->ranges[PFA_COMP_PRIVATE] = pfa_range{end, end};
  h->obj_type = PFA_OBJ_OTHER;
  h->loc_type = kPfaStdio;
}

// Opens the handle for writing: a stream record and its FILE.
bool open_handle(pfa* h, int console) {
  auto* stream = static_cast<pfa_stream*>(memmgr_getmem(sizeof(pfa_stream)));
  if (stream == nullptr) return false;
  memset(stream, 0, sizeof *stream);
  FILE* f = open_console_stream(console);
  if (f == nullptr) {
    memmgr_freemem(stream);
    return false;
  }
  if (pfafs_attach_file(h, f, stream) != PFA_E_NO_ERROR) {
    fclose(f);
    memmgr_freemem(stream);
    return false;
  }
  stream->file_encoding = PFA_ENC_RAW;
  h->encoding = PFA_ENC_RAW;
  h->stream = stream;
  h->flags |= PFA_FLAG_OPEN;
  return true;
}

// The open handle of the stream: made on the first call, opened again
// when it has been closed; null when it cannot be made.
pfa* std_stream(StdStream* s) {
  if (!s->tried) {
    s->tried = true;
    pfa* h = nullptr;
    if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
    name_handle(h, s->name);
    s->handle = h;
  }
  if (!pfa_is_valid(s->handle)) return nullptr;
  if ((s->handle->flags & PFA_FLAG_OPEN) == 0 && !open_handle(s->handle, s->console)) return nullptr;
  return s->handle;
}

struct Release {
  ~Release() {
    pfa_dispose(&g_in);
    pfa_dispose(&g_err.handle);
    pfa_dispose(&g_out.handle);
  }
} g_release;

}  // namespace

// Standard input reads through the pseudo-file location itself.
extern "C" pfa* pfa_stdin(void) {
  if (!g_in_tried) {
    g_in_tried = true;
    g_in = pfa_open_name("stdio://in", "r", 0);
  }
  if (!pfa_is_valid(g_in)) return nullptr;
  if ((g_in->flags & PFA_FLAG_OPEN) == 0 && pfa_fopen(g_in, 0, "r") != PFA_E_NO_ERROR) return nullptr;
  return g_in;
}

extern "C" pfa* pfa_stdout(void) { return std_stream(&g_out); }

extern "C" pfa* pfa_stderr(void) { return std_stream(&g_err); }
