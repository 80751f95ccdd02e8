// Single bytes on a handle's stream: read, pushed back and written. A
// stream that converts works on its pivot; one that does not goes straight
// to the location's own methods.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/encoding/converters/uconverter.h"
#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/fileaccess/pfa_print.h"
#include "runtime/fileaccess/pfa_transfer_internal.h"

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
// program's encoding; the pivot never gives room below its start.
extern "C" int32_t pfa_ungetc(int32_t c, pfa* h) {
  const int32_t check = pfa_transfer_check(h);
  if (check != PFA_E_NO_ERROR) return check;
  pfa_stream* s = h->stream;
  if (pfa_stream_transcodes(s) && s->pivot != nullptr) {
    if (partial_character(s)) {
      dbg_err_crash_fmt("pfa_ungetc", "partial chars in buffer, how to push this one?");
      return PFA_E_ERROR;
    }
    if (s->pivot_read > s->pivot) {
      char16_t* unit = s->pivot_read - 1;
      const char byte = static_cast<char>(c);
      const char* bytes = &byte;
      char16_t converted[2];
      char16_t* out = converted;
      const int32_t status = btk_uconv_to_utf16(s->native_conv, &out, converted + 1, &bytes, &byte + 1, true);
      if (status == 68) dbg_err_crash_fmt("pfa_ungetc", "need to put back a surrogate?");
      if (status != 0 || out != converted + 1) return PFA_E_ERROR;
      *unit = converted[0];
      s->pivot_read = unit;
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
