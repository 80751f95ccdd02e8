// The pseudo files "stdio://in", "stdio://out" and "stdio://err": streams
// over the process's standard streams, an access test by direction, and a
// listing of at most one entry. Closing one never closes the standard
// stream beneath.
#include <string.h>

#include "emu/crt/crt_stdio.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/winos/pfafs_stream_object.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

constexpr int32_t kWriteOnly = 0x1;
constexpr int32_t kAccessWrite = 2;
constexpr int32_t kAccessRead = 4;

typedef int32_t (*entry_filter)(const char* name, int32_t is_dir, void* arg);

bool reads(const char* mode) { return mode[0] == 'r' || mode[0] == 'R'; }

bool is_standard(FILE* f) { return f == stdin || f == stdout || f == stderr; }

// Wraps the standard stream into a new object in the stream's slot.
int32_t wrap(pfa_stream* s, FILE* f) {
  pfafs_stream* object = pfafs_new_stream();
  if (object == nullptr) return PFA_E_OUT_OF_MEMORY;
  object->file = f;
  s->handle = object;
  return PFA_E_NO_ERROR;
}

}  // namespace

extern "C" FILE* pfastdio_get_file(const pfa* h) {
  if (!pfa_is_valid(h)) return nullptr;
  char name[PFA_NAME_SIZE];
  if (pfa_get_component(h, PFA_COMP_NAME, name, sizeof name) != PFA_E_NO_ERROR) return nullptr;
  if (strcmp(name, "in") == 0) return stdin;
  if (strcmp(name, "out") == 0) return stdout;
  if (strcmp(name, "err") == 0) return stderr;
  return nullptr;
}

extern "C" int32_t pfastdio_fopen(pfa* h, pfa_stream* s, void* name_arg, void* mode_arg, int32_t /*version*/,
                                  void* /*model_name*/, int32_t /*dependency*/, int32_t /*hint_flags*/) {
  auto* name_out = static_cast<char*>(name_arg);
  const auto* mode = static_cast<const char*>(mode_arg);
  if (name_out != nullptr) name_out[0] = '\0';
  FILE* f = pfastdio_get_file(h);
  if (f == nullptr) return PFA_E_NOT_VALID;
  if (s == nullptr || mode == nullptr) return PFA_E_INVALID_INPUT;
  if (reads(mode) != (f == stdin)) return PFA_E_CANT_OPEN;
  return wrap(s, f);
}

extern "C" int32_t pfastdio_open(pfa* h, pfa_stream* s, void* name_arg, int32_t flags, int32_t /*permission*/,
                                 int32_t /*version*/) {
  auto* name_out = static_cast<char*>(name_arg);
  if (name_out != nullptr) name_out[0] = '\0';
  FILE* f = pfastdio_get_file(h);
  if (f == nullptr) return PFA_E_NOT_VALID;
  if (s == nullptr) return PFA_E_INVALID_INPUT;
  if (f == stdin && (flags & kWriteOnly) != 0) return PFA_E_CANT_OPEN;
  return wrap(s, f);
}

// Frees the object; a stream of the handle's own (not a standard stream)
// is closed with it. A standard output stream stays open but is flushed,
// so that text it could not write is reported by the close.
extern "C" int32_t pfastdio_close(pfa* /*h*/, pfa_stream* s) {
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr) return PFA_E_INVALID_INPUT;
  FILE* f = object->file;
  int failed = 0;
  if (f != nullptr && !is_standard(f))
    failed = fclose(f);
  else if (f == stdout || f == stderr)
    failed = crt_fflush(f);
  memmgr_freemem(object);
  s->handle = nullptr;
  return failed != 0 ? PFA_E_ERROR : PFA_E_NO_ERROR;
}

extern "C" int32_t pfastdio_access(pfa* h, int32_t mode, int32_t /*ignored*/) {
  FILE* f = pfastdio_get_file(h);
  if (f == nullptr) return PFA_E_NOT_VALID;
  if (mode == kAccessWrite) return f != stdin ? 1 : 0;
  if (mode == kAccessRead) return f == stdin ? 1 : 0;
  return 0;
}

extern "C" int32_t pfastdio_dir_open(pfa* /*h*/, pfa_stream* s, void* /*dir_name*/, void* pattern, void* /*arg*/,
                                     int32_t /*flags*/) {
  if (s == nullptr) return PFA_E_INVALID_INPUT;
  s->handle = pattern;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfastdio_dir_read_next(pfa* h, pfa_stream* s, void* entry, void* filter, void* filter_arg,
                                          int32_t /*flags*/) {
  if (s == nullptr || s->handle == nullptr) return PFA_E_QUIT;
  const char* text = static_cast<const char*>(s->handle);
  s->handle = nullptr;
  auto accept = reinterpret_cast<entry_filter>(filter);
  if (accept != nullptr && accept(text, 0, filter_arg) != 0) return PFA_E_QUIT;
  auto* out = static_cast<pfa*>(entry);
  if (out != nullptr) {
    pfa_copy_pro_file(h, out);
    pfa_put_component(out, PFA_COMP_NAME, text);
  }
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfastdio_dir_close(pfa* /*h*/, pfa_stream* s) {
  if (s != nullptr) s->handle = nullptr;
  return PFA_E_NO_ERROR;
}
