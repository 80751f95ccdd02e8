// The DES text encoder. Its tables are checked by a textbook DES built
// from them against nettle and libgcrypt; its block transform against an
// independent model of its steps (des_text_model.py) and its own
// properties; the encoder's output layout and limits directly.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include <gcrypt.h>
#include <gtest/gtest.h>
#include <nettle/des.h>

#include "runtime/fileutil/cipher.h"
#include "runtime/fileutil/des_internal.h"
#include "tests/support/child_run.h"

namespace {

using Block = std::array<uint8_t, 8>;

// Textbook DES from the shared tables, with the published bit numbering
// (bit 1 the high-order bit of byte 0).
uint8_t textbook_bit(const uint8_t* bytes, int n) { return (uint8_t)((bytes[(n - 1) / 8] >> (7 - (n - 1) % 8)) & 1); }

Block textbook_des(const Block& key, const Block& in) {
  uint8_t c[28], d[28], k[16][48];
  for (int j = 0; j < 28; j++)
    c[j] = textbook_bit(key.data(), des::kPc1[j]), d[j] = textbook_bit(key.data(), des::kPc1[28 + j]);
  for (int i = 0; i < 16; i++) {
    for (int s = 0; s < des::kShifts[i]; s++) {
      std::rotate(c, c + 1, c + 28);
      std::rotate(d, d + 1, d + 28);
    }
    for (int j = 0; j < 48; j++) {
      const int m = des::kPc2[j];
      k[i][j] = m <= 28 ? c[m - 1] : d[m - 29];
    }
  }
  uint8_t l[32], r[32];
  for (int j = 0; j < 32; j++)
    l[j] = textbook_bit(in.data(), des::kIp[j]), r[j] = textbook_bit(in.data(), des::kIp[32 + j]);
  for (int round = 0; round < 16; round++) {
    uint8_t x[48], y[8], f[32];
    for (int t = 0; t < 48; t++) x[t] = r[des::kE[t] - 1] ^ k[round][t];
    for (int b = 0; b < 8; b++) {
      const uint8_t* six = x + 6 * b;
      y[b] = des::kS[b][16 * (six[0] << 1 | six[5]) + (six[1] << 3 | six[2] << 2 | six[3] << 1 | six[4])];
    }
    for (int i = 0; i < 32; i++) {
      const int s = des::kP[i] - 1;
      f[i] = (y[s / 4] >> (3 - s % 4)) & 1;
    }
    for (int i = 0; i < 32; i++) {
      const uint8_t left = l[i];
      l[i] = r[i];
      r[i] = left ^ f[i];
    }
  }
  Block out{};
  for (int i = 0; i < 64; i++) {
    const int p = des::kIpInverse[i];
    out[i / 8] |= (uint8_t)((p <= 32 ? r[p - 1] : l[p - 33]) << (7 - i % 8));
  }
  return out;
}

Block nettle_des(const Block& key, const Block& in) {
  des_ctx ctx;
  des_set_key(&ctx, key.data());  // weak keys are keyed all the same
  Block out;
  des_encrypt(&ctx, 8, out.data(), in.data());
  return out;
}

Block gcrypt_des(const Block& key, const Block& in) {
  gcry_cipher_hd_t h;
  EXPECT_EQ(gcry_cipher_open(&h, GCRY_CIPHER_DES, GCRY_CIPHER_MODE_ECB, 0), 0u);
  const gcry_error_t set = gcry_cipher_setkey(h, key.data(), 8);
  EXPECT_TRUE(set == 0 || gcry_err_code(set) == GPG_ERR_WEAK_KEY);
  Block out;
  EXPECT_EQ(gcry_cipher_encrypt(h, out.data(), 8, in.data(), 8), 0u);
  gcry_cipher_close(h);
  return out;
}

Block random_block(std::mt19937_64& rng) {
  Block b;
  const uint64_t v = rng();
  memcpy(b.data(), &v, 8);
  return b;
}

std::string hex(const Block& b) {
  char text[17];
  for (int i = 0; i < 8; i++) snprintf(text + 2 * i, 3, "%02x", b[i]);
  return text;
}

Block from_hex(const std::string& text) {
  Block b;
  for (int i = 0; i < 8; i++) b[i] = (uint8_t)std::stoul(text.substr(2 * i, 2), nullptr, 16);
  return b;
}

Block transform(const Block& key, const Block& in) {
  Block out;
  des::text_block(in.data(), key.data(), out.data());
  return out;
}

Block transform_forward(const Block& key, const Block& in) {
  Block out;
  des::text_block_forward(in.data(), key.data(), out.data());
  return out;
}

TEST(DesTables, TextbookDesFromThemMatchesNettleAndLibgcrypt) {
  ASSERT_TRUE(gcry_check_version(nullptr));
  const Block key = from_hex("133457799bbcdff1"), block = from_hex("0123456789abcdef");
  EXPECT_EQ(hex(textbook_des(key, block)), "85e813540f0ab405");
  std::mt19937_64 rng(8113);
  for (int i = 0; i < 10000; i++) {
    const Block k = random_block(rng), in = random_block(rng);
    const Block ours = textbook_des(k, in);
    ASSERT_EQ(hex(ours), hex(nettle_des(k, in))) << hex(k) << " " << hex(in);
    ASSERT_EQ(hex(ours), hex(gcrypt_des(k, in))) << hex(k) << " " << hex(in);
  }
}

// The named difference: the encoder's transform is neither DES's
// enciphering nor its deciphering of the block.
TEST(DesTextBlock, IsNotDes) {
  const Block key = from_hex("133457799bbcdff1"), block = from_hex("0123456789abcdef");
  EXPECT_NE(hex(transform(key, block)), "85e813540f0ab405");
  des_ctx ctx;
  des_set_key(&ctx, key.data());
  Block deciphered;
  des_decrypt(&ctx, 8, deciphered.data(), block.data());
  EXPECT_NE(hex(transform(key, block)), hex(deciphered));
}

TEST(DesTextBlock, MatchesTheIndependentModelBothWays) {
  std::mt19937_64 rng(46);
  std::vector<std::pair<Block, Block>> cases = {{from_hex("133457799bbcdff1"), from_hex("0123456789abcdef")},
                                                {from_hex("76616e64726f736b"), from_hex("2020202020202020")},
                                                {Block{}, Block{}}};
  for (int i = 0; i < 2000; i++) cases.push_back({random_block(rng), random_block(rng)});
  const std::string input_path = testing::TempDir() + "des_text_model_input.txt";
  {
    FILE* f = fopen(input_path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (const auto& [k, b] : cases) fprintf(f, "%s %s\n", hex(k).c_str(), hex(b).c_str());
    fclose(f);
  }
  const std::string command = "python3 " DES_TEXT_MODEL " < " + input_path;
  const ChildResult model = RunShell(command);
  ASSERT_TRUE(model.started);
  std::istringstream lines(model.out);
  std::string reverse, forward;
  size_t n = 0;
  while (n < cases.size() && lines >> reverse >> forward) {
    const auto& [k, b] = cases[n++];
    ASSERT_EQ(hex(transform(k, b)), reverse) << hex(k) << " " << hex(b);
    ASSERT_EQ(hex(transform_forward(k, b)), forward) << hex(k) << " " << hex(b);
  }
  EXPECT_EQ(model.status, 0);
  EXPECT_EQ(n, cases.size());
  remove(input_path.c_str());
}

// Forward round keys undo the transform, in place as the encoder runs it.
TEST(DesTextBlock, ForwardRoundKeysUndoIt) {
  std::mt19937_64 rng(17);
  for (int i = 0; i < 500; i++) {
    const Block k = random_block(rng), in = random_block(rng);
    Block b = in;
    des::text_block(b.data(), k.data(), b.data());
    des::text_block_forward(b.data(), k.data(), b.data());
    ASSERT_EQ(b, in);
  }
}

// Key bits 8, 16, ..., 64 and key bit 1 never reach a round key; every
// other key bit changes the output of some block.
TEST(DesTextBlock, KeyBitsThatCountAndThoseThatDoNot) {
  std::mt19937_64 rng(64);
  const Block key = random_block(rng);
  std::vector<Block> blocks;
  for (int i = 0; i < 32; i++) blocks.push_back(random_block(rng));
  for (int n = 1; n <= 64; n++) {
    Block flipped = key;
    flipped[(n - 1) / 8] ^= (uint8_t)(1 << ((n - 1) % 8));
    bool changed = false;
    for (const Block& b : blocks) changed |= transform(flipped, b) != transform(key, b);
    const bool ignored = n == 1 || n % 8 == 0;
    EXPECT_EQ(changed, !ignored) << "key bit " << n;
  }
}

TEST(DesTextBlock, EveryInputBitReachesTheOutput) {
  std::mt19937_64 rng(65);
  for (int trial = 0; trial < 8; trial++) {
    const Block key = random_block(rng), in = random_block(rng);
    for (int n = 0; n < 64; n++) {
      Block flipped = in;
      flipped[n / 8] ^= (uint8_t)(1 << (n % 8));
      EXPECT_NE(transform(key, flipped), transform(key, in)) << "input bit " << n + 1;
    }
  }
}

// The encoder on texts of each shape: blocks transformed under the built-in
// key, the last padded with blanks, two lower-case digits per byte, and
// nothing written past the terminator. The text sits at the very end of
// its allocation, so reading past its NUL is a fault the sanitizer reports.
TEST(DesEncodeText, BlocksPaddingLayoutAndBounds) {
  const Block kKey = {'v', 'a', 'n', 'd', 'r', 'o', 's', 'k'};
  const char* const kTexts[] = {"",
                                "abc",
                                "password",
                                "password1",
                                "0123456789abcdef",
                                "\x01\x02\x03\x7f\xff",
                                "a longer text of several blocks, 41 bytes"};
  for (const char* t : kTexts) {
    SCOPED_TRACE(t);
    const size_t n = strlen(t);
    std::vector<char> text(t, t + n + 1);
    const size_t blocks = (n + 7) / 8, written = 16 * blocks + 1;
    std::vector<char> output(written + 8, '#');
    char* end = des_encode_text(text.data(), output.data());
    ASSERT_EQ(end, output.data() + 16 * blocks);
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ(std::string(output.begin() + (long)written, output.end()), std::string(8, '#'));
    std::string expected;
    for (size_t b = 0; b < blocks; b++) {
      Block block;
      block.fill(' ');
      memcpy(block.data(), t + 8 * b, std::min<size_t>(8, n - 8 * b));
      expected += hex(transform(kKey, block));
    }
    EXPECT_EQ(std::string(output.data()), expected);
    EXPECT_EQ(strspn(output.data(), "0123456789abcdef"), 16 * blocks);
  }
}

TEST(DesEncodeText, NullTextOrOutputWritesNothing) {
  char output[4] = "##";
  EXPECT_EQ(des_encode_text(nullptr, output), nullptr);
  EXPECT_STREQ(output, "##");
  EXPECT_EQ(des_encode_text("abc", nullptr), nullptr);
}

}  // namespace
