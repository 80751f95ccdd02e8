// The encoding start-up: run once while the module loads, through the init
// hook of btk_unicode_state, before anything converts text. It decides the
// language and the C library's locale, names the native code page (row 0),
// tests it against the language's legacy encoding, builds the code-page
// maps, and reads the running mode.
#include <stdlib.h>
#include <unicode/ucasemap.h>

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "emu/crt/crt_wctype.h"
#include "emu/win32/core/kernel.h"
#include "runtime/encoding/session/cp_map_build_internal.h"
#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/session/unicode_init.h"
#include "runtime/encoding/session/unicode_init_internal.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/memory/setup/static_setup.h"
#include "runtime/platform/baselib/baselib.h"
#include "runtime/platform/baselib/btk_malloc.h"

namespace {

// Set while the start-up runs: a call through the hook from inside it
// returns the status (33) instead of starting over.
bool g_running = false;

// The converter lock lives in static storage: a lock that could fail to be
// made would leave every conversion unguarded.
CRITICAL_SECTION g_converter_lock;

const char* const kClassNames[BTK_CHAR_CLASSES] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                                   "lower", "print", "punct", "space", "upper", "xdigit"};
const char* const kMapNames[BTK_CHAR_MAPS] = {"toupper", "tolower"};

// Step 9: the lock of the converter cache and the thread slot of the
// C-library layer's tmpnam.
void make_lock_and_slot(btk_unicode_state_rec& s) {
  InitializeCriticalSection(&g_converter_lock);
  s.converter_lock = &g_converter_lock;
  uint32_t* holder = static_cast<uint32_t*>(btk_malloc(sizeof(uint32_t)));
  if (holder != nullptr) {
    thr_tls_slot_alloc(holder);
    if (*holder == TLS_OUT_OF_INDEXES) {
      btk_free(holder);
      holder = nullptr;
    }
  }
  s.tls_slot = holder;
}

// Step 12: row 0's forms, the case map and the id of an unsupported record.
void finish_records(btk_unicode_state_rec& s) {
  btk_encoding_entry& native = btk_encoding_table[BTK_ENC_NATIVE];
  native.unicode_form = s.utf8_locale;
  native.multibyte = s.native_multibyte;
  UErrorCode status = U_ZERO_ERROR;
  btk_lang_detected.case_map = ucasemap_open(btk_lang_detected.posix, 0, &status);
  if (U_FAILURE(status)) btk_lang_detected.case_map = nullptr;
  if (btk_lang_detected.id < 1)
    btk_lang_detected.id = s.native_multibyte ? BTK_LANG_UNSUPPORTED_MB : BTK_LANG_UNSUPPORTED_SB;
}

}  // namespace

extern "C" int32_t btk_unicode_init(void) {
  btk_unicode_state_rec& s = btk_unicode_state;
  if (s.init_hook != btk_unicode_init) return s.init_hook();
  if (g_running) return s.status;
  g_running = true;

  baselib_start_hook();
  btk_static_log("unicode layer start-up");
  btk_lang_build_indexes();

  btk_startup_work work = {};
  work.record = -1;
  btk_startup_detect_locale(&work);

  s.always_fallback = getenv("BTK_UNICODE_ALWAYS_USE_FALLBACK") != nullptr;
  btk_startup_name_native();
  make_lock_and_slot(s);
  btk_startup_compatibility(&work);
  if (s.utf8_locale)
    s.native_multibyte = 1;
  else
    btk_cmap_build();
  finish_records(s);

  for (int i = 0; i < BTK_CHAR_CLASSES; ++i) s.char_classes[i] = crt_wctype(kClassNames[i]);
  for (int i = 0; i < BTK_CHAR_MAPS; ++i) s.char_maps[i] = crt_wctrans(kMapNames[i]);

  btk_running_mode_from_environment();
  if (getenv("BTK_UNICODE_PRINT_INIT_STATUS") != nullptr) btk_startup_report(&work);

  btk_free(work.lang_copy);
  s.init_hook = btk_unicode_init_done;
  atexit(btk_unicode_exit);
  s.status = 0;
  g_running = false;
  return 0;
}
