// The compress-format writer: exact bytes of short streams, the choice of
// variant, the clear code that restarts a dictionary after a ratio drop,
// equal codes whatever table looks the strings up, and no memory taken
// after the first piece.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/lzw.h"
#include "runtime/fileutil/tests/lzw_support.h"

namespace {

using namespace lzw_test;

TEST(LzwWriter, ShortStreamsByteForByte) {
  struct Case {
    const char* input;
    Bytes stream;
  } cases[] = {
      {"a", {0x1F, 0x9D, 0x10, 0x61, 0x00}},
      {"ab", {0x1F, 0x9D, 0x10, 0x61, 0xC4, 0x00}},
      {"abc", {0x1F, 0x9D, 0x10, 0x61, 0xC4, 0x8C, 0x01}},
      // 0x61, 256 ("aa"), 0x61: 27 bits in four bytes.
      {"aaaa", {0x1F, 0x9D, 0x10, 0x61, 0x00, 0x86, 0x01}},
  };
  for (const Case& c : cases) {
    const Bytes input = bytes_of(c.input);
    for (int32_t mode : {0, 1, 2}) EXPECT_EQ(compress_pieces(input, {input.size()}, mode), c.stream) << c.input;
    EXPECT_EQ(compress_pieces(input, {1}, 2), c.stream) << c.input << " byte by byte";
    EXPECT_EQ(compress_pieces(input, {input.size()}, 0, Writer::Small), c.stream) << c.input;
  }
}

TEST(LzwWriter, NoBytesNoStream) {
  Lzw_compress_state* state = nullptr;
  uint8_t buffer[300];
  uint8_t* out = buffer;
  const uint8_t byte = 'x';
  EXPECT_EQ(compress_buffer(&out, &byte, &state, 0, 2), 0);
  EXPECT_EQ(compress_buffer(&out, &byte, &state, -5, 2), 0);
  EXPECT_EQ(compress_buffer_small(&out, &byte, &state, 0), 0);
  EXPECT_EQ(state, nullptr);
  EXPECT_EQ(compress_buffer_finish(&out, &state), 0);
}

TEST(LzwWriter, FirstPieceChoosesVariantAndHeader) {
  struct Case {
    size_t size;
    int32_t mode;
    int32_t variant;
    uint8_t flags;
  } cases[] = {
      {127999, 0, 0, 0x10}, {127999, 1, 0, 0x10}, {127999, 2, 0, 0x10}, {128000, 0, 1, 0x10},
      {128000, 1, 1, 0x10}, {128000, 2, 1, 0x90}, {128000, 7, 1, 0x10},
  };
  const Bytes input = words_corpus(128000);
  for (const Case& c : cases) {
    Lzw_compress_state* state = nullptr;
    Bytes buffer(2 * c.size + 256);
    uint8_t* out = buffer.data();
    const int32_t n = compress_buffer(&out, input.data(), &state, static_cast<int32_t>(c.size), c.mode);
    ASSERT_GE(n, 3);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->variant, c.variant) << c.size << " mode " << c.mode;
    EXPECT_EQ(state->block_mode, c.flags == 0x90 ? 1 : 0);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), (Bytes{0x1F, 0x9D, c.flags})) << c.size << " " << c.mode;
    compress_buffer_finish(&out, &state);
  }
}

