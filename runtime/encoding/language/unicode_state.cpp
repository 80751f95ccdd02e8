// The start-up results of the encoding layer.
#include "runtime/encoding/language/unicode_state.h"

#include "binding/startup/report/tk_abort.h"

namespace {

// The hook until the start-up is installed: text converted before then
// would go through tables nobody filled, so the call stops, naming it.
int32_t start_not_installed(void) { tk_service_missing("btk_unicode_init_install"); }

constexpr btk_unicode_state_rec initial_state() {
  btk_unicode_state_rec s{};
  s.status = 33;
  // The start-up itself sits above this folder and is installed at load.
  s.init_hook = start_not_installed;
  s.wide_of_a4 = 0xA4;
  return s;
}

}  // namespace

constinit btk_unicode_state_rec btk_unicode_state = initial_state();

extern "C" int32_t btk_unicode_init_done(void) { return btk_unicode_state.status; }

extern "C" void btk_unicode_init_install(btk_unicode_init_fn init) {
  btk_unicode_init_fn hook = btk_unicode_state.init_hook;
  if (btk_unicode_state.status != 0 && (hook == start_not_installed || hook == btk_unicode_init_done))
    btk_unicode_state.init_hook = init;
}
