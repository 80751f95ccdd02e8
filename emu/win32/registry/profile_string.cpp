// GetProfileStringA/W over the registry store: the answer is read once in
// UTF-16 and each form writes it out in its own units.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include "emu/win32/text/acp_text.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/registry/profile.h"
#include "emu/win32/registry/registry.h"
#include "emu/win32/registry/registry_internal.h"
#include "emu/win32/core/utf.h"

namespace {

// A value, or a list of names.
struct Answer {
  bool list = false;
  std::vector<std::u16string> items;
};

const char16_t kRoot[] = u"Profile";

HKEY open_key(const char16_t* section) {
  std::u16string path = kRoot;
  if (section != nullptr) {
    // A section is one key, never a path.
    for (const char16_t* c = section; *c != 0; ++c)
      if (*c == u'\\') return nullptr;
    path += u'\\';
    path += section;
  }
  HKEY key = nullptr;
  return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS ? key : nullptr;
}

void list_sections(HKEY root, Answer* out) {
  char16_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name / sizeof name[0];
    if (RegEnumKeyExW(root, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out->items.emplace_back(name, size);
  }
}

void list_entries(HKEY section, Answer* out) {
  DWORD longest = 0;
  if (RegQueryInfoKeyW(section, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS)
    return;
  std::u16string name(longest + 1, u'\0');
  for (DWORD i = 0;; ++i) {
    DWORD size = longest + 1;
    if (RegEnumValueW(section, i, name.data(), &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out->items.emplace_back(name.data(), size);
  }
}

// The entry's text up to its first zero unit; false when it is missing or
// no string.
bool read_entry(HKEY section, const char16_t* key, std::u16string* text) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExW(section, key, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  std::u16string data(size / 2 + 1, u'\0');
  if (RegQueryValueExW(section, key, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size) != ERROR_SUCCESS)
    return false;
  data.resize(std::char_traits<char16_t>::length(data.c_str()));
  *text = data;
  return true;
}

void ask(const char16_t* section, const char16_t* key, const char16_t* fallback, Answer* out) {
  HKEY k = open_key(section);
  if (section == nullptr || key == nullptr) {
    out->list = true;
    if (k != nullptr) (section == nullptr ? list_sections : list_entries)(k, out);
  } else {
    std::u16string text;
    if (k == nullptr || !read_entry(k, key, &text)) {
      text = fallback != nullptr ? fallback : u"";
      while (!text.empty() && text.back() == u' ') text.pop_back();
    }
    out->items.push_back(text);
  }
  if (k != nullptr) RegCloseKey(k);
}

// Packs names into a list of size units: each name and its terminator, one
// more after the last (two for no name). A list that does not fit is cut in
// a name and ends with two terminators; the result is then size - 2.
// put_cut(i, field, room) writes what fits of name i into a field of room
// units, its terminator included.
template <typename Unit, typename PutCut>
DWORD pack_list(const std::vector<std::basic_string<Unit>>& names, Unit* buffer, DWORD size, PutCut put_cut) {
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  size_t used = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::basic_string<Unit>& name = names[i];
    if (used + name.size() + 2 > size) {
      // After a name that ends one unit before the end, none of this one fits.
      if (used < size - 1) put_cut(i, buffer + used, size - 1 - used);
      buffer[size - 1] = 0;
      return size - 2;
    }
    memcpy(buffer + used, name.data(), name.size() * sizeof(Unit));
    used += name.size();
    buffer[used++] = 0;
  }
  buffer[used] = 0;
  if (used == 0) buffer[1] = 0;
  return static_cast<DWORD>(used);
}

// Writes the answer in units of the wide form.
DWORD put_wide(const Answer& a, LPWSTR buffer, DWORD size) {
  if (!a.list) {
    const std::u16string& text = a.items[0];
    const size_t n = text.size() < size ? text.size() : size - 1;
    memcpy(buffer, text.data(), n * sizeof(char16_t));
    buffer[n] = 0;
    return static_cast<DWORD>(n);
  }
  return pack_list(a.items, buffer, size, [&a](size_t i, char16_t* field, size_t room) {
    memcpy(field, a.items[i].data(), (room - 1) * sizeof(char16_t));
    field[room - 1] = 0;
  });
}

// The text in UTF-8 and in the ANSI code page; false when out of memory.
bool forms_of(const std::u16string& text, std::string* utf8, std::string* acp) {
  char* text8 = emu_utf16_to_utf8_dup(text.c_str());
  char* text_acp = text8 != nullptr ? emu_acp_text_dup(text8) : nullptr;
  if (text_acp != nullptr) {
    utf8->assign(text8);
    acp->assign(text_acp);
  }
  free(text8);
  free(text_acp);
  return text_acp != nullptr;
}

// Writes the answer in bytes of the narrow form; a text is cut at a
// character of the code page. A name that cannot be converted is left out.
DWORD put_narrow(const Answer& a, LPSTR buffer, DWORD size) {
  std::string utf8, acp;
  if (!a.list) {
    buffer[0] = '\0';
    return forms_of(a.items[0], &utf8, &acp) ? static_cast<DWORD>(emu_acp_text_put(utf8.c_str(), buffer, size)) : 0;
  }
  std::vector<std::string> names_utf8, names_acp;
  for (const std::u16string& name : a.items) {
    if (!forms_of(name, &utf8, &acp)) continue;
    names_utf8.push_back(utf8);
    names_acp.push_back(acp);
  }
  // The field of a cut name is zero-filled.
  return pack_list(names_acp, buffer, size, [&names_utf8](size_t i, char* field, size_t room) {
    emu_acp_text_put(names_utf8[i].c_str(), field, room);
  });
}

}  // namespace

extern "C" DWORD GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR default_value, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  try {
    Answer a;
    ask(section, key, default_value, &a);
    SetLastError(ERROR_SUCCESS);
    return put_wide(a, buffer, size);
  } catch (const std::bad_alloc&) {
    buffer[0] = 0;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

extern "C" DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  // The names and the default in UTF-16; a null one stays null.
  const char* given[3] = {section, key, default_value};
  char16_t* wide[3] = {nullptr, nullptr, nullptr};
  bool converted = true;
  for (int i = 0; i < 3; ++i)
    if (given[i] != nullptr && (wide[i] = emu_reg_acp_to_utf16_dup(given[i])) == nullptr) converted = false;
  DWORD result = 0;
  buffer[0] = '\0';
  try {
    if (!converted) throw std::bad_alloc();
    Answer a;
    ask(wide[0], wide[1], wide[2], &a);
    SetLastError(ERROR_SUCCESS);
    result = put_narrow(a, buffer, size);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  for (char16_t* w : wide) free(w);
  return result;
}
