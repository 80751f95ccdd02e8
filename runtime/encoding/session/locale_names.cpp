// The two tables the start-up uses to complete a locale: the country a
// language stands for when the locale names none, and the C library's name
// of the locales ICU may report as its default.
#include <string.h>

#include "runtime/encoding/session/unicode_init_internal.h"

namespace {

// The names are held in the rows, so the tables need no relocation at load.
template <size_t First, size_t Second>
struct NamePair {
  char first[First];
  char second[Second];
};

// Language code, country code.
const NamePair<3, 3> kDefaultCountries[] = {
    {"en", "US"}, {"ja", "JP"}, {"fr", "FR"}, {"de", "DE"}, {"ru", "RU"}, {"it", "IT"},
    {"es", "ES"}, {"ko", "KR"}, {"zh", "CN"}, {"he", "IL"}, {"el", "EL"}, {"tr", "TR"},
    {"cs", "CZ"}, {"pl", "PL"}, {"hu", "HU"}, {"sl", "SI"}, {"pt", "PT"}, {"sk", "SK"},
};

// C-library locale name, ICU locale name.
const NamePair<21, 6> kLocaleNames[] = {
    {"english", "en_US"},
    {"french", "fr_FR"},
    {"italian", "it_IT"},
    {"japanese", "ja_JP"},
    {"korean", "ko_KR"},
    {"german", "de_DE"},
    {"russian", "ru_RU"},
    {"spanish", "es_ES"},
    {"chs", "zh_CN"},
    {"cht", "zh_TW"},
    {"czech", "cs_CZ"},
    {"danish", "da_DK"},
    {"dutch", "nl_NL"},
    {"belgian", "nl_BE"},
    {"australian", "en_AU"},
    {"canadian", "en_CA"},
    {"english-nz", "en_NZ"},
    {"english-uk", "en_GB"},
    {"finnish", "fi_FI"},
    {"french-belgian", "fr_BE"},
    {"french-canadian", "fr_CA"},
    {"french-swiss", "fr_CH"},
    {"german-austrian", "de_AT"},
    {"german-swiss", "de_CH"},
    {"greek", "el_GR"},
    {"hungarian", "hu_HU"},
    {"icelandic", "is_IS"},
    {"italian-swiss", "it_CH"},
    {"polish", "pl_PL"},
    {"ptg", "pt_PT"},
    {"portuguese-brazilian", "pt_BR"},
    {"slovak", "sk_SK"},
    {"spanish-mexican", "es_MX"},
    {"swedish", "sv_SE"},
    {"turkish", "tr_TR"},
};

}  // namespace

extern "C" const char* btk_locale_default_country(const char* language) {
  for (const auto& pair : kDefaultCountries)
    if (strcmp(pair.first, language) == 0) return pair.second;
  return nullptr;
}

extern "C" const char* btk_locale_crt_name_of_icu(const char* icu_name) {
  for (const auto& pair : kLocaleNames)
    if (strcmp(pair.second, icu_name) == 0) return pair.first;
  return nullptr;
}
