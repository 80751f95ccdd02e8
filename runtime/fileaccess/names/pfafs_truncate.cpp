// Truncating a file open as a C stream: the stream is closed, the file cut
// through the operating system, and the same object reopened on it (the
// position is then at the start).
#include "emu/crt/crt_stdio.h"
#include "emu/win32/win32.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/winos/pfafs_stream_object.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

constexpr int32_t kOsName = PFA_NAME_DEVICE | PFA_NAME_PATH | PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION;

int32_t truncate_by(pfa* h, pfa_stream* s, const int32_t* length, bool full_name) {
  pfafs_stream* object = pfafs_object(s);
  if (object == nullptr || length == nullptr) return PFA_E_INVALID_INPUT;
  // A descriptor stream is not cut here: it has no C stream to reopen.
  if (object->file == nullptr) return PFA_E_ERROR;
  char name[PFA_NAME_SIZE];
  const int32_t named =
      full_name ? pfa_get_full_name(h, name) : pfa_get_file_name_mixed_case(h, kOsName, name, pfa_case_rule(h));
  if (named != PFA_E_NO_ERROR || name[0] == '\0') return PFA_E_INVALID_NAME;
  char16_t wide[PFA_NAME_SIZE];
  if (btk_str_to_wstr(wide, name) == nullptr) return PFA_E_INVALID_NAME;
  const int closed = crt_fclose(object->file);
  object->file = nullptr;
  if (closed != 0) return PFA_E_ERROR;
  HANDLE file = CreateFileW(wide, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return PFA_E_CANT_OPEN;
  SetFilePointer(file, *length, nullptr, FILE_BEGIN);
  const BOOL cut = SetEndOfFile(file);
  const BOOL handle_closed = CloseHandle(file);
  object->file = _wfopen(wide, u"rb+");
  if (object->file == nullptr) return PFA_E_CANT_OPEN;
  if (!handle_closed) return PFA_E_ERROR;
  return cut ? PFA_E_NO_ERROR : PFA_E_ERROR;
}

}  // namespace

extern "C" int32_t pfafs_truncate(pfa* h, pfa_stream* s, void* length) {
  return truncate_by(h, s, static_cast<const int32_t*>(length), false);
}

extern "C" int32_t pfafs_unc_truncate(pfa* h, pfa_stream* s, void* length) {
  return truncate_by(h, s, static_cast<const int32_t*>(length), true);
}
