// The conversion states: counting through scratch loads, filling a bounded
// output with the cut back to a whole character, and the growing output
// pool with its chunk limit.
#include "runtime/encoding/converters/conv_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/encoding/tests/encoding_test_support.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"

namespace {

using enc_test::hex;

class ConvState : public testing::Test {
 protected:
  void SetUp() override { enc_test::start(); }
};

btk_from_utf16_state from_state(btk_encoding_id row, int32_t mode) {
  btk_from_utf16_state s{};
  s.row = row;
  s.mode = mode;
  s.context.row = row;
  return s;
}

TEST_F(ConvState, CountsAcrossScratchLoads) {
  btk_from_utf16_state s = from_state(BTK_ENC_GB2312, 0);
  ASSERT_TRUE(btk_from_utf16_state_open(&s));
  const std::u16string text(3000, u'\u4E2D');
  const char16_t* in = text.data();
  int64_t count = 0;
  EXPECT_TRUE(btk_from_utf16_state_count(&s, &count, &in, text.data() + text.size()));
  EXPECT_EQ(count, 6000);
  btk_from_utf16_state_close(&s);

  // A high surrogate that ends a 512-unit load is counted with its low unit
  // in the next one: 511 + 4 bytes.
  btk_to_utf16_state t{};
  t.row = BTK_ENC_UTF8;
  ASSERT_TRUE(btk_to_utf16_state_open(&t));
  const std::string utf8 = std::string(511, 'a') + "\xF0\x9F\x98\x80";
  const char* b = utf8.data();
  count = 0;
  EXPECT_TRUE(btk_to_utf16_state_count_utf8(&t, &count, &b, utf8.data() + utf8.size()));
  EXPECT_EQ(count, 515);
  btk_to_utf16_state_close(&t);
}

TEST_F(ConvState, FillCutsBackToAWholeCharacter) {
  struct Case {
    int32_t mode;
    size_t room;
    std::string bytes;
    bool done;
  } cases[] = {
      {0, 3, "a", false},  // D6 D0 would leave no room for the terminator
      {0, 4, "a\xD6\xD0", true},
      {-1, 10, "a", false},  // the nine bytes of an escape go whole
      {-1, 11, "a=%%%IGC%=", true},
  };
  const std::u16string text = u"a\u4E2D";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    btk_from_utf16_state s = from_state(c.mode == 0 ? BTK_ENC_GB2312 : 11, c.mode);
    ASSERT_TRUE(btk_from_utf16_state_open(&s));
    std::vector<char> out(c.room);
    char* o = out.data();
    const char16_t* in = text.data();
    const bool done = btk_from_utf16_state_fill(&s, &o, out.data() + c.room, &in, text.data() + text.size());
    EXPECT_EQ(std::string(out.data(), o), c.bytes);
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(s.icu_error, done ? U_ZERO_ERROR : U_BUFFER_OVERFLOW_ERROR);
    btk_from_utf16_state_close(&s);
  }
  // Illegal UTF-8 stops after the text before it.
  btk_from_utf16_state s = from_state(BTK_ENC_GB2312, 0);
  ASSERT_TRUE(btk_from_utf16_state_open(&s));
  const std::string utf8 = "a\xE4\xB8\xAD\xC0\x80z";
  char out[16];
  char* o = out;
  const char* in = utf8.data();
  EXPECT_FALSE(btk_from_utf16_state_fill_utf8(&s, &o, out + 16, &in, utf8.data() + utf8.size()));
  EXPECT_EQ(s.icu_error, U_INVALID_CHAR_FOUND);
  EXPECT_EQ(hex(std::string(out, o)), "61 D6 D0");
  btk_from_utf16_state_close(&s);
}

TEST_F(ConvState, StatefulRowsKeepTheirCallbacks) {
  btk_from_utf16_state s = from_state(BTK_ENC_ISO2022JP, -1);
  ASSERT_TRUE(btk_from_utf16_state_open(&s));
  UConverterFromUCallback callback = nullptr;
  const void* context = nullptr;
  ucnv_getFromUCallBack(s.converter, &callback, &context);
  EXPECT_EQ(callback, UCNV_FROM_U_CALLBACK_SUBSTITUTE);
  btk_from_utf16_state_close(&s);
  btk_from_utf16_state g = from_state(BTK_ENC_GBK, -1);
  ASSERT_TRUE(btk_from_utf16_state_open(&g));
  ucnv_getFromUCallBack(g.converter, &callback, &context);
  EXPECT_EQ(callback, btk_ucb_from_escape);
  EXPECT_EQ(context, &g.context);
  btk_from_utf16_state_close(&g);
  // Given back, the converter no longer points at the state's context.
  ucnv_getFromUCallBack(btk_encoding_table[BTK_ENC_GBK].cached, &callback, &context);
  EXPECT_EQ(context, nullptr);
}

