// pfafs_claim_location: how the standard file system (type 1) claims a
// name: the drive list, the slash forms "/////host///device/...", host
// words "host:/..." and "host::...", drive letters, "$device/..." and
// "\\host\c$\..." administrative shares, then the directory split. It
// accepts every name that reaches it unless a word or the directory is
// too long or an administrative share is malformed.
#include <ctype.h>
#include <string.h>

#include <string>
#include <string_view>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

// Words that are URL schemes, not hosts, when "//" follows their ':'.
constexpr std::string_view kUrlWords[] = {"wtpub", "wpp", "ilcs", "ilws", "wtws", "groove"};

bool is_url_word(std::string_view word) {
  for (std::string_view url : kUrlWords)
    if (word == url) return true;
  return false;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The word at work[at] up to the first '|' or '/' (or the end).
std::string_view word_at(std::string_view work, size_t at) {
  const size_t end = work.find_first_of("|/", at);
  return work.substr(at, (end == std::string_view::npos ? work.size() : end) - at);
}

bool word_fits(std::string_view word) { return !word.empty() && word.size() < PFAFS_WORD_SIZE; }

struct Location {
  std::string host, device;
  size_t cursor = 0;
};

// The slash forms: "/////host[///device]...", "////x..." and "///device...".
// False when a word is missing or too long.
bool slash_form(std::string_view work, Location* loc) {
  if (work.substr(0, 5) == "/////") {
    const std::string_view host = word_at(work, 5);
    if (!word_fits(host)) return false;
    loc->host = host;
    loc->cursor = 5 + host.size();
    if (work.substr(loc->cursor, 3) != "///") return true;
  } else if (work.size() > 3 && work[3] == '/') {
    // "////x": no host, no device; the path starts at the run's last slash.
    size_t i = 3;
    while (i + 1 < work.size() && work[i + 1] == '/') ++i;
    loc->cursor = i;
    return true;
  } else if (work.size() <= 3) {
    return true;
  }
  const std::string_view device = word_at(work, loc->cursor + 3);
  if (!word_fits(device)) return false;
  loc->device = device;
  loc->cursor += 3 + device.size();
  return true;
}

// Names with a ':' at n: a host word, a drive letter, a "$device/".
bool colon_form(std::string_view work, size_t n, Location* loc) {
  const char after = n + 1 < work.size() ? work[n + 1] : '\0';
  if (n < PFAFS_WORD_SIZE && (after == ':' || (after == '/' && n > 1))) {
    const std::string_view word = work.substr(0, n);
    const bool url = work.substr(n + 1, 2) == "//" && is_url_word(word);
    if (!url) {
      loc->host = word;
      loc->cursor = n + 1;
      if (after == ':') ++loc->cursor;
    }
  }
  const size_t at = loc->cursor;
  if (at + 1 < work.size() && work[at + 1] == ':' && is_letter(work[at])) {
    loc->device = work.substr(at, 1);
    loc->cursor = at + 2;
    return true;
  }
  if (at < work.size() && work[at] == '$') {
    const size_t slash = work.find('/', at);
    if (slash != std::string_view::npos) {
      const std::string_view device = work.substr(at + 1, slash - at - 1);
      if (device.size() >= PFAFS_WORD_SIZE) return false;
      loc->device = device;
      // The rest from the '/' is the device's directory and file.
      loc->cursor = slash;
    }
  }
  return true;
}

// "\\host\c$\...": the host word and the administrative share's letter.
// False when the word is too long or the share is malformed.
bool admin_share(std::string_view work, Location* loc) {
  const size_t end = work.find('\\', 2);
  if (end == std::string_view::npos || end == 2) return true;  // no word: all path
  const std::string_view host = work.substr(2, end - 2);
  if (host.size() >= PFAFS_WORD_SIZE) return false;
  if (end + 3 >= work.size() || !is_letter(work[end + 1]) || work[end + 2] != '$' || work[end + 3] != '\\')
    return false;
  loc->host = host;
  loc->device = work.substr(end + 1, 1);
  loc->cursor = end + 3;
  return true;
}

}  // namespace

extern "C" int32_t pfafs_claim_location(pfa* h, void* name_arg, void* colon_arg, void* count_arg) {
  const char* name = static_cast<const char*>(name_arg);
  const char* colon = static_cast<const char*>(colon_arg);
  int16_t* count = static_cast<int16_t*>(count_arg);
  if (!pfa_is_valid(h) || name == nullptr) return PFA_E_INVALID_INPUT;
  const ptrdiff_t n = colon != nullptr ? colon - name : -1;
  if (n == 5 && strcmp(name, "pfafs:drives") == 0) {
    if (pfa_set_host(h, "") != 0 || pfa_set_device(h, "/") != 0 || pfa_set_path(h, "") != 0) return PFA_E_INVALID_INPUT;
    if (count != nullptr) *count = 12;
    return PFA_E_NO_ERROR;
  }
  // The work copy holds 259 characters and the terminator; a longer name
  // is refused, never cut.
  const size_t length = strnlen(name, PFA_NAME_SIZE);
  if (length >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  const std::string_view work(name, length);
  Location loc;
  bool ok = true;
  if (work.substr(0, 3) == "///")
    ok = slash_form(work, &loc);
  else if (n >= 0 && static_cast<size_t>(n) < length)
    ok = colon_form(work, static_cast<size_t>(n), &loc);
  else if (work.substr(0, 2) == "\\\\")
    ok = admin_share(work, &loc);
  if (!ok) return PFA_E_INVALID_INPUT;
  if (pfa_set_host(h, loc.host.c_str()) != 0 || pfa_set_device(h, loc.device.c_str()) != 0) return PFA_E_INVALID_INPUT;
  return pfafs_claim_path(h, name, static_cast<int32_t>(loc.cursor), count);
}
