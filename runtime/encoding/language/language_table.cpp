// The static language rows and the detected record.
#include "runtime/encoding/language/language_table.h"

// Holds the language records and the session id, and answers encoding queries by record index.
// Index 0 reaches the writable detected record, and 1 to 19 reach the constant rows at index - 1,
// so the rows must stay in id order. Record ids and session ids are separate numberings: Hebrew is
// record 11 but session language 12.
const btk_language_info btk_language_table[BTK_LANGUAGE_ROWS] = {
    {1, "usascii", "en", 0, "en_US", "english", 11, 11, 0, nullptr},
    {2, "japanese", "ja", 1, "ja_JP", "japanese", BTK_ENC_SJIS, BTK_ENC_EUC_JP_IBM, 0, nullptr},
    {3, "french", "fr", 2, "fr_FR", "french", 11, 11, 0, nullptr},
    {4, "german", "de", 3, "de_DE", "german", 11, 11, 0, nullptr},
    {5, "russian", "ru", 4, "ru_RU", "russian", 36, 36, 0, nullptr},
    {6, "italian", "it", 5, "it_IT", "italian", 11, 11, 0, nullptr},
    {7, "spanish", "es", 7, "es_ES", "spanish", 11, 11, 0, nullptr},
    {8, "korean", "ko", 8, "ko_KR", "korean", BTK_ENC_EUC_KR, BTK_ENC_EUC_KR, 0, nullptr},
    {9, "chinese_tw", "zh", 9, "zh_TW", "cht", BTK_ENC_BIG5, BTK_ENC_BIG5, 0, nullptr},
    {10, "chinese_cn", "zh", 10, "zh_CN", "chs", BTK_ENC_GB2312, BTK_ENC_GB2312, 0, nullptr},
    {11, "hebrew", "he", 12, "he_IL", "hebrew", 18, 18, 0, nullptr},
    // The Greek POSIX name is "el_EL", not "el_GR".
    {12, "greek", "el", 13, "el_EL", "greek", 38, 38, 0, nullptr},
    {13, "turkish", "tr", 14, "tr_TR", "turkish", 39, 39, 0, nullptr},
    {14, "czech", "cs", 15, "cs_CZ", "czech", 35, 35, 0, nullptr},
    {15, "polish", "pl", 16, "pl_PL", "polish", 35, 35, 0, nullptr},
    {16, "hungarian", "hu", 17, "hu_HU", "hungarian", 35, 35, 0, nullptr},
    {17, "slovenian", "sl", 18, "sl_SI", "slovenian", 35, 35, 0, nullptr},
    {18, "portuguese", "pt", 19, "pt_PT", "portuguese", 11, 11, 0, nullptr},
    {19, "slovak", "sk", 20, "sk_SK", "slovak", 35, 35, 0, nullptr},
};

// Zeroed until filled in, so its id starts as 0, which matches neither a static row nor an
// unsupported code.
btk_language_info btk_lang_detected = {};

// Starts at -1 because 0 is already a real language.
int32_t session_language_id = -1;

extern "C" int32_t btk_lang_current_id(void) { return btk_lang_detected.id; }

// Index 19 reads slot 18, the last row. Negative indexes, including the unsupported codes -2 and
// -3, give null, which the callers turn into encoding 0.
static const btk_language_info* record_at(int32_t index) {
  if (index == 0) return &btk_lang_detected;
  if (index >= 1 && index <= BTK_LANGUAGE_ROWS) return &btk_language_table[index - 1];
  return nullptr;
}

extern "C" btk_encoding_id btk_lang_native_encoding(int32_t index) {
  const btk_language_info* record = record_at(index);
  return record != nullptr ? record->native_encoding : 0;
}

// Differs from the native encoding in the Japanese row, which names SJIS as native and EUC as
// legacy.
extern "C" btk_encoding_id btk_lang_legacy_encoding(int32_t index) {
  const btk_language_info* record = record_at(index);
  return record != nullptr ? record->legacy_encoding : 0;
}

extern "C" bool btk_compat_maps_missing(void) {
  // Equal encodings alone are not enough: the zeroed record has equal ones but compatible is 0, so
  // the result is true.
  return !(btk_lang_detected.compatible && btk_lang_detected.native_encoding == btk_lang_detected.legacy_encoding);
}
