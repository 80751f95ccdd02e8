// The alphabet of the character escape and its reverse table.
#include "runtime/encoding/escapes/inband_escape.h"

extern "C" const char btk_escape_alphabet[65] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

// 255 marks a code outside the alphabet.
extern "C" const unsigned char btk_escape_alphabet_index[128] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,  // 00-0F
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,  // 10-1F
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0,   255, 255,  // 20-2F
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  255, 255, 255, 255, 255, 255,  // 30-3F
    255, 11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,   // 40-4F
    26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  255, 255, 255, 255, 37,   // 50-5F
    255, 38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,   // 60-6F
    53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  255, 255, 255, 255, 255,  // 70-7F
};
