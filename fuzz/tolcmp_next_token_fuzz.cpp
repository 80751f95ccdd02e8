// Fuzz target of tolcmp_next_token, the token scan of the tolerance
// compares.
//
// Input: the line (up to its first zero byte), any length.
//
// Checked: the walk over the line's tokens ends at its newline or end and
// reads nothing past it (exact copy); every token fits its buffer
// (TOLCMP_TOKEN_MAX characters), has the kind tolcmp_token_kind gives it,
// takes at least one character of the line and at most one character less
// than its text (the "+" an exponent may gain); only separators are skipped
// before it; a token whose line characters hold no exponent letter is those
// characters unchanged.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/fileutil/files/tolcmp.h"

using qev_fuzz::fail;

namespace {

bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '(' || c == ')'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const std::string line = input.text();
  auto copy = qev_fuzz::exact_copy(line);
  auto token = qev_fuzz::exact<char>(TOLCMP_TOKEN_SIZE);
  const size_t end = line.find('\n') == std::string::npos ? line.size() : line.find('\n');
  size_t at = 0;
  for (;;) {
    int32_t kind = -1, separators = -1;
    const int32_t length = tolcmp_next_token(copy.get(), static_cast<int32_t>(at), &kind, token.get(), &separators);
    if (separators < 0 || at + static_cast<size_t>(separators) > end)
      fail("tolcmp_next_token: separators past the end");
    for (int32_t i = 0; i < separators; ++i)
      if (!is_separator(line[at + static_cast<size_t>(i)])) fail("tolcmp_next_token: skipped a non-separator");
    const size_t start = at + static_cast<size_t>(separators);
    if (length == 0) {
      if (start != end) fail("tolcmp_next_token: stopped before the end", line.substr(start));
      if (token[0] != '\0' || kind != TOLCMP_EMPTY) fail("tolcmp_next_token: empty scan gave a token");
      return 0;
    }
    if (length < 0 || start + static_cast<size_t>(length) > end) fail("tolcmp_next_token: length past the end");
    const std::string text(token.get());
    if (text.size() > TOLCMP_TOKEN_MAX) fail("tolcmp_next_token: token over its buffer");
    if (kind != tolcmp_token_kind(token.get())) fail("tolcmp_next_token: kind");
    if (text.size() > static_cast<size_t>(length) + 1) fail("tolcmp_next_token: token longer than its characters");
    const std::string taken = line.substr(start, static_cast<size_t>(length));
    if (taken.find_first_of("eEdD") == std::string::npos && text != taken)
      fail("tolcmp_next_token: token differs from its characters", taken + " / " + text);
    at = start + static_cast<size_t>(length);
  }
}
