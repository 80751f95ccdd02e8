// Byte transfers of the location's streams: bytes, blocks, lines, writes,
// flushes and buffering, on the C stream or on the descriptor.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "emu/crt/crt_io.h"
#include "emu/crt/crt_stdio.h"
#include "runtime/fileaccess/winos/pfafs_stream_object.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

extern "C" int32_t pfafs_setbuf(pfa* /*h*/, pfa_stream* s, void* buffer_arg) {
  auto* buffer = static_cast<char*>(buffer_arg);
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr) return PFA_E_INVALID_INPUT;
  // A descriptor has no buffer to set.
  if (object->file == nullptr) return PFA_E_ERROR;
  setbuf(object->file, buffer);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_fgetc(pfa* h, pfa_stream* s) {
  if (h == nullptr || h->obj_type == PFA_OBJ_DIR) return -1;
  FILE* f = pfafs_file(s);
  if (f == nullptr) return -1;
  return crt_fgetc(f);
}

extern "C" int32_t pfafs_ungetc(pfa* h, pfa_stream* s, int32_t byte) {
  if (h == nullptr || h->obj_type == PFA_OBJ_DIR) return -1;
  FILE* f = pfafs_file(s);
  if (f == nullptr) return -1;
  return crt_ungetc(byte, f);
}

extern "C" int32_t pfafs_read(pfa* /*h*/, pfa_stream* s, void* buffer, void* count_arg, int32_t size) {
  auto* count = static_cast<int32_t*>(count_arg);
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr || count == nullptr || buffer == nullptr || size < 0) return PFA_E_INVALID_INPUT;
  *count = 0;
  if (object->file != nullptr) {
    *count = static_cast<int32_t>(_fread_nolock(buffer, 1, static_cast<size_t>(size), object->file));
    // A read that fails gets nothing, as the end of the data does: the
    // stream's error flag tells them apart.
    if (*count == 0 && size > 0 && ferror(object->file)) return PFA_E_ERROR;
  } else {
    const int got = _read(object->descriptor, buffer, static_cast<unsigned>(size));
    if (got < 0) return PFA_E_ERROR;
    *count = got;
  }
  return *count == 0 ? PFA_E_QUIT : PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_fgets(pfa* /*h*/, pfa_stream* s, void* buffer_arg, void* count_arg, int32_t size) {
  auto* buffer = static_cast<char*>(buffer_arg);
  auto* count = static_cast<int32_t*>(count_arg);
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr || count == nullptr || buffer == nullptr || size < 1) return PFA_E_INVALID_INPUT;
  *count = 0;
  if (object->file != nullptr) {
    // The line is counted as read: a zero byte inside it neither ends the
    // count nor hides the bytes after it from the caller.
    const int32_t got = crt_fgets_counted(buffer, size, object->file);
    if (got <= 0) {
      buffer[0] = '\0';
      return PFA_E_QUIT;
    }
    *count = got;
    return PFA_E_NO_ERROR;
  }
  // A descriptor has no line reads: read a block, keep the first line and
  // give the bytes after it back to the descriptor. One byte stays free for
  // the terminator.
  const int got = _read(object->descriptor, buffer, static_cast<unsigned>(size - 1));
  if (got < 0) return PFA_E_ERROR;
  buffer[got] = '\0';
  // The end of the data ends line reads as it ends the C stream's, or a
  // reader of lines would never stop.
  if (got == 0) return PFA_E_QUIT;
  const char* newline = static_cast<const char*>(memchr(buffer, '\n', static_cast<size_t>(got)));
  if (newline == nullptr) {
    *count = got;
    return PFA_E_NO_ERROR;
  }
  const int32_t kept = static_cast<int32_t>(newline - buffer) + 1;
  buffer[kept] = '\0';
  *count = kept;
  if (got > kept && _lseek(object->descriptor, kept - got, SEEK_CUR) < 0) dbg_info_msg("pfafs_fgets", "lseek failed");
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_write(pfa* /*h*/, pfa_stream* s, void* data, int32_t length, int32_t /*remote*/) {
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr || length < 0 || (data == nullptr && length > 0)) return PFA_E_INVALID_INPUT;
  if (object->file != nullptr)
    return _fwrite_nolock(data, static_cast<size_t>(length), 1, object->file) == 1 ? PFA_E_NO_ERROR : PFA_E_ERROR;
  // A descriptor may take part of the bytes (a disk nearly full): the rest
  // goes in further writes until all is written or one fails.
  const char* at = static_cast<const char*>(data);
  int32_t left = length;
  while (left > 0) {
    const int put = _write(object->descriptor, at, static_cast<unsigned>(left));
    if (put <= 0) return PFA_E_ERROR;
    at += put;
    left -= put;
  }
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_fputs(pfa* h, pfa_stream* s, void* text_arg) {
  const auto* text = static_cast<const char*>(text_arg);
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr || text == nullptr) return PFA_E_INVALID_INPUT;
  if (object->file != nullptr) return crt_fputs(text, object->file) == EOF ? PFA_E_CANT_WRITE : PFA_E_NO_ERROR;
  return pfa_write_file(h, static_cast<int32_t>(strlen(text)), text);
}

extern "C" int32_t pfafs_flush(pfa* /*h*/, pfa_stream* s) {
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr) return PFA_E_INVALID_INPUT;
  if (object->file == nullptr) return PFA_E_NO_ERROR;
  return crt_fflush(object->file) == EOF ? PFA_E_ERROR : PFA_E_NO_ERROR;
}
