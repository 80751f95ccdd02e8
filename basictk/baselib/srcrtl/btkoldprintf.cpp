// The walk of the older formatter: literal text is appended as it stands,
// each specification is rewritten through the conversion table and its one
// argument formatted by the C library, and the pieces are appended to the
// text of the calling thread's next ring slot.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkoldprintf.h"
#include "basictk/baselib/srcrtl/btkoldprintf_internal.h"
#include "basictk/baselib/srcrtl/btkoldprintf_piece.h"
#include "binding/startup/report/tk_abort.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// The largest text: one byte xarray chunk.
constexpr int64_t kTextLimit = XAR_CHUNK_BYTES;
// Specification texts (from the '%' through the conversion, after the '*'
// substitution) fit 31 bytes; a path is copied into 256 bytes when it fits.
constexpr size_t kSpecBytes = 32;
constexpr size_t kPathBytes = 256;

enum Outcome { kGoOn, kStop, kInvalid };

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What may stand between the '%' and the conversion: flags, width,
// precision and '*'. Anything else ('$', '%', stray bytes) would hand
// sprintf a specification that reads other arguments than the one given.
bool is_spec_char(char c) { return (c >= '0' && c <= '9') || strchr("-+ #.*", c) != nullptr; }

bool append(char** text, const char* bytes, int64_t n) {
  if ((int64_t)xar_count(text) + n > kTextLimit) return false;
  return n == 0 || xar_append_inline(text, (int32_t)n, bytes) != nullptr;
}

// Replaces each '*' of the prefix, from the left, by the next int argument.
bool substitute_stars(char* prefix, va_list* args) {
  for (char* star; (star = strchr(prefix, '*')) != nullptr;) {
    int value = va_arg(*args, int);
    char joined[kSpecBytes];
    *star = '\0';
    int n = snprintf(joined, sizeof joined, "%s%d%s", prefix, value, star + 1);
    if (n < 0 || (size_t)n >= sizeof joined) return false;
    memcpy(prefix, joined, (size_t)n + 1);
  }
  return true;
}

// The C library's form of a matched conversion: our long is 32 bits and
// I64 is ll; upper-case letters other than X, E, F and G are lower-cased.
void c_conversion(const char* matched, size_t length, int32_t kind, char* out) {
  char last = matched[length - 1];
  if (!strchr("XEFG", last) && last >= 'A' && last <= 'Z') last = (char)(last - 'A' + 'a');
  switch (kind) {
    case BTK_OLD_INT64:
      strcpy(out, "ll");
      out[2] = last;
      out[3] = '\0';
      return;
    case BTK_OLD_INT:
      if (matched[0] == 'h' || matched[0] == 'H') {
        out[0] = 'h';
        out[1] = last;
        out[2] = '\0';
        return;
      }
      break;
    case BTK_OLD_STRING:
    case BTK_OLD_WSTRING:
    case BTK_OLD_PATH_DIR:
    case BTK_OLD_PATH_FILE: last = 's'; break;
    default: break;
  }
  out[0] = last;
  out[1] = '\0';
}

// A pointer as the C runtime prints it: 16 upper-case hexadecimal digits,
// then laid out by the flags and width (a precision has no meaning here).
int32_t format_pointer(btk_old_slot* slot, const char* prefix, const void* pointer) {
  char digits[17];
  snprintf(digits, sizeof digits, "%016llX", (unsigned long long)(uintptr_t)pointer);
  char layout[kSpecBytes + 2];
  size_t n = 0;
  for (const char* p = prefix; *p != '\0' && *p != '.'; ++p) layout[n++] = *p;
  layout[n++] = 's';
  layout[n] = '\0';
  return btk_old_format_piece(slot, layout, digits);
}

struct Walk {
  btk_old_slot* slot;
  const btk_old_callbacks* callbacks;
  va_list args;
};

