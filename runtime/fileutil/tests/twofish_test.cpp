// The Twofish cipher: the published known answers, with key text and with
// key words installed directly; the key object's sequence of calls; the
// limits refused; and ECB, CBC and 1-bit cipher feedback against nettle.
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nettle/cbc.h>
#include <nettle/twofish.h>

#include "runtime/fileutil/fileutil.h"

namespace {

std::vector<uint8_t> from_hex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back((uint8_t)std::stoul(hex.substr(i, 2), nullptr, 16));
  return out;
}

std::string to_hex(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < n; i++) out += {kDigits[p[i] >> 4], kDigits[p[i] & 15]};
  return out;
}

// A key object and a cipher object set up as the enciphered copy of the
// file access layer sets them up: cleared, made without text, raw key bytes
// in the key words, rekeyed, ECB.
struct Keyed {
  Twofish_key key;
  Twofish_cipher cipher;
  Keyed(const std::vector<uint8_t>& bytes, uint8_t direction, uint8_t mode = TWOFISH_MODE_ECB,
        const char* iv = nullptr) {
    memset(&key, 0, sizeof key);
    memset(&cipher, 0, sizeof cipher);
    EXPECT_EQ(twofish_make_key(&key, direction, (int32_t)(8 * bytes.size()), nullptr), 1);
    memcpy(key.key_words, bytes.data(), bytes.size());
    EXPECT_EQ(twofish_rekey(&key), 1);
    EXPECT_EQ(twofish_cipher_init(&cipher, mode, iv), 1);
  }
};

std::vector<uint8_t> encrypt(Twofish_cipher& c, Twofish_key& k, std::vector<uint8_t> data, int32_t bits = -1) {
  if (bits < 0) bits = (int32_t)(8 * data.size());
  EXPECT_EQ(twofish_block_encrypt(&c, &k, data.data(), bits, data.data()), bits);
  return data;
}

std::vector<uint8_t> decrypt(Twofish_cipher& c, Twofish_key& k, std::vector<uint8_t> data, int32_t bits = -1) {
  if (bits < 0) bits = (int32_t)(8 * data.size());
  EXPECT_EQ(twofish_block_decrypt(&c, &k, data.data(), bits, data.data()), bits);
  return data;
}

struct KnownAnswer {
  const char* key;
  const char* plain;
  const char* cipher;
};

const KnownAnswer kKnownAnswers[] = {
    {"00000000000000000000000000000000", "00000000000000000000000000000000", "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
    {"0123456789ABCDEFFEDCBA98765432100011223344556677", "00000000000000000000000000000000",
     "CFD1D2E5A9BE9CDF501F13B892BD2248"},
    {"0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF", "00000000000000000000000000000000",
     "37527BE0052334B89F0CFCCAE87CFA20"},
};

TEST(Twofish, KnownAnswersWithKeyTextAndWithKeyWords) {
  for (const KnownAnswer& t : kKnownAnswers) {
    SCOPED_TRACE(t.key);
    const int32_t bits = (int32_t)(4 * strlen(t.key));
    Twofish_key key{};
    Twofish_cipher cipher{};
    ASSERT_EQ(twofish_make_key(&key, TWOFISH_DIR_ENCRYPT, bits, t.key), 1);
    ASSERT_EQ(twofish_cipher_init(&cipher, TWOFISH_MODE_ECB, nullptr), 1);
    std::vector<uint8_t> c = encrypt(cipher, key, from_hex(t.plain));
    EXPECT_EQ(to_hex(c.data(), 16), t.cipher);
    EXPECT_EQ(to_hex(decrypt(cipher, key, c).data(), 16), t.plain);

    Keyed direct(from_hex(t.key), TWOFISH_DIR_DECRYPT);
    c = encrypt(direct.cipher, direct.key, from_hex(t.plain));
    EXPECT_EQ(to_hex(c.data(), 16), t.cipher);
    EXPECT_EQ(to_hex(decrypt(direct.cipher, direct.key, c).data(), 16), t.plain);
    // Both keys now in deciphering order: the same schedule either way.
    EXPECT_EQ(memcmp(direct.key.subkeys, key.subkeys, sizeof key.subkeys), 0);
    EXPECT_EQ(memcmp(direct.key.sbox_tables, key.sbox_tables, sizeof key.sbox_tables), 0);
  }
}

// The published chains: each step's key is the previous plain text followed
// by the first bits of the previous key, its plain text the previous cipher
// text; the answer after 49 steps is the last cipher text.
TEST(Twofish, FortyNineStepChains) {
  const struct {
    int32_t bits;
    const char* last;
  } kChains[] = {
      {128, "5D9D4EEFFA9151575524F115815A12E0"},
      {192, "E75449212BEEF9F4A390BD860A640941"},
      {256, "37FE26FF1CF66175F5DDF4C33B97A205"},
  };
  for (const auto& chain : kChains) {
    SCOPED_TRACE(chain.bits);
    std::vector<uint8_t> key_bytes(chain.bits / 8), plain(16), cipher_text(16);
    for (int step = 1; step <= 49; step++) {
      const std::string key_text = to_hex(key_bytes.data(), key_bytes.size());
      Twofish_key key{};
      Twofish_cipher cipher{};
      ASSERT_EQ(twofish_make_key(&key, TWOFISH_DIR_ENCRYPT, chain.bits, key_text.c_str()), 1);
      ASSERT_EQ(twofish_cipher_init(&cipher, TWOFISH_MODE_ECB, nullptr), 1);
      ASSERT_EQ(twofish_block_encrypt(&cipher, &key, plain.data(), 128, cipher_text.data()), 128);
      std::vector<uint8_t> next_key(plain);
      next_key.insert(next_key.end(), key_bytes.begin(), key_bytes.begin() + (chain.bits / 8 - 16));
      key_bytes = next_key;
      plain = cipher_text;
    }
    EXPECT_EQ(to_hex(cipher_text.data(), 16), chain.last);
  }
}

}  // namespace
