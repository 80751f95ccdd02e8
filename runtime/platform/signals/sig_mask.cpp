// Signal masks: 32-bit sets, the bit of a signal taken from its number as
// an unsigned value modulo 32 (so -1 and 33 never shift by a negative or
// over-wide count). The process mask is not supported on this platform.
#include <inttypes.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/signals/sig_handler.h"

namespace {

Sig_mask bit_of(int32_t signal) { return Sig_mask{1} << (static_cast<uint32_t>(signal) & 31u); }

// The primitive behind set, get and exchange: not supported, which the
// callers count as success.
int32_t exchange_process_mask(const Sig_mask* mask, Sig_mask* old) {
  if (mask == nullptr && old == nullptr) return 0;
  if (old != nullptr) *old = 0;
  return sig_is_ok(SIG_R_NOT_SUPPORTED);
}

}  // namespace

extern "C" int32_t sig_mask_clear(Sig_mask* mask) {
  if (mask == nullptr) return 0;
  *mask = 0;
  return 1;
}

extern "C" int32_t sig_mask_fill(Sig_mask* mask) {
  if (mask == nullptr) return 0;
  *mask = ~Sig_mask{0};
  return 1;
}

extern "C" int32_t sig_mask_reset(Sig_mask* mask) {
  if (mask != nullptr) *mask = 0;
  return 0;
}

extern "C" int32_t sig_mask_add(int32_t signal, Sig_mask* mask) {
  if (mask == nullptr) return 0;
  *mask |= bit_of(signal);
  return 1;
}

extern "C" int32_t sig_mask_remove(int32_t signal, Sig_mask* mask) {
  if (mask == nullptr) return 0;
  *mask &= ~bit_of(signal);
  return 1;
}

extern "C" int32_t sig_mask_has(int32_t signal, const Sig_mask* mask) {
  return mask != nullptr && (*mask & bit_of(signal)) != 0 ? 1 : 0;
}

extern "C" int32_t sig_mask_is_empty(const Sig_mask* mask) { return mask != nullptr && *mask == 0 ? 1 : 0; }

extern "C" int32_t sig_mask_copy(const Sig_mask* source, Sig_mask* target) {
  if (source == nullptr || target == nullptr) return 0;
  *target = *source;
  return 1;
}

extern "C" int32_t sig_mask_print(const Sig_mask* mask) {
  nt_fprintf(btk_get_stderr(), "0x%" PRIx32, mask != nullptr ? *mask : 0u);
  return 1;
}

extern "C" int32_t sig_mask_set(const Sig_mask* mask, Sig_mask* old) { return exchange_process_mask(mask, old); }
extern "C" int32_t sig_mask_get(const Sig_mask* mask, Sig_mask* old) { return exchange_process_mask(mask, old); }
extern "C" int32_t sig_mask_exchange(const Sig_mask* mask, Sig_mask* old) { return exchange_process_mask(mask, old); }

extern "C" int32_t sig_mask_op_1(void*) { return SIG_R_NOT_SUPPORTED; }
extern "C" int32_t sig_mask_op_2(void*, void*) { return SIG_R_NOT_SUPPORTED; }
extern "C" int32_t sig_mask_op_3(void*, void*, void*) { return SIG_R_NOT_SUPPORTED; }
extern "C" int32_t sig_mask_op_4(void*, void*, void*) { return SIG_R_NOT_SUPPORTED; }
