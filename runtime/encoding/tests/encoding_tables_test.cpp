// The encoding and language tables, their indexes and queries, and the
// converter cache that lends the rows' converters.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/tests/encoding_test_support.h"
#include "runtime/encoding/converters/uconv_cache.h"

namespace {

// Checks the encoding and language tables against ICU and against each other, then the converter
// slot that a row keeps for lending. Tables, detected language record and slots are all global, so
// each test runs the start-up first, directly or through FactsGuard. Tests that overwrite the
// detected record or the fallback flag hold a guard, which puts those values back when the test
// ends.
TEST(EncodingTable, EveryNamedRowOpensInIcu) {
  enc_test::start();
  int named = 0;
  // Row 0 is left out because it is the native row, which FactsGuard can point at another
  // converter.
  for (btk_encoding_id row = 1; row < BTK_ENCODING_ROWS; ++row) {
    const btk_encoding_entry& e = btk_encoding_table[row];
    if (e.icu_name == nullptr) continue;
    ++named;
    SCOPED_TRACE(e.icu_name);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* c = ucnv_open(e.icu_name, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    // The flags agree with what ICU knows of the encoding.
    if (U_SUCCESS(status)) {
      // For rows 2 to 5 the right side is true whatever their flag says, so ICU must report more
      // than one byte per character there; elsewhere the flag alone must match.
      EXPECT_EQ(ucnv_getMaxCharSize(c) > 1, e.multibyte != 0 || (row >= 2 && row <= 5));
    }
    ucnv_close(c);
  }
  EXPECT_EQ(named, 32);
  // Row 50 counts as EUC-JP through its alternate name.
  EXPECT_EQ(ucnv_compareNames(btk_encoding_table[BTK_ENC_EUC_JP_IBM].alt_name, "EUC-JP"), 0);
  EXPECT_TRUE(btk_encoding_table[BTK_ENC_ISO2022JP2].stateful);
}

TEST(LanguageTable, QueriesAndCodePages) {
  enc_test::start();
  EXPECT_EQ(btk_lang_native_encoding(-3), 0);
  EXPECT_EQ(btk_lang_legacy_encoding(20), 0);
  EXPECT_EQ(btk_lang_native_encoding(2), BTK_ENC_SJIS);
  EXPECT_EQ(btk_lang_legacy_encoding(2), BTK_ENC_EUC_JP_IBM);
  EXPECT_EQ(btk_lang_legacy_encoding(10), BTK_ENC_GB2312);
  EXPECT_EQ(lang_get_code_page(2), 0);
  EXPECT_EQ(lang_get_code_page(20), 1250);
  EXPECT_EQ(lang_get_code_page(12), 28598);
  EXPECT_EQ(lang_get_code_page(10), 936);
  EXPECT_EQ(lang_get_code_page(6), 0);
  EXPECT_EQ(strcmp(btk_language_table[11].posix, "el_EL"), 0);
  // The language-name table: 22 upper-case names.
  EXPECT_STREQ(lang_name_table[0].name, "ENGLISH");
  EXPECT_EQ(lang_name_table[LANG_NAME_ROWS - 1].id, 20);

  enc_test::FactsGuard facts;
  btk_lang_detected.compatible = 1;
  // With the compatible flag set, equal rows 36 and 36 need no maps; moving only the legacy one to
  // 35 makes them missing.
  btk_lang_detected.native_encoding = btk_lang_detected.legacy_encoding = 36;
  EXPECT_FALSE(btk_compat_maps_missing());
  btk_lang_detected.legacy_encoding = 35;
  EXPECT_TRUE(btk_compat_maps_missing());
}

TEST(LanguageTable, IndexesAreSortedAndSearchable) {
  enc_test::start();
  btk_lang_build_indexes();
  EXPECT_EQ(btk_lang_records[0], &btk_lang_detected);
  EXPECT_EQ(btk_lang_records[10]->id, 10);
  for (int i = 1; i < BTK_LANGUAGE_ROWS; ++i) {
    // Names and POSIX names must rise strictly, so a duplicate fails; session ids and ISO codes
    // may repeat between neighbours.
    EXPECT_LT(strcmp(btk_lang_by_name[i - 1]->name, btk_lang_by_name[i]->name), 0);
    EXPECT_LE(btk_lang_by_session[i - 1]->session_id, btk_lang_by_session[i]->session_id);
    EXPECT_LE(strcmp(btk_lang_by_iso[i - 1]->iso639, btk_lang_by_iso[i]->iso639), 0);
    EXPECT_LT(strcmp(btk_lang_by_posix[i - 1]->posix, btk_lang_by_posix[i]->posix), 0);
  }
  btk_language_info key{};
  key.posix = "ko_KR";
  // The index holds pointers, so bsearch needs the address of a pointer to the key, the same shape
  // as an element.
  const btk_language_info* k = &key;
  const void* found = bsearch(&k, btk_lang_by_posix, BTK_LANGUAGE_ROWS, sizeof k, btk_lang_cmp_posix);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ((*static_cast<const btk_language_info* const*>(found))->id, 8);
}

TEST(ConverterCache, ResolvesIdsAndLendsConverters) {
  enc_test::FactsGuard facts;
  facts.legacy_row(BTK_ENC_GB2312, false);
  EXPECT_EQ(btk_encoding_resolve(-4), 0);
  EXPECT_EQ(btk_encoding_resolve(-1), BTK_ENC_GB2312);
  facts.legacy_mode(false);
  // The id -2 follows the running mode: UTF-8 in Unicode mode, the legacy row in legacy mode. The
  // id -1 gives the legacy row.
  EXPECT_EQ(btk_encoding_resolve(-2), BTK_ENC_UTF8);
  facts.legacy_mode(true);
  EXPECT_EQ(btk_encoding_resolve(-2), BTK_ENC_GB2312);
  EXPECT_EQ(btk_encoding_resolve(-3), -1);
  EXPECT_EQ(btk_encoding_resolve(63), -1);

  UErrorCode status = U_ZERO_ERROR;
  UConverter* c = nullptr;
  EXPECT_FALSE(btk_uconv_open_cached(&c, 7, &status));
  EXPECT_EQ(status, U_FILE_ACCESS_ERROR);
  EXPECT_EQ(c, nullptr);
  // Cleared so that the next code cannot be one left over from row 7.
  status = U_ZERO_ERROR;
  EXPECT_FALSE(btk_uconv_open_cached(&c, 77, &status));
  EXPECT_EQ(status, U_ILLEGAL_ARGUMENT_ERROR);

  // A pair: the first slot filled, both taken in one step; a row that
  // cannot be had gives back the other.
  enc_test::drop_cached(BTK_ENC_BIG5);
  enc_test::drop_cached(BTK_ENC_GBK);
  status = U_ZERO_ERROR;
  UConverter* big5 = btk_uconv_open_row(BTK_ENC_BIG5, &status);
  // Giving back fills the empty slot, so the pointer comparison below proves that the pair
  // borrowed this very converter.
  btk_uconv_give_back(big5, BTK_ENC_BIG5);
  UConverter* a = nullptr;
  UConverter* b = nullptr;
  ASSERT_TRUE(btk_uconv_open_pair(&a, BTK_ENC_BIG5, &b, BTK_ENC_GBK, &status));
  EXPECT_EQ(a, big5);
  // A lent converter leaves its slot, so two borrowers cannot share its state.
  EXPECT_EQ(btk_encoding_table[BTK_ENC_BIG5].cached, nullptr);
  btk_uconv_close_pair(a, BTK_ENC_BIG5, b, BTK_ENC_GBK);
  EXPECT_EQ(btk_encoding_table[BTK_ENC_BIG5].cached, big5);
  EXPECT_EQ(btk_encoding_table[BTK_ENC_GBK].cached, b);
  EXPECT_FALSE(btk_uconv_open_pair(&a, BTK_ENC_BIG5, &b, 7, &status));
  // After a failed pair both pointers are null, leaving the caller nothing to close.
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(btk_encoding_table[BTK_ENC_BIG5].cached, big5);
  // Fallback mappings for every converter when the start-up asks for them.
  enc_test::drop_cached(BTK_ENC_GBK);
  btk_unicode_state.always_fallback = 1;
  status = U_ZERO_ERROR;
  UConverter* f = btk_uconv_open_row(BTK_ENC_GBK, &status);
  EXPECT_TRUE(ucnv_usesFallback(f));
  // Closed instead of given back, or a converter with fallback on would stay in the slot after the
  // guard resets the flag.
  ucnv_close(f);
}

}  // namespace
