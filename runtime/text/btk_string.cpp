// btkString: lifetime, assignment, copying in and appending.
#include <string.h>

#include "runtime/text/btk_string_internal.h"

namespace {

bool is_counted(const char* text) { return text != nullptr && !btk_string_is_shared_empty(text); }

// Gives text its own block of `capacity` bytes: an unshared block of equal
// capacity stays, a smaller capacity only lowers the size field; otherwise a
// new block receives as much of the old text as fits (zero bytes after it).
// False when out of memory, the string unchanged.
bool resize(char*& text, int32_t capacity) {
  if (is_counted(text)) {
    btk_string_block* block = btk_string_block_of(text);
    if (block->refs == 1 && capacity <= block->size) {
      block->size = capacity;
      text[capacity - 1] = '\0';
      return true;
    }
  }
  char* fresh = btk_string_block_new(capacity);
  if (fresh == nullptr) return false;
  if (is_counted(text)) {
    int32_t old_size = btk_string_block_of(text)->size;
    memcpy(fresh, text, static_cast<size_t>(old_size < capacity ? old_size : capacity));
    fresh[capacity - 1] = '\0';
    btk_string_text_release(text);
  }
  text = fresh;
  return true;
}

// Makes the string the shared empty string, releasing what it held.
void make_empty(char*& text) {
  btk_string_text_release(text);
  text = btk_string_empty_text();
}

}  // namespace

btkString::btkString() : text_(nullptr) { btkMBStrFunc::Get(); }

btkString::btkString(const btkString& other) : text_(nullptr) { Assign(other); }

btkString::~btkString() { btk_string_destroy(this); }

void btkString::Release() {
  btk_string_text_release(text_);
  text_ = nullptr;
}

btkString& btkString::SetText(const char* src) {
  if (src == nullptr) {
    Release();
    return *this;
  }
  if (is_counted(text_) && src >= text_ && src < text_ + btk_string_block_of(text_)->size) {
    // src lies in our own text: keep a block of our own, move the suffix to
    // its start and cut the length.
    size_t offset = static_cast<size_t>(src - text_);
    if (!resize(text_, btk_string_block_of(text_)->size)) return *this;
    size_t n = strlen(text_ + offset);
    memmove(text_, text_ + offset, n + 1);
    SetLength(static_cast<int32_t>(n));
    return *this;
  }
  size_t n = strlen(src);
  if (n == 0) {
    make_empty(text_);
    return *this;
  }
  if (n >= static_cast<size_t>(INT32_MAX)) return *this;  // beyond what a block can hold
  char* target = text_;
  if (!is_counted(target)) target = nullptr;  // an empty string gets a new block
  if (!resize(target, static_cast<int32_t>(n + 1))) return *this;
  memcpy(target, src, n);
  target[n] = '\0';
  text_ = target;
  return *this;
}

btkString& btkString::Assign(const btkString& other) {
  if (other.text_ == text_) return *this;
  if (other.text_ == nullptr) {
    Release();
    return *this;
  }
  if (other.text_[0] == '\0') {
    // An empty source is never counted: this becomes the shared empty string.
    make_empty(text_);
    return *this;
  }
  btk_string_text_share(other.text_);
  btk_string_text_release(text_);
  text_ = other.text_;
  return *this;
}

btkString& btkString::Append(const btkString& other) {
  int32_t own = Length(), add = other.Length();
  if (add == 0 && own == 0) {
    make_empty(text_);
    return *this;
  }
  if (add == 0) return *this;
  if (static_cast<int64_t>(own) + add >= INT32_MAX) return *this;
  // other may be this string or share its block: one more reference keeps
  // its text alive while this string moves to a new block.
  char* target = is_counted(text_) ? text_ : nullptr;
  char* source = other.text_;
  btk_string_text_share(source);
  if (resize(target, own + add + 1)) {
    text_ = target;
    memcpy(text_ + own, source, static_cast<size_t>(add));
    text_[own + add] = '\0';
  }
  btk_string_text_release(source);
  return *this;
}

void btkString::SetLength(int32_t length) {
  if (length <= 0) {
    make_empty(text_);
    return;
  }
  if (length == INT32_MAX) return;
  char* target = is_counted(text_) ? text_ : nullptr;
  if (resize(target, length + 1)) text_ = target;
}

int32_t btkString::Length() const { return text_ != nullptr ? static_cast<int32_t>(strlen(text_)) : 0; }

int32_t btkString::RefCount() const { return is_counted(text_) ? btk_string_block_of(text_)->refs : 0; }

extern "C" void btk_string_destroy(btkString* string) {
  char*& text = btkStringAccess::text(*string);
  btk_string_text_release(text);
  text = nullptr;
}

extern "C" void btk_string_release_if_set(btkString* string) {
  if (btkStringAccess::text(*string) != nullptr) string->Release();
}
