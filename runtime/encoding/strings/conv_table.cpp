// The conversion table: four conversions between UTF-16 and the program's
// narrow text, filled once for the running mode.
#include <stdlib.h>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/memory/setup/static_setup.h"

namespace {

// First-call forms: run the init hook, then the slot it filled. A call made
// while the start-up itself runs finds the slot not yet filled and
// converts as "Unicode" mode does.
int32_t first_wcs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t n);
int32_t first_wcs_to_mbs_alloc(char** result, int32_t* length, const char16_t* src, int32_t n);
int32_t first_mbs_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t n);
int32_t first_mbs_to_wcs_alloc(char16_t** result, int32_t* length, const char* src, int32_t n);

// Runs the init hook, then the slot, or `unfilled` while the slot still
// holds its first-call form `self`.
template <typename Fn, typename... Args>
int32_t through_slot(Fn btk_conv_table_rec::*slot_of, Fn self, Fn unfilled, Args... args) {
  btk_conv_table.init();
  Fn slot = btk_conv_table.*slot_of;
  if (slot == self) slot = unfilled;
  return slot(args...);
}

int32_t first_wcs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t n) {
  return through_slot(&btk_conv_table_rec::wcs_to_mbs, first_wcs_to_mbs, btk_utf16_to_utf8_str, dst, capacity, length,
                      src, n);
}
int32_t first_wcs_to_mbs_alloc(char** result, int32_t* length, const char16_t* src, int32_t n) {
  return through_slot(&btk_conv_table_rec::wcs_to_mbs_alloc, first_wcs_to_mbs_alloc, btk_wcs_to_mbs_alloc, result,
                      length, src, n);
}
int32_t first_mbs_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t n) {
  return through_slot(&btk_conv_table_rec::mbs_to_wcs, first_mbs_to_wcs, btk_utf8_to_utf16_str, dst, capacity, length,
                      src, n);
}
int32_t first_mbs_to_wcs_alloc(char16_t** result, int32_t* length, const char* src, int32_t n) {
  return through_slot(&btk_conv_table_rec::mbs_to_wcs_alloc, first_mbs_to_wcs_alloc, btk_mbs_to_wcs_alloc, result,
                      length, src, n);
}

// Set while btk_conv_table_init runs, so that a call through the hook from
// inside it returns the status (33) instead of starting over.
bool g_running = false;

// The table's exit routine: the table holds nothing to give back, so the
// routine only marks its place among the exit routines.
void conv_table_exit() { btk_static_log("conversion table exit"); }

}  // namespace

btk_conv_table_rec btk_conv_table = {
    first_wcs_to_mbs, first_wcs_to_mbs_alloc, first_mbs_to_wcs, first_mbs_to_wcs_alloc, btk_conv_table_init, 33,
};

extern "C" int32_t btk_conv_table_status(void) { return btk_conv_table.status; }

extern "C" void btk_conv_table_fill(int32_t legacy) {
  if (!legacy || btk_unicode_state.utf8_locale) {
    btk_conv_table.wcs_to_mbs = btk_utf16_to_utf8_str;
    btk_conv_table.wcs_to_mbs_alloc = btk_wcs_to_mbs_alloc;
    btk_conv_table.mbs_to_wcs = btk_utf8_to_utf16_str;
    btk_conv_table.mbs_to_wcs_alloc = btk_mbs_to_wcs_alloc;
  } else {
    btk_conv_table.wcs_to_mbs = btk_cp_wcs_to_mbs_str;
    btk_conv_table.wcs_to_mbs_alloc = btk_cp_wcs_to_mbs_alloc;
    btk_conv_table.mbs_to_wcs = btk_cp_mbs_to_wcs_str;
    btk_conv_table.mbs_to_wcs_alloc = btk_cp_mbs_to_wcs_alloc;
  }
}

extern "C" int32_t btk_conv_table_init(void) {
  if (btk_conv_table.init != btk_conv_table_init) return btk_conv_table.init();
  if (g_running) return btk_conv_table.status;
  g_running = true;
  btk_unicode_state.init_hook();
  btk_static_log("conversion table start-up");
  btk_conv_table_fill(btk_running_mode_is_legacy() ? 1 : 0);
  btk_conv_table.init = btk_conv_table_status;
  atexit(conv_table_exit);
  btk_conv_table.status = 0;
  g_running = false;
  return 0;
}
