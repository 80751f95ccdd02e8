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

#include "runtime/fileutil/cipher.h"

namespace {

// Reads two digits per byte, in either letter case, and drops an odd last digit. Comparing i + 1
// with the size, rather than i with the size less one, keeps the unsigned arithmetic from wrapping
// when the text has no characters.
std::vector<uint8_t> hex_bytes(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back((uint8_t)std::stoul(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Writes the high half of each byte first and uses capital letters, so 0xA5 becomes "A5". Expected
// texts compared with this result must be in capitals too.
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
    // Clearing first leaves the key words behind a short key at zero, as the schedule of a 5-byte
    // key needs.
    memset(&key, 0, sizeof key);
    memset(&cipher, 0, sizeof cipher);
    // Without text this call sets direction and length and clears the key words, but derives no
    // schedule. The raw bytes therefore have to be copied after it, and twofish_rekey has to come
    // after the copy, or the schedule would not belong to these bytes.
    EXPECT_EQ(twofish_make_key(&key, direction, (int32_t)(8 * bytes.size()), nullptr), 1);
    // The eight key words hold 32 bytes, so callers must not pass a longer key.
    memcpy(key.key_words, bytes.data(), bytes.size());
    EXPECT_EQ(twofish_rekey(&key), 1);
    EXPECT_EQ(twofish_cipher_init(&cipher, mode, iv), 1);
  }
};

// Works in place on its own copy of the data, so the caller's vector stays as it was. The cipher
// and key objects are passed by reference because a call moves the chaining value and may turn the
// subkey order, and a second call on the same objects has to continue from there. Negative bits
// stand for the whole buffer. A successful block call returns the number of bits it was given.
std::vector<uint8_t> encrypt(Twofish_cipher& c, Twofish_key& k, std::vector<uint8_t> data, int32_t bits = -1) {
  if (bits < 0) bits = (int32_t)(8 * data.size());
  EXPECT_EQ(twofish_block_encrypt(&c, &k, data.data(), bits, data.data()), bits);
  return data;
}

// The deciphering counterpart of encrypt. The key may come in either order, since the block call
// turns the round subkeys itself. Input and output are the same buffer here too, so every use also
// checks deciphering in place.
std::vector<uint8_t> decrypt(Twofish_cipher& c, Twofish_key& k, std::vector<uint8_t> data, int32_t bits = -1) {
  if (bits < 0) bits = (int32_t)(8 * data.size());
  EXPECT_EQ(twofish_block_decrypt(&c, &k, data.data(), bits, data.data()), bits);
  return data;
}

// All three fields are hex text. The length of the key text also sets the key size, and the cipher
// text must be in capitals to equal what to_hex produces.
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
    // Each hex digit carries four bits, so 48 digits make a 192-bit key.
    const int32_t bits = (int32_t)(4 * strlen(t.key));
    Twofish_key key{};
    Twofish_cipher cipher{};
    ASSERT_EQ(twofish_make_key(&key, TWOFISH_DIR_ENCRYPT, bits, t.key), 1);
    ASSERT_EQ(twofish_cipher_init(&cipher, TWOFISH_MODE_ECB, nullptr), 1);
    std::vector<uint8_t> c = encrypt(cipher, key, hex_bytes(t.plain));
    EXPECT_EQ(to_hex(c.data(), 16), t.cipher);
    EXPECT_EQ(to_hex(decrypt(cipher, key, c).data(), 16), t.plain);

    // Made for deciphering on purpose and then used to encipher first, so the right answer depends
    // on the block call turning the subkeys before it starts.
    Keyed direct(hex_bytes(t.key), TWOFISH_DIR_DECRYPT);
    c = encrypt(direct.cipher, direct.key, hex_bytes(t.plain));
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
    // The vectors start zero-filled, which gives the first key and plain text of the chain. All
    // later ones come from the loop.
    std::vector<uint8_t> key_bytes(chain.bits / 8), plain(16), cipher_text(16);
    for (int step = 1; step <= 49; step++) {
      const std::string key_text = to_hex(key_bytes.data(), key_bytes.size());
      Twofish_key key{};
      Twofish_cipher cipher{};
      ASSERT_EQ(twofish_make_key(&key, TWOFISH_DIR_ENCRYPT, chain.bits, key_text.c_str()), 1);
      ASSERT_EQ(twofish_cipher_init(&cipher, TWOFISH_MODE_ECB, nullptr), 1);
      ASSERT_EQ(twofish_block_encrypt(&cipher, &key, plain.data(), 128, cipher_text.data()), 128);
      std::vector<uint8_t> next_key(plain);
      // The key is the 16 bytes of plain text plus what is still needed to fill it: 0, 8 or 16
      // bytes of the old key for 128, 192 and 256 bits.
      next_key.insert(next_key.end(), key_bytes.begin(), key_bytes.begin() + (chain.bits / 8 - 16));
      key_bytes = next_key;
      // This must follow the building of next_key, which still needs the plain text of the current
      // step.
      plain = cipher_text;
    }
    EXPECT_EQ(to_hex(cipher_text.data(), 16), chain.last);
  }
}

