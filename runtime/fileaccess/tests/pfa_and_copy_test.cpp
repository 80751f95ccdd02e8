// The cipher copy between handles against libgcrypt's Twofish, the counted
// copy, and the local host name.
#include <gcrypt.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/services/tk_services.h"
#include "runtime/fileaccess/streams/pfa_coders.h"
#include "runtime/fileaccess/handle/pfa_host_name.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/fileaccess/tests/pfa_coder_files.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/enciphered/pfa_enc.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/platform/machine/nt_machine.h"

namespace {

using namespace coder_test;

// libgcrypt's Twofish in electronic code book mode: in each chunk of
// 0x4000 bytes, over the whole 16-byte blocks inside the largest multiple
// of the key length; the rest stays as it is.
std::string peer_cipher(const std::string& key, const std::string& text, bool encipher) {
  // libgcrypt wants this call before any other, because it initialises the library. The version
  // string it returns is not needed here.
  gcry_check_version(nullptr);
  gcry_cipher_hd_t hd = nullptr;
  // GCRY_CIPHER_TWOFISH takes a 256-bit key, so this helper works for 16-byte and 32-byte keys
  // only. Any other length fails the setkey check below.
  const int algo = key.size() == 16 ? GCRY_CIPHER_TWOFISH128 : GCRY_CIPHER_TWOFISH;
  EXPECT_EQ(gcry_cipher_open(&hd, algo, GCRY_CIPHER_MODE_ECB, 0), 0u);
  EXPECT_EQ(gcry_cipher_setkey(hd, key.data(), key.size()), 0u);
  std::string out = text;
  for (size_t at = 0; at < text.size(); at += 0x4000) {
    const size_t count = std::min<size_t>(0x4000, text.size() - at);
    // Rounds down twice: 100 bytes under a 32-byte key give 3 * 32 = 96, already a multiple of 16.
    // For the two key lengths used here the second rounding changes nothing.
    const size_t whole = count / key.size() * key.size() / 16 * 16;
    // A chunk shorter than the key has nothing to encipher. Its bytes are already right, because
    // out began as a copy of text.
    if (whole == 0) continue;
    auto* p = reinterpret_cast<unsigned char*>(out.data() + at);
    // A null input of length 0 makes libgcrypt work in place on p. This mode carries no state
    // between blocks, so one handle serves chunk after chunk without a reset.
    EXPECT_EQ(encipher ? gcry_cipher_encrypt(hd, p, whole, nullptr, 0) : gcry_cipher_decrypt(hd, p, whole, nullptr, 0),
              0u);
  }
  gcry_cipher_close(hd);
  return out;
}

// Direction 0 enciphers and 1 deciphers. The key length is passed on its own, so a random key may
// contain zero bytes. The tests compare the result with the status of pfa_and_copy.
int32_t cipher_by_name(const std::string& from, const std::string& to, const std::string& key, int32_t direction) {
  return copy_files(from, to, [&](pfa* s, pfa* t) {
    return pfa_and_copy(s, t, key.data(), static_cast<int32_t>(key.size()), direction);
  });
}

TEST(PfaAndCopy, EqualsLibgcryptOverWholeBlocksAndDeciphersBack) {
  TempDir dir;
  // Just these two lengths, since peer_cipher has no algorithm for others.
  const std::string keys[] = {random_bytes(16, 1), random_bytes(32, 2)};
  // Around the block and the chunk of 0x4000 bytes, and over several chunks.
  const size_t sizes[] = {0, 1, 15, 16, 17, 100, 0x3FFF, 0x4000, 0x4001, 0x4000 + 40, 3 * 0x4000 + 7, 70000};
  for (const std::string& key : keys) {
    // The key length decides how much of a size is enciphered. At 16 bytes, a 16-byte key covers
    // the block while a 32-byte key leaves it plain. At 70000, the last chunk holds 4464 bytes:
    // the short key covers them all, the long one stops at 4448.
    for (size_t size : sizes) {
      SCOPED_TRACE("key " + std::to_string(key.size()) + " size " + std::to_string(size));
      const std::string plain = random_bytes(size, static_cast<uint32_t>(size));
      write_file(dir / "plain", plain);
      ASSERT_EQ(cipher_by_name(dir / "plain", dir / "ciphered", key, 0), PFA_E_NO_ERROR);
      const std::string ciphered = read_file(dir / "ciphered");
      // The round trip below would also pass if both directions left the data alone, so the
      // enciphered bytes are compared with the peer first.
      EXPECT_EQ(ciphered, peer_cipher(key, plain, true));
      ASSERT_EQ(cipher_by_name(dir / "ciphered", dir / "back", key, 1), PFA_E_NO_ERROR);
      EXPECT_EQ(read_file(dir / "back"), plain);
    }
  }
}

TEST(PfaAndCopy, ASixteenByteKeyOverAHundredBytesLeavesTheLastFour) {
  TempDir dir;
  const std::string key = "0123456789abcdef", plain = text_bytes(100, 8);
  write_file(dir / "plain", plain);
  ASSERT_EQ(cipher_by_name(dir / "plain", dir / "out", key, 0), PFA_E_NO_ERROR);
  const std::string out = read_file(dir / "out");
  // 100 / 16 is 6 whole blocks, or 96 bytes, so the bytes from offset 96 on must come out as they
  // went in.
  EXPECT_EQ(out.substr(96), plain.substr(96));
  EXPECT_EQ(out.substr(0, 96), peer_cipher(key, plain.substr(0, 96), true));
}

// The plain text is one 16-byte block over and over: in electronic code
// book mode each enciphered block is then the same, so the output shows
// which ranges were enciphered, whatever the key length.
TEST(PfaAndCopy, EnciphersTheWholeBlocksInsideEachChunksKeyMultiple) {
  TempDir dir;
  const std::string block = "0123456789abcdef";
  // A half-open byte range, from included and to excluded. Both ends must be multiples of 16,
  // because the check below replaces one block at a time.
  struct AndCopyRange {
    size_t from, to;
  };
  // Each range follows from two roundings per chunk. A 20-byte key over 50 bytes gives 40, then
  // 32. Over a full chunk of 16384 it gives 16380, then 16368, and the next range starts at the
  // next chunk, not where the last one ended.
  const struct {
    size_t key_length, size;
    std::vector<AndCopyRange> enciphered;
    // In these rows a report is expected for each chunk that leaves a remainder of the key length
    // while more data follows. A remainder at the end of the file is not reported: key 24 over
    // 0x4000 expects none, key 20 over three chunks expects two.
    int32_t tails_reported;
  } cases[] = {
      {16, 100, {{0, 96}}, 0},
      {32, 100, {{0, 96}}, 0},
      {32, 48, {{0, 32}}, 0},
      {24, 50, {{0, 48}}, 0},
      {20, 50, {{0, 32}}, 0},
      {17, 33, {{0, 16}}, 0},
      {32, 2 * 0x4000 + 7, {{0, 0x8000}}, 0},
      {24, 0x4000, {{0, 16368}}, 0},
      {24, 0x4000 + 50, {{0, 16368}, {0x4000, 0x4000 + 48}}, 1},
      {20, 3 * 0x4000, {{0, 16368}, {0x4000, 0x4000 + 16368}, {0x8000, 0x8000 + 16368}}, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE("key " + std::to_string(k.key_length) + " size " + std::to_string(k.size));
    const std::string key = random_bytes(k.key_length, static_cast<uint32_t>(k.size));
    std::string plain;
    while (plain.size() < k.size) plain += block;
    // Cuts the last repetition, so a size such as 50 ends in a partial block.
    plain.resize(k.size);
    write_file(dir / "plain", plain);
    std::string expected_reports;
    for (int32_t i = 0; i < k.tails_reported; ++i) expected_reports += serious("pfa_and_copy", "read size problem");
    PfaReports reports(1);
    ASSERT_EQ(cipher_by_name(dir / "plain", dir / "ciphered", key, 0), PFA_E_NO_ERROR);
    EXPECT_EQ(reports.take(), expected_reports);
    const std::string ciphered = read_file(dir / "ciphered");
    ASSERT_EQ(ciphered.size(), plain.size());
    // peer_cipher can't handle most of these key lengths, so the first output block serves as the
    // pattern for the others. Each row enciphers at least that block.
    const std::string enciphered_block = ciphered.substr(0, 16);
    // Without this check a copy that enciphered nothing would pass, since the expected text would
    // then equal the plain text.
    EXPECT_NE(enciphered_block, block);
    std::string expected = plain;
    for (const AndCopyRange& r : k.enciphered)
      for (size_t at = r.from; at < r.to; at += 16) expected.replace(at, 16, enciphered_block);
    EXPECT_EQ(ciphered, expected);
    ASSERT_EQ(cipher_by_name(dir / "ciphered", dir / "back", key, 1), PFA_E_NO_ERROR);
    // Deciphering splits the file into the same chunks, so the same reports come again. The
    // earlier take must have emptied the collected text for this to match.
    EXPECT_EQ(reports.take(), expected_reports);
    EXPECT_EQ(read_file(dir / "back"), plain);
  }
}

TEST(PfaAndCopy, RoundTripsEveryKeyLengthAndSize) {
  TempDir dir;
  // The fixed seed draws the same sizes on each run, so a failure can be repeated.
  std::mt19937 rng(3);
  for (int32_t length = 1; length <= 32; ++length) {
    const std::string key = random_bytes(static_cast<size_t>(length), static_cast<uint32_t>(length));
    const size_t size = rng() % 70001;
    SCOPED_TRACE("key " + std::to_string(length) + " size " + std::to_string(size));
    const std::string plain = random_bytes(size, static_cast<uint32_t>(size));
    write_file(dir / "plain", plain);
    ASSERT_EQ(cipher_by_name(dir / "plain", dir / "ciphered", key, 0), PFA_E_NO_ERROR);
    // A shorter file holds no whole block, so it is copied unchanged and the two could not differ.
    if (size >= 16) {
      EXPECT_NE(read_file(dir / "ciphered").substr(0, 16), plain.substr(0, 16));
    }
    ASSERT_EQ(cipher_by_name(dir / "ciphered", dir / "back", key, 1), PFA_E_NO_ERROR);
    EXPECT_EQ(read_file(dir / "back"), plain);
  }
}

TEST(PfaAndCopy, RefusesBeforeReadingAndAnswersFailures) {
  TempDir dir;
  write_file(dir / "plain", text_bytes(50000, 2));
  pfa* source = pfa_open_name((dir / "plain").c_str(), "rb", 0);
  pfa* target = pfa_open_name((dir / "out").c_str(), "wb", 0);
  pfa* text = pfa_open_name((dir / "text").c_str(), "w", 0);
  // Made from a name but not opened, which is what the closed source row needs.
  pfa* closed = pfa_new_from_name((dir / "plain").c_str());
  // 32 characters and the terminator fill 33 bytes, so even the row with length 33 describes
  // memory inside the array.
  const char key[33] = "0123456789abcdef0123456789abcdef";
  const struct {
    const char* what;
    pfa* from;
    pfa* to;
    const char* key;
    int32_t length, direction, status;
  } cases[] = {
      {"closed source", closed, target, key, 16, 0, PFA_E_NOT_VALID},
      {"null target", source, nullptr, key, 16, 0, PFA_E_NOT_VALID},
      {"text target", source, text, key, 16, 0, PFA_E_NOT_BINARY},
      {"text source", text, target, key, 16, 1, PFA_E_NOT_BINARY},
      {"key length 0", source, target, key, 0, 0, PFA_E_INVALID_INPUT},
      {"key length 33", source, target, key, 33, 0, PFA_E_INVALID_INPUT},
      {"negative key length", source, target, key, -16, 0, PFA_E_INVALID_INPUT},
      {"null key", source, target, nullptr, 16, 0, PFA_E_INVALID_INPUT},
      {"direction 2", source, target, key, 16, 2, PFA_E_INVALID_INPUT},
  };
  // The rows share the same handles, so the position check after the loop covers all the refusals
  // at once.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(pfa_and_copy(k.from, k.to, k.key, k.length, k.direction), k.status);
  }
  // Starts at a value that is no valid position, so a call that reported success without storing
  // one would be noticed.
  int32_t pos = -1;
  EXPECT_EQ(pfa_get_file_position(source, &pos), PFA_E_NO_ERROR);
  EXPECT_EQ(pos, 0) << "a refused copy reads nothing";

  // A target open for reading fails the first write.
  PfaReports reports(1);
  pfa* read_only = pfa_open_name((dir / "plain").c_str(), "rb", 0);
  // Both handles are open and binary and the key is good, so the argument checks pass. The source
  // still stands at 0 with data to read, so the copy gets as far as writing.
  EXPECT_EQ(pfa_and_copy(source, read_only, key, 16, 0), PFA_E_ERROR);
  EXPECT_EQ(reports.take(), serious("pfa_and_copy", "write problem"));
  // Disposal goes through the loop's own copy h, so the five named pointers keep their old values
  // and must not be used afterwards.
  for (pfa* h : {source, target, text, closed, read_only}) pfa_dispose(&h);
}

TEST(PfaCopyBytes, CopiesTheCountAndFailsShort) {
  TempDir dir;
  const std::string plain = random_bytes(10000, 4);
  write_file(dir / "plain", plain);
  // The last row asks for one byte more than the file holds: the status is 1, yet the 10000 bytes
  // that exist are still written.
  const struct {
    int32_t count, status;
    size_t copied;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {4096, 0, 4096}, {9999, 0, 9999}, {10000, 0, 10000}, {10001, 1, 10000}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.count);
    EXPECT_EQ(copy_files(dir / "plain", dir / "out", [&](pfa* s, pfa* t) { return pfa_copy_bytes(s, t, k.count); }),
              k.status);
    EXPECT_EQ(read_file(dir / "out"), plain.substr(0, k.copied));
  }
}

TEST(PfaLocalHostName, IsTheComputerNameAndServesTheToolkit) {
  char ours[64] = "", platform[64] = "", services[64] = "";
  EXPECT_NE(pfa_local_host_name(ours, sizeof ours), 0);
  pro_get_computer_name(platform, sizeof platform);
  tk_local_host_name(services, sizeof services);
  // Three empty buffers would compare equal, so this makes the two comparisons below mean
  // something.
  EXPECT_STRNE(ours, "");
  EXPECT_STREQ(ours, platform);
  EXPECT_STREQ(services, ours);
  // Room for one character and the terminator. The return value is left unchecked; what matters is
  // that the result is terminated inside the buffer.
  char tiny[2] = "";
  pfa_local_host_name(tiny, sizeof tiny);
  EXPECT_LT(strlen(tiny), sizeof tiny);
}

}  // namespace