// Random bytes fill the dictionary within a piece of 0x20000 and expand
// it: the next long piece starts with the pending code, the clear code and
// zero codes to the end of the clear's 16-bit group; a short piece waits.
TEST(LzwWriter, RatioDropRestartsAtNextLongPiece) {
  const Bytes input = random_corpus(3 * 0x20000);
  Lzw_compress_state* state = nullptr;
  Bytes buffer(2 * 0x20000 + 256);
  uint8_t* out = buffer.data();
  ASSERT_GT(compress_buffer(&out, input.data(), &state, 0x20000, 2), 0x20000);
  EXPECT_EQ(state->next_code, 65536);
  EXPECT_EQ(state->reset, 1);

  // 64000 bytes: no clear, the request stays.
  int32_t n = compress_buffer(&out, input.data() + 0x20000, &state, 64000, 2);
  ASSERT_GT(n, 4);
  EXPECT_EQ(state->reset, 1);
  EXPECT_EQ(state->code_width, 16);
  EXPECT_FALSE(buffer[2] == 0x00 && buffer[3] == 0x01) << "a clear after a short piece";

  // The held code (if any), the pending code, 256, zeros to a multiple of
  // eight codes counted from the start of the run's 16-bit codes.
  const int32_t before = state->position16;
  const int32_t held = state->group_count;
  const int32_t pending = state->pending;
  n = compress_buffer(&out, input.data() + 0x20000 + 64000, &state, 0x20000, 2);
  ASSERT_GT(n, 32);
  EXPECT_EQ(held, 0);
  EXPECT_EQ(buffer[0] | buffer[1] << 8, pending);
  EXPECT_EQ(buffer[2] | buffer[3] << 8, 256);
  const int32_t zeros = (8 - (before + 2) % 8) % 8;
  for (int32_t k = 0; k < zeros; k++) EXPECT_EQ(buffer[4 + 2 * k] | buffer[5 + 2 * k] << 8, 0) << k;
  EXPECT_EQ(state->code_width, 16) << "random bytes fill the new dictionary too";
  EXPECT_EQ(state->reset, 1);
  compress_buffer_finish(&out, &state);
}

// The clear closes its group: from position 6 it ends the group exactly,
// from position 0 six zero codes follow.
TEST(LzwWriter, ClearClosesItsGroup) {
  const Bytes input = random_corpus(0x30000, 5);
  for (int32_t position : {0, 6, 7}) {
    Lzw_compress_state* state = nullptr;
    Bytes buffer(2 * 0x20000 + 256);
    uint8_t* out = buffer.data();
    ASSERT_GT(compress_buffer(&out, input.data(), &state, 0x20000, 2), 0);
    ASSERT_EQ(state->reset, 1);
    ASSERT_EQ(state->group_count, 0);
    state->position16 = position;
    const int32_t n = compress_buffer(&out, input.data() + 0x20000, &state, 0x10000, 2);
    ASSERT_GT(n, 40);
    const int32_t zeros = (8 - (position + 2) % 8) % 8;
    EXPECT_EQ(buffer[2] | buffer[3] << 8, 256);
    for (int32_t k = 0; k < zeros; k++) EXPECT_EQ(buffer[4 + 2 * k] | buffer[5 + 2 * k] << 8, 0);
    // The first code of the new run is a 9-bit byte code, packed from the
    // next byte on.
    const int32_t first = buffer[4 + 2 * zeros] | (buffer[5 + 2 * zeros] & 1) << 8;
    EXPECT_EQ(first, input[0x20000]) << position;
    compress_buffer_finish(&out, &state);
  }
}

// A code held in the group of a full dictionary (a piece whose only miss is
// its last byte writes nothing) goes out before the pending code at a
// restart, counted in the 16-bit position; the stream still decodes.
TEST(LzwWriter, HeldCodeWrittenAtRestart) {
  Bytes input = random_corpus(0x20000, 21);
  Lzw_compress_state* state = nullptr;
  Bytes buffer(2 * 0x20000 + 256);
  uint8_t* out = buffer.data();
  Bytes stream;
  int32_t n = compress_buffer(&out, input.data(), &state, 0x20000, 2);
  stream.insert(stream.end(), buffer.begin(), buffer.begin() + n);
  ASSERT_EQ(state->reset, 1);
  // Pieces of one byte: each extends the pending string until one misses,
  // which puts the pending code in the group and writes nothing.
  const Bytes singles = random_corpus(64, 22);
  size_t k = 0;
  for (; k < singles.size() && state->group_count == 0; k++) {
    n = compress_buffer(&out, &singles[k], &state, 1, 2);
    EXPECT_EQ(n, 0);
    input.push_back(singles[k]);
  }
  ASSERT_EQ(state->group_count, 1);
  const int32_t held = state->group[0];
  const uint8_t one = singles[k - 1];
  const Bytes more = words_corpus(0x10000 + 5);
  n = compress_buffer(&out, more.data(), &state, static_cast<int32_t>(more.size()), 2);
  ASSERT_GT(n, 6);
  EXPECT_EQ(buffer[0] | buffer[1] << 8, held);
  EXPECT_EQ(buffer[2] | buffer[3] << 8, one);
  EXPECT_EQ(buffer[4] | buffer[5] << 8, 256);
  stream.insert(stream.end(), buffer.begin(), buffer.begin() + n);
  input.insert(input.end(), more.begin(), more.end());
  n = compress_buffer_finish(&out, &state);
  stream.insert(stream.end(), buffer.begin(), buffer.begin() + n);
  const Decoded back = uncompress_pieces(stream, {stream.size()});
  EXPECT_TRUE(back.ok);
  EXPECT_TRUE(back.bytes == input);
}

