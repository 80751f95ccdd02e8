// Helpers shared by the fuzz targets: the toolkit's static set-up and an
// abort hook (run once by LLVMFuzzerInitialize in fuzz_support.cpp), input
// readers, argument lists whose every argument is one 8-byte slot, and
// exactly sized heap copies so that AddressSanitizer sees any read or write
// past their end.
#pragma once
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace qev_fuzz {

// Stops the run at once with a message on stderr; libFuzzer keeps the input.
[[noreturn]] void fail(const char* what, const std::string& detail = std::string());

// Writes bytes to a file in the run's scratch folder (scratch_dir(prefix)),
// replacing what it held, and gives its path: the file that the input of a
// file reader's target makes. Stops the run when the file cannot be
// written.
const std::string& input_file(const char* prefix, const std::string& bytes);

// The folder of this run under /tmp (made at the first call, its name
// starting with the first call's prefix), removed with everything in it
// when the run ends. Stops the run when it cannot be made.
const std::string& scratch_dir(const char* prefix);

// The bytes as two hexadecimal digits and a space each, for messages.
std::string hex(const std::string& bytes);

// Reads a fuzz input front to back; past its end every read gives zeros.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  uint16_t u16() { return (uint16_t)(byte() | byte() << 8); }
  uint32_t u32() { return (uint32_t)u16() | (uint32_t)u16() << 16; }
  uint64_t u64() { return (uint64_t)u32() | (uint64_t)u32() << 32; }
  bool empty() const { return p_ >= end_; }
  size_t left() const { return (size_t)(end_ - p_); }
  // The bytes up to the next zero byte (taken, not returned) or the end.
  std::string text() {
    std::string t;
    while (p_ < end_ && *p_ != 0) t.push_back((char)*p_++);
    if (p_ < end_) p_++;
    return t;
  }
  // Everything that is left.
  std::string rest() {
    std::string t(reinterpret_cast<const char*>(p_), left());
    p_ = end_;
    return t;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// Bytes as 16-bit units: each byte its own unit, except that a byte from
// 0xF8 up takes the next two bytes as one unit (little-endian), so that any
// unit can be had.
std::u16string units_of(const std::string& bytes);

// A heap array of exactly n elements (the terminator, if any, counted).
template <class T>
std::unique_ptr<T[]> exact(size_t n) {
  return std::unique_ptr<T[]>(new T[n > 0 ? n : 1]);
}
// An exact, zero-terminated heap copy of the text.
template <class T>
std::unique_ptr<T[]> exact_copy(const std::basic_string<T>& text) {
  std::unique_ptr<T[]> copy(new T[text.size() + 1]);
  memcpy(copy.get(), text.data(), text.size() * sizeof(T));
  copy[text.size()] = 0;
  return copy;
}

// An argument list over an array of 8-byte slots: whatever type the callee
// asks va_arg for (int, long long, double, pointer), it receives the next
// slot, and nothing is read outside the array without ASan seeing it.
// The register save areas are marked used up, so every argument comes from
// the overflow area, which is the slot array itself. x86-64 System V only.
class SlotArgs {
 public:
  explicit SlotArgs(size_t count) : slots_(exact<uint64_t>(count)), count_(count) {
    for (size_t i = 0; i < count; i++) slots_[i] = 0;
  }
  uint64_t& operator[](size_t i) { return slots_[i]; }
  size_t size() const { return count_; }
  // A fresh list positioned on slot 0.
  void start(va_list va);

 private:
  std::unique_ptr<uint64_t[]> slots_;
  size_t count_;
};

// Blocks of one mapping far above 4 GiB, guarded byte for byte by ASan:
// everything around them is poisoned, and an address of theirs cut to 32 bits
// (a format that reads an argument as an int and names it again as a string)
// points nowhere valid. Every block of the previous input is gone after
// reset().
class GuardedBlocks {
 public:
  static void reset();
  // n bytes, zero-filled; null when the area is used up.
  static void* take(size_t n);
};

// Strings that are safe under every reading a format may give them: each is
// a low block (above) holding the text, then zero bytes up to an even size
// with at least two of them at the end, and at least 8 bytes in all. Read
// as narrow text it ends at its first zero byte; read as 16-bit text it ends
// at the latest at the last aligned pair; a 64-bit count stored at its start
// leaves that last pair zero. Made anew for each input (GuardedBlocks::reset).
class GuardedStrings {
 public:
  // One string per text; an empty list gives one empty string.
  explicit GuardedStrings(const std::vector<std::string>& texts);
  // Puts every string back as it was made (a count stored by %n changes it).
  void reset();
  size_t size() const { return blocks_.size(); }
  void* at(size_t i) { return blocks_[i % blocks_.size()]; }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> blocks_;
};

}  // namespace qev_fuzz
