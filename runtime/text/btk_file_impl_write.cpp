// btkFILEImpl output. The byte operations hold the FILE's lock for the whole
// operation; the wide ones lock per unit inside the C runtime.
#include "emu/crt/crt_stdio.h"
#include "runtime/text/btk_stream.h"

// Writes bytes and wide units to the FILE and reports how much was accepted. The single-unit calls
// tell an error from an end by the FILE's error flag, through this helper, while the block and
// text calls report any failure as an error. Without a FILE, each operation returns an error.
static int32_t failed_status(FILE* file) { return ferror(file) ? BTK_STREAM_ERROR : BTK_STREAM_EOF; }

int32_t btkFILEImpl::Write(const void* buffer, size_t count, size_t* written) {
  *written = 0;
  if (file_ == nullptr) return BTK_STREAM_ERROR;
  _lock_file(file_);
  size_t n = _fwrite_nolock(buffer, 1, count, file_);
  _unlock_file(file_);
  *written = n;
  return n < count ? BTK_STREAM_ERROR : BTK_STREAM_OK;
}

int32_t btkFILEImpl::PutC(int32_t byte) {
  if (file_ == nullptr) return BTK_STREAM_ERROR;
  _lock_file(file_);
  // The mask keeps the low byte: 0x141 writes 0x41.
  int32_t status = _putc_nolock(byte & 0xFF, file_) == EOF ? failed_status(file_) : BTK_STREAM_OK;
  _unlock_file(file_);
  return status;
}

// Stops after count bytes, before the terminator or just after the delimiter, which is written
// too: "a\nb" with '\n' writes 2 bytes.
int32_t btkFILEImpl::PutS(const char* text, int32_t count, char delimiter, int32_t* written) {
  *written = 0;
  if (file_ == nullptr || text == nullptr) return BTK_STREAM_ERROR;
  _lock_file(file_);
  int32_t n = 0, status = BTK_STREAM_OK;
  // A negative count sets no limit, since counting down from -1 moves away from 0.
  for (; count != 0 && text[n] != '\0'; --count) {
    char c = text[n];
    if (_putc_nolock(static_cast<unsigned char>(c), file_) == EOF) {
      status = BTK_STREAM_ERROR;
      break;
    }
    ++n;
    if (c == delimiter) break;
  }
  _unlock_file(file_);
  *written = n;
  return status;
}

int32_t btkFILEImpl::PutWC(char16_t unit) {
  if (file_ == nullptr) return BTK_STREAM_ERROR;
  return crt_fputwc(unit, file_) == CRT_WEOF ? failed_status(file_) : BTK_STREAM_OK;
}

int32_t btkFILEImpl::PutWS(const char16_t* text, int32_t count, char16_t delimiter, int32_t* written) {
  *written = 0;
  if (file_ == nullptr || text == nullptr) return BTK_STREAM_ERROR;
  int32_t n = 0;
  for (; count != 0 && text[n] != 0; --count) {
    char16_t u = text[n];
    // The count excludes the unit that failed.
    if (crt_fputwc(u, file_) == CRT_WEOF) {
      *written = n;
      return BTK_STREAM_ERROR;
    }
    ++n;
    if (u == delimiter) break;
  }
  *written = n;
  return BTK_STREAM_OK;
}

// Buffered output may first fail here, after the writes themselves returned BTK_STREAM_OK.
int32_t btkFILEImpl::Flush() {
  if (file_ == nullptr) return BTK_STREAM_ERROR;
  return crt_fflush(file_) == EOF ? BTK_STREAM_ERROR : BTK_STREAM_OK;
}
