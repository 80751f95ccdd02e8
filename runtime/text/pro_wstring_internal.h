// Shared by the wide-string library and the string utilities of this
// folder: sized heap strings and converted copies that live on the stack
// while they are short and on the heap beyond that.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_wstring.h"

namespace pro_text {

// The allocator behind heap_elements: memmgr_getmem, replaced by tests that
// make an allocation fail.
extern void* (*heap_getmem)(uint32_t bytes);

// A heap block of n elements of T, or null when it cannot be had (also when
// its size is beyond what one memory-manager block holds).
template <typename T>
T* heap_elements(size_t n) {
  if (n == 0 || n > MEMMGR_MAX_BLOCK / sizeof(T)) return nullptr;
  return static_cast<T*>(heap_getmem((uint32_t)(n * sizeof(T))));
}

// A heap copy of n elements of the text followed by a terminator.
template <typename T>
T* heap_copy(const T* text, size_t n) {
  T* copy = heap_elements<T>(n + 1);
  if (copy == nullptr) return nullptr;
  memcpy(copy, text, n * sizeof(T));
  copy[n] = 0;
  return copy;
}

template <typename T>
size_t length_of(const T* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// A work area of n elements: the inline one while it is large enough,
// else a heap block freed with the object. data() is null when memory runs
// out.
template <typename T, size_t Inline>
class WorkBuffer {
 public:
  explicit WorkBuffer(size_t n) : data_(n <= Inline ? local_ : heap_elements<T>(n)), size_(n) {}
  ~WorkBuffer() {
    if (data_ != local_) memmgr_freemem(data_);
  }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;
  T* data() { return data_; }
  size_t size() const { return size_; }

 private:
  T local_[Inline];
  T* data_;
  size_t size_;
};

// A narrow text converted to wide (btk_str_to_wstr), as much as converts:
// the text before an illegal sequence when the conversion fails. get() is
// null only when memory runs out.
class WideOfNarrow {
 public:
  explicit WideOfNarrow(const char* text) : buffer_(strlen(text) + 1) {
    if (buffer_.data() == nullptr) return;
    buffer_.data()[0] = 0;
    converted_ = btk_str_to_wstr_sized(buffer_.data(), (int32_t)buffer_.size(), text) != nullptr;
  }
  const char16_t* get() { return buffer_.data(); }
  bool converted() const { return converted_; }

 private:
  WorkBuffer<char16_t, 268> buffer_;
  bool converted_ = false;
};

// A wide text converted to narrow (btk_wstr_to_str), as much as converts:
// the text before an unpaired surrogate when the conversion fails. get() is
// null only when memory runs out.
class NarrowOfWide {
 public:
  explicit NarrowOfWide(const char16_t* text) : buffer_(length_of(text) * 4 + 1) {
    if (buffer_.data() == nullptr) return;
    buffer_.data()[0] = 0;
    converted_ = btk_wstr_to_str_sized(buffer_.data(), (int32_t)buffer_.size(), text) != nullptr;
  }
  const char* get() { return buffer_.data(); }
  bool converted() const { return converted_; }

 private:
  WorkBuffer<char, 280> buffer_;
  bool converted_ = false;
};

}  // namespace pro_text
