// The second try for EUC-JP sequences that ICU finds unassigned: the JIS
// code of the sequence, written as Shift-JIS and decoded by "windows-932",
// which knows the vendor rows EUC-JP tables lack.
#include "runtime/encoding/converters/converter_callbacks.h"

extern "C" UErrorCode btk_eucjp_fallback_decode(const char* bytes, int32_t* length, UConverterCallbackReason reason,
                                                UChar* out) {
  const int32_t count = *length;
  if (reason != UCNV_UNASSIGNED || count <= 1) return U_INVALID_CHAR_FOUND;
  const uint32_t lead = static_cast<unsigned char>(bytes[0]);
  const uint32_t second = static_cast<unsigned char>(bytes[1]);
  const uint32_t last = static_cast<unsigned char>(bytes[count - 1]);
  uint32_t code;
  if (lead == 0x8E) {
    code = count == 2 ? last + 0x80 : last;
  } else if (lead == 0x8F) {
    code = count == 2 ? second : ((second | 0x80) << 8) | (static_cast<unsigned char>(bytes[2]) & 0x7F);
  } else {
    code = count == 2 ? ((lead << 8) | second) | 0x8080 : lead;
  }
  // A code of one byte has no JIS row and column to write as Shift-JIS.
  if (code <= 0xFF) return U_INVALID_CHAR_FOUND;

  const uint32_t jis = code & 0x7F7F;
  const uint32_t j1 = jis >> 8;
  const uint32_t j2 = jis & 0xFF;
  char sjis[2];
  sjis[0] = static_cast<char>(((j1 + 1) >> 1) + (j1 < 0x5F ? 0x70 : 0xB0));
  sjis[1] = static_cast<char>(j2 + ((j1 & 1) != 0 ? (j2 <= 0x5F ? 0x1F : 0x20) : 0x7E));

  UErrorCode error = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("windows-932", &error);
  if (U_FAILURE(error)) return error;
  ucnv_setToUCallBack(converter, btk_ucb_to_strict, nullptr, nullptr, nullptr, &error);
  ucnv_setFallback(converter, true);
  UChar* target = out;
  const char* source = sjis;
  ucnv_toUnicode(converter, &target, out + count, &source, sjis + 2, nullptr, true, &error);
  if (U_SUCCESS(error)) *length = static_cast<int32_t>(target - out);
  ucnv_close(converter);
  return error;
}
