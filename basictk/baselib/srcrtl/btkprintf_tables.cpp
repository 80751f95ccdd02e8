// The data of the directive parser: one class per character code, and
// the state table that decides what each class does in each state.
#include "basictk/baselib/srcrtl/btkprintf_conv.h"

namespace {

constexpr uint8_t kZero = 0, kDigit = 1, kDollar = 2, kSize = 3, kConv = 4, kDot = 5, kStar = 6, kFlag = 7, kOther = 8;

constexpr auto make_classes() {
  struct Table {
    uint8_t c[128];
  } t{};
  for (auto& c : t.c) c = kOther;
  t.c[(int)'0'] = kZero;
  for (int d = '1'; d <= '9'; d++) t.c[d] = kDigit;
  t.c[(int)'$'] = kDollar;
  for (const char* s = "ILNPUhjltwz"; *s; s++) t.c[(int)*s] = kSize;
  for (const char* s = "CDEFGOSXcdefginopsux"; *s; s++) t.c[(int)*s] = kConv;
  t.c[(int)'.'] = kDot;
  t.c[(int)'*'] = kStar;
  for (const char* s = " #+-"; *s; s++) t.c[(int)*s] = kFlag;
  return t;
}

constexpr auto kClasses = make_classes();

}  // namespace

extern "C" {

const uint8_t btk_printf_char_class[128] = {
#define C(i) kClasses.c[i]
#define C8(i) C(i), C(i + 1), C(i + 2), C(i + 3), C(i + 4), C(i + 5), C(i + 6), C(i + 7)
    C8(0),  C8(8),  C8(16), C8(24), C8(32), C8(40),  C8(48),  C8(56),
    C8(64), C8(72), C8(80), C8(88), C8(96), C8(104), C8(112), C8(120),
#undef C8
#undef C
};

#define E \
  { BTK_PF_ACT_ERROR, BTK_PF_ERROR }
#define A(act, next) \
  { BTK_PF_ACT_##act, next }
#define DONE BTK_PF_DONE

// Columns: '0', '1'-'9', '$', size, conversion, '.', '*', flag, other.
const btk_printf_cell btk_printf_state_table[BTK_PF_STATES][BTK_PF_CLASSES] = {
    /* 0 after '%' */
    {A(FLAG, 1), A(NUMBER, 2), E, A(SIZE, 4), A(CONVERSION, DONE), A(STEP, 5), A(STEP, 6), A(FLAG, 1), E},
    /* 1 flags */
    {A(FLAG, 1), A(NUMBER, 12), E, A(SIZE, 4), A(CONVERSION, DONE), A(STEP, 5), A(STEP, 6), A(FLAG, 1), E},
    /* 2 number after '%' */
    {E, E, A(POSITION, 11), A(WIDTH_SIZE, 4), A(WIDTH_CONVERSION, DONE), A(WIDTH_STEP, 5), E, E, E},
    /* 3 width from an argument */
    {E, E, E, A(SIZE, 4), A(CONVERSION, DONE), A(STEP, 5), E, E, E},
    /* 4 size prefix */
    {E, E, E, E, A(CONVERSION, DONE), E, E, E, E},
    /* 5 '.' */
    {A(PRECISION, 8), A(PRECISION, 8), E, A(SIZE, 4), A(CONVERSION, DONE), E, A(STEP, 7), A(PRECISION, 8), E},
    /* 6 '*' for the width */
    {E, A(NUMBER, 9), E, A(NEXT_WIDTH, 3), A(NEXT_WIDTH, 3), A(NEXT_WIDTH_STEP, 5), E, E, E},
    /* 7 '.' then '*' */
    {E, A(NUMBER, 10), E, A(NEXT_PRECISION, 8), A(NEXT_PRECISION, 8), E, E, E, E},
    /* 8 precision */
    {E, E, E, A(SIZE, 4), A(CONVERSION, DONE), E, E, E, E},
    /* 9 '*' and a number */
    {E, E, A(ARG_WIDTH, 3), E, E, E, E, E, E},
    /* 10 '.', '*' and a number */
    {E, E, A(ARG_PRECISION, 8), E, E, E, E, E, E},
    /* 11 a number and '$' */
    {A(FLAG, 1), A(NUMBER, 12), E, A(SIZE, 4), A(CONVERSION, DONE), A(STEP, 5), A(STEP, 6), A(FLAG, 1), E},
    /* 12 width number */
    {E, E, E, A(WIDTH_SIZE, 4), A(WIDTH_CONVERSION, DONE), A(WIDTH_STEP, 5), E, E, E},
};

#undef DONE
#undef A
#undef E

}  // extern "C"
