// The byte-order marks, one table for recognising and writing them.
#include "runtime/encoding/utf/byte_order_mark.h"

#include <string.h>

#include "runtime/encoding/tables/encoding_table.h"

namespace {

struct BomRow {
  int32_t kind;
  int32_t length;
  unsigned char bytes[4];
};

// In the order of recognition: the four-byte UTF-32LE mark must be tried
// before the UTF-16LE mark it begins with.
const BomRow kBomRows[] = {
    {BTK_ENC_UTF32BE, 4, {0x00, 0x00, 0xFE, 0xFF}}, {BTK_ENC_UTF8, 3, {0xEF, 0xBB, 0xBF, 0x00}},
    {BTK_ENC_UTF16BE, 2, {0xFE, 0xFF, 0x00, 0x00}}, {BTK_ENC_UTF32LE, 4, {0xFF, 0xFE, 0x00, 0x00}},
    {BTK_ENC_UTF16LE, 2, {0xFF, 0xFE, 0x00, 0x00}},
};

}  // namespace

extern "C" int32_t btk_uconv_detect_bom(int32_t* kind, const char* bytes, int32_t count) {
  if (bytes == nullptr || count < 2) return 0;
  for (const BomRow& row : kBomRows) {
    if (count >= row.length && memcmp(bytes, row.bytes, static_cast<size_t>(row.length)) == 0) {
      if (kind != nullptr) *kind = row.kind;
      return row.length;
    }
  }
  return 0;
}

extern "C" int32_t btk_uconv_write_bom(char* buffer, int32_t size, int32_t kind) {
  if (buffer == nullptr) return 0;
  for (const BomRow& row : kBomRows) {
    if (row.kind != kind) continue;
    if (size < row.length) return 0;
    memcpy(buffer, row.bytes, static_cast<size_t>(row.length));
    return row.length;
  }
  return 0;
}