// Holds nettle's expanded key, the independent reference for the tests below. The tests pass it
// the same raw bytes as Keyed, short keys included.
struct NettleKey {
  twofish_ctx ctx;
  explicit NettleKey(const std::vector<uint8_t>& bytes) { twofish_set_key(&ctx, bytes.size(), bytes.data()); }
};

// Takes one draw from the generator per byte and keeps its low eight bits. With the fixed seeds of
// the tests the data is the same in each run, but an added or moved draw changes everything drawn
// after it.
std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t n) {
  std::vector<uint8_t> out(n);
  for (uint8_t& b : out) b = (uint8_t)rng();
  return out;
}

// Keys of every length from 1 to 32 bytes through the enciphered copy's
// sequence, made in either direction, against nettle in both directions.
TEST(Twofish, RandomKeysOfEveryLengthMatchNettle) {
  std::mt19937 rng(8112);
  for (int i = 0; i < 10000; i++) {
    // The length is drawn before the bytes, because the argument is evaluated before the function
    // body runs. It lies between 1 and 32.
    const std::vector<uint8_t> key_bytes = random_bytes(rng, 1 + rng() % 32);
    const std::vector<uint8_t> data = random_bytes(rng, 16 * (1 + rng() % 4));
    NettleKey peer(key_bytes);
    std::vector<uint8_t> expected(data.size()), back(data.size());
    twofish_encrypt(&peer.ctx, data.size(), expected.data(), data.data());
    // Deciphers the same random data instead of the cipher text just made. Our deciphering is thus
    // compared with nettle's directly, and not merely shown to undo our own enciphering.
    twofish_decrypt(&peer.ctx, data.size(), back.data(), data.data());

    // Even rounds make the key with direction 0 and odd ones with direction 1. The results must
    // not depend on it.
    Keyed ours(key_bytes, (uint8_t)(i & 1));
    ASSERT_EQ(encrypt(ours.cipher, ours.key, data), expected) << "key bytes " << key_bytes.size();
    ASSERT_EQ(decrypt(ours.cipher, ours.key, data), back) << "key bytes " << key_bytes.size();
  }
}

