// The encoding rows as the module is loaded. Row 0 is filled by the
// encoding start-up; rows without a name are empty.
#include "runtime/encoding/tables/encoding_table.h"

namespace {

// Fields: name, alternate, cached, Unicode form, multibyte, stateful, euro
// byte, fallback.
constexpr btk_encoding_entry unicode_row(const char* name, uint8_t multibyte) {
  // Values go in by position, in the field order of btk_encoding_entry. The last five fields are
  // all uint8_t, so two swapped numbers would still compile and quietly change what the row says.
  return {name, nullptr, nullptr, 1, multibyte, 0, 0, 0};
}
// Rows for code pages that are neither Unicode forms nor stateful. The euro argument is the byte
// for U+20AC; SJIS and GBK pass 0, which says they have no such single byte.
constexpr btk_encoding_entry page_row(const char* name, uint8_t multibyte, uint8_t euro) {
  return {name, nullptr, nullptr, 0, multibyte, 0, euro, 0};
}
// Row 50 uses this form: its alternate "EUC-JP" is also the main name of row 49, so the
// compatibility test can count the two as one encoding.
constexpr btk_encoding_entry alternate_row(const char* name, const char* alternate, uint8_t multibyte, uint8_t euro) {
  return {name, alternate, nullptr, 0, multibyte, 0, euro, 0};
}
// Marked multibyte as well as stateful, and without a euro byte.
constexpr btk_encoding_entry stateful_row(const char* name) { return {name, nullptr, nullptr, 0, 1, 1, 0, 0}; }

}  // namespace

// A row's position is its encoding id and must agree with the BTK_ENC_ constants: SJIS sits at
// index 47, which is BTK_ENC_SJIS. Dropping an empty row would still compile, but shift the ids
// after it and leave a zeroed row at the end. An empty row has a null icu_name, so
// btk_encoding_row_valid gives 0 for its id; row 0 stays that way until start-up names it. The
// array is not const because row 0 and the cached converters change at run time.
btk_encoding_entry btk_encoding_table[BTK_ENCODING_ROWS] = {
    {},                                // 0: the native code page, named at start-up
    unicode_row("UTF8", 1),            // 1
    unicode_row("UTF-16LE", 0),        // 2
    unicode_row("UTF-16BE", 0),        // 3
    unicode_row("UTF-32LE", 0),        // 4
    unicode_row("UTF-32BE", 0),        // 5
    {},                                // 6
    {},                                // 7
    {},                                // 8
    {},                                // 9
    {},                                // 10
    page_row("ISO-8859-1", 0, 0x80),   // 11
    page_row("ISO-8859-2", 0, 0x80),   // 12
    page_row("ISO-8859-3", 0, 0x80),   // 13
    page_row("ISO-8859-4", 0, 0x80),   // 14
    page_row("ISO-8859-5", 0, 0x80),   // 15
    page_row("ISO-8859-6", 0, 0x80),   // 16
    page_row("ISO-8859-7", 0, 0x80),   // 17
    page_row("ISO-8859-8", 0, 0x80),   // 18
    page_row("ISO-8859-9", 0, 0x80),   // 19
    {},                                // 20
    {},                                // 21
    {},                                // 22
    {},                                // 23
    {},                                // 24
    page_row("ISO-8859-15", 0, 0x80),  // 25
    {},                                // 26
    {},                                // 27
    {},                                // 28
    {},                                // 29
    page_row("CP874", 0, 0x80),        // 30
    {},                                // 31
    {},                                // 32
    {},                                // 33
    {},                                // 34
    page_row("CP1250", 0, 0x80),       // 35
    page_row("CP1251", 0, 0x80),       // 36
    page_row("CP1252", 0, 0x80),       // 37
    page_row("CP1253", 0, 0x80),       // 38
    page_row("CP1254", 0, 0x80),       // 39
    {},                                // 40
    {},                                // 41
    {},                                // 42
    {},                                // 43
    {},                                // 44
    page_row("GB2312", 1, 0x80),       // 45
    page_row("BIG5", 1, 0x80),         // 46
    page_row("SJIS", 1, 0),            // 47
    page_row("EUC-KR", 1, 0x80),       // 48
    page_row("EUC-JP", 1, 0x80),       // 49
    // ICU 72 no longer opens "IBM-954_P101-2000"; "ibm-954" is the same
    // table in its current version.
    alternate_row("ibm-954", "EUC-JP", 1, 0x80),  // 50
    page_row("GBK", 1, 0),                        // 51
    {},                                           // 52
    {},                                           // 53
    {},                                           // 54
    page_row("KOI-8R", 0, 0x80),                  // 55
    {},                                           // 56
    {},                                           // 57
    {},                                           // 58
    {},                                           // 59
    stateful_row("ISO-2022-JP"),                  // 60
    stateful_row("ISO-2022-JP-1"),                // 61
    stateful_row("ISO-2022-JP-2"),                // 62
};
