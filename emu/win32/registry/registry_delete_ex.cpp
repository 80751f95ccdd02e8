// RegDeleteKeyEx: RegDeleteKey with a view of the registry to choose; there
// is one view here, so the choice is set aside.
#include "emu/win32/registry/registry.h"

namespace {

bool valid(REGSAM sam, DWORD reserved) {
  (void)sam;
  return reserved == 0;
}

}  // namespace

extern "C" LONG RegDeleteKeyExA(HKEY key, LPCSTR sub_key, REGSAM sam, DWORD reserved) {
  return valid(sam, reserved) ? RegDeleteKeyA(key, sub_key) : static_cast<LONG>(ERROR_INVALID_PARAMETER);
}

extern "C" LONG RegDeleteKeyExW(HKEY key, LPCWSTR sub_key, REGSAM sam, DWORD reserved) {
  return valid(sam, reserved) ? RegDeleteKeyW(key, sub_key) : static_cast<LONG>(ERROR_INVALID_PARAMETER);
}