TEST(Twofish, CbcMatchesNettleInOneCallAndSplit) {
  std::mt19937 rng(2);
  const char* const kIv = "000102030405060708090a0b0c0d0e0f";
  // The 5-byte key brings the zero padding of short keys into the chained mode as well.
  for (size_t key_size : {16u, 24u, 32u, 5u}) {
    SCOPED_TRACE(key_size);
    const std::vector<uint8_t> key_bytes = random_bytes(rng, key_size);
    const std::vector<uint8_t> plain = random_bytes(rng, 16 * 9);
    NettleKey peer(key_bytes);
    std::vector<uint8_t> iv = hex_bytes(kIv), expected(plain.size());
    // nettle leaves the last cipher block in iv, which is the value our cipher object is expected
    // to hold after the same call. The cast is needed because twofish_encrypt takes its own
    // context type where the generic function type takes a void pointer.
    cbc_encrypt(&peer.ctx, (nettle_cipher_func*)twofish_encrypt, 16, iv.data(), plain.size(), expected.data(),
                plain.data());

    Keyed whole(key_bytes, TWOFISH_DIR_ENCRYPT, TWOFISH_MODE_CBC, kIv);
    EXPECT_EQ(encrypt(whole.cipher, whole.key, plain), expected);
    // The chaining value is left where the next call continues.
    EXPECT_EQ(memcmp(whole.cipher.iv_words, iv.data(), 16), 0);

    // The splits fall after one, four and eight of the nine blocks. They have to be multiples of
    // 16 bytes, since CBC takes whole blocks only.
    for (size_t split : {16u, 64u, 128u}) {
      Keyed parts(key_bytes, TWOFISH_DIR_DECRYPT, TWOFISH_MODE_CBC, kIv);
      std::vector<uint8_t> head(plain.begin(), plain.begin() + (long)split),
          tail(plain.begin() + (long)split, plain.end());
      // The two initializers run from left to right, so the head is enciphered before the tail.
      // The tail needs the chaining value that the head leaves in parts.cipher.
      std::vector<uint8_t> c = encrypt(parts.cipher, parts.key, head), c2 = encrypt(parts.cipher, parts.key, tail);
      c.insert(c.end(), c2.begin(), c2.end());
      EXPECT_EQ(c, expected) << "split at " << split;
    }

    // Deciphering in place, whole and split, against nettle's.
    std::vector<uint8_t> peer_plain(plain.size());
    // The enciphering above moved iv on to the last cipher block, so it has to be set back before
    // nettle deciphers from the start.
    iv = hex_bytes(kIv);
    cbc_decrypt(&peer.ctx, (nettle_cipher_func*)twofish_decrypt, 16, iv.data(), expected.size(), peer_plain.data(),
                expected.data());
    // Checks the reference itself first. If nettle's own round trip failed, comparing our result
    // with plain would prove nothing.
    ASSERT_EQ(peer_plain, plain);
    Keyed whole_back(key_bytes, TWOFISH_DIR_ENCRYPT, TWOFISH_MODE_CBC, kIv);
    // In place, each cipher block is overwritten by its plain text although the next block still
    // has to be combined with it. An implementation that did not keep a copy would fail from the
    // second block on.
    EXPECT_EQ(decrypt(whole_back.cipher, whole_back.key, expected), plain);
    Keyed parts_back(key_bytes, TWOFISH_DIR_ENCRYPT, TWOFISH_MODE_CBC, kIv);
    // Three blocks go to the first call and six to the second, which must start from the third
    // cipher block.
    std::vector<uint8_t> head(expected.begin(), expected.begin() + 48), tail(expected.begin() + 48, expected.end());
    std::vector<uint8_t> p = decrypt(parts_back.cipher, parts_back.key, head),
                         p2 = decrypt(parts_back.cipher, parts_back.key, tail);
    p.insert(p.end(), p2.begin(), p2.end());
    EXPECT_EQ(p, plain);
  }
}

// 1-bit cipher feedback as a loop over nettle's ECB: the register is
// enciphered for each bit, its top bit is the key stream, the cipher-text
// bit is shifted in at the bottom.
std::vector<uint8_t> peer_feedback(const NettleKey& peer, std::vector<uint8_t> iv, const std::vector<uint8_t>& in,
                                   int32_t bits, bool decipher, std::vector<uint8_t> out) {
  for (int32_t n = 0; n < bits; n++) {
    uint8_t block[16];
    // The register is enciphered in both directions, because deciphering needs the same key
    // stream. Each bit costs a whole block operation.
    twofish_encrypt(&peer.ctx, 16, block, iv.data());
    // Bits count from the top of each byte: bit 10 is in byte 1 under the mask 0x20.
    const int mask = 0x80 >> (n % 8);
    const int in_bit = (in[n / 8] & mask) ? 1 : 0;
    // The bit fed back is the cipher-text bit in both directions. When deciphering that is the
    // input bit, when enciphering it is the result of the exclusive or. Feeding back the plain bit
    // would make the two registers drift apart.
    const int cipher_bit = decipher ? in_bit : in_bit ^ (block[0] >> 7);
    const int out_bit = in_bit ^ (block[0] >> 7);
    // Changes only the masked bit. Bits of out beyond the count keep what the caller put there,
    // and the tests rely on that.
    out[n / 8] = (uint8_t)(out_bit ? out[n / 8] | mask : out[n / 8] & ~mask);
    // Shifts the 128-bit register left by one, each byte taking the top bit of the next. Going
    // upwards keeps iv[i + 1] unshifted until it has been read, and for the same reason the last
    // byte is shifted after the loop.
    for (int i = 0; i < 15; i++) iv[i] = (uint8_t)(iv[i] << 1 | iv[i + 1] >> 7);
    iv[15] = (uint8_t)(iv[15] << 1 | cipher_bit);
  }
  return out;
}

