// btkFILEImpl input. The byte operations hold the FILE's lock for the whole
// operation; the wide ones lock per unit inside the C runtime.
#include "emu/crt/crt_stdio.h"
#include "runtime/text/btk_stream.h"

// The status of an input that ended early: error when the FILE's error
// flag is set, else end of file.
static int32_t end_status(FILE* file) { return ferror(file) ? BTK_STREAM_ERROR : BTK_STREAM_EOF; }

// A short count is judged by the FILE's flags before the lock is released, so another thread's
// locked operation cannot change them in between.
int32_t btkFILEImpl::Read(void* buffer, size_t count, size_t* read) {
  *read = 0;
  if (file_ == nullptr) return BTK_STREAM_ERROR;
  _lock_file(file_);
  size_t n = _fread_nolock(buffer, 1, count, file_);
  int32_t status;
  if (n == count) {
    // The end flag may be set already, so even a full count can come with BTK_STREAM_EOF.
    status = feof_unlocked(file_) ? BTK_STREAM_EOF : BTK_STREAM_OK;
  } else {
    status = ferror_unlocked(file_) ? BTK_STREAM_ERROR : BTK_STREAM_EOF;
  }
  _unlock_file(file_);
  *read = n;
  return status;
}

int32_t btkFILEImpl::GetC(int32_t* byte) {
  if (file_ == nullptr) return BTK_STREAM_ERROR;
  _lock_file(file_);
  int32_t c = _getc_nolock(file_);
  int32_t status = c == EOF ? end_status(file_) : BTK_STREAM_OK;
  _unlock_file(file_);
  // On end of file or error the caller's value stays as it was.
  if (status == BTK_STREAM_OK) *byte = c;
  return status;
}

// Stores at most size - 1 bytes, keeps the delimiter and terminates the text. With "ab\n" and size
// 3, the first call gives "ab" and the next "\n".
int32_t btkFILEImpl::GetS(char* buffer, int32_t size, char delimiter, int32_t* count) {
  *count = 0;
  if (file_ == nullptr || buffer == nullptr || size < 1) return BTK_STREAM_ERROR;
  _lock_file(file_);
  int32_t n = 0, status = BTK_STREAM_OK;
  while (n < size - 1) {
    int32_t c = _getc_nolock(file_);
    if (c == EOF) {
      // Bytes already read are returned as a success; only a call that gets none reports the end.
      if (n == 0) status = end_status(file_);
      break;
    }
    buffer[n++] = static_cast<char>(c);
    // The byte read is 0 to 255 while char may be signed, so without the cast a delimiter above
    // 127 might never match.
    if (c == static_cast<unsigned char>(delimiter)) break;
  }
  _unlock_file(file_);
  buffer[n] = '\0';
  *count = n;
  return status;
}

int32_t btkFILEImpl::GetWC(char16_t* unit) {
  if (file_ == nullptr) return BTK_STREAM_ERROR;
  crt_wint_t u = crt_fgetwc(file_);
  if (u == CRT_WEOF) return end_status(file_);
  *unit = u;
  return BTK_STREAM_OK;
}

// Follows the rules of GetS in units, but since the lock is taken per unit, concurrent readers can
// each get parts of one line.
int32_t btkFILEImpl::GetWS(char16_t* buffer, int32_t size, char16_t delimiter, int32_t* count) {
  *count = 0;
  if (file_ == nullptr || buffer == nullptr || size < 1) return BTK_STREAM_ERROR;
  int32_t n = 0, status = BTK_STREAM_OK;
  while (n < size - 1) {
    crt_wint_t u = crt_fgetwc(file_);
    if (u == CRT_WEOF) {
      if (n == 0) status = end_status(file_);
      break;
    }
    buffer[n++] = u;
    if (u == delimiter) break;
  }
  buffer[n] = 0;
  *count = n;
  return status;
}
