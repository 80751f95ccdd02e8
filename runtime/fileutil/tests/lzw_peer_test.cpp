// The compress format against the peers: what our writer makes, `gzip -dc`
// and `compress -dc` give back; what `compress -c` makes, our reader gives
// back in any pieces; and our own round trip.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/lzw.h"
#include "runtime/fileutil/tests/lzw_plain_codec.h"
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

// Our reader over a stream of a largest width `bits`: in one piece, in the
// system's pieces and in pieces of 7 bytes (the state seen every few codes),
// it gives the input back, and its codes grow, its dictionary fills and its
// clears start it again as the plain reader sees them in the same stream;
// that course.
lzw_plain::Course expect_width_read(const Bytes& stream, const Bytes& input, int32_t bits, const std::string& what) {
  lzw_plain::Course course;
  EXPECT_GE(stream.size(), 3u) << what;
  if (stream.size() < 3) return course;
  EXPECT_EQ(stream[2] & 0x1F, bits) << what;
  std::string plain;
  EXPECT_TRUE(lzw_plain::decode(std::string(stream.begin(), stream.end()), &plain, &course)) << what;
  EXPECT_TRUE(plain == std::string(input.begin(), input.end())) << what << ": the plain reader";
  expect_we_give_back(stream, input, what, {{0x7FFFFFFF}, {0x20000}});
  int32_t widest = 0, clears_seen = 0, last_next = 0;
  bool filled = false;
  const Decoded d = uncompress_pieces(stream, {7}, [&](const Lzw_uncompress_state& s) {
    widest = std::max(widest, s.code_width);
    filled = filled || s.next_code >= 1 << bits;
    if (s.next_code < last_next) ++clears_seen;
    last_next = s.next_code;
  });
  EXPECT_TRUE(d.ok) << what;
  EXPECT_TRUE(d.bytes == input) << what << ": " << d.bytes.size() << " of " << input.size();
  if (!input.empty()) {
    EXPECT_EQ(widest, course.widest) << what;
  }
  EXPECT_EQ(filled, course.filled) << what;
  EXPECT_EQ(clears_seen, course.clears) << what;
  return course;
}

// A stream that no reader can give back: our reader and the plain one
// refuse it in one piece, in the system's pieces and in pieces of 7 bytes,
// having given only bytes of the input before that.
void expect_refused(const Bytes& stream, const Bytes& input, const std::string& what) {
  std::string plain;
  EXPECT_FALSE(lzw_plain::decode(std::string(stream.begin(), stream.end()), &plain)) << what;
  for (const std::vector<size_t>& sizes : {std::vector<size_t>{0x7FFFFFFF}, {0x20000}, {7}}) {
    const Decoded d = uncompress_pieces(stream, sizes);
    EXPECT_FALSE(d.ok) << what << " pieces " << sizes[0];
    EXPECT_TRUE(d.bytes.size() <= input.size() && std::equal(d.bytes.begin(), d.bytes.end(), input.begin()))
        << what << " pieces " << sizes[0];
  }
}

// What a peer's reader does with a -b 9 stream.
enum class Peer { GivesBack, Refuses, GivesOtherBytes };