// The codes do not depend on how strings are looked up: the small table,
// the large one with the fixed or a counted byte order, given the same
// block mode and pieces.
TEST(LzwWriter, SameCodesWhateverTheTable) {
  for (const Bytes& input : {words_corpus(700000), mixed_corpus(500000), random_corpus(300000)}) {
    const std::vector<size_t> pieces = {0x20000};
    const Bytes large0 = compress_pieces(input, pieces, 0);
    EXPECT_TRUE(large0 == compress_pieces(input, pieces, 1));
    EXPECT_TRUE(large0 == compress_pieces(input, pieces, 0, Writer::Small));
  }
}

// The worst case for the bound: a width change in nearly every short piece
// and restarts, each piece in a buffer of exactly 2 * len + 256 bytes.
TEST(LzwWriter, OutputStaysWithinBound) {
  const Bytes input = random_corpus(5 * 0x20000, 3);
  for (size_t size : {size_t{1}, size_t{2}, size_t{3}, size_t{65}}) {
    std::vector<size_t> pieces = {0x20000, size, 64001, size, 64001};
    compress_pieces(input, pieces, 2);
  }
}

TEST(LzwWriter, ByteOrderAndTicks) {
  Bytes piece = bytes_of("zzzzyyyx");
  uint8_t order[257];
  compress_byte_order(piece.data(), static_cast<int32_t>(piece.size()), order);
  EXPECT_EQ(order[1], 'z');
  EXPECT_EQ(order[2], 'y');
  EXPECT_EQ(order[3], 'x');
  int32_t counts[256] = {};
  counts[0x61] = 5;  // 'a'
  counts[0x62] = 2;  // 'b'
  EXPECT_LT(compress_count_compare('a', 'b', counts), 0);
  EXPECT_GT(compress_count_compare('b', 'a', counts), 0);

  EXPECT_EQ(tick_count_check(2), 1);
  for (int i = 1; i < 50; i++) EXPECT_EQ(tick_count_check(3), 0) << i;
  EXPECT_EQ(tick_count_check(3), 1);
  EXPECT_EQ(tick_count_check(3), 1);
  EXPECT_EQ(tick_count_check(7), 1);
  EXPECT_EQ(tick_count_check(2), 1);
  EXPECT_EQ(tick_count_check(3), 0);
}

// The tables are made with the first piece; later pieces, restarts
// included, take no memory, and the end gives back every block.
TEST(LzwWriter, NoAllocationAfterFirstPiece) {
  const Bytes input = random_corpus(4 * 0x20000, 31);
  for (int32_t first : {0x20000, 5000}) {
    Lzw_compress_state* state = nullptr;
    Bytes buffer(2 * 0x20000 + 256);
    uint8_t* out = buffer.data();
    ASSERT_GT(compress_buffer(&out, input.data(), &state, first, 2), 0);
    clump* owner = memmgr_clump_owner(state);
    ASSERT_NE(owner, nullptr);
    const int32_t blocks = owner->block_count;
    for (size_t at = first; at < input.size(); at += 0x20000) {
      const int32_t len = static_cast<int32_t>(std::min<size_t>(0x20000, input.size() - at));
      compress_buffer(&out, input.data() + at, &state, len, 2);
      EXPECT_EQ(owner->block_count, blocks) << "first piece " << first << ", at " << at;
    }
    compress_buffer_finish(&out, &state);
    EXPECT_EQ(owner->block_count, blocks - (first == 0x20000 ? 4 : 3));
  }
}

}  // namespace
