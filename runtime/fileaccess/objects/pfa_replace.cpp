// A file handle on the system's replace of a whole file: the new file is
// written through a handle of its own, then put in place or given up.
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "emu/crt/crt_stdio.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/file_replace.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfafs_props.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/winos/pfafs_stream.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

bool windows_location(const pfa* h) { return h->loc_type == PfaStdFilesystem || h->loc_type == PfaUNC; }

// The descriptor of a handle open on a file of a Windows location, or -1
// (a substitute, another location).
int descriptor_of(const pfa* h) {
  if (h == nullptr || !windows_location(h) || (h->flags & PFA_FLAG_OPEN) == 0 ||
      (h->flags & PFA_FLAG_SUBSTITUTE) != 0 || h->stream == nullptr || h->stream->handle == nullptr)
    return -1;
  const pfafs_stream* object = static_cast<const pfafs_stream*>(h->stream->handle);
  return object->file != nullptr ? _fileno(object->file) : object->descriptor;
}

int32_t status_of(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS: return PFA_E_NO_ERROR;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return PFA_E_EXIST;
    case ERROR_ACCESS_DENIED: return PFA_E_NO_ACCESS;
    case ERROR_NOT_ENOUGH_MEMORY: return PFA_E_OUT_OF_MEMORY;
    default: return PFA_E_CANT_WRITE;
  }
}

// A handle like target (its names and encoding) open on the descriptor fd,
// taken over. Null when it cannot be made (fd then closed).
pfa* handle_on(pfa* target, int fd, const char* mode) {
  pfa* h = pfa_duplicate(target);
  FILE* file = nullptr;
  pfa_stream* s = nullptr;
  bool made = h != nullptr;
  if (made) {
    h->flags &= ~(PFA_FLAG_OPEN | PFA_FLAG_SUBSTITUTE);
    h->stream = nullptr;
    made = pfa_attach_new_stream(h, &s) == PFA_E_NO_ERROR && (s->handle = pfafs_new_stream()) != nullptr &&
           (file = _fdopen(fd, mode)) != nullptr;
  }
  if (made) made = pfafs_attach_file(h, file, s) == PFA_E_NO_ERROR;
  if (made) {
    s->binary = strchr(mode, 'b') != nullptr ? 1u : 0u;
    h->flags |= PFA_FLAG_OPEN;
    return h;
  }
  if (file != nullptr)
    crt_fclose(file);
  else
    close(fd);
  if (s != nullptr) {
    memmgr_freemem(s->handle);
    s->handle = nullptr;
  }
  if (h != nullptr) pfa_dispose(&h);
  return nullptr;
}

}  // namespace

extern "C" int32_t pfa_replace_open(pfa* target, const char* mode, uint32_t flags, pfa* source, emu_replace** replace,
                                    pfa** stream) {
  *replace = nullptr;
  *stream = nullptr;
  if (!windows_location(target)) return PFA_E_NOT_VALID;
  char name[PFA_NAME_SIZE + 8];
  char16_t wide[PFA_NAME_SIZE + 8];
  if (pfafs_os_name(target, name) != PFA_E_NO_ERROR || btk_str_to_wstr(wide, name) == nullptr) return PFA_E_NOT_VALID;
  emu_replace* r = emu_ReplaceBeginW(wide, flags, -1);
  if (r == nullptr) return status_of(GetLastError());
  const int watched = descriptor_of(source);
  if (watched >= 0) emu_replace_watch_fd(r, watched);
  const int fd = fcntl(emu_replace_fd(r), F_DUPFD_CLOEXEC, 0);
  pfa* h = fd >= 0 ? handle_on(target, fd, mode) : nullptr;
  if (h == nullptr) {
    emu_replace_abort(r);
    return PFA_E_OUT_OF_MEMORY;
  }
  *replace = r;
  *stream = h;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_replace_finish(emu_replace* replace, pfa** stream, int32_t status) {
  const int32_t closed = pfa_close(*stream);
  if (status == PFA_E_NO_ERROR) status = closed;
  pfa_free_pro_file(stream);
  if (status != PFA_E_NO_ERROR) {
    emu_replace_abort(replace);
    return status;
  }
  return status_of(emu_replace_commit(replace));
}