TEST_F(ConvState, PoolSplitsCharactersAcrossChunks) {
  btk_out_pool pool;
  btk_out_pool_init(&pool);
  char* o = pool.first;
  char* end = pool.first + BTK_POOL_FIRST;
  const std::u16string text(200, u'\u4E2D');
  const char16_t* in = text.data();
  EXPECT_EQ(btk_out_pool_put_utf16_as_utf8(&pool, &o, &end, &in, text.data() + text.size()), 3);
  EXPECT_EQ(pool.current, 1);
  EXPECT_EQ(pool.chunk_size, 1024);
  // 170 characters and two bytes of the 171st fill the first chunk; its
  // last byte begins the second.
  EXPECT_EQ(hex(std::string(pool.first + 508, 4)), "B8 AD E4 B8");
  EXPECT_EQ(static_cast<unsigned char>(pool.chunks[1][0]), 0xAD);
  EXPECT_EQ(btk_out_pool_length(&pool, o), 600);
  btk_out_pool_release(&pool);
  memmgr_free(pool.chunks[1]);

  // Units: a pair that does not fit the rest of a chunk straddles it.
  btk_out_pool_units units;
  btk_out_pool_init_units(&units);
  char16_t* u = units.first;
  char16_t* uend = units.first + BTK_POOL_FIRST;
  const std::string utf8 = std::string(511, 'a') + "\xF0\x9F\x98\x80";
  const char* b = utf8.data();
  EXPECT_EQ(btk_out_pool_put_utf8_as_utf16(&units, &u, &uend, &b, utf8.data() + utf8.size()), 4);
  EXPECT_EQ(units.first[511], 0xD83D);
  EXPECT_EQ(units.chunks[1][0], 0xDE00);
  btk_out_pool_release_units(&units);
  memmgr_free(units.chunks[1]);
}

TEST_F(ConvState, PoolStopsAtItsSixteenthChunk) {
  btk_out_pool pool;
  btk_out_pool_init(&pool);
  // Chunks 1 to 15; a sixteenth move has no entry to go to.
  for (int i = 1; i < BTK_POOL_CHUNKS; ++i) {
    // Small stand-in chunks: the pool reuses what an entry holds.
    pool.chunks[i] = static_cast<char*>(memmgr_malloc(1));
    if (i + 1 < BTK_POOL_CHUNKS) pool.chunks[i + 1] = nullptr;
  }
  pool.last = BTK_POOL_CHUNKS - 1;
  for (int i = 1; i < BTK_POOL_CHUNKS; ++i) ASSERT_NE(btk_out_pool_next(&pool), nullptr);
  EXPECT_EQ(pool.current, BTK_POOL_CHUNKS - 1);
  EXPECT_EQ(pool.chunk_size, int64_t{BTK_POOL_FIRST} << (BTK_POOL_CHUNKS - 1));
  EXPECT_EQ(btk_out_pool_next(&pool), nullptr);
  EXPECT_EQ(pool.current, BTK_POOL_CHUNKS - 1);
  btk_out_pool_release(&pool);
  memmgr_free(pool.chunks[pool.current]);
}

TEST_F(ConvState, TranscodingCountsWhatItFills) {
  btk_transcode_state s{};
  s.target_row = BTK_ENC_BIG5;
  s.source_row = BTK_ENC_GBK;
  s.mode = 0x3F;
  int32_t loss = 0;
  s.context.flag = &loss;
  s.context.row = BTK_ENC_BIG5;
  ASSERT_TRUE(btk_transcode_state_open(&s));
  // 中文 exist in both; 们 (GBK C3 C7) has no BIG5 form.
  std::string gbk;
  for (int i = 0; i < 700; ++i) gbk += "\xD6\xD0\xCE\xC4\xC3\xC7";
  const char* in = gbk.data();
  int64_t count = 0;
  EXPECT_TRUE(btk_transcode_state_count(&s, &count, &in, gbk.data() + gbk.size()));
  EXPECT_EQ(count, 700 * 5);
  std::vector<char> out(count + 1);
  char* o = out.data();
  in = gbk.data();
  EXPECT_TRUE(btk_transcode_state_fill(&s, &o, out.data() + out.size(), &in, gbk.data() + gbk.size()));
  EXPECT_EQ(o - out.data(), count);
  EXPECT_EQ(hex(std::string(out.data(), 5)), "A4 A4 A4 E5 3F");
  EXPECT_EQ(loss, 1);
  btk_transcode_state_close(&s);
}

}  // namespace
