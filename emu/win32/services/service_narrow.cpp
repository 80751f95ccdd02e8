// The narrow forms of the service calls: their text from the ANSI code
// page into UTF-16 for the wide forms.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/text/acp_text.h"
#include "emu/win32/services/service.h"
#include "emu/win32/core/utf.h"

namespace {

// UTF-16 copies of a call's texts, freed with the object.
class Texts {
 public:
  Texts() = default;
  // Not copyable, because two objects owning the same pointers would free them twice.
  Texts(const Texts&) = delete;
  Texts& operator=(const Texts&) = delete;
  ~Texts() {
    for (char16_t* t : owned_) free(t);
  }
  // A copy of one text (null stays null).
  const char16_t* add(const char* text) {
    // A null text is no failure: ok() stays true, and the wide form gets the null.
    if (text == nullptr) return nullptr;
    char16_t* wide = emu_reg_acp_to_utf16_dup(text);
    // When keep fails, the text is already freed, or was never made, so a returned pointer may be
    // used only after ok() has answered true.
    keep(wide);
    return wide;
  }
  // A copy of a list, string by string up to its empty closing string.
  const char16_t* add_list(const char* list) {
    if (list == nullptr) return nullptr;
    std::u16string joined;
    for (const char* s = list; *s != '\0'; s += strlen(s) + 1) {
      char16_t* wide = emu_reg_acp_to_utf16_dup(s);
      if (wide == nullptr) {
        ok_ = false;
        return nullptr;
      }
      // The + 1 takes the name's own NUL along as separator. "A" and "BC" give 2 and 3 units, and
      // the closing NUL added after the loop makes 6.
      joined.append(wide, emu_u16len(wide) + 1);
      free(wide);
    }
    joined.push_back(0);
    // Allocated with malloc because the destructor releases every kept text with free.
    char16_t* copy = static_cast<char16_t*>(malloc(joined.size() * sizeof(char16_t)));
    if (copy != nullptr) memcpy(copy, joined.data(), joined.size() * sizeof(char16_t));
    keep(copy);
    return copy;
  }
  // False when a copy could not be made; the last error is then set.
  bool ok() {
    if (!ok_) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ok_;
  }

 private:
  // Takes ownership in every case: the text is either stored for the destructor or freed at once.
  // One failure makes ok_ false for good, so callers can add all texts and check once.
  void keep(char16_t* wide) {
    if (wide == nullptr) {
      ok_ = false;
      return;
    }
    try {
      owned_.push_back(wide);
    } catch (...) {
      free(wide);
      ok_ = false;
    }
  }
  std::vector<char16_t*> owned_;
  bool ok_ = true;
};

}  // namespace

extern "C" SC_HANDLE OpenSCManagerA(LPCSTR machine, LPCSTR database, DWORD access) {
  Texts t;
  const char16_t* wide_machine = t.add(machine);
  const char16_t* wide_database = t.add(database);
  // When a conversion fails, the wide form is not called, so such a call does not appear in the
  // record. The copies live until this function returns, which is long enough, as the record makes
  // its own.
  return t.ok() ? OpenSCManagerW(wide_machine, wide_database, access) : nullptr;
}

extern "C" SC_HANDLE CreateServiceA(SC_HANDLE manager, LPCSTR name, LPCSTR display_name, DWORD access, DWORD type,
                                    DWORD start, DWORD error_control, LPCSTR binary_path, LPCSTR load_order_group,
                                    LPDWORD tag_id, LPCSTR dependencies, LPCSTR start_name, LPCSTR password) {
  Texts t;
  const char16_t* wide_name = t.add(name);
  const char16_t* wide_display = t.add(display_name);
  const char16_t* wide_binary = t.add(binary_path);
  const char16_t* wide_group = t.add(load_order_group);
  // The dependencies need add_list: add would stop at the first NUL and lose every name after the
  // first.
  const char16_t* wide_dependencies = t.add_list(dependencies);
  const char16_t* wide_start_name = t.add(start_name);
  const char16_t* wide_password = t.add(password);
  // One check covers all seven texts, and it must come before any of the pointers is used.
  if (!t.ok()) return nullptr;
  return CreateServiceW(manager, wide_name, wide_display, access, type, start, error_control, wide_binary, wide_group,
                        tag_id, wide_dependencies, wide_start_name, wide_password);
}

extern "C" SC_HANDLE OpenServiceA(SC_HANDLE manager, LPCSTR name, DWORD access) {
  Texts t;
  const char16_t* wide_name = t.add(name);
  return t.ok() ? OpenServiceW(manager, wide_name, access) : nullptr;
}

extern "C" BOOL StartServiceA(SC_HANDLE service, DWORD argc, LPCSTR* argv) {
  Texts t;
  std::vector<LPCWSTR> wide;
  try {
    // A null argv adds nothing, whatever argc says. Null entries within argv stay null.
    for (DWORD i = 0; argv != nullptr && i < argc; ++i) wide.push_back(t.add(argv[i]));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (!t.ok()) return FALSE;
  // The array in wide and the texts in t both have to live through this call, which reads them
  // while recording.
  return StartServiceW(service, argv != nullptr ? argc : 0, argv != nullptr ? wide.data() : nullptr);
}
