// Positions of the location's streams: taking, setting, rewinding,
// winding to the end, and the seek-and-read of one element.
#include "binding/startup/report/tk_dbg.h"
#include "emu/crt/crt_io.h"
#include "emu/crt/crt_stdio.h"
#include "runtime/fileaccess/winos/pfafs_stream_object.h"
#include "runtime/fileaccess/winfs/pfafs.h"

namespace {

// Far positions are approached from where the stream stands when that is
// nearer than the start: a seek from the start of a large file costs more.
constexpr int32_t kFarPosition = 5000000;

}  // namespace

extern "C" int32_t pfafs_get_position(pfa* /*h*/, pfa_stream* s, void* position_arg) {
  auto* position = static_cast<int32_t*>(position_arg);
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr || position == nullptr) return PFA_E_INVALID_INPUT;
  *position = 0;
  // A position past 2 GiB does not fit the answer: -1, and a failure.
  *position = object->file != nullptr ? crt_ftell(object->file) : _lseek(object->descriptor, 0, SEEK_CUR);
  return *position < 0 ? PFA_E_ERROR : PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_set_position(pfa* /*h*/, pfa_stream* s, void* position_arg) {
  const auto* position = static_cast<const int32_t*>(position_arg);
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr || position == nullptr) return PFA_E_INVALID_INPUT;
  const int32_t offset = *position;
  if (object->file == nullptr) return _lseek(object->descriptor, offset, SEEK_SET) >= 0 ? PFA_E_NO_ERROR : PFA_E_ERROR;
  if (offset > kFarPosition) {
    const int32_t current = crt_ftell(object->file);
    if (current == offset) return PFA_E_NO_ERROR;
    const int64_t d = static_cast<int64_t>(offset) - current;
    if (current >= 0 && (d > 0 ? d < offset : -d < offset) &&
        crt_fseek(object->file, static_cast<int32_t>(d), SEEK_CUR) != 0)
      return PFA_E_ERROR;
  }
  return crt_fseek(object->file, offset, SEEK_SET) == 0 ? PFA_E_NO_ERROR : PFA_E_ERROR;
}

extern "C" int32_t pfafs_rewind(pfa* /*h*/, pfa_stream* s) {
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr) return PFA_E_INVALID_INPUT;
  if (object->file != nullptr) {
    // The C library's rewind answers nothing and clears the error flag, so
    // a write that failed before, or fails in the flush the seek makes,
    // would pass unseen: the flag is read first, the seek's answer taken,
    // and the flags cleared only once the stream stands at the start.
    if (ferror(object->file) != 0 || crt_fseek(object->file, 0, SEEK_SET) != 0) return PFA_E_ERROR;
    clearerr(object->file);
    return PFA_E_NO_ERROR;
  }
  return _lseek(object->descriptor, 0, SEEK_SET) == 0 ? PFA_E_NO_ERROR : PFA_E_ERROR;
}

extern "C" int32_t pfafs_unwind(pfa* /*h*/, pfa_stream* s) {
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr) return PFA_E_INVALID_INPUT;
  if (object->file != nullptr) return crt_fseek(object->file, 0, SEEK_END) == 0 ? PFA_E_NO_ERROR : PFA_E_ERROR;
  return _lseek(object->descriptor, 0, SEEK_END) == -1 ? PFA_E_ERROR : PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_fseek(pfa* /*h*/, pfa_stream* s, void* buffer, int32_t /*ignored*/, int32_t offset,
                               int32_t size) {
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr) return PFA_E_INVALID_INPUT;
  if (object->file == nullptr) {
    dbg_err_crash_fmt("pfafs_fseek", "NULL fp");
    return PFA_E_ERROR;
  }
  if (crt_fseek(object->file, offset, SEEK_SET) != 0) return PFA_E_ERROR;
  if (buffer != nullptr && size > 0) _fread_nolock(buffer, static_cast<size_t>(size), 1, object->file);
  return PFA_E_NO_ERROR;
}
