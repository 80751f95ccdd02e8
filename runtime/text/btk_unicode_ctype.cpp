// Wide character classes and case of the "Unicode" fill: the C runtime's
// ASCII tests below 128, ICU's properties from 128 on.
#include <unicode/uchar.h>

#include "emu/crt/crt_wctype.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

// One class: the C runtime's test below 128, ICU's above.
template <int (*Ascii)(crt_wint_t), UBool (*Icu)(UChar32)>
int32_t test(crt_wint_t unit) {
  // The C runtime's tests may return any nonzero value for true, so both branches are brought to 0
  // or 1. 'A' (65) goes to Ascii, 0xE9 (233) to Icu.
  return unit < 128 ? (Ascii(unit) != 0) : (Icu(unit) != 0);
}

typedef int32_t (*class_test)(crt_wint_t);

// The tests in the order of the start-up's class keys: alnum, alpha, blank,
// cntrl, digit, graph, lower, print, punct, space, upper, xdigit.
const class_test kClassTests[BTK_CHAR_CLASSES] = {
    btk_unicode_iswalnum, btk_unicode_iswalpha, btk_unicode_iswblank, btk_unicode_iswcntrl,
    btk_unicode_iswdigit, btk_unicode_iswgraph, btk_unicode_iswlower, btk_unicode_iswprint,
    btk_unicode_iswpunct, btk_unicode_iswspace, btk_unicode_iswupper, btk_unicode_iswxdigit,
};

}  // namespace

extern "C" int32_t btk_unicode_iswalpha(crt_wint_t u) { return test<crt_iswalpha, u_isalpha>(u); }
extern "C" int32_t btk_unicode_iswupper(crt_wint_t u) { return test<crt_iswupper, u_isupper>(u); }
extern "C" int32_t btk_unicode_iswlower(crt_wint_t u) { return test<crt_iswlower, u_islower>(u); }
extern "C" int32_t btk_unicode_iswdigit(crt_wint_t u) { return test<crt_iswdigit, u_isdigit>(u); }
extern "C" int32_t btk_unicode_iswxdigit(crt_wint_t u) { return test<crt_iswxdigit, u_isxdigit>(u); }
extern "C" int32_t btk_unicode_iswspace(crt_wint_t u) { return test<crt_iswspace, u_isspace>(u); }
extern "C" int32_t btk_unicode_iswpunct(crt_wint_t u) { return test<crt_iswpunct, u_ispunct>(u); }
extern "C" int32_t btk_unicode_iswalnum(crt_wint_t u) { return test<crt_iswalnum, u_isalnum>(u); }
extern "C" int32_t btk_unicode_iswprint(crt_wint_t u) { return test<crt_iswprint, u_isprint>(u); }
extern "C" int32_t btk_unicode_iswgraph(crt_wint_t u) { return test<crt_iswgraph, u_isgraph>(u); }
extern "C" int32_t btk_unicode_iswcntrl(crt_wint_t u) { return test<crt_iswcntrl, u_iscntrl>(u); }
// Needs no split at 128: u_isblank itself accepts the ASCII blanks, space and tab.
extern "C" int32_t btk_unicode_iswblank(crt_wint_t u) { return u_isblank(u) != 0; }

extern "C" crt_wint_t btk_unicode_towupper(crt_wint_t u) {
  // Plain arithmetic, independent of any locale: 'a' (97) gives 'A' (65), and other units below
  // 128 come back unchanged.
  if (u < 128) return u >= 'a' && u <= 'z' ? static_cast<crt_wint_t>(u - 32) : u;
  // ICU's simple mapping gives one code point for one, so a letter whose upper case takes several,
  // such as U+00DF, stays as it is.
  return static_cast<crt_wint_t>(u_toupper(u));
}

extern "C" crt_wint_t btk_unicode_towlower(crt_wint_t u) {
  if (u < 128) return u >= 'A' && u <= 'Z' ? static_cast<crt_wint_t>(u + 32) : u;
  // The result can fall into ASCII: U+212A, the Kelvin sign, becomes 'k'.
  return static_cast<crt_wint_t>(u_tolower(u));
}

extern "C" int32_t btk_unicode_iswctype(crt_wint_t unit, crt_wctype_t key) {
  // The slot that holds the key picks the test, so char_classes and kClassTests must keep the same
  // order: a key found in slot 4 runs btk_unicode_iswdigit. A key in no slot gives 0.
  for (int i = 0; i < BTK_CHAR_CLASSES; ++i)
    if (static_cast<crt_wctype_t>(btk_unicode_state.char_classes[i]) == key) return kClassTests[i](unit);
  return 0;
}

extern "C" crt_wint_t btk_unicode_towctrans(crt_wint_t unit, crt_wctrans_t key) {
  // Slot 0 holds the key for upper case, slot 1 the one for lower case; with any other key the
  // unit is returned unchanged.
  if (static_cast<crt_wctrans_t>(btk_unicode_state.char_maps[0]) == key) return btk_unicode_towupper(unit);
  if (static_cast<crt_wctrans_t>(btk_unicode_state.char_maps[1]) == key) return btk_unicode_towlower(unit);
  return unit;
}