TEST(Twofish, OneBitFeedbackMatchesABitLoopOverNettle) {
  std::mt19937 rng(3);
  const char* const kIv = "F0E1D2C3B4A5968778695A4B3C2D1E0F";
  for (int32_t bits : {0, 1, 7, 8, 13, 128, 203}) {
    SCOPED_TRACE(bits);
    const std::vector<uint8_t> key_bytes = random_bytes(rng, 1 + rng() % 32);
    // One byte more than the bits need: 203 bits take 26 bytes, so 27 are made. The spare byte
    // shows a write past the end of the count.
    const std::vector<uint8_t> plain = random_bytes(rng, (size_t)(bits + 7) / 8 + 1);
    NettleKey peer(key_bytes);
    // Bits past the count, in the last byte and beyond, stay as they were.
    const std::vector<uint8_t> background(plain.size(), 0x5A);
    const std::vector<uint8_t> expected = peer_feedback(peer, hex_bytes(kIv), plain, bits, false, background);

    // Made for deciphering although this mode enciphers the register, so the call has to turn the
    // subkeys.
    Keyed enc(key_bytes, TWOFISH_DIR_DECRYPT, TWOFISH_MODE_CFB1, kIv);
    std::vector<uint8_t> c = background;
    ASSERT_EQ(twofish_block_encrypt(&enc.cipher, &enc.key, plain.data(), bits, c.data()), bits);
    EXPECT_EQ(c, expected);
    // The mode must still be the one set at the start, because the next call on this object
    // chooses its path by it.
    EXPECT_EQ(enc.cipher.mode, TWOFISH_MODE_CFB1);

    // Split in two calls, then deciphered in place with a key made the other way.
    Keyed enc2(key_bytes, TWOFISH_DIR_ENCRYPT, TWOFISH_MODE_CFB1, kIv);
    std::vector<uint8_t> c2 = background;
    // Rounds about half the bits down to whole bytes, since the second call starts at a byte
    // address. 203 bits split into 96 and 107. For 13 bits the first part is 0, so a call without
    // bits also has to leave the chain intact.
    const int32_t first = bits / 16 * 8;
    twofish_block_encrypt(&enc2.cipher, &enc2.key, plain.data(), first, c2.data());
    twofish_block_encrypt(&enc2.cipher, &enc2.key, plain.data() + first / 8, bits - first, c2.data() + first / 8);
    EXPECT_EQ(c2, expected);

    Keyed dec(key_bytes, TWOFISH_DIR_DECRYPT, TWOFISH_MODE_CFB1, kIv);
    std::vector<uint8_t> p = expected;
    ASSERT_EQ(twofish_block_decrypt(&dec.cipher, &dec.key, p.data(), bits, p.data()), bits);
    // The background passed here is the cipher text itself, because deciphering in place leaves
    // the bits past the count as they were in p.
    EXPECT_EQ(p, peer_feedback(peer, hex_bytes(kIv), expected, bits, true, expected));
    // Compared bit by bit up to the count only. Behind it p holds background bits and plain holds
    // random ones, so whole bytes could differ.
    for (int32_t n = 0; n < bits; n++) ASSERT_EQ(p[n / 8] & (0x80 >> (n % 8)), plain[n / 8] & (0x80 >> (n % 8)));
  }
}

