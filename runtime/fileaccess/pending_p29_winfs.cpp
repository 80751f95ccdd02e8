// Least stand-ins for calls whose owners land beside this code.
#include "runtime/fileaccess/pending_p29_winfs.h"

#include <string.h>

#include <string>

#include "runtime/fileaccess/pfa_loc.h"

// least stand-in until its owner lands
extern "C" int32_t pfa_splice_text(const char* source, int32_t start, int32_t end, int32_t source_len, char* target,
                                   int32_t position, int32_t count, int32_t* target_len, int32_t capacity) {
  // The result is 1 when the text was spliced and 0 when it was refused, in which case the target
  // is unchanged. A negative start means 0, a negative end means the source length, and negative
  // lengths are measured with strlen.
  if (source == nullptr || target == nullptr) return 0;
  int32_t slen = source_len >= 0 ? source_len : static_cast<int32_t>(strlen(source));
  int32_t from = start >= 0 ? start : 0, to = end >= 0 ? end : slen;
  if (from > to || to > slen) return 0;
  int32_t tlen = target_len != nullptr && *target_len >= 0 ? *target_len : static_cast<int32_t>(strlen(target));
  // Subtracting position from tlen, instead of adding it to count, keeps the test free of
  // overflow.
  if (position < 0 || count < 0 || position > tlen || count > tlen - position) return 0;
  // Replacing 1 character at position 2 of "abcdef" with "XY" gives n = 2 and new_len = 6 - 1 + 2
  // = 7, "abXYdef".
  int32_t n = to - from, new_len = tlen - count + n;
  // A new_len equal to capacity is refused too, because the closing NUL needs a byte.
  if (new_len >= capacity) return 0;
  // The source may lie inside the target, where the memmove could overwrite it, so its bytes are
  // set aside first.
  std::string bytes(source + from, static_cast<size_t>(n));
  memmove(target + position + n, target + position + count, static_cast<size_t>(tlen - position - count));
  memcpy(target + position, bytes.data(), static_cast<size_t>(n));
  target[new_len] = '\0';
  if (target_len != nullptr) *target_len = new_len;
  return 1;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_put_component_len(pfa* h, int32_t index, const char* text, int32_t length, int32_t /*drop*/) {
  if (!pfa_is_valid(h) || text == nullptr || index < 0 || index >= PFA_COMP_COUNT || length < 0) return 9;
  int32_t len = static_cast<int32_t>(strlen(h->name));
  int32_t old = h->ranges[index].end - h->ranges[index].start;
  // The splice comes before the flag and the ranges change, so a name that would not fit leaves
  // the handle as it was.
  if (!pfa_splice_text(text, 0, length, length, h->name, h->ranges[index].start, old, &len, PFA_NAME_SIZE)) return 9;
  h->flags &= ~PFA_FLAG_NAME_AS_LISTED;
  h->ranges[index].end = static_cast<int16_t>(h->ranges[index].end + length - old);
  // Components lie in the name in index order, so later ones shift by the change in length. With
  // "ab" and "txt" stored as "abtxt", putting "abcd" in place of "ab" moves the second range from
  // 2..5 to 4..7.
  for (int32_t i = index + 1; i < PFA_COMP_COUNT; ++i) {
    h->ranges[i].start = static_cast<int16_t>(h->ranges[i].start + length - old);
    h->ranges[i].end = static_cast<int16_t>(h->ranges[i].end + length - old);
  }
  return 0;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_put_component(pfa* h, int32_t index, const char* text) {
  if (text == nullptr) return 9;
  return pfa_put_component_len(h, index, text, static_cast<int32_t>(strlen(text)), 1);
}

// least stand-in until its owner lands
extern "C" int32_t pfa_append_component(const pfa* h, int32_t index, char* buf, int32_t* len, int32_t capacity) {
  if (!pfa_is_valid(h) || buf == nullptr || index < 0 || index >= PFA_COMP_COUNT) return 11;
  int32_t at = len != nullptr ? *len : static_cast<int32_t>(strlen(buf));
  int32_t n = h->ranges[index].end - h->ranges[index].start;
  // An empty component counts as success and leaves buf and *len alone.
  if (n == 0) return 0;
  if (!pfa_splice_text(h->name + h->ranges[index].start, 0, n, n, buf, at, 0, &at, capacity)) return 1;
  if (len != nullptr) *len = at;
  return 0;
}

namespace {

int32_t set_by_index(pfa* h, int32_t method, const char* text, size_t limit) {
  if (!pfa_is_valid(h)) return 11;
  // A handle without a location type becomes a standard file system one, and stays so even if a
  // later check refuses the text.
  if (h->loc_type == 0) h->loc_type = PfaStdFilesystem;
  int32_t index = pfaloc_call_F(h, method);
  if (index < 0 || index > 2) return 11;
  // The limit includes the NUL, so a limit of 32 admits 31 characters.
  if (text == nullptr || strnlen(text, limit) >= limit) return 9;
  if (method != PfaPathIdx) return pfa_put_component(h, index, text);
  std::string path;
  for (const char* p = text; *p != '\0'; ++p) {
    char c = *p == '\\' ? '/' : *p;
    bool at_start = path.empty() || path.back() == '/';
    // A "." element is dropped with its separator: "a\.\b" becomes "a/b/". A ".." stays, since its
    // first dot is not followed by a separator and its second is not at the start of an element.
    if (c == '.' && at_start && (p[1] == '/' || p[1] == '\\')) {
      ++p;
      continue;
    }
    path += c;
  }
  if (!path.empty() && path.back() != '/') path += '/';
  // The closing slash can lengthen the text past the limit checked above, so the size is tested
  // again.
  if (path.size() >= PFA_NAME_SIZE) return 9;
  return pfa_put_component(h, index, path.c_str());
}

}  // namespace

// least stand-in until its owner lands
extern "C" int32_t pfa_set_host(pfa* h, const char* text) { return set_by_index(h, PfaHostIdx, text, 32); }

// least stand-in until its owner lands
extern "C" int32_t pfa_set_device(pfa* h, const char* text) { return set_by_index(h, PfaDeviceIdx, text, 32); }

// least stand-in until its owner lands
extern "C" int32_t pfa_set_path(pfa* h, const char* text) { return set_by_index(h, PfaPathIdx, text, PFA_NAME_SIZE); }

// least stand-in until its owner lands
extern "C" int32_t pfa_get_file_name(pfa* h, int32_t /*flags*/, char* out) {
  if (!pfa_is_valid(h) || out == nullptr) return 11;
  // The first location component is left out of the result, so it is blanked in a copy and the
  // caller's handle keeps it.
  pfa copy = *h;
  copy.attrs = nullptr;
  pfa_put_component(&copy, PFA_COMP_LOC1, "");
  out[0] = '\0';
  int16_t len = 0;
  pfaloc_call_FPPS(&copy, PfaGetLocationString, out, &len, PFA_NAME_SIZE);
  int32_t at = len;
  pfa_append_component(&copy, PFA_COMP_NAME, out, &at, PFA_NAME_SIZE);
  // The dot is not stored in either component. It is added only for an extension that has text, so
  // a bare "a" does not become "a.".
  if (copy.ranges[PFA_COMP_EXT].end > copy.ranges[PFA_COMP_EXT].start) {
    pfa_splice_text(".", 0, 1, 1, out, at, 0, &at, PFA_NAME_SIZE);
    pfa_append_component(&copy, PFA_COMP_EXT, out, &at, PFA_NAME_SIZE);
  }
  return 0;
}

// least stand-in until its owner lands
extern "C" pfa* pfa_get_cur_dir(void) { return nullptr; }
