// Opening a file of the Windows location as a descriptor (PfaOpen) or as a
// C stream (PfaFopen), by the OS name (type 1) or the full name (type 4).
#include <errno.h>
#include <string.h>

#include <new>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_dbg.h"
#include "emu/crt/crt_io.h"
#include "emu/crt/crt_no_link.h"
#include "emu/crt/crt_stdio.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/versions/pfa_version.h"

namespace {

constexpr int32_t kCreate = 0x100;
constexpr int32_t kOsName = PFA_NAME_DEVICE | PFA_NAME_PATH | PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION;

bool reads(const char* mode) { return mode[0] == 'r' || mode[0] == 'R'; }

// The name the file system opens: the OS name (form 1) or the full name.
bool name_of(pfa* h, int32_t form, char* out) {
  const int32_t status =
      form == 1 ? pfa_get_file_name_mixed_case(h, kOsName, out, pfa_case_rule(h)) : pfa_get_full_name(h, out);
  return status == PFA_E_NO_ERROR && out[0] != '\0';
}

// The failure of an open: 18 with the report when no descriptor is left.
int32_t open_failure(const char* where) {
  if (errno != CRT_EMFILE) return PFA_E_ERROR;
  dbg_err_crash_fmt(where, "try 'unlimit descriptors'; too many fds in use");
  return PFA_E_TOO_MANY_OPEN;
}

// Stores the new object into the stream's slot; 16 without memory.
int32_t keep(pfa_stream* s, int32_t descriptor, FILE* file) {
  pfafs_stream* object = pfafs_new_stream();
  if (object == nullptr) {
    if (file != nullptr) crt_fclose(file);
    if (descriptor >= 0) _close(descriptor);
    return PFA_E_OUT_OF_MEMORY;
  }
  object->descriptor = descriptor;
  object->file = file;
  s->handle = object;
  return PFA_E_NO_ERROR;
}

int32_t open_by(pfa* h, pfa_stream* s, char* name_out, int32_t flags, int32_t permission, int32_t form) {
  if (s == nullptr || name_out == nullptr) return PFA_E_INVALID_INPUT;
  if (!name_of(h, form, name_out)) return PFA_E_INVALID_NAME;
  return pfafs_open_low(h, s, name_out, flags, permission);
}

}  // namespace

extern "C" int32_t pfafs_os_open(const char* name, int32_t flags, int32_t permission) {
  if (name == nullptr) return -1;
  char native[PFA_NAME_SIZE];
  const char* os_name = name;
  if (btk_is_unicode_mode()) {
    int32_t loss = 0;
    // Without a converter (the language start-up has not run) the name
    // goes as it is.
    if (btk_mbs_to_native_mbs(native, sizeof native, nullptr, name, -1, '?', &loss) == 0) os_name = native;
  }
  const int descriptor = _open(os_name, flags, permission);
  if ((flags & kCreate) != 0) pfa_dir_cache_uncache_dir(name);
  return descriptor;
}

extern "C" int32_t pfafs_open_low(pfa* /*h*/, pfa_stream* s, const char* name, int32_t flags, int32_t permission) {
  if (s == nullptr) return PFA_E_INVALID_INPUT;
  errno = 0;
  const int32_t descriptor = pfafs_os_open(name, flags, permission);
  if (descriptor == -1) return open_failure("pfafs_open_low");
  return keep(s, descriptor, nullptr);
}

// The C runtime's wide open of the name, through opener.
static FILE* fopen_wide(const char* name, const char* mode, FILE* (*opener)(const char16_t*, const char16_t*)) {
  if (name == nullptr || mode == nullptr) return nullptr;
  FILE* f = nullptr;
  // One unit per byte and a terminator, as the conversion needs.
  const size_t name_length = strlen(name);
  const size_t mode_length = strlen(mode);
  auto* wide_name = new (std::nothrow) char16_t[name_length + 1];
  auto* wide_mode = new (std::nothrow) char16_t[mode_length + 1];
  if (wide_name != nullptr && wide_mode != nullptr && btk_str_to_wstr(wide_name, name) != nullptr &&
      btk_str_to_wstr(wide_mode, mode) != nullptr)
    f = opener(wide_name, wide_mode);
  const int saved = errno;
  delete[] wide_name;
  delete[] wide_mode;
  if (!reads(mode)) pfa_dir_cache_uncache_dir(name);
  errno = saved;
  return f;
}

extern "C" FILE* pfalangwrap_fopen(const char* name, const char* mode) { return fopen_wide(name, mode, _wfopen); }

extern "C" int32_t pfafs_fopen_low(pfa* h, pfa_stream* s, char* name_out, const char* mode, int32_t /*ignored*/,
                                   int32_t name_form) {
  if (s == nullptr || name_out == nullptr || mode == nullptr) return PFA_E_INVALID_INPUT;
  if (!name_of(h, name_form, name_out)) return PFA_E_INVALID_NAME;
  errno = 0;
  // A file a walk listed as no link is read only while neither it nor its
  // folder is one.
  const bool no_link = h != nullptr && (h->flags & PFA_FLAG_NO_LINK) != 0 && reads(mode);
  FILE* f = no_link ? fopen_wide(name_out, mode, crt_wfopen_read_no_link) : pfalangwrap_fopen(name_out, mode);
  if (f == nullptr) return open_failure("pfafs_fopen_low");
  clearerr(f);
  return keep(s, -1, f);
}

extern "C" int32_t pfafs_open(pfa* h, pfa_stream* s, void* name_out, int32_t flags, int32_t permission,
                              int32_t /*version*/) {
  return open_by(h, s, static_cast<char*>(name_out), flags, permission, 1);
}

extern "C" int32_t pfafs_unc_open(pfa* h, pfa_stream* s, void* name_out, int32_t flags, int32_t permission,
                                  int32_t /*version*/) {
  return open_by(h, s, static_cast<char*>(name_out), flags, permission, 0);
}

extern "C" int32_t pfafs_fopen(pfa* h, pfa_stream* s, void* name_out, void* mode, int32_t version, void* /*model_name*/,
                               int32_t /*dependency*/, int32_t /*hint_flags*/) {
  return pfafs_fopen_low(h, s, static_cast<char*>(name_out), static_cast<const char*>(mode), version, 1);
}

extern "C" int32_t pfafs_unc_fopen(pfa* h, pfa_stream* s, void* name_out, void* mode, int32_t version,
                                   void* /*model_name*/, int32_t /*dependency*/, int32_t /*hint_flags*/) {
  return pfafs_fopen_low(h, s, static_cast<char*>(name_out), static_cast<const char*>(mode), version, 0);
}
