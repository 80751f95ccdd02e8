// The multibyte code page of the _mbs functions.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_mbcs.h"
#include "emu/win32/text/codepage.h"

namespace {
// One value for the whole process, 0 meaning single bytes. Relaxed atomics suffice because no
// other data is published along with it.
int g_mb_codepage = 0;
}  // namespace

extern "C" int _setmbcp(int codepage) {
  if (codepage != 0 && (codepage < 0 || !IsValidCodePage(static_cast<UINT>(codepage)))) return crt_fail(CRT_EINVAL);
  __atomic_store_n(&g_mb_codepage, codepage, __ATOMIC_RELAXED);
  return 0;
}

extern "C" int _getmbcp(void) { return __atomic_load_n(&g_mb_codepage, __ATOMIC_RELAXED); }

extern "C" int _ismbblead(unsigned int c) {
  int codepage = _getmbcp();
  // Page 0 is ruled out first because IsDBCSLeadByteEx would take 0 as CP_ACP.
  return codepage != 0 && codepage != 65001 && IsDBCSLeadByteEx(static_cast<UINT>(codepage), static_cast<BYTE>(c));
}
