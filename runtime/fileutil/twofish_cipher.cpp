// Twofish cipher objects and the block operations: ECB, CBC and 1-bit
// cipher feedback over a scheduled key.
#include <string.h>

#include "runtime/fileutil/twofish_internal.h"

namespace {

using twofish::rotl;
using twofish::rotr;

uint32_t load(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void store(uint8_t* p, uint32_t x) {
  p[0] = (uint8_t)x;
  p[1] = (uint8_t)(x >> 8);
  p[2] = (uint8_t)(x >> 16);
  p[3] = (uint8_t)(x >> 24);
}

// g of a word and of the word rotated left by 8, four lookups each in the
// key's expanded S-boxes. The tables are read as pairs of columns, so that
// each lookup is one load at a byte times 8 plus a fixed offset.
struct Columns {
  uint32_t even, odd;
};
inline uint32_t g0(const Columns* s, uint32_t x) {
  return s[x & 0xFF].even ^ s[(x >> 8) & 0xFF].odd ^ s[256 + ((x >> 16) & 0xFF)].even ^ s[256 + (x >> 24)].odd;
}
inline uint32_t g1(const Columns* s, uint32_t x) {
  return s[x >> 24].even ^ s[x & 0xFF].odd ^ s[256 + ((x >> 8) & 0xFF)].even ^ s[256 + ((x >> 16) & 0xFF)].odd;
}

// Both directions walk the stored pairs from the last to the first, which
// is why each direction keeps its own order of the pairs: pair j of the
// walk is at subkeys 38 - 2j and 39 - 2j.
#define TWOFISH_ENCRYPT_PAIR(j)                       \
  t0 = g0(s, x0);                                     \
  t1 = g1(s, x1);                                     \
  x2 = rotr(x2 ^ (t0 + t1 + k[38 - 2 * (j)]), 1);     \
  x3 = rotl(x3, 1) ^ (t0 + 2 * t1 + k[39 - 2 * (j)]); \
  t0 = g0(s, x2);                                     \
  t1 = g1(s, x3);                                     \
  x0 = rotr(x0 ^ (t0 + t1 + k[36 - 2 * (j)]), 1);     \
  x1 = rotl(x1, 1) ^ (t0 + 2 * t1 + k[37 - 2 * (j)]);

#define TWOFISH_DECRYPT_PAIR(j)                       \
  t0 = g0(s, x2);                                     \
  t1 = g1(s, x3);                                     \
  x0 = rotl(x0, 1) ^ (t0 + t1 + k[38 - 2 * (j)]);     \
  x1 = rotr(x1 ^ (t0 + 2 * t1 + k[39 - 2 * (j)]), 1); \
  t0 = g0(s, x0);                                     \
  t1 = g1(s, x1);                                     \
  x2 = rotl(x2, 1) ^ (t0 + t1 + k[36 - 2 * (j)]);     \
  x3 = rotr(x3 ^ (t0 + 2 * t1 + k[37 - 2 * (j)]), 1);

// One 128-bit block each way. c holds the chaining value (zero without
// chaining) and becomes the next one when cbc.
template <bool cbc>
inline void encrypt_block(const uint32_t* k, const Columns* s, uint32_t* c, const uint8_t* in, uint8_t* out) {
  uint32_t x0 = load(in) ^ k[0] ^ c[0], x1 = load(in + 4) ^ k[1] ^ c[1];
  uint32_t x2 = load(in + 8) ^ k[2] ^ c[2], x3 = load(in + 12) ^ k[3] ^ c[3];
  uint32_t t0, t1;
  TWOFISH_ENCRYPT_PAIR(0)
  TWOFISH_ENCRYPT_PAIR(2)
  TWOFISH_ENCRYPT_PAIR(4)
  TWOFISH_ENCRYPT_PAIR(6)
  TWOFISH_ENCRYPT_PAIR(8)
  TWOFISH_ENCRYPT_PAIR(10)
  TWOFISH_ENCRYPT_PAIR(12)
  TWOFISH_ENCRYPT_PAIR(14)
  // The standard's last swap undone: the halves that fed the last round
  // come first.
  x2 ^= k[4], x3 ^= k[5], x0 ^= k[6], x1 ^= k[7];
  store(out, x2), store(out + 4, x3), store(out + 8, x0), store(out + 12, x1);
  if constexpr (cbc) c[0] = x2, c[1] = x3, c[2] = x0, c[3] = x1;
}

template <bool cbc>
inline void decrypt_block(const uint32_t* k, const Columns* s, uint32_t* c, const uint8_t* in, uint8_t* out) {
  // The whole cipher block is read before anything is written, so that
  // in place it still becomes the next chaining value.
  const uint32_t i0 = load(in), i1 = load(in + 4), i2 = load(in + 8), i3 = load(in + 12);
  uint32_t x2 = i0 ^ k[4], x3 = i1 ^ k[5], x0 = i2 ^ k[6], x1 = i3 ^ k[7];
  uint32_t t0, t1;
  TWOFISH_DECRYPT_PAIR(0)
  TWOFISH_DECRYPT_PAIR(2)
  TWOFISH_DECRYPT_PAIR(4)
  TWOFISH_DECRYPT_PAIR(6)
  TWOFISH_DECRYPT_PAIR(8)
  TWOFISH_DECRYPT_PAIR(10)
  TWOFISH_DECRYPT_PAIR(12)
  TWOFISH_DECRYPT_PAIR(14)
  store(out, x0 ^ k[0] ^ c[0]), store(out + 4, x1 ^ k[1] ^ c[1]);
  store(out + 8, x2 ^ k[2] ^ c[2]), store(out + 12, x3 ^ k[3] ^ c[3]);
  if constexpr (cbc) c[0] = i0, c[1] = i1, c[2] = i2, c[3] = i3;
}

// Whole 128-bit blocks; cbc says whether to chain through the IV words
// (a template argument, so that ECB's loop carries no test of it).
template <bool cbc, bool decipher>
void whole_blocks(Twofish_cipher* cipher, const Twofish_key* key, const uint8_t* in, int32_t bits, uint8_t* out) {
  uint32_t k[40];
  memcpy(k, key->subkeys, sizeof k);
  const Columns* s = reinterpret_cast<const Columns*>(key->sbox_tables);
  uint32_t c[4] = {0, 0, 0, 0};
  if constexpr (cbc) memcpy(c, cipher->iv_words, sizeof c);
  for (int32_t done = 0; done < bits; done += 128, in += 16, out += 16) {
    if constexpr (decipher)
      decrypt_block<cbc>(k, s, c, in, out);
    else
      encrypt_block<cbc>(k, s, c, in, out);
  }
  if constexpr (cbc) memcpy(cipher->iv_words, c, sizeof c);
}

// 1-bit cipher feedback, bits numbered from the top bit of byte 0. Each bit
// enciphers the register in ECB; the cipher-text bit is shifted in at the
// bottom. Only the bits processed are changed in output.
void feedback_bits(Twofish_cipher* cipher, Twofish_key* key, const uint8_t* in, int32_t bits, uint8_t* out,
                   bool decipher) {
  cipher->mode = TWOFISH_MODE_ECB;
  for (int32_t n = 0; n < bits; n++) {
    uint8_t block[16];
    twofish_block_encrypt(cipher, key, cipher->iv_bytes, 128, block);
    const uint8_t stream = block[0] >> 7;
    const uint8_t mask = (uint8_t)(0x80 >> (n % 8));
    const uint8_t in_bit = (in[n / 8] & mask) ? 1 : 0;
    const uint8_t cipher_bit = decipher ? in_bit : (uint8_t)(in_bit ^ stream);
    const uint8_t out_bit = decipher ? (uint8_t)(in_bit ^ stream) : cipher_bit;
    out[n / 8] = out_bit ? (uint8_t)(out[n / 8] | mask) : (uint8_t)(out[n / 8] & ~mask);
    for (int i = 0; i < 15; i++)
      cipher->iv_bytes[i] = (uint8_t)(cipher->iv_bytes[i] << 1 | cipher->iv_bytes[i + 1] >> 7);
    cipher->iv_bytes[15] = (uint8_t)(cipher->iv_bytes[15] << 1 | cipher_bit);
  }
  cipher->mode = TWOFISH_MODE_CFB1;
}

// The limits the callers keep, checked before anything is read or written.
int32_t check_call(const Twofish_cipher* cipher, const Twofish_key* key, int32_t bits) {
  if (cipher->mode < TWOFISH_MODE_ECB || cipher->mode > TWOFISH_MODE_CFB1) return TWOFISH_BAD_MODE;
  if (key->direction != TWOFISH_DIR_ENCRYPT && key->direction != TWOFISH_DIR_DECRYPT) return TWOFISH_BAD_DIRECTION;
  if (bits < 0 || (cipher->mode != TWOFISH_MODE_CFB1 && bits % 128 != 0)) return TWOFISH_BAD_BIT_COUNT;
  return 0;
}

}  // namespace

extern "C" int32_t twofish_cipher_init(Twofish_cipher* cipher, uint8_t mode, const char* iv_text) {
  if (mode < TWOFISH_MODE_ECB || mode > TWOFISH_MODE_CFB1) return TWOFISH_BAD_MODE;
  if (mode != TWOFISH_MODE_ECB && iv_text) {
    uint32_t words[4];
    if (twofish_parse_hex_key(128, iv_text, words, nullptr) != 0) return TWOFISH_BAD_IV_TEXT;
    memcpy(cipher->iv_words, words, sizeof words);
    for (int i = 0; i < 16; i++) cipher->iv_bytes[i] = (uint8_t)(words[i / 4] >> (8 * (i % 4)));
  }
  cipher->mode = mode;
  return 1;
}

namespace {

// The block call of either direction: the key's round subkeys are turned
// to the direction asked before whole blocks are run.
int32_t run_blocks(Twofish_cipher* cipher, Twofish_key* key, const uint8_t* input, int32_t input_bits, uint8_t* output,
                   bool decipher) {
  if (const int32_t refused = check_call(cipher, key, input_bits)) return refused;
  if (cipher->mode == TWOFISH_MODE_CFB1) {
    feedback_bits(cipher, key, input, input_bits, output, decipher);
    return input_bits;
  }
  const int32_t direction = decipher ? TWOFISH_DIR_DECRYPT : TWOFISH_DIR_ENCRYPT;
  if (key->direction != direction) twofish_reverse_round_subkeys(key, direction);
  const bool cbc = cipher->mode == TWOFISH_MODE_CBC;
  if (decipher)
    (cbc ? whole_blocks<true, true> : whole_blocks<false, true>)(cipher, key, input, input_bits, output);
  else
    (cbc ? whole_blocks<true, false> : whole_blocks<false, false>)(cipher, key, input, input_bits, output);
  return input_bits;
}

}  // namespace

extern "C" int32_t twofish_block_encrypt(Twofish_cipher* cipher, Twofish_key* key, const uint8_t* input,
                                         int32_t input_bits, uint8_t* output) {
  return run_blocks(cipher, key, input, input_bits, output, false);
}

extern "C" int32_t twofish_block_decrypt(Twofish_cipher* cipher, Twofish_key* key, const uint8_t* input,
                                         int32_t input_bits, uint8_t* output) {
  return run_blocks(cipher, key, input, input_bits, output, true);
}
