// String pieces of the 16-bit engine: 16-bit text as it is, narrow text
// converted to 16-bit units in a heap block. The precision counts units of
// 16-bit text and characters of narrow text.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkprintf_conv.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"

namespace {

const char16_t kNull[] = u"(null)";

int32_t wide_piece(const btk_printf_spec* spec, const char16_t* text, char16_t** piece) {
  *piece = const_cast<char16_t*>(text);
  int32_t p = spec->precision;
  int32_t n = 0;
  if (p < 0) {
    while (text[n] != 0) n++;
  } else {
    while (n < p && text[n] != 0) n++;
  }
  return n;
}

// Units that the first `characters` characters of the narrow text take (a
// character beyond the basic plane takes two); -1 for an illegal sequence.
int64_t units_of_characters(const char* text, int32_t characters) {
  int64_t units = 0;
  for (int32_t c = 0; c < characters && *text != '\0'; c++) {
    int32_t n = btk_port_table.mbtowc(nullptr, text, 4);
    if (n < 0) return -1;
    if (n == 0) break;
    units += n == 4 ? 2 : 1;
    text += n;
  }
  return units;
}

int32_t narrow_piece(const btk_printf_spec* spec, const char* text, char16_t** piece, void** heap) {
  int64_t count;
  if (spec->precision < 0) {
    size_t n = btk_port_table.mbstowcs(nullptr, text, 0);
    count = n == (size_t)-1 ? -1 : (int64_t)n;
  } else if (spec->precision == 0 || *text == '\0') {
    count = 0;
  } else {
    count = units_of_characters(text, spec->precision);
  }
  if (count <= 0 || count >= INT32_MAX / 2) return 0;

  char16_t* block = static_cast<char16_t*>(memmgr_malloc((size_t)(count + 1) * sizeof(char16_t)));
  if (block == nullptr) return 0;
  size_t got = btk_port_table.mbstowcs(block, text, (size_t)count + 1);
  if (got == (size_t)-1) {
    memmgr_free(block);
    return 0;
  }
  // The text goes on past the precision: cut it at the counted units.
  if ((int64_t)got > count) got = (size_t)count;
  block[got] = 0;
  *piece = block;
  *heap = block;
  return (int32_t)got;
}

}  // namespace

extern "C" int32_t btk_wprintf_format_str(btk_printf_spec* spec, char16_t** piece, void** heap) {
  *heap = nullptr;
  spec->sign = 0;
  const void* value = spec->argument->value.p;
  if (value == nullptr) return wide_piece(spec, kNull, piece);
  if (spec->flags & BTK_PF_WIDE) return wide_piece(spec, static_cast<const char16_t*>(value), piece);
  return narrow_piece(spec, static_cast<const char*>(value), piece, heap);
}
