// Tokens of the tolerance compares: the scan that cuts a line at its
// separators and rewrites exponents, and the kind of a token.
#include "runtime/fileutil/files/tolcmp_internal.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exponent_mark(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

// A sign inside a number ends it: "1.5-2.5" is two numbers, "x-y" one word.
bool sign_splits(const char* at, int32_t token_length) {
  return token_length > 0 && is_sign(at[0]) && (is_digit(at[-1]) || at[-1] == '.') && (is_digit(at[1]) || at[1] == '.');
}

// Where the digits of an exponent begin after the mark at, or null when no
// exponent follows.
const char* exponent_digits(const char* at) {
  if (!is_exponent_mark(at[0])) return nullptr;
  if (is_digit(at[1])) return at + 1;
  if (is_sign(at[1]) && is_digit(at[2])) return at + 2;
  return nullptr;
}

bool is_number_kind(int32_t kind) { return kind == TOLCMP_INTEGER || kind == TOLCMP_REAL; }

}  // namespace

extern "C" int32_t tolcmp_token_kind(const char* token) {
  if (token == nullptr || token[0] == '\0') return TOLCMP_EMPTY;
  if (token[0] == '*' && token[1] == '\0') return TOLCMP_STAR;
  int32_t digits = 0, points = 0, signs = 0, others = 0, first_other = -1;
  for (int32_t i = 0; token[i] != '\0'; ++i) {
    const char c = token[i];
    if (is_digit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else if (is_sign(c)) {
      if (i > 0 && !is_exponent_mark(token[i - 1])) return TOLCMP_WORD;
      ++signs;
    } else {
      if (others++ == 0) first_other = i;
    }
  }
  if (digits == 0 || others > 1 || points > 2 || signs > 2) return TOLCMP_WORD;
  if (others == 0) return points > 0 ? TOLCMP_REAL : TOLCMP_INTEGER;
  const bool exponent = is_exponent_mark(token[first_other]) && is_sign(token[first_other + 1]);
  return signs > 0 && exponent ? TOLCMP_REAL : TOLCMP_WORD;
}

extern "C" int32_t tolcmp_next_token(const char* line, int32_t start, int32_t* kind, char* token, int32_t* separators) {
  int32_t skipped = 0;
  const char* at = line + start;
  while (tolcmp_is_separator(*at)) ++at, ++skipped;
  const char* const begin = at;
  int32_t length = 0;  // of the rewritten token
  while (*at != '\0' && *at != '\n' && !tolcmp_is_separator(*at) && length < TOLCMP_TOKEN_MAX) {
    if (sign_splits(at, length)) break;
    const char* digits = exponent_digits(at);
    if (digits != nullptr && length > 0) {
      token[length] = '\0';
      if (is_number_kind(tolcmp_token_kind(token))) {
        // The exponent takes "e", its sign and its digits; a digit right
        // before a '.' starts the next, run-together number instead.
        const char* end = digits;
        while (is_digit(*end)) ++end;
        if (*end == '.') --end;
        if (length + 2 + (end - digits) > TOLCMP_TOKEN_MAX) break;
        token[length++] = 'e';
        token[length++] = is_sign(at[1]) ? at[1] : '+';
        for (const char* d = digits; d < end; ++d) token[length++] = *d;
        at = end;
        break;
      }
    }
    token[length++] = *at++;
  }
  token[length] = '\0';
  if (kind != nullptr) *kind = tolcmp_token_kind(token);
  if (separators != nullptr) *separators = skipped;
  return static_cast<int32_t>(at - begin);
}
