// LookupAccountName and LookupAccountSid over the passwd and group
// databases. Both forms find the account in UTF-16 and then hand over the
// SID, the names and the sizes in their own units.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>

#include "emu/win32/security/account_internal.h"
#include "emu/win32/text/codepage.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/text/acp_text.h"
#include "emu/win32/system/sysinfo.h"
#include "emu/win32/core/utf.h"

namespace {

using emu_account::get32;
using emu_account::kSidSize;
using emu_account::make_sid;
// Answers account lookups in both directions, from name to SID and from SID to name. The exported
// calls bring their text arguments to UTF-16 and enter lookup_name or lookup_sid, which check the
// pointers, fill a Found through find_name or find_sid, and convert its texts with the Form type.
// Errors travel up as codes and turn into FALSE with a last error near the top. Sizes include the
// terminator when room is asked for and leave it out on success.
constexpr DWORD kUsers = emu_account::kUserSids, kGroups = emu_account::kGroupSids;

// sid has no initial value, so it may be read only after find_name or find_sid returned
// ERROR_SUCCESS; domain is filled first, even when the account is then not found.
struct Found {
  BYTE sid[kSidSize];
  SID_NAME_USE use = SidTypeUser;
  std::u16string name;
  std::u16string domain;
};

// One unit per UTF-8 byte is always room enough: a two-byte character takes 1 unit and a four-byte
// one 2. Invalid text gives an empty string.
std::u16string utf16_of(const std::string& text) {
  std::u16string out(text.size(), u'\0');
  const size_t n = emu_utf8_to_utf16(text.data(), text.size(), out.data(), out.size());
  out.resize(n == EMU_UTF_INVALID ? 0 : n);
  return out;
}

// The first conversion only measures, the second writes; false means the text is not valid UTF-16,
// which find_name reports as an unknown account.
bool utf8_of(const char16_t* text, std::string* out) {
  const size_t units = emu_u16len(text);
  const size_t n = emu_utf16_to_utf8(text, units, nullptr, 0);
  if (n == EMU_UTF_INVALID) return false;
  out->assign(n, '\0');
  emu_utf16_to_utf8(text, units, out->data(), n);
  return true;
}

// Folds A to Z alone, so accented letters must match exactly.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool same_nocase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

DWORD computer_name(std::u16string* name) {
  char16_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(buffer, &size)) return GetLastError();
  // size went in as the capacity with the terminator and comes back as the length without it.
  name->assign(buffer, size);
  return ERROR_SUCCESS;
}

// Only the local computer answers.
DWORD check_system(const char16_t* system, const std::u16string& computer) {
  if (system == nullptr || system[0] == 0) return ERROR_SUCCESS;
  std::u16string name = system;
  // compare stops at the end of a shorter name, so no length check is needed; "\\PC" becomes "PC".
  if (name.compare(0, 2, u"\\\\") == 0) name.erase(0, 2);
  return same_nocase(name, computer) ? ERROR_SUCCESS : RPC_S_SERVER_UNAVAILABLE;
}

// A user, else a group, of that name.
DWORD find_account(const std::string& name, Found* f) {
  uint32_t id = 0;
  std::string spelled;
  // Only ERROR_NONE_MAPPED leads on to the groups. Another error is returned as it is, so a failed
  // user lookup does not end in a group of the same name.
  DWORD error = emu_account::user_by_name(name, &id, &spelled);
  if (error == ERROR_SUCCESS) {
    make_sid(kUsers, id, f->sid);
    f->use = SidTypeUser;
  } else if (error == ERROR_NONE_MAPPED && (error = emu_account::group_by_name(name, &id, &spelled)) == 0) {
    make_sid(kGroups, id, f->sid);
    f->use = SidTypeAlias;
  }
  if (error == ERROR_SUCCESS) f->name = utf16_of(spelled);
  return error;
}

