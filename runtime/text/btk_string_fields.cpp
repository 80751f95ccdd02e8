// btkString searching and fields. A separator is a set of characters (any
// one of them separates) or, with BTK_FIELD_STRING, one whole string; all
// character steps go through the string function set, so multibyte
// separators and texts are cut at character boundaries.
#include <string.h>

#include "runtime/text/btk_string_internal.h"

namespace {

struct FieldWalk {
  btkMBSFunc* f;
  const char* sep;
  size_t sep_len;
  int32_t flags;

  bool string_mode() const { return (flags & BTK_FIELD_STRING) != 0; }
  bool each() const { return (flags & BTK_FIELD_EACH) != 0; }
  bool starts_with_sep(const char* p) const { return strncmp(p, sep, sep_len) == 0; }

  // Bytes of the field that starts at p.
  size_t field_length(const char* p) const {
    if (!string_mode()) return f->CSpan(p, sep);
    const char* hit = f->Find(p, sep);
    return hit != nullptr ? static_cast<size_t>(hit - p) : strlen(p);
  }

  // Bytes of the separator run at p (never 0 at a byte that is not the
  // terminator, so every walk moves on).
  size_t run_length(const char* p) const {
    size_t run = f->Span(p, sep);
    return run > 0 || *p == '\0' ? run : static_cast<size_t>(f->CharLen(p));
  }

  // Past the separator string at p, and past its direct repeats unless every
  // separator counts.
  const char* past_string_sep(const char* p) const {
    p += sep_len;
    if (!each())
      while (starts_with_sep(p)) p += sep_len;
    return p;
  }
};

// A text without separators is one field.
bool no_separator(const char* sep) { return sep == nullptr || sep[0] == '\0'; }

FieldWalk walk_for(const char* sep, int32_t flags) { return FieldWalk{btkMBStrFunc::Get(), sep, strlen(sep), flags}; }

// target := a new block holding len bytes at p, or the shared empty string.
void assign_copy(btkString& target, const char* p, size_t len) {
  char*& text = btkStringAccess::text(target);
  char* fresh =
      len > 0 && len < static_cast<size_t>(INT32_MAX) ? btk_string_block_new(static_cast<int32_t>(len + 1)) : nullptr;
  if (fresh != nullptr) memcpy(fresh, p, len);  // before the old text goes: p may lie in it
  btk_string_text_release(text);
  text = fresh != nullptr ? fresh : btk_string_empty_text();
}

}  // namespace

int32_t btkString::Find(const char* pattern) const {
  if (text_ == nullptr || pattern == nullptr) return -1;
  btkMBSFunc* f = btkMBStrFunc::Get();
  const char* hit = f->Find(text_, pattern);
  if (hit == nullptr) return -1;
  return static_cast<int32_t>(f->CharCountOfBytes(text_, static_cast<size_t>(hit - text_)));
}

int32_t btkString::CountFields(const char* separator, int32_t flags) const {
  if (text_ == nullptr || text_[0] == '\0') return 0;
  if (no_separator(separator)) return 1;
  FieldWalk w = walk_for(separator, flags);
  const char* p = text_;
  if (w.string_mode()) {
    int32_t count = (flags & BTK_FIELD_LEADING) != 0 || !w.starts_with_sep(p) ? 1 : 0;
    while (const char* hit = w.f->Find(p, separator)) {
      p = w.past_string_sep(hit);
      if (*p == '\0') return count + ((flags & BTK_FIELD_TRAILING) != 0 ? 1 : 0);
      ++count;
    }
    return count;
  }
  size_t lead = w.f->Span(p, separator);
  int32_t count = 0;
  if (lead > 0) {
    int32_t chars = static_cast<int32_t>(w.f->CharCountOfBytes(p, lead));
    if ((flags & BTK_FIELD_LEADING) != 0)
      count = w.each() ? chars : 1;
    else
      count = w.each() ? chars - 1 : 0;
  }
  p += lead;
  bool closed = lead > 0 && *p == '\0';  // the text ends with separators
  while (*p != '\0') {
    p += w.field_length(p);
    ++count;
    if (*p == '\0') {
      closed = false;
      break;
    }
    size_t run = w.run_length(p);
    if (w.each()) count += static_cast<int32_t>(w.f->CharCountOfBytes(p, run)) - 1;
    p += run;
    closed = *p == '\0';
  }
  return count + (closed && (flags & BTK_FIELD_TRAILING) != 0 ? 1 : 0);
}

