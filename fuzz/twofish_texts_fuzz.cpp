// Fuzz target of the Twofish key and IV texts: twofish_make_key and
// twofish_cipher_init, then a round trip through the cipher.
//
// Input: direction byte, key bits (16 bits, signed), mode byte, then the
// key text and the IV text (each ended by a zero byte), then the data.
//
// Checked: the texts (exact heap copies) are read no further than their
// NULs; each result is the one the inputs call for (the direction, bit and
// mode limits, -2 exactly when one of the first ceil(bits/4) key characters
// is no hex digit, -8 likewise for the 32 IV characters in modes 2 and 3);
// the key text field holds the digits read; a scheduled key deciphers what
// it enciphered in the mode chosen, whatever the direction it was made in.
#include <ctype.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/cipher.h"

using qev_fuzz::fail;

namespace {

bool digits_ok(const std::string& text, size_t count) {
  if (text.size() < count) return false;
  for (size_t i = 0; i < count; i++)
    if (!isxdigit((unsigned char)text[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const uint8_t direction = input.byte() % 4;
  const int32_t bits = (int16_t)input.u16() % 300;
  const uint8_t mode = input.byte() % 5;
  const std::string key_text = input.text(), iv_text = input.text();
  const std::string payload = input.rest();

  Twofish_key key;
  memset(&key, 0, sizeof key);
  auto key_copy = qev_fuzz::exact_copy(key_text);
  const int32_t made = twofish_make_key(&key, direction, bits, key_copy.get());
  int32_t expected = 1;
  if (direction > 1)
    expected = TWOFISH_BAD_DIRECTION;
  else if (bits < 1 || bits > 256)
    expected = TWOFISH_BAD_KEY_BITS;
  else if (!key_text.empty() && !digits_ok(key_text, (size_t)(bits + 3) / 4))
    expected = TWOFISH_BAD_KEY_TEXT;
  if (made != expected) fail("twofish_make_key: result", std::to_string(made));
  if (made == 1) {
    const int32_t length = key.key_length;
    if (length != (bits <= 128 ? 128 : bits <= 192 ? 192 : 256)) fail("twofish_make_key: key length");
    if (!key_text.empty() && memcmp(key.key_text, key_text.data(), (size_t)(bits + 3) / 4) != 0)
      fail("twofish_make_key: key text copy", key_text);
    if (key.key_text[64] != '\0') fail("twofish_make_key: key text not ended");
  }

  Twofish_cipher cipher;
  memset(&cipher, 0, sizeof cipher);
  auto iv_copy = qev_fuzz::exact_copy(iv_text);
  const int32_t started = twofish_cipher_init(&cipher, mode, iv_copy.get());
  expected = mode < 1 || mode > 3 ? TWOFISH_BAD_MODE : mode > 1 && !digits_ok(iv_text, 32) ? TWOFISH_BAD_IV_TEXT : 1;
  if (started != expected) fail("twofish_cipher_init: result", std::to_string(started));
  if (made != 1 || started != 1) return 0;
  if (key_text.empty() && twofish_rekey(&key) != 1) fail("twofish_rekey: refused a made key");

  // Whole blocks in ECB and CBC; any number of bits in feedback mode.
  const size_t bytes = mode == TWOFISH_MODE_CFB1 ? std::min<size_t>(payload.size(), 64) : payload.size() / 16 * 16;
  const int32_t data_bits = (int32_t)(8 * bytes);
  std::vector<uint8_t> plain(payload.begin(), payload.begin() + (long)bytes), sealed(bytes), opened(bytes);
  const Twofish_cipher fresh = cipher;
  if (twofish_block_encrypt(&cipher, &key, plain.data(), data_bits, sealed.data()) != data_bits)
    fail("twofish_block_encrypt: result");
  cipher = fresh;
  if (twofish_block_decrypt(&cipher, &key, sealed.data(), data_bits, opened.data()) != data_bits)
    fail("twofish_block_decrypt: result");
  if (opened != plain) fail("twofish: deciphering does not give back the plain text");
  return 0;
}