// Formats one specification starting at the '%' at *at; moves *at past it.
Outcome specification(Walk* w, const char** at) {
  const char* p = *at;
  char prefix[kSpecBytes];
  size_t plen = 0;
  prefix[plen++] = *p++;
  while (*p != '\0' && !is_letter(*p)) {
    if (plen + 1 >= sizeof prefix || !is_spec_char(*p)) return kInvalid;
    prefix[plen++] = *p++;
  }
  prefix[plen] = '\0';
  if (*p == '\0') return kInvalid;

  const char* ms_conversion = nullptr;
  char matched_text[8];
  size_t matched = 0;
  int32_t kind = 0;
  if (*p == 'S') {
    ms_conversion = "s";
    matched = 1;
    kind = BTK_OLD_WSTRING;
  } else {
    // An 'I' before a digit is a size prefix (I8, I16, I32, I64), of which
    // only I64 is known here; it is not the conversion 'i'.
    bool size_prefix = p[0] == 'I' && p[1] >= '0' && p[1] <= '9';
    for (const btk_old_spec_row& row : btk_old_spec_table) {
      if (size_prefix && row.text[0] != 'I') continue;
      size_t length = strlen(row.text);
      if (btk_strnicmp(p, row.text, length) != 0) continue;
      matched = length;
      kind = row.kind;
      if (row.replacement != nullptr) {
        ms_conversion = row.replacement;
      } else {
        memcpy(matched_text, p, length);
        matched_text[length] = '\0';
        ms_conversion = matched_text;
      }
      break;
    }
    if (matched == 0) return kInvalid;
  }
  char c_text[8];
  c_conversion(p, matched, kind, c_text);
  *at = p + matched;

  if (!substitute_stars(prefix, &w->args)) return kInvalid;
  char ms_spec[kSpecBytes + 8];
  char c_spec[kSpecBytes + 8];
  snprintf(ms_spec, sizeof ms_spec, "%s%s", prefix, ms_conversion);
  snprintf(c_spec, sizeof c_spec, "%s%s", prefix, c_text);
  if (strlen(ms_spec) >= kSpecBytes) return kInvalid;

  btk_old_slot* slot = w->slot;
  int32_t made = 0;
  switch (kind) {
    case BTK_OLD_INT:
    case BTK_OLD_LONG: made = btk_old_format_piece(slot, c_spec, va_arg(w->args, int)); break;
    case BTK_OLD_INT64: made = btk_old_format_piece(slot, c_spec, (long long)va_arg(w->args, int64_t)); break;
    case BTK_OLD_POINTER: made = format_pointer(slot, prefix, va_arg(w->args, void*)); break;
    case BTK_OLD_DOUBLE: {
      double value = va_arg(w->args, double);
      if (fabs(value) < 1e-30) value = 0.0;
      made = btk_old_format_piece(slot, c_spec, value);
      if (made) btk_old_trim_exponent(ms_spec, slot->piece);
      break;
    }
    case BTK_OLD_STRING: {
      const char* text = va_arg(w->args, const char*);
      made = btk_old_format_piece(slot, c_spec, text != nullptr ? text : "(null)");
      break;
    }
    case BTK_OLD_WSTRING: {
      const char16_t* text = va_arg(w->args, const char16_t*);
      if (text == nullptr) {
        made = btk_old_format_piece(slot, c_spec, "(null)");
        break;
      }
      int64_t units = 0;
      while (text[units] != 0) ++units;
      int64_t bytes = 4 * units;
      if (!btk_old_ensure_buf(&slot->wide, slot->wide_capacity, bytes)) return kStop;
      w->callbacks->wide_to_narrow(slot->wide, text, (int32_t)bytes + 1);
      if (w->callbacks->cut_precision != nullptr) w->callbacks->cut_precision(ms_spec, slot->wide);
      made = btk_old_format_piece(slot, c_spec, slot->wide);
      break;
    }
    case BTK_OLD_PATH_DIR:
    case BTK_OLD_PATH_FILE: {
      const char* path = va_arg(w->args, const char*);
      if (path == nullptr) path = "(null)";
      // The separators are rewritten in a copy: on the stack when the path
      // fits 255 bytes, else in a block of its own.
      size_t length = strlen(path);
      char small[kPathBytes];
      char* copy = length < sizeof small ? small : static_cast<char*>(malloc(length + 1));
      if (copy == nullptr) return kStop;
      memcpy(copy, path, length + 1);
      if (w->callbacks->path_separators != nullptr)
        w->callbacks->path_separators(copy, kind == BTK_OLD_PATH_DIR ? 1 : 0);
      made = btk_old_format_piece(slot, c_spec, copy);
      if (copy != small) free(copy);
      break;
    }
    default: return kInvalid;
  }
  if (!made) return kStop;
  return append(&slot->text, slot->piece, (int64_t)strlen(slot->piece)) ? kGoOn : kStop;
}

// Appends the literal characters before the next '%'; false when the text
// is full.
bool literal_run(Walk* w, const char** at) {
  const char* p = *at;
  const char* run = p;
  while (*p != '\0' && *p != '%') {
    if ((unsigned char)*p < 0x80) {
      ++p;
      continue;
    }
    // A narrow character of the running mode's encoding, never taken past
    // the format's terminator.
    int32_t length = w->callbacks->char_length(p, 4);
    if (length < 1) length = 1;
    p += strnlen(p, (size_t)length);
  }
  *at = p;
  return append(&w->slot->text, run, p - run);
}

}  // namespace

extern "C" char* btk_old_vsprintf(char* destination, int32_t size, const char* format,
                                  const btk_old_callbacks* callbacks, va_list args) {
  if (format == nullptr || callbacks == nullptr) return nullptr;
  btk_old_ring* ring = btk_old_ring_of_thread();
  btk_old_slot* slot = ring != nullptr ? btk_old_next_slot(ring) : nullptr;
  if (slot == nullptr) return nullptr;

  Walk w;
  w.slot = slot;
  w.callbacks = callbacks;
  va_copy(w.args, args);
  const char* p = format;
  bool invalid = false;
  while (*p != '\0') {
    if (*p != '%') {
      if (!literal_run(&w, &p)) break;
      continue;
    }
    if (p[1] == '%') {
      if (!append(&slot->text, "%", 1)) break;
      p += 2;
      continue;
    }
    Outcome outcome = specification(&w, &p);
    if (outcome == kInvalid) {
      invalid = true;
      break;
    }
    if (outcome == kStop) break;
  }
  va_end(w.args);
  if (invalid) {
    btk_abort("Invalid printf specifier!", "basictk/baselib/srcrtl/btkvsprintf", 398);
    return nullptr;
  }

  // The terminator, or the last byte when the text is at its limit.
  int32_t count = xar_count(&slot->text);
  if (count >= kTextLimit || !append(&slot->text, "", 1)) {
    if (count == 0) return nullptr;
    slot->text[count - 1] = '\0';
  }
  int64_t length = (int64_t)strlen(slot->text);
  if (size >= 0 && size < length) {
    slot->text[size] = '\0';
    length = size;
  }
  if (destination == nullptr) return slot->text;
  memcpy(destination, slot->text, (size_t)length + 1);
  return destination;
}
