// Mode dispatchers between wide text (UTF-16 or native wide characters) and
// narrow text.
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/strings/conv_copy_internal.h"
#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/encoding/strings/conv_facts_internal.h"

using namespace btk_facts;

// Converts between 16-bit text, either UTF-16 or native wide characters, and the narrow encodings,
// and also between the two 16-bit forms. Legacy mode is tested first, because there 16-bit text is
// handled as native wide characters and UTF-16 conversions apply only when the code page is not
// compatible. Outside legacy mode the native code page is reached through UTF-8 or its table row,
// and native wide characters through a btk_cmap_state. Each function makes a single conversion
// call and returns its status unchanged.
extern "C" int32_t btk_wcs_to_native_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                         int32_t src_length, int32_t mode, int32_t* loss) {
  clear(loss);
  if (legacy()) return btk_cp_wcs_to_mbs(dst, capacity, length, src, src_length);
  if (utf8_locale()) {
    // The conversion wants an address for a second status; this local only satisfies that, and the
    // caller gets the returned value.
    int32_t status = 0;
    return btk_utf16_to_utf8_status(dst, capacity, length, src, src_length, &status);
  }
  btk_from_utf16_state s = from_state(BTK_ENC_NATIVE, mode, loss, BTK_ENC_NATIVE);
  return btk_utf16_to_enc_str(dst, capacity, length, src, src_length, &s);
}

extern "C" int32_t btk_native_mbs_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src,
                                         int32_t src_length) {
  // The locale is not consulted in legacy mode, so this test has to stay ahead of the UTF-8 one.
  if (legacy()) return btk_cp_mbs_to_wcs(dst, capacity, length, src, src_length);
  if (utf8_locale()) {
    int32_t status = 0;
    return btk_utf8_to_utf16_status(dst, capacity, length, src, src_length, &status);
  }
  btk_to_utf16_state s = to_state(BTK_ENC_NATIVE);
  return btk_enc_to_utf16_str(dst, capacity, length, src, src_length, &s, euro1(BTK_ENC_NATIVE), euro2(BTK_ENC_NATIVE));
}

extern "C" int32_t btk_wcs_to_os_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                     int32_t src_length, int16_t mode, int32_t* loss) {
  clear(loss);
  // Both sides hold the same 16-bit form in legacy mode, so the units are copied as they are, mode
  // has no effect and *loss stays 0.
  if (legacy()) return btk_copy_wcs(dst, capacity, length, src, src_length);
  btk_cmap_state s{0, loss, mode};
  return btk_utf16_to_os_wcs_str(dst, capacity, length, src, src_length, &s);
}

extern "C" int32_t btk_os_wcs_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                     int32_t src_length) {
  if (legacy()) return btk_copy_wcs(dst, capacity, length, src, src_length);
  // This direction offers the caller no substitution, hence the null loss flag and mode 0.
  btk_cmap_state s{0, nullptr, 0};
  return btk_os_wcs_to_utf16_str(dst, capacity, length, src, src_length, &s);
}

extern "C" int32_t btk_mbs_to_os_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src,
                                     int32_t src_length, int16_t mode, int32_t* loss) {
  clear(loss);
  if (legacy()) {
    // A compatible native code page can decode legacy text directly. Otherwise the text is decoded
    // through the legacy row, and neither route is given mode or loss.
    if (compatible()) return btk_cp_mbs_to_wcs(dst, capacity, length, src, src_length);
    btk_to_utf16_state s = to_state(legacy_row());
    return btk_enc_to_utf16_str(dst, capacity, length, src, src_length, &s, euro1(legacy_row()), euro2(legacy_row()));
  }
  // Program text is UTF-8 here whatever the native locale is, so utf8_locale() plays no part.
  btk_cmap_state s{0, loss, mode};
  return btk_utf8_to_os_wcs_str(dst, capacity, length, src, src_length, &s);
}

extern "C" int32_t btk_os_wcs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                     int32_t src_length) {
  if (legacy()) {
    if (compatible()) return btk_cp_wcs_to_mbs(dst, capacity, length, src, src_length);
    // The legacy row is passed twice: once as the row to encode with, once as the row kept in the
    // state's context.
    btk_from_utf16_state s = from_state(legacy_row(), 0, nullptr, legacy_row());
    return btk_utf16_to_enc_str(dst, capacity, length, src, src_length, &s);
  }
  btk_cmap_state s{0, nullptr, 0};
  return btk_os_wcs_to_utf8_str(dst, capacity, length, src, src_length, &s);
}

extern "C" int32_t btk_wcs_to_legacy_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                         int32_t src_length, int32_t mode, int32_t* loss) {
  clear(loss);
  if (legacy()) {
    if (compatible()) return btk_cp_wcs_to_mbs(dst, capacity, length, src, src_length);
    // In legacy mode the caller's mode and loss flag are not passed on: the state is strict with a
    // null flag, so *loss keeps the 0 set above. Only the state built after this block uses them.
    btk_from_utf16_state s = from_state(legacy_row(), 0, nullptr, legacy_row());
    return btk_utf16_to_enc_str(dst, capacity, length, src, src_length, &s);
  }
  btk_from_utf16_state s = from_state(legacy_row(), mode, loss, legacy_row());
  return btk_utf16_to_enc_str(dst, capacity, length, src, src_length, &s);
}

extern "C" int32_t btk_legacy_mbs_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src,
                                         int32_t src_length) {
  // Both facts are needed for the code page route. Legacy mode with an incompatible code page
  // falls through to the legacy row, as does "Unicode" mode even when the code page is compatible.
  if (legacy() && compatible()) return btk_cp_mbs_to_wcs(dst, capacity, length, src, src_length);
  btk_to_utf16_state s = to_state(legacy_row());
  return btk_enc_to_utf16_str(dst, capacity, length, src, src_length, &s, euro1(legacy_row()), euro2(legacy_row()));
}
