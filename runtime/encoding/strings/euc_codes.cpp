// Packed EUC codes: one EUC character of a multibyte session in one 16-bit
// unit.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/strings/str_general.h"

// Packs one EUC character into a 16-bit code and unpacks it again, using the bits 0x8000 and
// 0x0080 as the mark of its form: neither for a byte below 0x80, both for a plain pair, only
// 0x0080 after a 0x8E prefix, only 0x8000 after a 0x8F prefix. The lead byte gives the length,
// which must fit the given size before more bytes are read. The JIS helpers set or clear the same
// two bits.
extern "C" int32_t pro_euc_char_len(int32_t lead) {
  const unsigned c = static_cast<unsigned>(lead) & 0xFF;
  if (c < 0x80) return 1;
  return c == 0x8F ? 3 : 2;
}

extern "C" int32_t btk_mb_char_len(int32_t lead) {
  if (btk_running_mode_is_legacy()) return pro_euc_char_len(lead);
  const unsigned c = static_cast<unsigned>(lead) & 0xFF;
  if (c < 0x80) return 1;
  return (c & 0xE0) == 0xE0 ? 3 : 2;
}

extern "C" int32_t pro_euc_bytes_to_code(char16_t* destination, const char* bytes, int32_t size) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  // The shortest length is 1, so a size of 0 or below, -1 included, gives 0 and leaves the
  // destination unwritten.
  if (pro_euc_char_len(b[0]) > size) return 0;
  // A character cut short by the terminator keeps what came before it.
  if (b[0] < 0x80) {
    *destination = b[0];
    return 1;
  }
  if (b[1] == 0) {
    *destination = b[0];
    return 1;
  }
  if (b[0] == 0x8E) {
    *destination = static_cast<char16_t>(b[1] | 0x80);
    return 2;
  }
  // The third byte gives up its high bit to mark the form: 8F B0 A1 becomes 0xB021.
  if (b[0] == 0x8F) {
    if (b[2] == 0) {
      *destination = b[1];
      return 2;
    }
    *destination = static_cast<char16_t>((b[1] << 8) | (b[2] & 0x7F) | 0x8000);
    return 3;
  }
  *destination = static_cast<char16_t>((b[0] << 8) | b[1] | 0x8080);
  return 2;
}

extern "C" int32_t pro_euc_code_to_bytes(char* destination, char16_t code) {
  const bool high = (code & 0x8000) != 0;
  const bool low = (code & 0x0080) != 0;
  const char high_byte = static_cast<char>(code >> 8);
  const char low_byte = static_cast<char>(code & 0xFF);
  if (!high && !low) {
    destination[0] = static_cast<char>(code & 0x7F);
    return 1;
  }
  if (high && low) {
    destination[0] = high_byte;
    destination[1] = low_byte;
    return 2;
  }
  if (low) {
    destination[0] = static_cast<char>(0x8E);
    destination[1] = low_byte;
    return 2;
  }
  // Only the upper mark is left here, so the third byte gets its high bit back: 0xB021 becomes 8F
  // B0 A1.
  destination[0] = static_cast<char>(0x8F);
  destination[1] = high_byte;
  destination[2] = static_cast<char>(low_byte | 0x80);
  return 3;
}

extern "C" int32_t pro_euc_code_check(char16_t*) { return 1; }

extern "C" uint16_t pro_jis_to_euc_code(uint16_t code) { return code >= 0x100 ? code | 0x8080 : code; }

extern "C" uint16_t pro_jis212_to_euc_code(uint16_t code) { return code >= 0x100 ? code | 0x8000 : code; }

// Clears both marks, 0xA4A2 to 0x2422; a code below 0x100 such as 0xB1 keeps its high bit.
extern "C" uint16_t pro_euc_code_to_jis(uint16_t code) { return code >= 0x100 ? code & 0x7F7F : code; }
