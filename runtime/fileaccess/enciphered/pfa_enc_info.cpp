// The information a substitute of the enciphered-file layer carries, under
// an attached-data key of its own whose free callback frees the block.
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/enciphered/pfa_enc_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

int32_t g_key = -1;

void free_info(void* value) { memmgr_freemem(value); }

}  // namespace

extern "C" int32_t pfac_get_info(pfa* substitute, pfac_info** info) {
  if (info != nullptr) *info = nullptr;
  if (!pfa_is_valid(substitute) || info == nullptr || g_key < 0) return PFA_E_NOT_FOUND;
  void** slot = attr_list_slot(&substitute->attrs, g_key, 0);
  if (slot == nullptr || *slot == nullptr) return PFA_E_NOT_FOUND;
  *info = static_cast<pfac_info*>(*slot);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfac_set_info(pfa* substitute, pfac_info* info) {
  if (!pfa_is_valid(substitute)) return PFA_E_NOT_FOUND;
  // Copies of a substitute do not carry it: only the one stream writes back.
  attr_kind_register_once(free_info, nullptr, nullptr, &g_key);
  if (g_key < 0) return PFA_E_NOT_FOUND;
  void** slot = attr_list_slot(&substitute->attrs, g_key, 1);
  if (slot == nullptr) return PFA_E_NOT_FOUND;
  if (*slot != nullptr && *slot != info) memmgr_freemem(*slot);
  *slot = info;
  return PFA_E_NO_ERROR;
}
