// Fuzz target of the split of a command into words (pro_split_command_args).
//
// Input: one byte for the buffer size, one for the list size (0 to 40),
// then the text up to a zero byte.
//
// Checked: the result is 0 exactly when the words (split at blanks) and
// their terminators fit the buffer and the list keeps room for its null;
// then the list holds those words in order; the list always ends with null
// within its size; the buffer and list are exact heap arrays, so a write
// past either is a finding.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/platform/exec/pro_exec.h"

using qev_fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input in(data, size);
  const int32_t buffer_size = in.byte();
  const int32_t list_size = in.byte() % 41;
  const std::string text = in.text();
  std::vector<std::string> words;
  size_t needed = 0;
  for (size_t i = 0; i < text.size();) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) break;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    words.push_back(text.substr(start, i - start));
    needed += i - start + 1;
  }
  auto buffer = qev_fuzz::exact<char>(static_cast<size_t>(buffer_size));
  auto list = qev_fuzz::exact<char*>(static_cast<size_t>(list_size));
  auto copy = qev_fuzz::exact_copy(text);
  const int32_t result =
      pro_split_command_args(copy.get(), buffer_size > 0 ? buffer.get() : nullptr, buffer_size, list.get(), list_size);
  if (list_size < 1) {
    if (result != -1) fail("an empty list accepted");
    return 0;
  }
  const bool fits = words.size() + 1 <= static_cast<size_t>(list_size) && needed <= static_cast<size_t>(buffer_size);
  if ((result == 0) != fits) fail("result", std::to_string(result));
  size_t n = 0;
  while (n < static_cast<size_t>(list_size) && list[n] != nullptr) ++n;
  if (n == static_cast<size_t>(list_size)) fail("the list is not ended");
  if (fits) {
    if (n != words.size()) fail("word count");
    for (size_t i = 0; i < n; ++i)
      if (words[i] != list[i]) fail("word", words[i]);
  }
  return 0;
}
