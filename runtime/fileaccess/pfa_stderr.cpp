// The pseudo file "stdio://err": a handle whose stream writes to the
// console's standard error (the process's descriptor 2 unless a sink
// captures it). Its FILE is one of its own, so closing the handle never
// closes the standard stream.
#include <stdio.h>
#include <string.h>

#include "emu/win32/console.h"
#include "runtime/fileaccess/pfa_print.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

constexpr int32_t kPfaStdio = 8;  // location type of the standard-stream pseudo files
constexpr char kName[] = "stdio://err";
constexpr int16_t kDeviceLength = 8;  // "stdio://"

pfa* g_stderr = nullptr;

ssize_t write_console(void*, const char* bytes, size_t n) {
  return emu_console_write(EMU_CONSOLE_STDERR, bytes, n) < 0 ? -1 : static_cast<ssize_t>(n);
}

FILE* open_console_stream() {
  cookie_io_functions_t io = {};
  io.write = write_console;
  FILE* f = fopencookie(nullptr, "w", io);
  if (f != nullptr) setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

void name_handle(pfa* h) {
  memcpy(h->name, kName, sizeof kName);
  const int16_t end = static_cast<int16_t>(sizeof kName - 1);
  for (int i = 0; i < PFA_COMP_COUNT; ++i) h->ranges[i] = pfa_range{kDeviceLength, kDeviceLength};
  h->ranges[PFA_COMP_LOC2] = pfa_range{0, kDeviceLength};
  h->ranges[PFA_COMP_NAME] = pfa_range{kDeviceLength, end};
  h->ranges[PFA_COMP_EXT] = pfa_range{end, end};
  h->ranges[PFA_COMP_PRIVATE] = pfa_range{end, end};
  h->obj_type = PFA_OBJ_OTHER;
  h->loc_type = kPfaStdio;
}

// Opens the handle for writing: a stream record and its FILE.
bool open_handle(pfa* h) {
  auto* stream = static_cast<pfa_stream*>(memmgr_getmem(sizeof(pfa_stream)));
  if (stream == nullptr) return false;
  memset(stream, 0, sizeof *stream);
  FILE* f = open_console_stream();
  if (f == nullptr) {
    memmgr_freemem(stream);
    return false;
  }
  stream->handle = f;
  stream->file_encoding = PFA_ENC_RAW;
  h->encoding = PFA_ENC_RAW;
  h->stream = stream;
  h->flags |= PFA_FLAG_OPEN;
  return true;
}

struct Release {
  ~Release() { pfa_dispose(&g_stderr); }
} g_release;

}  // namespace

extern "C" pfa* pfa_stderr(void) {
  if (g_stderr == nullptr) {
    pfa* h = nullptr;
    if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
    name_handle(h);
    g_stderr = h;
  }
  if (!pfa_is_valid(g_stderr)) return nullptr;
  if ((g_stderr->flags & PFA_FLAG_OPEN) == 0 && !open_handle(g_stderr)) return nullptr;
  return g_stderr;
}
