// The units the runtime reads where ICU's tables of the GB2312 and EUC-JP
// rows give others (the forms the Japanese Windows code page uses), and
// their undoing on the way back: a unit read through a fix-up is written as
// the bytes it was read from. Undone only for the rows whose ICU tables
// produce the replaced units (GB2312 and the IBM EUC-JP table): the other
// EUC-JP table reads the runtime's forms itself and writes them directly.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "runtime/encoding/tables/encoding_table.h"

namespace btk_uconv_stream {

struct FixUp {
  char16_t icu;      // what ICU's table reads
  char16_t runtime;  // what the runtime reads instead
};

constexpr FixUp kGb2312FixUps[] = {{0x2015, 0x2014}};
constexpr FixUp kEucJpFixUps[] = {
    {0x00A6, 0xFFE4}, {0x2014, 0x2015}, {0x2016, 0x2225}, {0x2212, 0xFF0D}, {0x301C, 0xFF5E},
};

// The row's fix-ups (n of them), or null for a row without any.
inline const FixUp* fix_ups_of(btk_encoding_id row, size_t* n) {
  if (row == BTK_ENC_GB2312) return *n = sizeof kGb2312FixUps / sizeof kGb2312FixUps[0], kGb2312FixUps;
  if (row == BTK_ENC_EUC_JP || row == BTK_ENC_EUC_JP_IBM)
    return *n = sizeof kEucJpFixUps / sizeof kEucJpFixUps[0], kEucJpFixUps;
  return *n = 0, nullptr;
}

// Units ICU produced for the row, changed in place to the runtime's.
inline void fix_up(btk_encoding_id row, char16_t* units, int64_t n) {
  size_t count;
  const FixUp* f = fix_ups_of(row, &count);
  for (int64_t i = 0; i < n; ++i)
    for (size_t k = 0; k < count; ++k)
      if (units[i] == f[k].icu) {
        units[i] = f[k].runtime;
        break;
      }
}

// Whether a write to the row undoes the read's fix-ups.
inline bool undoes_fix_ups(btk_encoding_id row) { return row == BTK_ENC_GB2312 || row == BTK_ENC_EUC_JP_IBM; }

// The unit ICU's table of the row writes as the bytes the runtime's unit
// was read from; other units unchanged.
inline char16_t undo_fix_up(btk_encoding_id row, char16_t u) {
  size_t count;
  const FixUp* f = fix_ups_of(row, &count);
  for (size_t k = 0; k < count; ++k)
    if (u == f[k].runtime) return f[k].icu;
  return u;
}

}  // namespace btk_uconv_stream