// compress -b 9 ... -b 16 of inputs that fill the dictionary of every
// width: the words and the mixed text (whose random stretches lower the
// ratio) make the writer clear it; random bytes fill it once, for good.
// Each stream is read back by the peers too. The empty and the tiny input
// at every width.
//
// At 9 bits the peer's writer, once its dictionary fills, makes one entry
// more (512) and writes it in 9 bits: a code 0 whose tenth bit lands in the
// code after it. Its streams are the same as a 9-bit stream of the format
// up to that code, which no reader can tell from a NUL byte (see
// NineBitStreamsLoseTheirInput). So a -b 9 stream past the fill is read
// until that code and refused there; the peers' readers take 10-bit codes
// after the fill and refuse it a little later, or, when it ends just past
// the fill, give other bytes with success, where ours gives the input back.
TEST(LzwPeers, PeerStreamsOfEveryWidthDecode) {
  if (system("command -v compress >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "the compress command (package ncompress) is not installed";
  const struct {
    const char* name;
    Bytes bytes;
    bool nine_read;  // our reader gives the -b 9 stream back
    Peer nine_peers;
  } inputs[] = {
      {"words", words_corpus(150001, 21), false, Peer::Refuses},
      {"mixed", mixed_corpus(360000, 29), false, Peer::Refuses},
      {"random", random_corpus(150001, 23), false, Peer::Refuses},
      {"random just past the fill", random_corpus(259, 23), true, Peer::GivesOtherBytes},
      {"random past the fill", random_corpus(300, 23), true, Peer::Refuses},
      {"mixed short of the fill", mixed_corpus(400, 29), true, Peer::GivesBack},
      {"empty", {}, true, Peer::GivesBack},
      {"tiny", bytes_of("abab"), true, Peer::GivesBack},
  };
  for (int32_t bits = 9; bits <= 16; bits++) {
    for (const auto& in : inputs) {
      const std::string what = "compress -b " + std::to_string(bits) + " of " + in.name;
      const Bytes stream = peer_compress(in.bytes, "-b " + std::to_string(bits));
      ASSERT_GE(stream.size(), 3u) << what;
      EXPECT_EQ(stream[2], 0x80 | bits) << what;
      if (bits == 9 && !in.nine_read) {
        expect_refused(stream, in.bytes, what);
      } else {
        const lzw_plain::Course course = expect_width_read(stream, in.bytes, bits, what);
        // The long inputs fill the dictionary of every width up to 14, and
        // the mixed text makes the writer clear it.
        if (in.bytes.size() > 100000 && bits <= 14) {
          EXPECT_TRUE(course.filled) << what;
          if (std::string(in.name) == "mixed") {
            EXPECT_GT(course.clears, 0) << what;
          }
        }
        // The short random rows that the peers do not give back end past
        // the fill.
        if (bits == 9 && in.nine_peers != Peer::GivesBack) {
          EXPECT_TRUE(course.filled) << what;
        }
      }
      if (bits > 9 || in.nine_peers == Peer::GivesBack) {
        expect_peers_give_back(stream, in.bytes, what);
        continue;
      }
      for (const char* peer : {"gzip -dc", "compress -dc"}) {
        const PeerRun run = run_peer(peer, stream);
        if (in.nine_peers == Peer::Refuses) {
          EXPECT_NE(run.status, 0) << peer << " " << what;
        } else {
          EXPECT_EQ(run.status, 0) << peer << " " << what;
          EXPECT_FALSE(run.out == in.bytes) << peer << " " << what;
        }
      }
    }
  }
}

// Two inputs that differ in their last byte, 'b' or 'c', after the bytes of
// the peer's -b 9 writer's first code 512 (the 86611 random bytes end
// there): the code of 'b' (98) takes the tenth bit of 512 as its lowest and
// reads as 99, so both streams are the same bytes. No reader can give both
// back; every reader refuses the stream.
TEST(LzwPeers, NineBitStreamsLoseTheirInput) {
  if (system("command -v compress >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "the compress command (package ncompress) is not installed";
  Bytes with_b = random_corpus(86611, 23), with_c = with_b;
  with_b.push_back('b');
  with_c.push_back('c');
  const Bytes stream = peer_compress(with_b, "-b 9");
  EXPECT_TRUE(peer_compress(with_c, "-b 9") == stream);
  expect_refused(stream, with_b, "-b 9 of the bytes and 'b'");
  for (const char* peer : {"gzip -dc", "compress -dc"}) EXPECT_NE(run_peer(peer, stream).status, 0) << peer;
}

// The plain writer's streams at every width 9-16, with block mode (with and
// without clears after the fill) and without it: the plain reader and ours
// give the input back, and where the peers' readers can (block mode, 10
// bits and more) they do too. At 9 bits a full dictionary takes no code 0:
// the random bytes' NULs past the fill make the writer clear it first in
// block mode, and without block mode their stream is refused.
TEST(LzwPeers, PlainStreamsOfEveryWidthDecode) {
  const struct {
    const char* name;
    Bytes bytes;
  } inputs[] = {
      {"words", words_corpus(150001, 21)},
      {"random", random_corpus(90000, 23)},
      {"empty", {}},
      {"tiny", bytes_of("abab")},
  };
  const struct {
    bool block;
    uint32_t clear_after;
  } kinds[] = {{true, 0}, {true, 500}, {false, 0}};
  for (int32_t bits = 9; bits <= 16; bits++) {
    for (const auto& in : inputs) {
      for (const auto& kind : kinds) {
        const std::string what = std::string("plain -b ") + std::to_string(bits) +
                                 (kind.block ? "" : " without block mode") + " clear after " +
                                 std::to_string(kind.clear_after) + " of " + in.name;
        bool readable = false;
        const std::string packed = lzw_plain::encode(std::string(in.bytes.begin(), in.bytes.end()), bits, kind.block,
                                                     kind.clear_after, &readable);
        const Bytes stream(packed.begin(), packed.end());
        const bool random = std::string(in.name) == "random";
        EXPECT_EQ(readable, !(bits == 9 && random && !kind.block)) << what;
        if (!readable) {
          expect_refused(stream, in.bytes, what);
          continue;
        }
        const lzw_plain::Course course = expect_width_read(stream, in.bytes, bits, what);
        // Random bytes fill the dictionary of every width.
        if (random) {
          EXPECT_TRUE(course.filled) << what;
        }
        if (random && bits == 9) {
          EXPECT_GT(course.clears, 0) << what;
        }
        if (kind.block && bits > 9) expect_peers_give_back(stream, in.bytes, what);
      }
    }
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