char* btkString::LocateField(int32_t n, const char* separator, int32_t flags) const {
  if (text_ == nullptr || text_[0] == '\0' || n < 0) return nullptr;
  if (no_separator(separator)) return n == 0 ? text_ : nullptr;
  FieldWalk w = walk_for(separator, flags);
  bool trailing = (flags & BTK_FIELD_TRAILING) != 0;
  char* p = text_;
  int32_t idx = 0;  // the number of the field that starts next
  if (w.string_mode()) {
    if ((flags & BTK_FIELD_LEADING) != 0 || !w.starts_with_sep(p)) {
      if (n == 0) return p;
      idx = 1;
    }
    while (const char* hit = w.f->Find(p, separator)) {
      p = const_cast<char*>(w.past_string_sep(hit));
      if (*p == '\0') return n == idx && trailing ? p : nullptr;
      if (n == idx) return p;
      ++idx;
    }
    return nullptr;
  }
  size_t lead = w.f->Span(p, separator);
  if (lead > 0) {
    int32_t chars = static_cast<int32_t>(w.f->CharCountOfBytes(p, lead));
    if ((flags & BTK_FIELD_LEADING) != 0 && w.each()) {
      // Empty fields 0 to chars - 1, each starting at a separator character.
      if (n < chars) return p + w.f->ByteCountOfChars(p, static_cast<size_t>(n));
      idx = chars;
    } else if ((flags & BTK_FIELD_LEADING) != 0) {
      if (n == 0) return p;
      idx = 1;
    } else if (w.each()) {
      // Empty fields between the separators of the run.
      if (n < chars - 1) return p + w.f->ByteCountOfChars(p, static_cast<size_t>(n) + 1);
      idx = chars - 1;
    }
    p += lead;
  }
  for (;;) {
    if (*p == '\0') return n == idx && trailing ? p : nullptr;  // a field after closing separators
    if (n == idx) return p;
    p += w.field_length(p);
    if (*p == '\0') return nullptr;
    size_t run = w.run_length(p);
    if (w.each()) {
      int32_t chars = static_cast<int32_t>(w.f->CharCountOfBytes(p, run));
      if (n > idx && n < idx + chars) return p + w.f->ByteCountOfChars(p, static_cast<size_t>(n - idx));
      idx += chars;
    } else {
      ++idx;
    }
    p += run;
  }
}

void btkString::GetField(btkString& target, int32_t n, const char* separator, int32_t flags) const {
  const char* start = LocateField(n, separator, flags);
  if (start == nullptr) {
    assign_copy(target, nullptr, 0);
    return;
  }
  size_t len = no_separator(separator) ? strlen(start) : walk_for(separator, flags).field_length(start);
  assign_copy(target, start, len);
}

void btkString::GetFields(btkString& target, int32_t n, int32_t k, const char* separator, int32_t flags) const {
  const char* start = k != 0 ? LocateField(n, separator, flags) : nullptr;
  if (start == nullptr) {
    assign_copy(target, nullptr, 0);
    return;
  }
  if (no_separator(separator)) {
    assign_copy(target, start, strlen(start));
    return;
  }
  FieldWalk w = walk_for(separator, flags);
  const char* p = start;
  const char* end;
  for (int32_t left = k - 1;; --left) {  // a negative k never reaches 0: up to the last field
    const char* field_end = p + w.field_length(p);
    if (left == 0 || *field_end == '\0') {
      end = field_end;
      break;
    }
    const char* next;
    if (w.string_mode())
      next = w.past_string_sep(field_end);
    else if (w.each())
      next = field_end + w.f->CharLen(field_end);  // one separator character at a time
    else
      next = field_end + w.run_length(field_end);
    if (*next == '\0') {
      // Separators close the text: the empty field after them belongs to
      // the range only with BTK_FIELD_TRAILING.
      end = (flags & BTK_FIELD_TRAILING) != 0 ? next : field_end;
      break;
    }
    p = next;
  }
  assign_copy(target, start, static_cast<size_t>(end - start));
}
