// The printf engine's rarer pieces: 16-bit text made narrow, the %n count,
// and padding that goes through a sink's write.
#include "basictk/baselib/srcrtl/btkprintf_engine_internal.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"

namespace btk_printf_engine {

// 16-bit text made narrow: in the conversion buffer when it fits, else in
// a heap copy. The precision counts bytes of the result.
template <class Unit>
Piece<Unit> Engine<Unit>::WideToNarrow(const btk_printf_spec* s, const char16_t* text) {
  Piece<Unit> piece{conv_, 0, nullptr};
  char* buffer = reinterpret_cast<char*>(conv_);
  int32_t length = 0;
  int32_t p = s->precision;
  if (p < 0) {
    int32_t status = btk_conv_wcs_to_mbs(buffer, BTK_PRINTF_CONV_BUFFER, &length, text, -1);
    if (status == BTK_CONV_FULL) {
      char* copy = nullptr;
      length = 0;
      status = btk_conv_wcs_to_mbs_alloc(&copy, &length, text, -1);
      if (copy == nullptr) return piece;
      piece.heap = copy;
      if (status == BTK_CONV_NO_MEMORY) return piece;
      buffer = copy;
    }
  } else if (p < BTK_PRINTF_CONV_BUFFER) {
    btk_conv_wcs_to_mbs(buffer, p + 1, &length, text, -1);
  } else {
    piece.heap = memmgr_malloc((size_t)p + 1);
    if (piece.heap == nullptr) return piece;
    buffer = static_cast<char*>(piece.heap);
    btk_conv_wcs_to_mbs(buffer, p + 1, &length, text, -1);
  }
  piece.text = reinterpret_cast<const Unit*>(buffer);
  piece.length = length > 0 ? length : 0;
  return piece;
}

template <class Unit>
void Engine<Unit>::StoreCount(const btk_printf_spec* s) {
  void* target = s->argument->value.p;
  if (target == nullptr) return;
  uint32_t f = s->flags;
  if (f & BTK_PF_8BIT)
    *static_cast<int8_t*>(target) = (int8_t)count_;
  else if (f & BTK_PF_16BIT)
    *static_cast<int16_t*>(target) = (int16_t)count_;
  else if (f & BTK_PF_WIDE)
    *static_cast<int32_t*>(target) = (int32_t)count_;
  else if (f & BTK_PF_64BIT)
    *static_cast<int64_t*>(target) = count_;
  else
    *static_cast<int32_t*>(target) = (int32_t)count_;
}

// Padding that does not fit the window, in runs of 16 through the write.
template <class Unit>
void Engine<Unit>::FillByRuns(Unit c, size_t n) {
  static constexpr Unit kSpaces[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  static constexpr Unit kZeros[16] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
  const Unit* run = c == '0' ? kZeros : kSpaces;
  for (; n >= 16; n -= 16) out_.write(&out_, run, 16);
  if (n > 0) out_.write(&out_, run, n);
}

template class Engine<char>;
template class Engine<char16_t>;

}  // namespace btk_printf_engine
