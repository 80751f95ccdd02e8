// Least stand-ins until their owners land.
#include "runtime/fileaccess/pending_i30-rw.h"

#include <stdio.h>

#include "runtime/encoding/converters/uconverter.h"
#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// Runs positioning, reading, writing and flushing on a stdio FILE kept in the stream's handle, and
// releases the stream record itself. pfafs_register_stream_methods enters the operations in the
// location method table for one type, so that they can be reached by method number. Each operation
// first fetches its FILE through file_of and answers PFA_E_INVALID_INPUT when there is none. The
// FILE's own position is the state they share, so a seek decides where the next read or write
// takes place.
FILE* file_of(const pfa_stream* s) { return s != nullptr ? static_cast<FILE*>(s->handle) : nullptr; }

template <class Fn>
void put(int32_t type, int32_t method, Fn fn) {
  // The call code is taken from the table's entry for the method, and only the function is
  // supplied here. The cast drops the signature, so fn must have the parameter list which that
  // code stands for.
  pfa_loc_method_register(type, method, pfa_loc_method_table[method].code, reinterpret_cast<pfa_loc_func>(fn));
}

}  // namespace

extern "C" void pfa_free_stream(pfa_stream** s) {
  if (s == nullptr || *s == nullptr) return;
  // The converters and buffers are reached through the stream, so they must go before the stream
  // itself. The FILE in handle is not closed here.
  btk_uconv_release(&(*s)->native_conv);
  btk_uconv_release(&(*s)->file_conv);
  memmgr_freemem((*s)->pivot);
  memmgr_freemem((*s)->offsets);
  memmgr_freemem(*s);
  *s = nullptr;
}

extern "C" int32_t pfafs_get_position(pfa*, pfa_stream* s, void* out) {
  auto* position = static_cast<int32_t*>(out);
  FILE* f = file_of(s);
  if (f == nullptr || position == nullptr) return PFA_E_INVALID_INPUT;
  const long at = ftell(f);
  *position = at < 0 ? 0 : static_cast<int32_t>(at);
  return at < 0 ? PFA_E_ERROR : PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_set_position(pfa*, pfa_stream* s, void* in) {
  const auto* position = static_cast<const int32_t*>(in);
  FILE* f = file_of(s);
  if (f == nullptr || position == nullptr) return PFA_E_INVALID_INPUT;
  return fseek(f, *position, SEEK_SET) == 0 ? PFA_E_NO_ERROR : PFA_E_ERROR;
}

extern "C" int32_t pfafs_rewind(pfa*, pfa_stream* s) {
  FILE* f = file_of(s);
  if (f == nullptr) return PFA_E_INVALID_INPUT;
  rewind(f);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_unwind(pfa*, pfa_stream* s) {
  FILE* f = file_of(s);
  if (f == nullptr) return PFA_E_INVALID_INPUT;
  return fseek(f, 0, SEEK_END) == 0 ? PFA_E_NO_ERROR : PFA_E_ERROR;
}

extern "C" int32_t pfafs_fseek(pfa*, pfa_stream* s, void* buffer, int32_t, int32_t offset, int32_t size) {
  FILE* f = file_of(s);
  if (f == nullptr) return PFA_E_INVALID_INPUT;
  // The offset counts from the start of the file. A size of zero or less only moves the position
  // and leaves the buffer alone.
  if (fseek(f, offset, SEEK_SET) != 0) return PFA_E_ERROR;
  if (size > 0 && fread(buffer, static_cast<size_t>(size), 1, f) != 1) return PFA_E_NO_ERROR;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_read(pfa*, pfa_stream* s, void* buffer, void* out, int32_t size) {
  auto* count = static_cast<int32_t*>(out);
  FILE* f = file_of(s);
  if (f == nullptr || count == nullptr) return PFA_E_INVALID_INPUT;
  *count = size > 0 ? static_cast<int32_t>(fread(buffer, 1, static_cast<size_t>(size), f)) : 0;
  // A short read still succeeds: with 30 bytes left, a size of 100 gives a count of 30, and the
  // next call gives 0 and PFA_E_QUIT.
  return *count == 0 ? PFA_E_QUIT : PFA_E_NO_ERROR;
}

// Byte by byte, so that a NUL inside the line is counted.
extern "C" int32_t pfafs_fgets(pfa*, pfa_stream* s, void* out_text, void* out, int32_t size) {
  auto* buffer = static_cast<char*>(out_text);
  auto* count = static_cast<int32_t*>(out);
  FILE* f = file_of(s);
  if (f == nullptr || count == nullptr) return PFA_E_INVALID_INPUT;
  int32_t got = 0;
  // One byte is held back for the closing NUL: size 5 on "abcdef" stores "abcd" and counts 4, and
  // the next call goes on at "e".
  while (got < size - 1) {
    const int c = getc(f);
    if (c == EOF) break;
    buffer[got++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (size > 0) buffer[got] = '\0';
  *count = got;
  return got == 0 ? PFA_E_QUIT : PFA_E_NO_ERROR;
}

extern "C" int32_t pfafs_write(pfa*, pfa_stream* s, void* data, int32_t length, int32_t) {
  FILE* f = file_of(s);
  if (f == nullptr) return PFA_E_INVALID_INPUT;
  // The data is written as one item of length bytes, so a partial write is an error, and so is a
  // length of zero or less.
  return length > 0 && fwrite(data, static_cast<size_t>(length), 1, f) == 1 ? PFA_E_NO_ERROR : PFA_E_ERROR;
}

extern "C" int32_t pfafs_flush(pfa*, pfa_stream* s) {
  FILE* f = file_of(s);
  if (f == nullptr) return PFA_E_INVALID_INPUT;
  return fflush(f) == 0 ? PFA_E_NO_ERROR : PFA_E_ERROR;
}

extern "C" void pfafs_register_stream_methods(int32_t type) {
  put(type, PfaGetFilePosition, &pfafs_get_position);
  put(type, PfaSetFilePosition, &pfafs_set_position);
  put(type, PfaRewindFile, &pfafs_rewind);
  put(type, PfaUnwindFile, &pfafs_unwind);
  put(type, PfaFseek, &pfafs_fseek);
  put(type, PfaReadFile, &pfafs_read);
  put(type, PfaFgets, &pfafs_fgets);
  put(type, PfaWriteFile, &pfafs_write);
  put(type, PfaFlushFile, &pfafs_flush);
}
