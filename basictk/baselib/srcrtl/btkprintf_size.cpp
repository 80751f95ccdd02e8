// Size prefixes of the printf grammar: the C ones (hh, h, l, ll, L, j, t, z)
// and the toolkit's (w, I8/I16/I32/I64, N, P, U, U8, U16, U32). Each puts the
// classes it may go with into the class byte and its size bits below.
#include "basictk/baselib/srcrtl/btkprintf_conv.h"

namespace {

constexpr uint32_t mask(uint32_t classes) { return classes << 24; }

constexpr uint32_t kInt = mask(BTK_PF_CLASS_INT);
constexpr uint32_t kStringCharWide = mask(BTK_PF_CLASS_STRING | BTK_PF_CLASS_CHAR | BTK_PF_CLASS_ANY_WIDE);
constexpr uint32_t kWideClasses = BTK_PF_CLASS_STRING | BTK_PF_CLASS_CHAR | BTK_PF_CLASS_ANY_WIDE;

template <class Unit>
const Unit* parse_size(const Unit* p, uint32_t* flags) {
  uint32_t f = 0;
  switch (p[0]) {
    case 'h':
      if (p[1] == 'h') {
        f = kInt | BTK_PF_8BIT;
        p += 2;
      } else {
        f = kInt | BTK_PF_16BIT;
        p += 1;
      }
      break;
    case 'l':
      if (p[1] == 'l') {
        f = mask(0x4C) | BTK_PF_64BIT;
        p += 2;
      } else {
        f = mask(0xCF) | BTK_PF_WIDE;
        p += 1;
      }
      break;
    case 'L':
      f = mask(0x4C) | BTK_PF_64BIT;
      p += 1;
      break;
    case 'j':
    case 't':
    case 'z':
      f = kInt | BTK_PF_64BIT;
      p += 1;
      break;
    case 'w':
      f = kStringCharWide | BTK_PF_WIDE;
      p += 1;
      break;
    case 'I':
      // I8, I16, I32, I64; "I1", "I3", "I6" without their second digit
      // take the first one along; any other 'I' stands alone.
      if (p[1] == '8') {
        f = BTK_PF_8BIT;
        p += 2;
      } else if (p[1] == '1') {
        if (p[2] == '6') {
          f = BTK_PF_16BIT;
          p += 3;
        } else {
          p += 2;
        }
      } else if (p[1] == '3') {
        p += p[2] == '2' ? 3 : 2;
      } else if (p[1] == '6') {
        if (p[2] == '4') {
          f = BTK_PF_64BIT;
          p += 3;
        } else {
          p += 2;
        }
      } else {
        p += 1;
      }
      f |= kInt;
      break;
    case 'N':
    case 'P':
      f = mask(BTK_PF_CLASS_STRING) | (p[0] == 'N' ? BTK_PF_SIZE_N : BTK_PF_SIZE_P);
      if (p[1] == 'l' || p[1] == 'w') {
        f |= BTK_PF_WIDE;
        p += 2;
      } else {
        p += 1;
      }
      break;
    case 'U':
      if (p[1] == '8') {
        f = mask(BTK_PF_CLASS_STRING) | BTK_PF_SIZE_U8;
        p += 2;
      } else if (p[1] == '1') {
        if (p[2] == '6') {
          f = kStringCharWide | BTK_PF_SIZE_U16 | BTK_PF_WIDE;
          p += 3;
        } else {
          p += 2;  // "U1": an integer prefix without bits
        }
      } else if (p[1] == '3') {
        if (p[2] == '2') {
          // Narrow: U32 does not set the wide bit.
          f = kStringCharWide | BTK_PF_SIZE_U32;
          p += 3;
        } else {
          p += 2;
        }
      } else if (p[1] == 'l' || p[1] == 'w') {
        f = kStringCharWide | BTK_PF_SIZE_U16 | BTK_PF_WIDE;
        p += 2;
      } else {
        f = mask(BTK_PF_CLASS_STRING) | BTK_PF_SIZE_U8;
        p += 1;
      }
      if (((f >> 24) & kWideClasses) == 0) f |= kInt;
      break;
    default: break;
  }
  *flags |= f;
  return p;
}

}  // namespace

extern "C" const char* btk_printf_parse_size(const char* text, uint32_t* flags) { return parse_size(text, flags); }

extern "C" const char16_t* btk_wprintf_parse_size(const char16_t* text, uint32_t* flags) {
  return parse_size(text, flags);
}