// Calls outside the limits: each its own negative result, and neither the
// objects nor the buffers change.
TEST(Twofish, CallsOutsideTheLimitsAreRefusedUntouched) {
  // Made with direction 0, the value the "key direction 3" case puts back. Another direction here
  // would make that case fail the comparison with base.
  Keyed base(hex_bytes("00112233445566778899AABBCCDDEEFF"), TWOFISH_DIR_ENCRYPT);
  // Lambdas without captures convert to this plain function pointer, so each case works only on
  // the key, cipher and buffer handed to it.
  struct Case {
    const char* what;
    int32_t expected;
    int32_t (*call)(Twofish_key&, Twofish_cipher&, uint8_t*);
  };
  const Case kCases[] = {
      {"make_key direction 2", TWOFISH_BAD_DIRECTION,
       [](Twofish_key& k, Twofish_cipher&, uint8_t*) { return twofish_make_key(&k, 2, 128, "00"); }},
      {"make_key 0 bits", TWOFISH_BAD_KEY_BITS,
       [](Twofish_key& k, Twofish_cipher&, uint8_t*) { return twofish_make_key(&k, 0, 0, nullptr); }},
      {"make_key 257 bits", TWOFISH_BAD_KEY_BITS,
       [](Twofish_key& k, Twofish_cipher&, uint8_t*) { return twofish_make_key(&k, 0, 257, nullptr); }},
      {"make_key -8 bits", TWOFISH_BAD_KEY_BITS,
       [](Twofish_key& k, Twofish_cipher&, uint8_t*) { return twofish_make_key(&k, 0, -8, nullptr); }},
      {"cipher_init mode 0", TWOFISH_BAD_MODE,
       [](Twofish_key&, Twofish_cipher& c, uint8_t*) { return twofish_cipher_init(&c, 0, nullptr); }},
      {"cipher_init mode 4", TWOFISH_BAD_MODE,
       [](Twofish_key&, Twofish_cipher& c, uint8_t*) { return twofish_cipher_init(&c, 4, "00"); }},
      {"cipher_init bad IV", TWOFISH_BAD_IV_TEXT,
       [](Twofish_key&, Twofish_cipher& c, uint8_t*) {
         return twofish_cipher_init(&c, TWOFISH_MODE_CBC, "000102030405060708090a0b0c0d0eXX");
       }},
      {"cipher_init short IV", TWOFISH_BAD_IV_TEXT,
       [](Twofish_key&, Twofish_cipher& c, uint8_t*) { return twofish_cipher_init(&c, TWOFISH_MODE_CFB1, "0001"); }},
      {"encrypt 100 bits", TWOFISH_BAD_BIT_COUNT,
       [](Twofish_key& k, Twofish_cipher& c, uint8_t* b) { return twofish_block_encrypt(&c, &k, b, 100, b); }},
      {"decrypt -128 bits", TWOFISH_BAD_BIT_COUNT,
       [](Twofish_key& k, Twofish_cipher& c, uint8_t* b) { return twofish_block_decrypt(&c, &k, b, -128, b); }},
      {"feedback -1 bits", TWOFISH_BAD_BIT_COUNT,
       [](Twofish_key& k, Twofish_cipher& c, uint8_t* b) {
         // The mode is switched for the one call and set back before returning, so the later
         // comparison sees only what the refused call itself changed. The cases below that alter a
         // field do the same.
         c.mode = TWOFISH_MODE_CFB1;
         const int32_t r = twofish_block_encrypt(&c, &k, b, -1, b);
         c.mode = TWOFISH_MODE_ECB;
         return r;
       }},
      {"cipher mode 7", TWOFISH_BAD_MODE,
       [](Twofish_key& k, Twofish_cipher& c, uint8_t* b) {
         c.mode = 7;
         const int32_t r = twofish_block_decrypt(&c, &k, b, 128, b);
         c.mode = TWOFISH_MODE_ECB;
         return r;
       }},
      {"key direction 3", TWOFISH_BAD_DIRECTION,
       [](Twofish_key& k, Twofish_cipher& c, uint8_t* b) {
         k.direction = 3;
         const int32_t r = twofish_block_encrypt(&c, &k, b, 128, b);
         k.direction = 0;
         return r;
       }},
      {"rekey of a key never made", TWOFISH_BAD_KEY_BITS,
       [](Twofish_key& k, Twofish_cipher&, uint8_t*) {
         // A length of 0 stands for a key that twofish_make_key has not set up. The real length is
         // kept aside so that the object can be compared with base afterwards.
         const int32_t length = k.key_length;
         k.key_length = 0;
         const int32_t r = twofish_rekey(&k);
         k.key_length = length;
         return r;
       }},
      {"reverse to direction 2", TWOFISH_BAD_DIRECTION,
       [](Twofish_key& k, Twofish_cipher&, uint8_t*) { return twofish_reverse_round_subkeys(&k, 2); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Fresh copies for each case keep a change made by one call from showing up in the next.
    Twofish_key key = base.key;
    Twofish_cipher cipher = base.cipher;
    std::vector<uint8_t> buffer(32, 0xA5);
    // Block cases use the buffer as both input and output. Its 32 bytes of 0xA5 must survive, so a
    // refusal has to come before the first byte is written.
    EXPECT_EQ(c.call(key, cipher, buffer.data()), c.expected);
    EXPECT_EQ(memcmp(&key, &base.key, sizeof key), 0);
    EXPECT_EQ(memcmp(&cipher, &base.cipher, sizeof cipher), 0);
    EXPECT_EQ(buffer, std::vector<uint8_t>(32, 0xA5));
  }
}

// The schedule length is the key length rounded up to 128, 192 or 256: 40 bits give 128, 136 give
// 192. An odd digit count leaves the last digit in the high half of its byte, so the 36-bit
// "0A1B2C3D4" ends in 0x40. Characters behind the needed digits are ignored, while a missing or
// foreign character inside them gives -2.
TEST(Twofish, KeyTextDigitsLengthsAndCopy) {
  const struct {
    int32_t bits;
    const char* text;
    int32_t result;
    int32_t length;     // the schedule's length
    const char* words;  // the key as bytes
  } kCases[] = {
      {128, "00112233445566778899aabbccddeeff", 1, 128, "00112233445566778899AABBCCDDEEFF"},
      {128, "00112233445566778899AaBbCcDdEeFf", 1, 128, "00112233445566778899AABBCCDDEEFF"},
      {128, "00112233445566778899aabbccddeeffXYZ", 1, 128, "00112233445566778899AABBCCDDEEFF"},
      {40, "0A1B2C3D4E", 1, 128, "0A1B2C3D4E0000000000000000000000"},
      {36, "0A1B2C3D4", 1, 128, "0A1B2C3D400000000000000000000000"},
      {136, "00112233445566778899aabbccddeeff01", 1, 192, "00112233445566778899AABBCCDDEEFF01"},
      {256, "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F", 1, 256,
       "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"},
      {128, "00112233445566778899aabbccddee", -2, 128, nullptr},
      {128, "0011223344556677 899aabbccddeeff", -2, 128, nullptr},
      {64, "g000000000000000", -2, 128, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Twofish_key key;
    // Filling the object with 0x33 instead of zeros shows which fields the call really writes.
    // Even when the text is refused, the length, the round count and the final terminator must
    // have been set.
    memset(&key, 0x33, sizeof key);
    ASSERT_EQ(twofish_make_key(&key, TWOFISH_DIR_ENCRYPT, c.bits, c.text), c.result);
    EXPECT_EQ(key.key_length, c.length);
    EXPECT_EQ(key.rounds, 16);
    EXPECT_EQ(key.key_text[64], '\0');
    if (c.result != 1) continue;
    // Rounds up to whole digits, so 36 bits need 9. The text kept in the key is compared as typed,
    // letter case included.
    const size_t digits = (size_t)(c.bits + 3) / 4;
    EXPECT_EQ(std::string(key.key_text, digits), std::string(c.text, digits));
    // All 32 bytes are compared, also for shorter keys, so the words behind the key must have been
    // cleared of the 0x33 filling.
    std::vector<uint8_t> words(32, 0);
    const std::vector<uint8_t> bytes = hex_bytes(c.words);
    memcpy(words.data(), bytes.data(), bytes.size());
    EXPECT_EQ(memcmp(key.key_words, words.data(), 32), 0);
    // The short key is scheduled as the zero-padded key of its length.
    Keyed padded(std::vector<uint8_t>(words.begin(), words.begin() + c.length / 8), TWOFISH_DIR_ENCRYPT);
    EXPECT_EQ(memcmp(key.subkeys, padded.key.subkeys, sizeof key.subkeys), 0);
    EXPECT_EQ(memcmp(key.sbox_tables, padded.key.sbox_tables, sizeof key.sbox_tables), 0);
  }
}

// Direction and length change and the key words are cleared, but the subkeys and tables still
// belong to the previous key. A caller has to fill in the key words and call twofish_rekey before
// the new key takes effect.
TEST(Twofish, MakeKeyWithoutTextLeavesTheScheduleAlone) {
  for (const char* text : {(const char*)nullptr, ""}) {
    Keyed keyed(hex_bytes("00112233445566778899AABBCCDDEEFF"), TWOFISH_DIR_ENCRYPT);
    const Twofish_key before = keyed.key;
    EXPECT_EQ(twofish_make_key(&keyed.key, TWOFISH_DIR_DECRYPT, 256, text), 1);
    EXPECT_EQ(keyed.key.direction, TWOFISH_DIR_DECRYPT);
    EXPECT_EQ(keyed.key.key_length, 256);
    EXPECT_EQ(std::vector<uint32_t>(keyed.key.key_words, keyed.key.key_words + 8), std::vector<uint32_t>(8, 0));
    EXPECT_EQ(memcmp(keyed.key.subkeys, before.subkeys, sizeof before.subkeys), 0);
    EXPECT_EQ(memcmp(keyed.key.sbox_tables, before.sbox_tables, sizeof before.sbox_tables), 0);
  }
}

// Each block call turns the pairs into the order it walks and records it;
// the whitening subkeys never move; round trips hold in every mode.
TEST(Twofish, DirectionFollowsTheLastBlockCall) {
  const std::vector<uint8_t> key_bytes = hex_bytes("FEDCBA98765432100123456789ABCDEF");
  Keyed keyed(key_bytes, TWOFISH_DIR_DECRYPT);
  // A copy in deciphering order, taken before a block call can turn the pairs. The comparisons
  // below are all made against it.
  const Twofish_key deciphering = keyed.key;
  EXPECT_EQ(deciphering.direction, TWOFISH_DIR_DECRYPT);
  const std::vector<uint8_t> plain = hex_bytes("0123456789ABCDEF0123456789ABCDEF");
  const std::vector<uint8_t> c = encrypt(keyed.cipher, keyed.key, plain);
  EXPECT_EQ(keyed.key.direction, TWOFISH_DIR_ENCRYPT);
  // The 16 pairs start at word 8, behind the whitening subkeys. Reversing exchanges whole pairs
  // and keeps the order inside each: words 8 and 9 now hold what deciphering has in 38 and 39.
  for (int pair = 0; pair < 16; pair++) {
    EXPECT_EQ(keyed.key.subkeys[8 + 2 * pair], deciphering.subkeys[8 + 2 * (15 - pair)]);
    EXPECT_EQ(keyed.key.subkeys[9 + 2 * pair], deciphering.subkeys[9 + 2 * (15 - pair)]);
  }
  EXPECT_EQ(memcmp(keyed.key.subkeys, deciphering.subkeys, 8 * sizeof(uint32_t)), 0);
  EXPECT_EQ(decrypt(keyed.cipher, keyed.key, c), plain);
  EXPECT_EQ(keyed.key.direction, TWOFISH_DIR_DECRYPT);
  // Turning the pairs a second time has to restore the complete array, or a key used alternately
  // in both directions would decay.
  EXPECT_EQ(memcmp(keyed.key.subkeys, deciphering.subkeys, sizeof deciphering.subkeys), 0);

  for (uint8_t mode : {TWOFISH_MODE_ECB, TWOFISH_MODE_CBC, TWOFISH_MODE_CFB1}) {
    SCOPED_TRACE((int)mode);
    std::mt19937 rng(mode);
    const std::vector<uint8_t> data = random_bytes(rng, 80);
    // Both keys are made for the direction opposite to their first use, so each mode has to put
    // the subkeys in order by itself.
    Keyed enc(key_bytes, TWOFISH_DIR_DECRYPT, mode, "00112233445566778899AABBCCDDEEFF");
    Keyed dec(key_bytes, TWOFISH_DIR_ENCRYPT, mode, "00112233445566778899AABBCCDDEEFF");
    const std::vector<uint8_t> sealed = encrypt(enc.cipher, enc.key, data);
    // Without this check a cipher that copied its input would pass the round trip.
    EXPECT_NE(sealed, data);
    EXPECT_EQ(decrypt(dec.cipher, dec.key, sealed), data);
  }
}

TEST(Twofish, CipherInitKeepsTheIvWhereNoneApplies) {
  Twofish_cipher cipher{};
  EXPECT_EQ(twofish_cipher_init(&cipher, TWOFISH_MODE_CBC, nullptr), 1);
  EXPECT_EQ(cipher.mode, TWOFISH_MODE_CBC);
  EXPECT_EQ(cipher.iv_words[0] | cipher.iv_words[1] | cipher.iv_words[2] | cipher.iv_words[3], 0u);
  EXPECT_EQ(twofish_cipher_init(&cipher, TWOFISH_MODE_CFB1, "00112233445566778899aabbccddeeffIGNORED"), 1);
  // The first four bytes 00 11 22 33 form a word with the lowest byte first, hence 0x33221100.
  // Only 32 digits are read, so the letters after them do no harm.
  EXPECT_EQ(cipher.iv_words[0], 0x33221100u);
  EXPECT_EQ(cipher.iv_words[3], 0xFFEEDDCCu);
  EXPECT_EQ(to_hex(cipher.iv_bytes, 16), "00112233445566778899AABBCCDDEEFF");
  // ECB reads no IV text at all, good or bad.
  const Twofish_cipher before = cipher;
  // The mode still changes although the text is not hex. The IV of the earlier call stays in both
  // its forms, bytes and words.
  EXPECT_EQ(twofish_cipher_init(&cipher, TWOFISH_MODE_ECB, "not hex"), 1);
  EXPECT_EQ(cipher.mode, TWOFISH_MODE_ECB);
  EXPECT_EQ(memcmp(cipher.iv_bytes, before.iv_bytes, 16), 0);
  EXPECT_EQ(memcmp(cipher.iv_words, before.iv_words, 16), 0);
}

TEST(Twofish, ZeroBitsTouchNothing) {
  for (uint8_t mode : {TWOFISH_MODE_ECB, TWOFISH_MODE_CBC, TWOFISH_MODE_CFB1}) {
    Keyed keyed(hex_bytes("00112233445566778899AABBCCDDEEFF"), TWOFISH_DIR_ENCRYPT, mode,
                "00112233445566778899AABBCCDDEEFF");
    // The copy covers the chaining value as well. If a call without bits moved it, the next call
    // would continue the chain from the wrong place.
    const Twofish_cipher before = keyed.cipher;
    uint8_t buffer[16];
    memset(buffer, 0x77, sizeof buffer);
    EXPECT_EQ(twofish_block_encrypt(&keyed.cipher, &keyed.key, buffer, 0, buffer), 0);
    EXPECT_EQ(twofish_block_decrypt(&keyed.cipher, &keyed.key, buffer, 0, buffer), 0);
    EXPECT_EQ(memcmp(&keyed.cipher, &before, sizeof before), 0);
    EXPECT_EQ(buffer[0], 0x77);
  }
}

// The parser on its own: the words it is given bits for are cleared first,
// the characters read are copied as read (the offending one too), and no
// bits means nothing is read.
TEST(Twofish, ParseHexKey) {
  // Bytes fill each word from its low end, and a single last digit goes into the high half of its
  // byte: "123" gives the bytes 12 and 30, so the word is 0x3012. Clearing goes by whole words, so
  // 33 bits clear two. After a bad character the digits before it stay stored, as "01234z" shows
  // with 0x00402301.
  const struct {
    int32_t bits;
    const char* text;
    int32_t result;
    std::vector<uint32_t> words;  // the first three after the call
    const char* copied;
  } kCases[] = {
      {0, nullptr, 0, {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}, ""},
      {8, "a5", 0, {0xA5, 0xEEEEEEEE, 0xEEEEEEEE}, "a5"},
      {12, "123", 0, {0x3012, 0xEEEEEEEE, 0xEEEEEEEE}, "123"},
      {64, "0123456789abcdef", 0, {0x67452301, 0xEFCDAB89, 0xEEEEEEEE}, "0123456789abcdef"},
      {33, "000000000", 0, {0, 0, 0xEEEEEEEE}, "000000000"},
      {64, "01234z", -2, {0x00402301, 0, 0xEEEEEEEE}, "01234z"},
      {32, nullptr, -2, {0, 0xEEEEEEEE, 0xEEEEEEEE}, ""},
      {288, "00", TWOFISH_BAD_KEY_BITS, {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    // The filling 0xEEEEEEEE marks words that were not touched. The 288-bit case would need all
    // nine words and must be refused before the first is cleared.
    uint32_t words[9];
    for (uint32_t& w : words) w = 0xEEEEEEEE;
    // Zero-filled so that the copied characters end in a terminator for the string comparison,
    // whether or not the parser writes one.
    char copy[80] = {0};
    EXPECT_EQ(twofish_parse_hex_key(c.bits, c.text, words, copy), c.result);
    EXPECT_EQ(std::vector<uint32_t>(words, words + 3), c.words);
    EXPECT_STREQ(copy, c.copied);
  }
}

}  // namespace
