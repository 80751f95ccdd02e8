// The directive parser of the scanf engine:
//   '%' [digits '$'] ['*'] ['&'] [width digits] [size prefix] conversion
// and the members of a scan set.
#include <string.h>

#include "basictk/baselib/srcrtl/btkscanf.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits, saturating at limit so that a long run of digits
// cannot wrap into a small (and valid-looking) number.
const char* read_number(const char* p, int64_t limit, int64_t* value) {
  int64_t v = 0;
  for (; is_digit(*p); ++p) {
    int d = *p - '0';
    v = v > (limit - d) / 10 ? limit : v * 10 + d;
  }
  *value = v;
  return p;
}

// Size bits, kind and default base of one conversion character.
void describe_conversion(char c, btk_scan_spec* spec) {
  uint32_t kind = BTK_SCAN_KIND_INTEGER;
  uint32_t bits = 0;
  int16_t base = 10;
  switch (c) {
    case 'd': break;
    case 'i': base = 0; break;
    case 'o':
    case 'O': base = 8; break;
    case 'u': break;
    case 'x':
    case 'X':
      base = 16;
      bits = BTK_SCAN_HEX_PREFIX;
      break;
    case 'p':
      kind = BTK_SCAN_KIND_POINTER;
      base = 16;
      bits = BTK_SCAN_HEX_PREFIX | BTK_SCAN_SIZE_64;
      break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
      kind = BTK_SCAN_KIND_FLOAT;
      base = 0;
      break;
    case 's':
    case 'S':
      kind = BTK_SCAN_KIND_STRING;
      base = 0;
      break;
    case 'c':
    case 'C':
      kind = BTK_SCAN_KIND_CHARS;
      base = 0;
      bits = BTK_SCAN_NO_SKIP;
      break;
    case '[':
      kind = BTK_SCAN_KIND_SET;
      base = 0;
      bits = BTK_SCAN_NO_SKIP;
      break;
    case 'n':
    case '%':
      kind = 0;
      base = 0;
      break;
    default: break;  // any other character reads an integer as 'd' does
  }
  // Upper-case conversions mean wide text, a double, or (for integers) the
  // 32-bit size that the integer conversions have anyway.
  if (c >= 'A' && c <= 'Z') bits |= BTK_SCAN_WIDE;
  spec->base = base;
  spec->flags |= bits | (kind << 24);
}

}  // namespace

extern "C" const char* btk_scan_parse_size(char c, const char* p, uint32_t* flags) {
  switch (c) {
    case 'h':
      if (p[1] == 'h') {
        *flags |= BTK_SCAN_SIZE_8;
        return p + 2;
      }
      *flags |= BTK_SCAN_SIZE_16;
      return p + 1;
    case 'l':
      if (p[1] == 'l') {
        *flags |= BTK_SCAN_SIZE_64;
        return p + 2;
      }
      *flags |= BTK_SCAN_WIDE;
      return p + 1;
    case 'L':
    case 'j':
    case 't':
    case 'z': *flags |= BTK_SCAN_SIZE_64; return p + 1;
    case 'w': *flags |= BTK_SCAN_WIDE; return p + 1;
    case 'I':
      // I8, I16, I32, I64; a bare I, or I1/I3/I6 not completed, is consumed
      // without effect.
      if (p[1] == '8') {
        *flags |= BTK_SCAN_SIZE_8;
        return p + 2;
      }
      if (p[1] == '1') {
        if (p[2] == '6') {
          *flags |= BTK_SCAN_SIZE_16;
          return p + 3;
        }
        return p + 2;
      }
      if (p[1] == '3') return p[2] == '2' ? p + 3 : p + 2;
      if (p[1] == '6') {
        if (p[2] == '4') {
          *flags |= BTK_SCAN_SIZE_64;
          return p + 3;
        }
        return p + 2;
      }
      return p + 1;
    case 'N':
    case 'P':
      *flags |= c == 'N' ? BTK_SCAN_SIZE_N : BTK_SCAN_SIZE_P;
      if (p[1] == 'l' || p[1] == 'w') {
        *flags |= BTK_SCAN_WIDE;
        return p + 2;
      }
      return p + 1;
    case 'U':
      if (p[1] == '8') {
        *flags |= BTK_SCAN_SIZE_U8;
        return p + 2;
      }
      if (p[1] == 'l' || p[1] == 'w') {
        *flags |= BTK_SCAN_SIZE_U16;
        return p + 2;
      }
      if (p[1] == '1' || p[1] == '3') {
        // U16 and U32; U1 or U3 followed by anything else is consumed
        // without effect.
        if (p[1] == '1' && p[2] == '6') {
          *flags |= BTK_SCAN_SIZE_U16;
          return p + 3;
        }
        if (p[1] == '3' && p[2] == '2') {
          *flags |= BTK_SCAN_SIZE_U32;
          return p + 3;
        }
        return p + 2;
      }
      *flags |= BTK_SCAN_SIZE_U8;
      return p + 1;
    default: return p;
  }
}

extern "C" int32_t btk_scan_parse_spec(const char* text, btk_scan_spec* spec) {
  const char* p = text;
  spec->conversion = 0;
  spec->width = 0;
  spec->position = -1;
  spec->base = 0;
  spec->flags = 0;
  spec->target = nullptr;

  if (is_digit(*p)) {
    int64_t number;
    const char* after = read_number(p, INT16_MAX, &number);
    if (*after == '$') {
      spec->position = (int16_t)number;
      p = after + 1;
    }
    // Digits without '$' are read again below as the width.
  }
  if (*p == '*') {
    spec->flags |= BTK_SCAN_SUPPRESS;
    ++p;
  }
  if (*p == '&') {
    spec->flags |= BTK_SCAN_AMPERSAND;
    ++p;
  }
  if (is_digit(*p)) p = read_number(p, INT64_MAX, &spec->width);
  p = btk_scan_parse_size(*p, p, &spec->flags);
  spec->conversion = *p;
  if (*p == '\0') return (int32_t)(p - text);
  describe_conversion(*p, spec);
  return (int32_t)(p + 1 - text);
}

extern "C" int32_t btk_scan_parse_set(const char* text, uint8_t* set) {
  const char* p = text;
  uint8_t member = 1;
  if (*p == '^') {
    member = 0;
    ++p;
  }
  memset(set, member ^ 1, 256);
  // The first character is always a member, even ']'.
  if (*p == '\0') return -1;
  unsigned char previous = (unsigned char)*p++;
  set[previous] = member;
  for (;;) {
    unsigned char c = (unsigned char)*p;
    if (c == '\0') return -1;
    ++p;
    if (c == ']') return (int32_t)(p - text);
    if (c == '-') {
      unsigned char last = (unsigned char)*p;
      if (last != ']' && last != '\0' && last >= previous) {
        // "c-d" admits c to d; c is already a member.
        for (unsigned v = previous; v <= last; ++v) set[v] = member;
        previous = last;
        ++p;
        continue;
      }
      // '-' before ']' or before a smaller byte is a member itself.
    }
    set[c] = member;
    previous = c;
  }
}
