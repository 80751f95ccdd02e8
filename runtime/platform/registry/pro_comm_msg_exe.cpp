// The communication-message program's path, one entry per protocol
// version below the product key's "PRO_COMM_MSG_EXE".
#include <stdio.h>

#include "runtime/platform/portmap/ziv_portmap.h"
#include "runtime/platform/registry/nt_registry.h"

namespace {

// Keeps a program path in the registry under one sub-key per communication version: the getter
// takes the version from its caller, while the setter and the delete touch only kOwnVersion, so
// entries of other versions can be read here but not changed.
const char kKey[] = "PRO_COMM_MSG_EXE";
const char kVersionKey[] = "CommVersion";
const char kValue[] = "FileName";
// The version this program registers as.
const int32_t kOwnVersion = 2;

}  // namespace

extern "C" int32_t pro_comm_msg_exe_get(int32_t version, char* destination) {
  if (destination == nullptr) return 0;
  char sub_key[32];
  snprintf(sub_key, sizeof sub_key, "%s%d", kVersionKey, version);
  return ziv_reg_get_string_in(kKey, sub_key, kValue, destination);
}

extern "C" int32_t pro_comm_msg_exe_set(const char* program) {
  if (program == nullptr) return 0;
  char sub_key[32];
  snprintf(sub_key, sizeof sub_key, "%s%d", kVersionKey, kOwnVersion);
  return ziv_reg_set_string_path(kKey, sub_key, kValue, program);
}

extern "C" int32_t pro_comm_msg_exe_delete(void) {
  char sub_key[64];
  // The delete takes key and sub-key as one path, here PRO_COMM_MSG_EXE\CommVersion2, whose 29
  // characters fit the buffer.
  snprintf(sub_key, sizeof sub_key, "%s\\%s%d", kKey, kVersionKey, kOwnVersion);
  return ziv_pmap_reg_delete_key(sub_key, nullptr);
}
