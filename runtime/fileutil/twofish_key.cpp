// Making a Twofish key object and turning its round subkeys around.
#include <string.h>

#include "runtime/fileutil/cipher.h"

namespace {

constexpr int32_t kRounds = 16;

}  // namespace

extern "C" int32_t twofish_make_key(Twofish_key* key, uint8_t direction, int32_t key_bits, const char* key_text) {
  if (direction != TWOFISH_DIR_ENCRYPT && direction != TWOFISH_DIR_DECRYPT) return TWOFISH_BAD_DIRECTION;
  if (key_bits < 1 || key_bits > 256) return TWOFISH_BAD_KEY_BITS;
  key->direction = direction;
  // Shorter keys are padded with zero bits to the next schedule length.
  const int32_t length = (key_bits + 63) / 64 * 64;
  key->key_length = length < 128 ? 128 : length;
  key->rounds = kRounds;
  memset(key->key_words, 0, sizeof key->key_words);
  key->key_text[64] = '\0';
  // Without a text the caller fills the key words and calls twofish_rekey.
  if (!key_text || !key_text[0]) return 1;
  if (twofish_parse_hex_key(key_bits, key_text, key->key_words, key->key_text) != 0) return TWOFISH_BAD_KEY_TEXT;
  return twofish_rekey(key);
}

extern "C" int32_t twofish_reverse_round_subkeys(Twofish_key* key, uint8_t direction) {
  if (direction != TWOFISH_DIR_ENCRYPT && direction != TWOFISH_DIR_DECRYPT) return TWOFISH_BAD_DIRECTION;
  // Pairs swap as wholes; the whitening subkeys 0-7 stay.
  uint32_t* pairs = key->subkeys + 8;
  for (int32_t i = 0; i < kRounds / 2; i++) {
    uint32_t* a = pairs + 2 * i;
    uint32_t* b = pairs + 2 * (kRounds - 1 - i);
    const uint32_t a0 = a[0], a1 = a[1];
    a[0] = b[0];
    a[1] = b[1];
    b[0] = a0;
    b[1] = a1;
  }
  key->direction = direction;
  return 1;
}
