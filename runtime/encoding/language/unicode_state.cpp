// The start-up results of the encoding layer.
#include "runtime/encoding/language/unicode_state.h"

namespace {

constexpr btk_unicode_state_rec initial_state() {
  btk_unicode_state_rec s{};
  s.status = 33;
  // The start-up itself sits above this folder and is installed at load;
  // until then the hook only reports the start-up as not run.
  s.init_hook = btk_unicode_init_done;
  s.wide_of_a4 = 0xA4;
  return s;
}

}  // namespace

constinit btk_unicode_state_rec btk_unicode_state = initial_state();

extern "C" int32_t btk_unicode_init_done(void) { return btk_unicode_state.status; }

extern "C" void btk_unicode_init_install(btk_unicode_init_fn init) {
  if (btk_unicode_state.status != 0 && btk_unicode_state.init_hook == btk_unicode_init_done)
    btk_unicode_state.init_hook = init;
}
