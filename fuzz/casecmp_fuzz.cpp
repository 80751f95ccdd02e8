// Fuzz target of the case-free compares: btk_utf8_casecmp with lengths or
// up to the terminator, btk_utf8_stricmp and btk_utf8_strnicmp, and the
// port's btk_stricmp and btk_strnicmp of the running mode. Run it with a
// per-input timeout: a compare that does not end is a finding.
//
// Input: an options byte (how the lengths are given), a count byte, text a
// up to a zero byte, then text b.
//
// Checked: a text equals itself; swapping the texts turns the sign; and
// for well-formed UTF-8 without escape runs, btk_utf8_casecmp orders as
// ICU's full default case folding of both texts compared in code-point
// order (the peer).
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "fuzz/fuzz_support.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

using qev_fuzz::exact_copy;
using qev_fuzz::fail;
using qev_fuzz::hex;
using qev_fuzz::Input;

int sign(int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// The text as a compare reads it: up to its length and its first zero.
std::string as_read(const std::string& s, int32_t length) {
  std::string t = length < 0 ? s : s.substr(0, (size_t)length);
  const size_t zero = t.find('\0');
  return zero == std::string::npos ? t : t.substr(0, zero);
}

// ICU's full default case folding of well-formed UTF-8 without 0x01;
// false for anything else.
bool folded(const std::string& s, std::u16string* out) {
  if (s.find('\x01') != std::string::npos) return false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
  const int32_t n = (int32_t)s.size();
  std::u16string units;
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c < 0) return false;
    if (c < 0x10000) {
      units.push_back((char16_t)c);
    } else {
      units.push_back(U16_LEAD(c));
      units.push_back(U16_TRAIL(c));
    }
  }
  UErrorCode error = U_ZERO_ERROR;
  const int32_t need = u_strFoldCase(nullptr, 0, units.data(), (int32_t)units.size(), U_FOLD_CASE_DEFAULT, &error);
  out->assign((size_t)need, u'\0');
  error = U_ZERO_ERROR;
  u_strFoldCase(out->data(), need, units.data(), (int32_t)units.size(), U_FOLD_CASE_DEFAULT, &error);
  return U_SUCCESS(error);
}

// One compare both ways round, and of the first text with itself; each
// text keeps its own length.
template <class F>
void check(const char* name, F compare, const std::string& a, int32_t la, const std::string& b, int32_t lb) {
  std::unique_ptr<char[]> ca = exact_copy(a), cb = exact_copy(b);
  const int ab = sign(compare(ca.get(), la, cb.get(), lb));
  const int ba = sign(compare(cb.get(), lb, ca.get(), la));
  if (ab != -ba) fail(name, "swapping the texts does not turn the sign: " + hex(a) + "| " + hex(b));
  if (compare(ca.get(), la, ca.get(), la) != 0) fail(name, "a text differs from itself: " + hex(a));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t options = in.byte();
  const size_t count = in.byte();
  const std::string a = in.text();
  const std::string b = in.rest();

  // Lengths: up to the terminator, the whole text, or a cut that may end
  // inside a character.
  const int32_t la = options & 1 ? -1 : options & 2 ? (int32_t)a.size() : (int32_t)(a.size() * (options >> 4) / 15);
  const int32_t lb = options & 4 ? -1 : options & 8 ? (int32_t)b.size() : (int32_t)(b.size() * (options >> 4) / 15);
  const uint32_t flags = 0x18000;

  auto casecmp = [&](const char* x, int32_t lx, const char* y, int32_t ly) {
    int32_t status = 0;
    return btk_utf8_casecmp(x, lx, y, ly, flags, &status);
  };
  auto stricmp = [](const char* x, int32_t, const char* y, int32_t) { return btk_utf8_stricmp(x, y); };
  auto strnicmp = [&](const char* x, int32_t, const char* y, int32_t) { return btk_utf8_strnicmp(x, y, count); };
  auto port_stricmp = [](const char* x, int32_t, const char* y, int32_t) { return btk_stricmp(x, y); };
  auto port_strnicmp = [&](const char* x, int32_t, const char* y, int32_t) { return btk_strnicmp(x, y, count); };
  check("btk_utf8_casecmp", casecmp, a, la, b, lb);
  check("btk_utf8_stricmp", stricmp, a, -1, b, -1);
  check("btk_utf8_strnicmp", strnicmp, a, -1, b, -1);
  check("btk_stricmp", port_stricmp, a, -1, b, -1);
  check("btk_strnicmp", port_strnicmp, a, -1, b, -1);

  std::unique_ptr<char[]> ca = exact_copy(a), cb = exact_copy(b);
  const int got = sign(casecmp(ca.get(), la, cb.get(), lb));
  std::u16string fa, fb;
  if (folded(as_read(a, la), &fa) && folded(as_read(b, lb), &fb)) {
    const int want = sign(u_strCompare(fa.data(), (int32_t)fa.size(), fb.data(), (int32_t)fb.size(), true));
    if (got != want) fail("btk_utf8_casecmp", "order differs from the folded texts: " + hex(a) + "| " + hex(b));
  }
  return 0;
}
