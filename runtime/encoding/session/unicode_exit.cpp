// The encoding layer's clean-up at process exit or module unload. The host
// process keeps running (and may use ICU itself) after the module is gone,
// so ICU is not torn down; instead everything the layer opened is closed,
// the cached converters first, and what it keeps for the process (the
// locale-name table) is freed.
#include <unicode/ucasemap.h>

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "emu/win32/core/kernel.h"
#include "runtime/encoding/session/cp_map_build_internal.h"
#include "runtime/encoding/session/lang_locale_internal.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/converters/uconv_cache.h"
#include "runtime/encoding/session/unicode_init.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/memory/setup/static_setup.h"
#include "runtime/platform/baselib/btk_malloc.h"

extern "C" void btk_unicode_exit(void) {
  btk_static_log("unicode layer exit");
  btk_unicode_state_rec& s = btk_unicode_state;
  btk_uconv_cache_close();
  if (btk_lang_detected.case_map != nullptr) {
    ucasemap_close(btk_lang_detected.case_map);
    btk_lang_detected.case_map = nullptr;
  }
  btk_cmap_release();
  lang_locale_release();
  if (s.converter_lock != nullptr) {
    DeleteCriticalSection(s.converter_lock);
    s.converter_lock = nullptr;
  }
  if (s.tls_slot != nullptr) {
    uint32_t* slot = s.tls_slot;
    s.tls_slot = nullptr;
    memmgr_free(TlsGetValue(*slot));
    TlsSetValue(*slot, nullptr);
    thr_tls_slot_free(slot);
    btk_free(slot);
  }
}
