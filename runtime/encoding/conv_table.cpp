// The conversion function table: four conversions between UTF-16 and the
// program's narrow text, filled once for the running mode.
#include "runtime/encoding/btk_conv.h"
#include "runtime/encoding/unicode_state.h"

namespace {

// First-call forms: run the init hook, then the slot it filled.
int32_t first_wcs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t n) {
  // Once this has run, the slot no longer points here and later calls go straight to the chosen
  // routine. A copy of the old pointer still works, because init then only returns the status.
  btk_conv_table.init();
  return btk_conv_table.wcs_to_mbs(dst, capacity, length, src, n);
}
int32_t first_wcs_to_mbs_alloc(char** result, int32_t* length, const char16_t* src, int32_t n) {
  btk_conv_table.init();
  return btk_conv_table.wcs_to_mbs_alloc(result, length, src, n);
}
int32_t first_mbs_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t n) {
  btk_conv_table.init();
  return btk_conv_table.mbs_to_wcs(dst, capacity, length, src, n);
}
int32_t first_mbs_to_wcs_alloc(char16_t** result, int32_t* length, const char* src, int32_t n) {
  btk_conv_table.init();
  return btk_conv_table.mbs_to_wcs_alloc(result, length, src, n);
}

}  // namespace

// Starts with the first-call forms, so a conversion works without an explicit set-up; status stays
// 33 until the set-up is done.
btk_conv_table_rec btk_conv_table = {
    first_wcs_to_mbs, first_wcs_to_mbs_alloc, first_mbs_to_wcs, first_mbs_to_wcs_alloc, btk_conv_table_init, 33,
};

extern "C" int32_t btk_conv_table_status(void) { return btk_conv_table.status; }

extern "C" int32_t btk_conv_table_init(void) {
  // After the first run the hook is the status function, so calling this again changes nothing.
  if (btk_conv_table.init != btk_conv_table_init) return btk_conv_table.init();
  // Swapped before the start-up hook runs, so a nested call to init returns the status instead of
  // starting over.
  btk_conv_table.init = btk_conv_table_status;
  btk_unicode_state.init_hook();
  // The hook has run by now, so the flag is read as it left it. Only a legacy mode outside a UTF-8
  // locale gets the code-page routines.
  if (!btk_running_mode_is_legacy() || btk_unicode_state.utf8_locale) {
    btk_conv_table.wcs_to_mbs = btk_utf16_to_utf8_str;
    btk_conv_table.wcs_to_mbs_alloc = btk_wcs_to_mbs_alloc;
    btk_conv_table.mbs_to_wcs = btk_utf8_to_utf16_str;
    btk_conv_table.mbs_to_wcs_alloc = btk_mbs_to_wcs_alloc;
  } else {
    btk_conv_table.wcs_to_mbs = btk_cp_wcs_to_mbs;
    btk_conv_table.wcs_to_mbs_alloc = btk_cp_wcs_to_mbs_alloc;
    btk_conv_table.mbs_to_wcs = btk_cp_mbs_to_wcs;
    btk_conv_table.mbs_to_wcs_alloc = btk_cp_mbs_to_wcs_alloc;
  }
  btk_conv_table.status = 0;
  return 0;
}
