// Mode dispatchers between program narrow text, native bytes and legacy
// bytes.
#include "runtime/encoding/strings/conv_copy_internal.h"
#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/encoding/strings/conv_facts_internal.h"

using namespace btk_facts;

// Moves narrow text between the program's encoding, the native code page and the legacy encoding.
// Each function reads the start-up facts on every call and settles on one route: a plain copy when
// both sides already share an encoding, otherwise a table conversion. The conversion state is
// built on the stack and lives only for that one call. Conversions out of program text take a
// substitution mode and a loss flag; those into it take neither.
extern "C" int32_t btk_mbs_to_native_mbs(char* dst, int32_t capacity, int32_t* length, const char* src,
                                         int32_t src_length, int32_t mode, int32_t* loss) {
  // Cleared before any branch because the copy routes never receive the flag, and a caller would
  // otherwise read a stale value.
  clear(loss);
  if (legacy()) {
    if (compatible()) return btk_copy_mbs(dst, capacity, length, src, src_length);
    // The target row comes first and the source row second; swapping them would reverse the
    // conversion.
    btk_transcode_state s = transcode_state(BTK_ENC_NATIVE, legacy_row(), mode, loss);
    return btk_enc_to_enc_str(dst, capacity, length, src, src_length, &s);
  }
  if (utf8_locale()) return btk_copy_mbs(dst, capacity, length, src, src_length);
  btk_from_utf16_state s = from_state(BTK_ENC_NATIVE, mode, loss, BTK_ENC_NATIVE);
  return btk_utf8_to_enc_str(dst, capacity, length, src, src_length, &s);
}

extern "C" int32_t btk_mbs_to_legacy_mbs(char* dst, int32_t capacity, int32_t* length, const char* src,
                                         int32_t src_length, int32_t mode, int32_t* loss) {
  clear(loss);
  // Program text is already in the legacy encoding in this mode, so whether the native code page
  // is compatible does not matter here.
  if (legacy()) return btk_copy_mbs(dst, capacity, length, src, src_length);
  btk_from_utf16_state s = from_state(legacy_row(), mode, loss, legacy_row());
  return btk_utf8_to_enc_str(dst, capacity, length, src, src_length, &s);
}

extern "C" int32_t btk_native_mbs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char* src,
                                         int32_t src_length) {
  if (legacy()) {
    if (compatible()) return btk_copy_mbs(dst, capacity, length, src, src_length);
    // Mode 0 is strict, and with no loss flag to raise the state gets null.
    btk_transcode_state s = transcode_state(legacy_row(), BTK_ENC_NATIVE, 0, nullptr);
    return btk_enc_to_enc_str(dst, capacity, length, src, src_length, &s);
  }
  if (utf8_locale()) return btk_copy_mbs(dst, capacity, length, src, src_length);
  btk_to_utf16_state s = to_state(BTK_ENC_NATIVE);
  // The last two arguments are the bytes to read as the euro sign. A single-byte row whose euro
  // byte is 0x80 passes 0x80 and 0xA4; a multibyte row passes 0 as the second.
  return btk_enc_to_utf8_str(dst, capacity, length, src, src_length, &s, euro1(BTK_ENC_NATIVE), euro2(BTK_ENC_NATIVE));
}

extern "C" int32_t btk_legacy_mbs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char* src,
                                         int32_t src_length) {
  if (legacy()) return btk_copy_mbs(dst, capacity, length, src, src_length);
  btk_to_utf16_state s = to_state(legacy_row());
  return btk_enc_to_utf8_str(dst, capacity, length, src, src_length, &s, euro1(legacy_row()), euro2(legacy_row()));
}