DWORD find_name(const char16_t* system, const char16_t* account, Found* f) {
  DWORD error = computer_name(&f->domain);
  if (error == ERROR_SUCCESS) error = check_system(system, f->domain);
  if (error != ERROR_SUCCESS) return error;
  std::u16string given = account;
  const size_t slash = given.find(u'\\');
  if (slash != std::u16string::npos) {
    if (!same_nocase(given.substr(0, slash), f->domain)) return ERROR_NONE_MAPPED;
    given.erase(0, slash + 1);
  }
  std::string name;
  // "PC\" leaves nothing after the domain and is refused here, before the databases are asked.
  if (given.empty() || !utf8_of(given.c_str(), &name)) return ERROR_NONE_MAPPED;
  error = find_account(name, f);
  if (error != ERROR_NONE_MAPPED) return error;
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // "Bob" is tried as written and then as "bob"; a name already in lower case is not asked twice.
  // Folding bytes is sound because UTF-8 uses no ASCII bytes inside longer characters.
  return folded == name ? error : find_account(folded, f);
}

DWORD find_sid(const char16_t* system, const BYTE* sid, Found* f) {
  DWORD error = computer_name(&f->domain);
  if (error == ERROR_SUCCESS) error = check_system(system, f->domain);
  if (error != ERROR_SUCCESS) return error;
  static const BYTE kHead[8] = {1, 2, 0, 0, 0, 0, 0, emu_account::kSidAuthority};
  const uint32_t kind = get32(sid + 8);
  // The head must equal what make_sid writes, so a SID such as S-1-5-18 ends here as unmapped.
  if (memcmp(sid, kHead, sizeof kHead) != 0 || (kind != kUsers && kind != kGroups)) return ERROR_NONE_MAPPED;
  // Little-endian: the bytes E8 03 00 00 give id 1000.
  const uint32_t id = get32(sid + 12);
  std::string name;
  error = kind == kUsers ? emu_account::user_by_id(id, &name) : emu_account::group_by_id(id, &name);
  if (error != ERROR_SUCCESS) return error;
  memcpy(f->sid, sid, kSidSize);
  f->use = kind == kUsers ? SidTypeUser : SidTypeAlias;
  f->name = utf16_of(name);
  return ERROR_SUCCESS;
}

// A name in the units of one form: UTF-16 as it is, or the ANSI code page.
struct Wide {
  using Char = char16_t;
  static std::u16string of(const std::u16string& text) { return text; }
};
struct Narrow {
  using Char = char;
  static std::string of(const std::u16string& text) {
    // The count includes the terminator: "bob" gives 4, and the resize below keeps 3. A count of 1
    // is empty text and 0 a failed conversion; both give an empty string.
    const int count = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (count <= 1) return std::string();
    std::string out(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), count, nullptr, nullptr);
    out.resize(static_cast<size_t>(count - 1));
    return out;
  }
};

// "bob" needs a *size of at least 4. A null buffer does not fit whatever the size, which makes
// such a call a query for the sizes.
template <typename Char>
bool fits(const std::basic_string<Char>& text, const Char* buffer, const DWORD* size) {
  return buffer != nullptr && text.size() + 1 <= *size;
}

// Copies the terminator but reports the length without it; the caller must have had a true answer
// from fits first.
template <typename Char>
void give(const std::basic_string<Char>& text, Char* buffer, DWORD* size) {
  memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(Char));
  *size = static_cast<DWORD>(text.size());
}

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

