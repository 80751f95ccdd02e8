// Tells whether a wide file name lies on this machine.
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/files/name_parse.h"

extern "C" int32_t filename_is_on_local_host(const char16_t* name) {
  if (name == nullptr) return 0;
  char narrow[FILEUTIL_INSTANCE_NAME_MAX + 1];
  // A name whose narrow form does not fit the working copy does not parse.
  if (pro_wcs_to_mbs_buf(name, narrow, sizeof narrow) != PRO_WCS_BUF_DONE) return 0;
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != 0 || h == nullptr) return 0;
  int32_t result = 0;
  if (pfa_parse_name_raw(h, -1, narrow) == 0) result = pfa_is_on_local_host(h) == 1 ? 1 : 0;
  pfa_free_pro_file(&h);
  return result;
}
