// Registry names and string data between the store's forms (UTF-8 names,
// UTF-16LE data) and the two widths of the calls: UTF-16 and the ANSI code
// page.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

#include "emu/win32/text/codepage.h"
#include "emu/win32/registry/registry_internal.h"
#include "emu/win32/core/utf.h"

namespace emu_reg {

// UTF-16 is the middle form of these conversions: ANSI names are widened and then go through
// name_from_wide, and stored names become wide before they are narrowed. Where a buffer is filled
// here, the conversion runs twice, first without a buffer to learn the length. Empty input returns
// before the code page calls, because a length of 0 from them is taken as failure.
bool is_string_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

DWORD name_from_wide(LPCWSTR name, DWORD bad_name, std::string* out) {
  // A null name is the same as an empty one: the key itself in an open call, the unnamed value in
  // a value call.
  if (name == nullptr) {
    out->clear();
    return ERROR_SUCCESS;
  }
  std::unique_ptr<char, void (*)(void*)> text(emu_utf16_to_utf8_dup(name), free);
  // Null means either no memory or text that is not valid UTF-16, and errno tells them apart. The
  // caller chooses bad_name: lookups pass ERROR_FILE_NOT_FOUND, while creating and storing pass
  // ERROR_NO_UNICODE_TRANSLATION.
  if (text == nullptr) return errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : bad_name;
  out->assign(text.get());
  return ERROR_SUCCESS;
}

DWORD name_from_acp(LPCSTR name, DWORD bad_name, std::string* out) {
  if (name == nullptr) {
    out->clear();
    return ERROR_SUCCESS;
  }
  std::unique_ptr<char16_t, void (*)(void*)> wide(emu_reg_acp_to_utf16_dup(name), free);
  if (wide == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  return name_from_wide(wide.get(), bad_name, out);
}

DWORD name_to_wide(const std::string& name, std::u16string* out) {
  const size_t units = emu_utf8_to_utf16(name.data(), name.size(), nullptr, 0);
  if (units == EMU_UTF_INVALID) return ERROR_NO_UNICODE_TRANSLATION;
  out->resize(units);
  // For an empty name units is 0 and &(*out)[0] is the string's terminator, which is valid to
  // point at.
  emu_utf8_to_utf16(name.data(), name.size(), &(*out)[0], units);
  return ERROR_SUCCESS;
}

DWORD name_to_acp(const std::string& name, std::string* out) {
  std::u16string wide;
  DWORD error = name_to_wide(name, &wide);
  out->clear();
  if (error != ERROR_SUCCESS || wide.empty()) return error;
  if (wide.size() > INT_MAX) return ERROR_INVALID_PARAMETER;
  const int units = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return ERROR_NO_UNICODE_TRANSLATION;
  out->resize(static_cast<size_t>(length));
  WideCharToMultiByte(CP_ACP, 0, wide.data(), units, &(*out)[0], length, nullptr, nullptr);
  return ERROR_SUCCESS;
}

DWORD data_to_acp(const std::vector<BYTE>& bytes, std::vector<BYTE>* out) {
  out->clear();
  // An odd last byte is dropped: 7 bytes give 3 units.
  const size_t units = bytes.size() / sizeof(char16_t);
  if (units == 0) return ERROR_SUCCESS;
  if (units > INT_MAX) return ERROR_INVALID_PARAMETER;
  std::u16string wide(units, u'\0');
  memcpy(&wide[0], bytes.data(), units * sizeof(char16_t));  // the value's bytes need not be aligned
  const int n = static_cast<int>(units);
  // The length is passed explicitly, so zeros inside the data, as between the strings of a
  // REG_MULTI_SZ, do not end the conversion.
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return ERROR_NO_UNICODE_TRANSLATION;
  out->resize(static_cast<size_t>(length));
  WideCharToMultiByte(CP_ACP, 0, wide.data(), n, reinterpret_cast<char*>(out->data()), length, nullptr, nullptr);
  return ERROR_SUCCESS;
}

DWORD data_from_acp(const BYTE* bytes, DWORD n, std::vector<BYTE>* out) {
  out->clear();
  if (n == 0) return ERROR_SUCCESS;
  if (n > INT_MAX) return ERROR_INVALID_PARAMETER;
  const char* text = reinterpret_cast<const char*>(bytes);
  const int units = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), nullptr, 0);
  if (units <= 0) return ERROR_NO_UNICODE_TRANSLATION;
  std::u16string wide(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), &wide[0], units);
  // The size is in bytes, not units: "Hi" with its terminator is 3 units and so 6 bytes.
  out->resize(wide.size() * sizeof(char16_t));
  memcpy(out->data(), wide.data(), out->size());
  return ERROR_SUCCESS;
}

}  // namespace emu_reg