template <typename Form>
BOOL lookup_name(const char16_t* system, const char16_t* account, PSID sid, LPDWORD sid_size,
                 typename Form::Char* domain, LPDWORD domain_size, PSID_NAME_USE use) {
  if (account == nullptr || sid_size == nullptr || domain_size == nullptr) return fail(ERROR_INVALID_PARAMETER);
  try {
    Found f;
    const DWORD error = find_name(system, account, &f);
    if (error != ERROR_SUCCESS) return fail(error);
    const auto domain_text = Form::of(f.domain);
    // Room for both outputs is checked before the first write, so a call that falls short changes
    // only the two sizes.
    if (sid == nullptr || *sid_size < kSidSize || !fits(domain_text, domain, domain_size)) {
      *sid_size = kSidSize;
      *domain_size = static_cast<DWORD>(domain_text.size() + 1);
      return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    memcpy(sid, f.sid, kSidSize);
    *sid_size = kSidSize;
    give(domain_text, domain, domain_size);
    if (use != nullptr) *use = f.use;
    return TRUE;
  } catch (const std::bad_alloc&) {
    // Building the strings may throw, and no exception should cross the C interface, so it becomes
    // a last error here.
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

template <typename Form>
BOOL lookup_sid(const char16_t* system, PSID sid, typename Form::Char* name, LPDWORD name_size,
                typename Form::Char* domain, LPDWORD domain_size, PSID_NAME_USE use) {
  if (sid == nullptr || name_size == nullptr || domain_size == nullptr) return fail(ERROR_INVALID_PARAMETER);
  try {
    Found f;
    const DWORD error = find_sid(system, static_cast<const BYTE*>(sid), &f);
    if (error != ERROR_SUCCESS) return fail(error);
    const auto name_text = Form::of(f.name);
    const auto domain_text = Form::of(f.domain);
    // One short buffer is enough to report both sizes, so the caller can enlarge both and succeed
    // on the next call.
    if (!fits(name_text, name, name_size) || !fits(domain_text, domain, domain_size)) {
      *name_size = static_cast<DWORD>(name_text.size() + 1);
      *domain_size = static_cast<DWORD>(domain_text.size() + 1);
      return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    give(name_text, name, name_size);
    give(domain_text, domain, domain_size);
    if (use != nullptr) *use = f.use;
    return TRUE;
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

// A name of a narrow call in UTF-16 (null stays null); false when out of
// memory.
bool wide_of(const char* text, char16_t** out) {
  *out = text != nullptr ? emu_reg_acp_to_utf16_dup(text) : nullptr;
  // Null counts as success: a null system means the local computer, and a null account is refused
  // later by lookup_name.
  return text == nullptr || *out != nullptr;
}

}  // namespace

extern "C" BOOL LookupAccountNameW(LPCWSTR system, LPCWSTR account, PSID sid, LPDWORD sid_size, LPWSTR domain,
                                   LPDWORD domain_size, PSID_NAME_USE use) {
  return lookup_name<Wide>(system, account, sid, sid_size, domain, domain_size, use);
}

extern "C" BOOL LookupAccountSidW(LPCWSTR system, PSID sid, LPWSTR name, LPDWORD name_size, LPWSTR domain,
                                  LPDWORD domain_size, PSID_NAME_USE use) {
  return lookup_sid<Wide>(system, sid, name, name_size, domain, domain_size, use);
}

extern "C" BOOL LookupAccountNameA(LPCSTR system, LPCSTR account, PSID sid, LPDWORD sid_size, LPSTR domain,
                                   LPDWORD domain_size, PSID_NAME_USE use) {
  char16_t* wide_system = nullptr;
  char16_t* wide_account = nullptr;
  BOOL ok = FALSE;
  // When the first conversion fails the second is not run and its pointer stays null, so both
  // frees below are valid on each path.
  if (!wide_of(system, &wide_system) || !wide_of(account, &wide_account))
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  else
    ok = lookup_name<Narrow>(wide_system, wide_account, sid, sid_size, domain, domain_size, use);
  free(wide_system);
  free(wide_account);
  return ok;
}

extern "C" BOOL LookupAccountSidA(LPCSTR system, PSID sid, LPSTR name, LPDWORD name_size, LPSTR domain,
                                  LPDWORD domain_size, PSID_NAME_USE use) {
  char16_t* wide_system = nullptr;
  if (!wide_of(system, &wide_system)) return fail(ERROR_NOT_ENOUGH_MEMORY);
  // The SID is the same in both forms; Narrow changes only the name and domain, whose sizes then
  // count code-page bytes.
  const BOOL ok = lookup_sid<Narrow>(wide_system, sid, name, name_size, domain, domain_size, use);
  free(wide_system);
  return ok;
}
