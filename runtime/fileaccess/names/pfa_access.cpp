// The handle-level access test through the location's method: modes 0
// exists, 1 execute, 2 write, 4 read; 1 yes, 0 no (and for a bad handle),
// -1 when the location has no access test.
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_parsed_form.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "emu/win32/files/fileattr.h"

extern "C" int32_t pfa_access_low(pfa* h, int32_t mode, int32_t case_rule) {
  if (!pfa_is_valid(h)) return 0;
  pfa* made = nullptr;
  const int32_t answer = pfaloc_call_FII(pfa_parsed_form(h, &made), PfaAccess, mode, case_rule);
  pfa_free_pro_file(&made);
  return answer;
}

extern "C" int32_t pfa_access(pfa* h, int32_t mode) {
  if (!pfa_is_valid(h)) return 0;
  // A name as the listing gave it is tested as it is.
  const int32_t rule = (h->flags & PFA_FLAG_NAME_AS_LISTED) != 0 ? 0 : pfa_case_rule(h);
  return pfa_access_low(h, mode, rule);
}

extern "C" int32_t pfa_access_quiet(pfa* h, int32_t mode) {
  if (!pfa_is_valid(h)) return 0;
  const UINT before = SetErrorMode(SEM_FAILCRITICALERRORS);
  const int32_t answer = pfa_access(h, mode);
  SetErrorMode(before);
  return answer;
}
