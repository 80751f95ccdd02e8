// Single bytes on a handle's stream: read, pushed back and written. A
// stream that converts works on its pivot; one that does not goes straight
// to the location's own methods.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/encoding/converters/uconverter.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/streams/pfa_transfer_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

namespace {

// Bytes of a character the reader delivered only in part: the rest waits
// among the pending bytes or in the native converter, which answers 68
// when asked for output with no room for it.
bool partial_character(pfa_stream* s) {
  if (s->pending != nullptr || btk_uconv_from_utf16_pending(s->native_conv) > 0) return true;
  char room[1];
  char* out = room;
  const char16_t* none = nullptr;
  return btk_uconv_from_utf16(s->native_conv, &out, room, &none, none, false) == 68;
}

// Whether the unit is the byte again when converted back: the byte is a
// character of the program's encoding on its own.
bool stands_alone(pfa_stream* s, char16_t unit, char byte) {
  char back[4];
  char* out = back;
  const char16_t* units = &unit;
  const int32_t status = btk_uconv_from_utf16(s->native_conv, &out, back + sizeof back, &units, &unit + 1, true);
  return status == 0 && out == back + 1 && back[0] == byte;
}

// Puts the byte in front of the pending bytes, delivered before anything
// else; false when they have no room left.
bool keep_pending(pfa_stream* s, char byte) {
  if (s->pending == nullptr) s->pending = s->pending_end = s->pending_bytes + sizeof s->pending_bytes;
  if (s->pending == s->pending_bytes) return false;
  *--s->pending = static_cast<unsigned char>(byte);
  return true;
}

}  // namespace

extern "C" int32_t pfa_fgetc(pfa* h) {
  if (!pfa_is_valid(h) || h->stream == nullptr) return PFA_E_CANT_OPEN;
  if (!pfa_stream_will_transcode(h)) return pfaloc_call_FL(h, PfaFgetc);
  unsigned char byte = 0;
  int32_t count = 0;
  const int32_t status = pfa_read_file(h, 1, &count, reinterpret_cast<char*>(&byte));
  if (count == 1) return byte;
  if (status != PFA_E_QUIT) dbg_err_crash_fmt("pfa_fgetc", "couldn't read 1 char");
  return -1;
}

// The byte goes back into the pivot as the unit it stands for in the
// program's encoding; the pivot never gives room below its start. A byte
// that is no character on its own (a piece of a multibyte one) would come
// back as other bytes from a unit: it waits among the pending bytes as it
// is.
extern "C" int32_t pfa_ungetc(int32_t c, pfa* h) {
  const int32_t check = pfa_transfer_check(h);
  if (check != PFA_E_NO_ERROR) return check;
  pfa_stream* s = h->stream;
  if (pfa_stream_transcodes(s) && s->pivot != nullptr) {
    if (partial_character(s)) {
      dbg_err_crash_fmt("pfa_ungetc", "partial chars in buffer, how to push this one?");
      return PFA_E_ERROR;
    }
    const char byte = static_cast<char>(c);
    const char* bytes = &byte;
    char16_t converted[2];
    char16_t* out = converted;
    const int32_t status = btk_uconv_to_utf16(s->native_conv, &out, converted + 1, &bytes, &byte + 1, true);
    if (status == 68) {
      dbg_err_crash_fmt("pfa_ungetc", "need to put back a surrogate?");
      return PFA_E_ERROR;
    }
    if (status != 0 || out != converted + 1 || !stands_alone(s, converted[0], byte))
      return keep_pending(s, byte) ? PFA_E_NO_ERROR : PFA_E_ERROR;
    if (s->pivot_read > s->pivot) {
      s->pivot_read[-1] = converted[0];
      --s->pivot_read;
      return PFA_E_NO_ERROR;
    }
    if (s->pivot_fill > s->pivot) {
      dbg_err_crash_fmt("pfa_ungetc", "no room for ungetc in pivot buffer?");
      return PFA_E_ERROR;
    }
  }
  // The location answers the byte, or a negative value when it failed.
  return pfaloc_call_FLI(h, PfaUngetc, c) < 0 ? PFA_E_ERROR : PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_fputc(int32_t c, pfa* h) {
  const char byte = static_cast<char>(c);
  return pfa_write_file(h, 1, &byte);
}
