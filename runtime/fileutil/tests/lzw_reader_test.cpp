// The compress-format reader: short streams by hand, the pieces it is
// given in, the errors that stop a stream for good, and the growth of the
// output buffer and the work area through the callbacks.
#include <string.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileutil/uncompress.h"
#include "runtime/fileutil/lzw.h"
#include "runtime/fileutil/tests/lzw_plain_codec.h"
#include "runtime/fileutil/tests/lzw_support.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "tests/support/report_scope.h"

namespace {

using namespace lzw_test;

// Serious-error reports go on instead of stopping, and are captured
// without their closing lines.
class Reports : public ReportScope {
 public:
  std::string take() { return take_reports(); }
};

const char kBad[] = "uncompress_buffer:  bad things happened\n";

// Nine-bit codes packed by hand, the header in front.
Bytes stream9(uint8_t flags, const std::vector<int>& codes) {
  Bytes out = {0x1F, 0x9D, flags};
  uint64_t acc = 0;
  int bits = 0;
  for (int c : codes) {
    acc |= static_cast<uint64_t>(c) << bits;
    bits += 9;
    while (bits >= 8) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) out.push_back(static_cast<uint8_t>(acc));
  return out;
}

TEST(LzwReader, ShortStreams) {
  struct Case {
    const char* what;
    Bytes stream;
    std::vector<size_t> pieces;
    bool ok;
    std::string text;
  } cases[] = {
      {"header only", {0x1F, 0x9D, 0x90}, {3}, true, ""},
      {"code of the entry being made", {0x1F, 0x9D, 0x10, 0x61, 0x00, 0x8A, 0x01}, {7}, true, "aaab"},
      {"code past the entry being made", {0x1F, 0x9D, 0x10, 0x61, 0x02, 0x8A, 0x01}, {7}, false, ""},
      {"256 first without block mode", stream9(0x10, {256, 0x61}), {100}, false, ""},
      // A clear among 9-bit codes of a group read whole is refused; the
      // same group completed from the carry is a clear.
      {"clear in a whole 9-bit group",
       stream9(0x90, {0x61, 0x62, 256, 0, 0, 0, 0, 0, 0x63, 0x64, 0x65}),
       {100},
       false,
       ""},
      {"clear in a group from the carry",
       stream9(0x90, {0x61, 0x62, 256, 0, 0, 0, 0, 0, 0x63, 0x64, 0x65}),
       {5},
       true,
       "abcde"},
  };
  for (const Case& c : cases) {
    const Decoded d = uncompress_pieces(c.stream, c.pieces);
    EXPECT_EQ(d.ok, c.ok) << c.what;
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), c.text) << c.what;
  }
}

// The peer takes the clear code at any width; this reader only among
// 16-bit codes of a group read whole.
TEST(LzwReader, ClearInNarrowGroupDiffersFromPeer) {
  const Bytes stream = stream9(0x90, {0x61, 0x62, 256, 0, 0, 0, 0, 0, 0x63, 0x64, 0x65});
  const PeerRun peer = run_peer("gzip -dc", stream);
  EXPECT_EQ(std::string(peer.out.begin(), peer.out.end()), "abcde");
  Reports reports;
  const Decoded ours = uncompress_pieces(stream, {stream.size()});
  EXPECT_FALSE(ours.ok);
  EXPECT_EQ(ours.results.front(), -1);
  EXPECT_EQ(reports.take(), kBad);
}

