// Fuzz target of the portable path conversion and its length rule:
// pfu_normalize_path, pfu_split_path, pfu_base_name, pfu_cat_path and
// pfu_is_parent_path over fuzz-made texts.
//
// Input: two texts (each up to a zero byte); their lengths go well past
// the 255 characters a path may have.
//
// Checked against a plain model of each rule: normalising converts every
// '/' and '\' up to the first blank or tab and drops one trailing '|';
// splitting an over-long path gives 11 and empty parts, otherwise the
// directory part, the separator and the base name give the path back;
// joining refuses (0, empty) exactly when the lengths plus one pass 255;
// a parent path is a prefix ending at a separator and the rest is what
// follows it. Every out is an exact 256-byte heap buffer and every input an
// exact copy, so ASan sees a write or read past either.
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/platform/paths/pfu_path.h"

using qev_fuzz::fail;

namespace {

bool is_separator(char c) { return c == '|' || c == '\\' || c == '/'; }

// The model of pfu_normalize_path: the converted text and the result.
std::pair<std::string, int32_t> normalized(std::string s) {
  for (char& c : s) {
    if (c == ' ' || c == '\t') return {s, 0};
    if (c == '/' || c == '\\') c = '|';
  }
  if (!s.empty() && s.back() == '|') s.pop_back();
  return {s, 1};
}

void check_normalize(const std::string& text) {
  auto copy = qev_fuzz::exact_copy(text);
  const int32_t result = pfu_normalize_path(copy.get());
  const auto [expected, expected_result] = normalized(text);
  if (result != expected_result || expected != copy.get()) fail("pfu_normalize_path", text);
}

void check_split(const std::string& text) {
  auto copy = qev_fuzz::exact_copy(text);
  auto directory = qev_fuzz::exact<char>(PFU_PATH_SIZE), base = qev_fuzz::exact<char>(PFU_PATH_SIZE);
  const PF_Status status = pfu_split_path(copy.get(), directory.get(), base.get());
  const std::string d = directory.get(), b = base.get();
  if (text.size() >= PFU_PATH_SIZE) {
    if (status != PF_NAME_TOO_LONG || !d.empty() || !b.empty()) fail("pfu_split_path: an over-long path", text);
    return;
  }
  if (b.find_first_of("|\\/") != std::string::npos) fail("pfu_split_path: a separator in the base name", text);
  const size_t cut = text.find_last_of("|\\/");
  const bool root = cut != std::string::npos && (cut == 0 || text[cut - 1] == ':');
  if (status != (root && b.empty() ? PF_ROOT_NO_PARENT : PF_OK)) fail("pfu_split_path: status", text);
  const std::string whole = cut == std::string::npos ? b : root ? d + b : d + text[cut] + b;
  if (whole != text) fail("pfu_split_path: the parts do not give the path back", text);
  if (!text.empty()) {
    const char* name = pfu_base_name(copy.get());
    if (name == nullptr || name < copy.get() || name > copy.get() + text.size() || b != name)
      fail("pfu_base_name", text);
  }
}

void check_cat(const std::string& first, const std::string& second) {
  auto a = qev_fuzz::exact_copy(first), b = qev_fuzz::exact_copy(second);
  auto out = qev_fuzz::exact<char>(PFU_PATH_SIZE);
  out[0] = '#';
  const int32_t result = pfu_cat_path(a.get(), b.get(), out.get());
  if (first.size() + second.size() + 1 > PFU_PATH_SIZE - 1) {
    if (result != 0 || out[0] != '\0') fail("pfu_cat_path: an over-long join", first + "+" + second);
    return;
  }
  std::string expected = first;
  if (!first.empty() && !second.empty()) {
    if (is_separator(expected.back())) expected.pop_back();
    expected += '|';
  }
  expected += second;
  if (result != 1 || expected != out.get()) fail("pfu_cat_path", first + "+" + second);
}

void check_is_parent(const std::string& child_text, const std::string& parent_text) {
  auto child = qev_fuzz::exact_copy(child_text), parent = qev_fuzz::exact_copy(parent_text);
  auto rest = qev_fuzz::exact<char>(PFU_PATH_SIZE);
  const int32_t result = pfu_is_parent_path(child.get(), parent.get(), rest.get());
  const std::string c = normalized(child_text).first, p = normalized(parent_text).first;
  // An empty child is refused before either path is touched.
  if (child_text.empty() ? child_text != child.get() || parent_text != parent.get()
                         : c != child.get() || p != parent.get())
    fail("pfu_is_parent_path: not normalised in place");
  int32_t expected = 0;
  std::string expected_rest;
  if (!child_text.empty() && c.size() < PFU_PATH_SIZE && p.size() < PFU_PATH_SIZE) {
    if (p.empty()) {
      expected = 1;
      expected_rest = c;
    } else if (c.compare(0, p.size(), p) == 0 && c.size() >= p.size()) {
      if (c.size() == p.size()) {
        expected = 1;
      } else if (c[p.size()] == '|') {
        expected = 1;
        expected_rest = c.substr(p.size() + 1);
      } else if (p.back() == '|') {
        expected = 1;
        expected_rest = c.substr(p.size());
      }
    }
  }
  if (result != expected || expected_rest != rest.get()) fail("pfu_is_parent_path", child_text + " in " + parent_text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const std::string first = input.text(), second = input.text();
  check_normalize(first);
  check_split(first);
  check_split(second);
  check_cat(first, second);
  check_is_parent(first, second);
  return 0;
}
