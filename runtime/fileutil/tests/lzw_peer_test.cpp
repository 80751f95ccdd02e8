// The compress format against the peers: what our writer makes, `gzip -dc`
// and `compress -dc` give back; what `compress -c` makes, our reader gives
// back in any pieces; and our own round trip.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/lzw.h"
#include "runtime/fileutil/tests/lzw_support.h"

namespace {

using namespace lzw_test;

// Random bytes over three pieces of 0x20000 and a longer fourth: every long
// piece after the first restarts the dictionary in mode 2.
const std::map<std::string, Bytes>& corpora() {
  static const std::map<std::string, Bytes> all = {
      {"words", words_corpus(400000)},
      {"zeros", Bytes(3000000, 0)},
      {"random", random_corpus(3 * 0x20000 + 70000)},
      {"mixed", mixed_corpus(450000)},
  };
  return all;
}

const std::vector<std::vector<size_t>> kReadPieces = {{0x7FFFFFFF}, {5}, {7}, {11}, {13}, {0x20000}};

void expect_peers_give_back(const Bytes& stream, const Bytes& input, const std::string& what) {
  for (const char* peer : {"gzip -dc", "compress -dc"}) {
    const PeerRun run = run_peer(peer, stream);
    EXPECT_EQ(run.status, 0) << peer << " " << what;
    EXPECT_TRUE(run.out == input) << peer << " " << what << ": " << run.out.size() << " of " << input.size();
  }
}

void expect_we_give_back(const Bytes& stream, const Bytes& input, const std::string& what,
                         const std::vector<std::vector<size_t>>& pieces) {
  for (const auto& sizes : pieces) {
    const Decoded d = uncompress_pieces(stream, sizes);
    EXPECT_TRUE(d.ok) << what << " pieces " << sizes[0];
    EXPECT_TRUE(d.bytes == input) << what << " pieces " << sizes[0] << ": " << d.bytes.size() << " of " << input.size();
  }
}

// Modes 0-2 in the system's pieces; pieces of 4096 (the small variant,
// where the mode does not count); odd pieces over the variant boundary with
// and without block mode.
TEST(LzwPeers, OurStreamsDecodeEverywhere) {
  const struct {
    int32_t mode;
    size_t piece;
  } runs[] = {{0, 0x20000}, {1, 0x20000}, {2, 0x20000}, {2, 4096}, {0, 130001}, {2, 130001}};
  for (const auto& [name, input] : corpora()) {
    for (const auto& run : runs) {
      const std::string what = name + " mode " + std::to_string(run.mode) + " pieces " + std::to_string(run.piece);
      const Bytes stream = compress_pieces(input, {run.piece}, run.mode);
      expect_peers_give_back(stream, input, what);
      // The system's own configuration, and the same without block mode
      // (16-bit codes carried across pieces one byte at a time), are read
      // back in every piece size.
      if (run.mode != 1 && run.piece == 0x20000)
        expect_we_give_back(stream, input, what, kReadPieces);
      else
        expect_we_give_back(stream, input, what, {{0x7FFFFFFF}});
    }
  }
}

// Around the choice of variant, and short pieces that cross width changes
// and restarts at odd places.
TEST(LzwPeers, VariantBoundaryAndOddPieces) {
  const Bytes& mixed = corpora().at("mixed");
  for (size_t size : {size_t{127999}, size_t{128000}}) {
    const Bytes input(mixed.begin(), mixed.begin() + size);
    for (int32_t mode : {0, 2}) {
      const std::string what = std::to_string(size) + " mode " + std::to_string(mode);
      const Bytes stream = compress_pieces(input, {size}, mode);
      expect_peers_give_back(stream, input, what);
      expect_we_give_back(stream, input, what, kReadPieces);
    }
  }
  const Bytes& random = corpora().at("random");
  const Bytes stream = compress_pieces(random, {0x20000, 1, 3, 64001, 7, 0x20000, 65537}, 2);
  expect_peers_give_back(stream, random, "random in odd pieces");
  expect_we_give_back(stream, random, "random in odd pieces", kReadPieces);
}

// compress -b 9 ... -b 16: codes grow up to the header's width and no
// further, the full dictionary of each width is used, and the clear codes
// that follow it (the random stretches lower the ratio) start it again. At
// 9 bits the peer's writer makes one entry more than 9-bit codes hold once
// its dictionary fills, and its own reader refuses that stream: its 9-bit
// stream stays short of the fill (the fill and the clear at 9 bits are in
// the reader's own tests).
TEST(LzwPeers, PeerStreamsOfEveryWidthDecode) {
  if (system("command -v compress >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "the compress command (package ncompress) is not installed";
  const Bytes mixed = mixed_corpus(360000, 29);
  const struct {
    int32_t bits;
    size_t size;
  } widths[] = {{9, 400},     {10, 360000}, {11, 360000}, {12, 360000},
                {13, 360000}, {14, 360000}, {15, 360000}, {16, 360000}};
  for (const auto& row : widths) {
    const Bytes input(mixed.begin(), mixed.begin() + row.size);
    const bool fills = row.size == mixed.size();
    const std::string what = "compress -b " + std::to_string(row.bits);
    const Bytes stream = peer_compress(input, "-b " + std::to_string(row.bits));
    ASSERT_GT(stream.size(), 3u) << what;
    EXPECT_EQ(stream[2], 0x80 | row.bits) << what;
    expect_we_give_back(stream, input, what, {{0x7FFFFFFF}, {0x20000}});
    // In pieces of 7 bytes the state is seen every few codes.
    int32_t widest = 0, clears = 0, last_next = 0;
    bool filled = false;
    const Decoded d = uncompress_pieces(stream, {7}, [&](const Lzw_uncompress_state& s) {
      widest = std::max(widest, s.code_width);
      filled = filled || s.next_code >= 1 << row.bits;
      if (s.next_code < last_next) ++clears;
      last_next = s.next_code;
    });
    EXPECT_TRUE(d.ok) << what;
    EXPECT_TRUE(d.bytes == input) << what << ": " << d.bytes.size() << " of " << input.size();
    EXPECT_EQ(widest, fills ? row.bits : 9) << what;
    EXPECT_EQ(filled, fills) << what;
    EXPECT_EQ(clears > 0, fills) << what;
  }
}

TEST(LzwPeers, PeerStreamsDecodeInAnyPieces) {
  for (const auto& [name, input] : corpora()) {
    const Bytes stream = peer_compress(input);
    ASSERT_GT(stream.size(), 3u) << name;
    EXPECT_EQ(stream[2], 0x90) << name;
    expect_we_give_back(stream, input, "compress -c of " + name, kReadPieces);
  }
}

}  // namespace
