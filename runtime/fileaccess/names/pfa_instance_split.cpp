// Splitting a handle's base name into generic and instance names.
#include <string.h>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_instance.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileutil/file_names.h"

namespace {

// Splits the handle's narrow base name first; both wide forms then widen that result through
// wide_split. pfa_split_instance_wname hands it the caller's 260-unit buffers, while
// pfa_split_instance_wname32 lets it fill full-size locals and copies out only texts that fit.
// Outputs are emptied as soon as the pointers are checked, so a later failure leaves empty texts.
constexpr int32_t kWideLimit = 32;

int32_t wide_split(const pfa* h, char16_t* generic, char16_t* instance) {
  char g[PFA_NAME_SIZE], i[PFA_NAME_SIZE];
  const int32_t status = pfa_split_instance_name(h, g, i);
  if (status != PFA_E_NO_ERROR) return status;
  if (btk_str_to_wstr_sized(generic, PFA_NAME_SIZE, g) == nullptr ||
      btk_str_to_wstr_sized(instance, PFA_NAME_SIZE, i) == nullptr) {
    // The generic may already be converted when the instance fails, so both are emptied rather
    // than leaving half a pair.
    generic[0] = instance[0] = u'\0';
    return PFA_E_NO_SPACE;
  }
  return PFA_E_NO_ERROR;
}

size_t units(const char16_t* s) {
  size_t n = 0;
  while (s[n] != u'\0') ++n;
  return n;
}

}  // namespace

extern "C" int32_t pfa_split_instance_name(const pfa* h, char* generic, char* instance) {
  if (generic == nullptr || instance == nullptr) return PFA_E_INVALID_INPUT;
  generic[0] = instance[0] = '\0';
  if (!pfa_is_valid(h)) return PFA_E_INVALID_INPUT;
  // A base name is shorter than the handle's name, so both parts fit.
  char base[PFA_NAME_SIZE];
  const int32_t status = pfa_get_base_name(h, base);
  if (status != PFA_E_NO_ERROR) return status;
  split_instance_name(base, generic, instance);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_split_instance_wname(const pfa* h, char16_t* generic, char16_t* instance) {
  if (generic == nullptr || instance == nullptr) return PFA_E_INVALID_INPUT;
  generic[0] = instance[0] = u'\0';
  return wide_split(h, generic, instance);
}

extern "C" int32_t pfa_split_instance_wname32(const pfa* h, char16_t* generic, char16_t* instance) {
  if (h == nullptr || generic == nullptr || instance == nullptr) return PFA_E_INVALID_INPUT;
  generic[0] = instance[0] = u'\0';
  // wide_split may write up to 260 units, which would overrun a caller's 32-unit arrays.
  char16_t g[PFA_NAME_SIZE], i[PFA_NAME_SIZE];
  const int32_t status = wide_split(h, g, i);
  if (status != PFA_E_NO_ERROR) return status;
  const size_t gn = units(g), in = units(i);
  // The counts leave out the terminator: 31 units plus it fill 32 exactly, 32 would need a 33rd.
  if (gn >= kWideLimit || in >= kWideLimit) return PFA_E_NO_SPACE;
  memcpy(generic, g, (gn + 1) * sizeof(char16_t));
  memcpy(instance, i, (in + 1) * sizeof(char16_t));
  return PFA_E_NO_ERROR;
}