// A partial last group is decoded by the end operation, so an error in it
// surfaces there; an error stops the stream: every later call gives -1 and
// the end operation still frees the state.
TEST(LzwReader, ErrorsSurfaceWhereTheCodesAreDecoded) {
  Reports reports;
  const Bytes bad_last = {0x1F, 0x9D, 0x10, 0x61, 0x02, 0x8A, 0x01};
  Decoded d = uncompress_pieces(bad_last, {7});
  EXPECT_EQ(d.results, (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(reports.take(), kBad);

  // Undefined code 300 in the second whole group; the call that meets it
  // leaves the bytes decoded before it and nothing after them.
  std::vector<int> codes = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x41, 300, 0x42, 0x43};
  for (int i = 0; i < 12; i++) codes.push_back(0x30 + i);
  const Bytes stream = stream9(0x10, codes);
  auto* out = static_cast<uint8_t*>(uncompress_grow_output(nullptr, 64, nullptr, nullptr));
  auto** ptrs = static_cast<uint8_t**>(memmgr_getmem(0x80008));
  uint8_t* work = nullptr;
  Lzw_uncompress_state* state = nullptr;
  auto call = [&](size_t from, size_t len) {
    memset(out, 0xEE, 64);
    return uncompress_buffer(stream.data() + from, static_cast<int32_t>(len), &out, &state, &ptrs, &work,
                             uncompress_output_size, uncompress_grow_output, nullptr, nullptr);
  };
  EXPECT_EQ(call(0, 12), 8);
  EXPECT_EQ(std::string(out, out + 8), "abcdefgh");
  EXPECT_EQ(call(12, 9), -1);
  EXPECT_EQ(std::string(out, out + 3), "A\xEE\xEE");
  EXPECT_EQ(call(21, 9), -1);
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(
      uncompress_buffer_finish(&out, &state, &ptrs, &work, uncompress_output_size, uncompress_grow_output, nullptr), 0);
  EXPECT_EQ(state, nullptr);
  EXPECT_EQ(reports.take(), std::string(kBad) + kBad);
  uncompress_free_output(&out);
  memmgr_freemem_and_null(reinterpret_cast<void**>(&ptrs));
}

TEST(LzwReader, RefusedStarts) {
  Reports reports;
  auto* out = static_cast<uint8_t*>(uncompress_grow_output(nullptr, 64, nullptr, nullptr));
  auto** ptrs = static_cast<uint8_t**>(memmgr_getmem(0x80008));
  uint8_t* work = nullptr;
  Lzw_uncompress_state* state = nullptr;
  const Bytes good = compress_pieces(bytes_of("abcabcabc"), {9}, 0);

  // Under three bytes: no state.
  EXPECT_EQ(uncompress_buffer(good.data(), 2, &out, &state, &ptrs, &work, uncompress_output_size,
                              uncompress_grow_output, nullptr, nullptr),
            -1);
  EXPECT_EQ(state, nullptr);
  // Missing holders: reported, the half-made state freed.
  EXPECT_EQ(uncompress_buffer(good.data(), static_cast<int32_t>(good.size()), &out, &state, nullptr, &work,
                              uncompress_output_size, uncompress_grow_output, nullptr, nullptr),
            -1);
  EXPECT_EQ(uncompress_buffer(good.data(), static_cast<int32_t>(good.size()), &out, &state, &ptrs, nullptr,
                              uncompress_output_size, uncompress_grow_output, nullptr, nullptr),
            -1);
  EXPECT_EQ(state, nullptr);
  EXPECT_EQ(reports.take(), "uncompress_buffer:  Invalid args\nuncompress_buffer:  Invalid args\n");

  // A largest width outside 9-16 is never decoded, in any piece.
  for (const uint8_t flags : {0x08, 0x11, 0x9F}) {
    Bytes wrong = good;
    wrong[2] = flags;
    EXPECT_EQ(uncompress_buffer(wrong.data(), static_cast<int32_t>(wrong.size()), &out, &state, &ptrs, &work,
                                uncompress_output_size, uncompress_grow_output, nullptr, nullptr),
              -1)
        << int{flags};
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(uncompress_buffer(good.data(), static_cast<int32_t>(good.size()), &out, &state, &ptrs, &work,
                                uncompress_output_size, uncompress_grow_output, nullptr, nullptr),
              -1)
        << int{flags};
    EXPECT_EQ(
        uncompress_buffer_finish(&out, &state, &ptrs, &work, uncompress_output_size, uncompress_grow_output, nullptr),
        0);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(reports.take(), std::string(kBad) + kBad) << int{flags};
  }
  uncompress_free_output(&out);
  memmgr_freemem_and_null(reinterpret_cast<void**>(&ptrs));
}

// A largest width of 9 by hand: 9-bit codes past the full dictionary
// (entries F-511), which stays as it is, the clear among them, and a code
// 0 there.
struct NineBitText {
  std::vector<int> codes;
  std::string text;
};

// 290 letters, then the entries 511 (the last, completed by the code after
// the dictionary filled), 300 and F: entry F + i is letters i and i + 1.
NineBitText nine_bit_letters(int first) {
  NineBitText t;
  auto letter = [](int i) { return static_cast<char>('a' + i % 26); };
  for (int i = 0; i < 290; i++) {
    t.codes.push_back(letter(i));
    t.text += letter(i);
  }
  for (int entry : {511, 300, first}) {
    t.codes.push_back(entry);
    t.text += letter(entry - first);
    t.text += letter(entry - first + 1);
  }
  return t;
}

TEST(LzwReader, NineBitStreams) {
  const NineBitText plain = nine_bit_letters(256);
  const NineBitText block = nine_bit_letters(257);
  // The clear as the third code of its group, five zero codes after it;
  // then a new dictionary from 257.
  NineBitText cleared = block;
  while (cleared.codes.size() % 8 != 2) {
    cleared.codes.push_back('z');
    cleared.text += 'z';
  }
  for (int c : {256, 0, 0, 0, 0, 0, 0x41, 0x42, 257}) cleared.codes.push_back(c);
  cleared.text += "ABAB";
  // A code 0 (a NUL byte) as the 256th code, which completes entry 511,
  // and as the 257th, past the full dictionary, where it may stand for the
  // entry 512 that 9 bits cannot hold and is refused.
  std::vector<int> nul_completing = block.codes, nul_past = block.codes;
  nul_completing[255] = 0;
  nul_past[256] = 0;
  // The text by hand where there is one; the plain reader's always, up to
  // its refusal.
  const struct {
    const char* what;
    Bytes stream;
    bool ok;
    std::optional<std::string> by_hand;
  } cases[] = {
      {"past a full dictionary", stream9(0x09, plain.codes), true, plain.text},
      {"block mode past a full dictionary", stream9(0x89, block.codes), true, block.text},
      {"clear after the full dictionary", stream9(0x89, cleared.codes), true, cleared.text},
      {"clear in the first group", stream9(0x89, {0x61, 0x62, 256, 0, 0, 0, 0, 0, 0x63, 0x64, 0x65}), true, "abcde"},
      {"NUL completing the last entry", stream9(0x89, nul_completing), true, std::nullopt},
      {"NUL past a full dictionary", stream9(0x89, nul_past), false, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(lzw_plain::decode(std::string(c.stream.begin(), c.stream.end()), &text), c.ok) << c.what;
    if (c.by_hand) {
      EXPECT_EQ(text, *c.by_hand) << c.what;
    }
    for (const std::vector<size_t>& pieces : {std::vector<size_t>{c.stream.size()}, std::vector<size_t>{5}}) {
      const Decoded d = uncompress_pieces(c.stream, pieces);
      const std::string got(d.bytes.begin(), d.bytes.end());
      EXPECT_EQ(d.ok, c.ok) << c.what << " pieces " << pieces[0];
      if (c.ok) {
        EXPECT_EQ(got, text) << c.what << " pieces " << pieces[0];
      } else {
        // What came before the refusal, and nothing else.
        EXPECT_EQ(got, text.substr(0, got.size())) << c.what << " pieces " << pieces[0];
      }
    }
  }
}

// Cutting a stream short loses only the codes the missing bytes complete.
TEST(LzwReader, CutStreamGivesDecodedPrefix) {
  const Bytes input = words_corpus(40000);
  const Bytes stream = compress_pieces(input, {input.size()}, 0);
  for (size_t cut : {size_t{1}, size_t{2}, size_t{5}, size_t{1000}}) {
    const Bytes shorter(stream.begin(), stream.end() - cut);
    for (const std::vector<size_t>& pieces : {std::vector<size_t>{shorter.size()}, std::vector<size_t>{7}}) {
      const Decoded d = uncompress_pieces(shorter, pieces);
      EXPECT_TRUE(d.ok) << cut;
      ASSERT_LE(d.bytes.size(), input.size());
      if (cut <= 5) {
        EXPECT_GT(d.bytes.size() + 200 * cut, input.size()) << cut;
      }
      EXPECT_TRUE(std::equal(d.bytes.begin(), d.bytes.end(), input.begin())) << cut;
    }
  }
}

struct GrowLog {
  std::vector<int32_t> sizes;
  bool fail = false;
};

void* logging_grow(void* buffer, int32_t new_size, void* ctx, clump* owner) {
  auto* log = static_cast<GrowLog*>(ctx);
  log->sizes.push_back(new_size);
  if (log->fail) return nullptr;
  return uncompress_grow_output(buffer, new_size, nullptr, owner);
}

int32_t logging_size(void* buffer, void*) { return uncompress_output_size(buffer, nullptr); }

// 3,000,000 zero bytes in pieces of 0x20000 make a stream of 3325 bytes; in
// one call it gives all but the last codes, growing the output three times
// by a quarter and the work area three times by half.
TEST(LzwReader, ZerosGrowOutputAndWorkArea) {
  const Bytes zeros(3000000, 0);
  const Bytes stream = compress_pieces(zeros, {0x20000}, 2);
  EXPECT_EQ(stream.size(), 3325u);

  GrowLog log;
  auto* out = static_cast<uint8_t*>(uncompress_grow_output(nullptr, 0x180000, nullptr, nullptr));
  auto** ptrs = static_cast<uint8_t**>(memmgr_getmem(0x80008));
  auto* work = static_cast<uint8_t*>(memmgr_getmem(0x100000));
  Lzw_uncompress_state* state = nullptr;
  const int32_t n = uncompress_buffer(stream.data(), static_cast<int32_t>(stream.size()), &out, &state, &ptrs, &work,
                                      logging_size, logging_grow, &log, nullptr);
  EXPECT_EQ(n, 2997576);
  EXPECT_EQ(log.sizes, (std::vector<int32_t>{1966086, 2457613, 3072022}));
  EXPECT_TRUE(std::all_of(out, out + n, [](uint8_t b) { return b == 0; }));
  // The last request was 3538948 bytes, which the manager rounds to 8.
  EXPECT_EQ(uncompress_output_size(work, nullptr), 3538952);
  EXPECT_EQ(uncompress_buffer_finish(&out, &state, &ptrs, &work, logging_size, logging_grow, &log), 2424);
  EXPECT_EQ(work, nullptr);
  uncompress_free_output(&out);
  memmgr_freemem_and_null(reinterpret_cast<void**>(&ptrs));
}

// A grow callback that gives nothing stops the stream with -1; nothing is
// written through a null buffer.
TEST(LzwReader, FailedGrowthIsAnError) {
  Reports reports;
  const Bytes zeros(300000, 0);
  const Bytes stream = compress_pieces(zeros, {zeros.size()}, 0);
  GrowLog log;
  log.fail = true;
  auto* out = static_cast<uint8_t*>(uncompress_grow_output(nullptr, 1000, nullptr, nullptr));
  auto** ptrs = static_cast<uint8_t**>(memmgr_getmem(0x80008));
  uint8_t* work = nullptr;
  Lzw_uncompress_state* state = nullptr;
  EXPECT_EQ(uncompress_buffer(stream.data(), static_cast<int32_t>(stream.size()), &out, &state, &ptrs, &work,
                              logging_size, logging_grow, &log, nullptr),
            -1);
  EXPECT_EQ(log.sizes.size(), 1u);
  EXPECT_NE(out, nullptr);
  EXPECT_EQ(uncompress_buffer_finish(&out, &state, &ptrs, &work, logging_size, logging_grow, &log), 0);
  EXPECT_EQ(reports.take(), kBad);
  // A null output buffer starts at size 0 and is made by the callback.
  uncompress_free_output(&out);
  EXPECT_EQ(out, nullptr);
  log = GrowLog{};
  const int32_t n = uncompress_buffer(stream.data(), static_cast<int32_t>(stream.size()), &out, &state, &ptrs, &work,
                                      logging_size, logging_grow, &log, nullptr);
  EXPECT_GT(n, 0);
  EXPECT_GE(log.sizes.size(), 1u);
  EXPECT_EQ(n + uncompress_buffer_finish(&out, &state, &ptrs, &work, logging_size, logging_grow, &log),
            static_cast<int32_t>(zeros.size()));
  uncompress_free_output(&out);
  memmgr_freemem_and_null(reinterpret_cast<void**>(&ptrs));
}

// Work areas come back through the free list: the next stream takes the
// area the last one gave back.
TEST(LzwReader, WorkAreasAreReused) {
  uint8_t* first = nullptr;
  uncompress_get_work(&first);
  ASSERT_NE(first, nullptr);
  EXPECT_GE(uncompress_output_size(first, nullptr), 0x100000);
  uint8_t* kept = first;
  uncompress_release_work(&first);
  EXPECT_EQ(first, nullptr);
  uint8_t* again = nullptr;
  uncompress_get_work(&again);
  EXPECT_EQ(again, kept);
  uncompress_release_work(&again);
}

}  // namespace
