// The conversion texts of the older formatter, tried in this order.
#include "basictk/baselib/srcrtl/btkoldprintf.h"

// Pairs each conversion text with the text sprintf gets and the kind of argument it takes. A null
// replacement keeps the text as written; "lld" becomes "I64d", and path and 16-bit strings become
// "s" because sprintf sees them as narrow text. The kind must agree with the final text: the h
// rows are ints since a short is promoted when passed variadically. A row dropped without lowering
// BTK_OLD_SPEC_ROWS leaves a zeroed last entry with null text.
extern "C" const btk_old_spec_row btk_old_spec_table[BTK_OLD_SPEC_ROWS] = {
    {"I64d", nullptr, BTK_OLD_INT64}, {"I64i", nullptr, BTK_OLD_INT64}, {"I64o", nullptr, BTK_OLD_INT64},
    {"I64u", nullptr, BTK_OLD_INT64}, {"I64x", nullptr, BTK_OLD_INT64}, {"ld", nullptr, BTK_OLD_LONG},
    {"li", nullptr, BTK_OLD_LONG},    {"lo", nullptr, BTK_OLD_LONG},    {"lu", nullptr, BTK_OLD_LONG},
    {"lx", nullptr, BTK_OLD_LONG},    {"lld", "I64d", BTK_OLD_INT64},   {"lli", "I64i", BTK_OLD_INT64},
    {"llo", "I64o", BTK_OLD_INT64},   {"llu", "I64u", BTK_OLD_INT64},   {"llx", "I64x", BTK_OLD_INT64},
    {"hd", nullptr, BTK_OLD_INT},     {"hi", nullptr, BTK_OLD_INT},     {"ho", nullptr, BTK_OLD_INT},
    {"hu", nullptr, BTK_OLD_INT},     {"hx", nullptr, BTK_OLD_INT},     {"pd", "s", BTK_OLD_PATH_DIR},
    {"pf", "s", BTK_OLD_PATH_FILE},   {"d", nullptr, BTK_OLD_INT},      {"f", nullptr, BTK_OLD_DOUBLE},
    {"lf", nullptr, BTK_OLD_DOUBLE},  {"s", nullptr, BTK_OLD_STRING},   {"ws", "s", BTK_OLD_WSTRING},
    {"S", "s", BTK_OLD_WSTRING},      {"e", nullptr, BTK_OLD_DOUBLE},   {"le", nullptr, BTK_OLD_DOUBLE},
    {"g", nullptr, BTK_OLD_DOUBLE},   {"lg", nullptr, BTK_OLD_DOUBLE},  {"c", nullptr, BTK_OLD_INT},
    {"i", nullptr, BTK_OLD_INT},      {"o", nullptr, BTK_OLD_INT},      {"u", nullptr, BTK_OLD_INT},
    {"x", nullptr, BTK_OLD_INT},      {"p", nullptr, BTK_OLD_POINTER},
};
