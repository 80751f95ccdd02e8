// Copies a file named by a wide name to another, through the file access
// layer; a source named as version 1 that does not exist is taken as the
// unversioned file.
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileutil/files/file_ops.h"

extern "C" int32_t copy_file_by_wnames(const char16_t* source_name, const char16_t* target_name) {
  pfa* source = pfa_new_from_wname(source_name);
  pfa* target = pfa_new_from_wname(target_name);
  if (source == nullptr || target == nullptr) {
    if (source != nullptr) pfa_free_pro_file(&source);
    if (target != nullptr) pfa_free_pro_file(&target);
    return 0;
  }
  if (source->version == 1 && pfa_access(source, 0) != 1) pfa_put_version(source, 0);
  const int32_t status = pfa_copy_file(source, 0, target, 0);
  pfa_free_pro_file(&source);
  pfa_free_pro_file(&target);
  return status == PFA_E_NO_ERROR ? 1 : 0;
}
