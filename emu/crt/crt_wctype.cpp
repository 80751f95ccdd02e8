// Wide classes and case: ASCII by table, the rest by Unicode properties.
#include "emu/crt/crt_wctype.h"

#include <string.h>

#include <unicode/uchar.h>

namespace {

// Wide characters are classified as bit masks, ASCII units by range tests and the others through
// ICU properties; the class functions then test bits of that mask. Case mapping makes the same
// split without using the masks. Each call sees one 16-bit unit, so a surrogate is looked up alone
// and never joined into a pair. Class and mapping names are first turned into a mask or key, which
// the caller passes on with each unit.
crt_wctype_t ascii_bits(unsigned c) {
  crt_wctype_t bits = 0;
  if (c < 0x20 || c == 0x7F) bits |= CRT_CONTROL;
  if ((c >= '\t' && c <= '\r') || c == ' ') bits |= CRT_SPACE;
  if (c == ' ' || c == '\t') bits |= CRT_BLANK;
  if (c >= 'A' && c <= 'Z') bits |= CRT_UPPER | 0x100;
  if (c >= 'a' && c <= 'z') bits |= CRT_LOWER | 0x100;
  if (c >= '0' && c <= '9') bits |= CRT_DIGIT | CRT_HEX;
  if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) bits |= CRT_HEX;
  // This test must follow the others because it reads the digit and letter bits they set: a
  // visible ASCII character with neither, such as '_', is punctuation.
  if (c > 0x20 && c < 0x7F && !(bits & (CRT_DIGIT | 0x100))) bits |= CRT_PUNCT;
  return bits;
}

crt_wctype_t unicode_bits(UChar32 c) {
  crt_wctype_t bits = 0;
  int8_t type = u_charType(c);
  if (type == U_CONTROL_CHAR) bits |= CRT_CONTROL;
  if (u_isspace(c)) bits |= CRT_SPACE;
  if (u_isblank(c)) bits |= CRT_BLANK;
  if (u_isupper(c)) bits |= CRT_UPPER;
  if (u_islower(c)) bits |= CRT_LOWER;
  // Letters without case, such as Hebrew ones, get this bit but neither CRT_UPPER nor CRT_LOWER.
  if (u_isalpha(c)) bits |= 0x100;
  if (u_isdigit(c)) bits |= CRT_DIGIT;
  if (u_isxdigit(c)) bits |= CRT_HEX;
  // Punctuation in the C runtime's sense holds the symbols too.
  if (u_ispunct(c) || type == U_MATH_SYMBOL || type == U_CURRENCY_SYMBOL || type == U_MODIFIER_SYMBOL ||
      type == U_OTHER_SYMBOL)
    bits |= CRT_PUNCT;
  return bits;
}

// The comparison with zero makes the result 0 or 1, whereas crt_iswctype returns the matching bits
// themselves.
bool test(crt_wint_t unit, crt_wctype_t mask) { return (crt_wctype_bits(unit) & mask) != 0; }

}  // namespace

extern "C" crt_wctype_t crt_wctype_bits(crt_wint_t unit) {
  // The end marker 0xFFFF is also a valid argument for ICU, so it is caught here and belongs to no
  // class.
  if (unit == CRT_WEOF) return 0;
  return unit < 0x80 ? ascii_bits(unit) : unicode_bits(unit);
}

extern "C" int crt_iswalpha(crt_wint_t u) { return test(u, CRT_ALPHA); }
extern "C" int crt_iswupper(crt_wint_t u) { return test(u, CRT_UPPER); }
extern "C" int crt_iswlower(crt_wint_t u) { return test(u, CRT_LOWER); }
extern "C" int crt_iswdigit(crt_wint_t u) { return test(u, CRT_DIGIT); }
extern "C" int crt_iswxdigit(crt_wint_t u) { return test(u, CRT_HEX); }
extern "C" int crt_iswspace(crt_wint_t u) { return test(u, CRT_SPACE); }
extern "C" int crt_iswpunct(crt_wint_t u) { return test(u, CRT_PUNCT); }
extern "C" int crt_iswalnum(crt_wint_t u) { return test(u, CRT_ALPHA | CRT_DIGIT); }
extern "C" int crt_iswgraph(crt_wint_t u) { return test(u, CRT_PUNCT | CRT_ALPHA | CRT_DIGIT); }
extern "C" int crt_iswcntrl(crt_wint_t u) { return test(u, CRT_CONTROL); }
extern "C" int crt_iswblank(crt_wint_t u) { return test(u, CRT_BLANK); }
extern "C" int crt_iswprint(crt_wint_t u) {
  // The blank tab is a control character and not printable.
  crt_wctype_t bits = crt_wctype_bits(u);
  return (bits & CRT_CONTROL) == 0 && (bits & (CRT_BLANK | CRT_PUNCT | CRT_ALPHA | CRT_DIGIT)) != 0;
}

extern "C" crt_wint_t crt_towupper(crt_wint_t u) {
  if (u < 0x80) return u >= 'a' && u <= 'z' ? static_cast<crt_wint_t>(u - 32) : u;
  if (u == CRT_WEOF) return u;
  // u_toupper maps one code point to one code point, so U+00DF, whose full upper case is "SS",
  // stays unchanged.
  UChar32 m = u_toupper(u);
  // A mapping above 0xFFFF does not fit one unit; returning u avoids a truncated, unrelated
  // character.
  return m <= 0xFFFF ? static_cast<crt_wint_t>(m) : u;
}

extern "C" crt_wint_t crt_towlower(crt_wint_t u) {
  if (u < 0x80) return u >= 'A' && u <= 'Z' ? static_cast<crt_wint_t>(u + 32) : u;
  if (u == CRT_WEOF) return u;
  UChar32 m = u_tolower(u);
  return m <= 0xFFFF ? static_cast<crt_wint_t>(m) : u;
}

extern "C" crt_wctype_t crt_wctype(const char* name) {
  static const struct {
    const char* name;
    crt_wctype_t mask;
  } kClasses[] = {
      {"alnum", CRT_ALPHA | CRT_DIGIT},
      {"alpha", CRT_ALPHA},
      {"blank", CRT_BLANK},
      {"cntrl", CRT_CONTROL},
      {"digit", CRT_DIGIT},
      {"graph", CRT_PUNCT | CRT_ALPHA | CRT_DIGIT},
      {"lower", CRT_LOWER},
      {"print", CRT_BLANK | CRT_PUNCT | CRT_ALPHA | CRT_DIGIT},
      {"punct", CRT_PUNCT},
      {"space", CRT_SPACE},
      {"upper", CRT_UPPER},
      {"xdigit", CRT_HEX},
  };
  // A null or unknown name gives mask 0, which matches no character in crt_iswctype.
  if (name == nullptr) return 0;
  for (const auto& c : kClasses)
    if (strcmp(c.name, name) == 0) return c.mask;
  return 0;
}

extern "C" int crt_iswctype(crt_wint_t unit, crt_wctype_t mask) { return crt_wctype_bits(unit) & mask; }

// The result is the key for crt_towctrans: 1 selects upper case, 2 lower case, and the 0 for an
// unknown name makes that function return its unit unchanged.
extern "C" crt_wctrans_t crt_wctrans(const char* name) {
  if (name == nullptr) return 0;
  if (strcmp(name, "toupper") == 0) return 1;
  if (strcmp(name, "tolower") == 0) return 2;
  return 0;
}

extern "C" crt_wint_t crt_towctrans(crt_wint_t unit, crt_wctrans_t key) {
  return key == 1 ? crt_towupper(unit) : key == 2 ? crt_towlower(unit) : unit;
}
