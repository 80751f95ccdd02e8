// The start-up results of the encoding layer.
#include "runtime/encoding/language/unicode_state.h"

namespace {

constexpr btk_unicode_state_rec initial_state() {
  btk_unicode_state_rec s{};
  s.status = 33;
  s.init_hook = btk_unicode_init;
  s.wide_of_a4 = 0xA4;
  return s;
}

}  // namespace

constinit btk_unicode_state_rec btk_unicode_state = initial_state();

extern "C" int32_t btk_unicode_init_done(void) { return btk_unicode_state.status; }
