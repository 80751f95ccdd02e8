// The stream-backed stdio record: its functions reach the FILE only through
// the record's stream object. A failed operation, or a record without a
// stream object, sets errno 14 and gives the C runtime's failure value.
#include <errno.h>

#include "emu/crt/crt_stdio.h"
#include "runtime/text/btk_stdio.h"
#include "runtime/text/btk_stream.h"

namespace {

// Adapts the stdio call shapes to the status-returning methods of btkFILEImpl. A stream-backed
// function fetches the object with stream_of, calls one method with an out-parameter preset to a
// known value, and turns status and value into a stdio result. The FILE argument is ignored there,
// since the object holds its own FILE. The read, write and ungetc slots do the reverse: they use
// the FILE and ignore the record.
constexpr int kStreamFault = CRT_EFAULT;

// The stream object, or null with errno 14.
btkFILEImpl* stream_of(btk_stdio_record* record) {
  // Setting errno here lets callers that return at once on null skip the fail helpers.
  if (record == nullptr || record->stream == nullptr) errno = kStreamFault;
  return record != nullptr ? record->stream : nullptr;
}

int32_t fail_int() {
  errno = kStreamFault;
  return -1;
}

crt_wint_t fail_unit() {
  errno = kStreamFault;
  return CRT_WEOF;
}

// This function and the next three work even while the record's stream is null, because they never
// look at it.
size_t fread_rec(void* buffer, size_t size, size_t count, FILE* file, btk_stdio_record*) {
  return crt_fread(buffer, size, count, file);
}
size_t fwrite_rec(const void* buffer, size_t size, size_t count, FILE* file, btk_stdio_record*) {
  return crt_fwrite(buffer, size, count, file);
}
int32_t ungetc_rec(int32_t c, FILE* file, btk_stdio_record*) { return crt_ungetc(c, file); }
crt_wint_t ungetwc_rec(crt_wint_t c, FILE* file, btk_stdio_record*) { return crt_ungetwc(c, file); }

int32_t fflush_stream(FILE*, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  // Short-circuiting keeps Flush from being called on null; both kinds of failure end in fail_int.
  return s != nullptr && s->Flush() == BTK_STREAM_OK ? 0 : fail_int();
}

int32_t fseek_stream(FILE*, int32_t offset, int32_t origin, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  int32_t result = -1;
  // An OK status hands on the value Seek stored in result; any other status gives -1.
  return s != nullptr && s->Seek(offset, origin, &result) == BTK_STREAM_OK ? result : fail_int();
}

int32_t ftell_stream(FILE*, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  int32_t at = -1;
  return s != nullptr && s->Tell(&at) == BTK_STREAM_OK ? at : fail_int();
}

int32_t fgetpos_stream(FILE*, crt_fpos_t* position, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  int32_t at = -1;
  // The tests run left to right, so Tell is reached only with an object and a place to store the
  // answer; on failure *position stays untouched.
  if (s == nullptr || position == nullptr || s->Tell(&at) != BTK_STREAM_OK) return fail_int();
  *position = at;
  return 0;
}

int32_t fsetpos_stream(FILE*, const crt_fpos_t* position, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  // The stream seeks with 32-bit offsets: a position beyond them fails
  // rather than landing somewhere else.
  if (s == nullptr || position == nullptr || *position < 0 || *position > INT32_MAX) return fail_int();
  // The range test above makes this cast lossless: 2147483647 still passes, 2147483648 has already
  // been refused. The null result means only the status counts.
  return s->Seek(static_cast<int32_t>(*position), SEEK_SET, nullptr) == BTK_STREAM_OK ? 0 : fail_int();
}

void rewind_stream(FILE*, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  if (s != nullptr) s->Seek(0, SEEK_SET, nullptr);
  // There is no return value to carry a failure, and errno ends as 0 whatever happened before,
  // including the value stream_of may have set.
  errno = 0;
}

char* fgets_stream(char* buffer, int32_t size, FILE*, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  int32_t count = -1;
  if (s == nullptr) return nullptr;
  int32_t status = s->GetS(buffer, size, '\n', &count);
  // A count still at -1 means GetS stored none. A last line "abc" without a newline may end with
  // BTK_STREAM_EOF and count 3, which still returns the buffer; the following call, with count 0
  // and that status, returns null.
  if (count == -1 || (status != BTK_STREAM_OK && count == 0)) {
    errno = kStreamFault;
    return nullptr;
  }
  return buffer;
}

char16_t* fgetws_stream(char16_t* buffer, int32_t size, FILE*, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  int32_t count = -1;
  if (s == nullptr) return nullptr;
  int32_t status = s->GetWS(buffer, size, u'\n', &count);
  // Same rule as fgets_stream, with the count in 16-bit units.
  if (count == -1 || (status != BTK_STREAM_OK && count == 0)) {
    errno = kStreamFault;
    return nullptr;
  }
  return buffer;
}

int32_t fputs_stream(const char* text, FILE*, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  int32_t count = -1;
  if (s == nullptr) return -1;
  // The limit of -1 means no limit, and a zero delimiter adds no earlier stop, so writing runs up
  // to the terminator.
  int32_t status = s->PutS(text, -1, '\0', &count);
  // The result is the number written: "abc" gives 3, and an empty text with an OK status gives 0,
  // not a failure.
  return count == -1 || (status != BTK_STREAM_OK && count == 0) ? fail_int() : count;
}

int32_t fputws_stream(const char16_t* text, FILE*, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  int32_t count = -1;
  if (s == nullptr) return -1;
  int32_t status = s->PutWS(text, -1, 0, &count);
  return count == -1 || (status != BTK_STREAM_OK && count == 0) ? fail_int() : count;
}

int32_t fgetc_stream(FILE*, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  int32_t byte = -1;
  // End of file is also a status other than OK, so it gives -1 with errno set, just like an error.
  return s != nullptr && s->GetC(&byte) == BTK_STREAM_OK ? byte : fail_int();
}

crt_wint_t fgetwc_stream(FILE*, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  char16_t unit = 0;
  // The unit is widened to crt_wint_t, the type that can also carry the CRT_WEOF failure value.
  return s != nullptr && s->GetWC(&unit) == BTK_STREAM_OK ? unit : fail_unit();
}

int32_t fputc_stream(int32_t c, FILE*, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  // Only the low byte reaches the stream, so 0x141 writes 0x41, while the caller gets c back as
  // passed.
  return s != nullptr && s->PutC(c & 0xFF) == BTK_STREAM_OK ? c : fail_int();
}

crt_wint_t fputwc_stream(char16_t unit, FILE*, btk_stdio_record* record) {
  btkFILEImpl* s = stream_of(record);
  return s != nullptr && s->PutWC(unit) == BTK_STREAM_OK ? unit : fail_unit();
}

}  // namespace

// The initialisers are positional and must follow the field order of btk_stdio_record. The final
// null is the stream object: until one is set, the stream-backed slots only report failure.
btk_stdio_record btk_stream_stdio_record = {
    fread_rec,     fwrite_rec,    fflush_stream, fseek_stream, ftell_stream,  fgetpos_stream, fsetpos_stream,
    rewind_stream, fgets_stream,  fgetws_stream, fputs_stream, fputws_stream, fgetc_stream,   fgetwc_stream,
    fputc_stream,  fputwc_stream, ungetc_rec,    ungetwc_rec,  nullptr,
};
