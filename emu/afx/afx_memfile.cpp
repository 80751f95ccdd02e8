// CMemFile: a file in a malloc'd block that grows in steps of grow bytes, or
// over an outside buffer of fixed size.
#include <stdlib.h>
#include <string.h>

#include "emu/afx/afx_file.h"
#include "emu/afx/afx_file_internal.h"
#include "emu/win32/files/fileio.h"

using emu_afx::throw_file_error;

// Keeps a file's bytes in one memory block, with the size, capacity and position shared by all the
// methods. Write enlarges an owned block through realloc, while an outside buffer keeps the
// capacity it was given. Close and Detach both leave an empty, owned file that can be written
// again; Close frees an owned block, Detach hands it over.
CMemFile::CMemFile(UINT grow_bytes)
    : data_(nullptr), size_(0), capacity_(0), position_(0), grow_(grow_bytes != 0 ? grow_bytes : 1024), owned_(true) {}

CMemFile::CMemFile(BYTE* buffer, UINT size)
    : data_(buffer), size_(buffer != nullptr ? size : 0), capacity_(size_), position_(0), grow_(0), owned_(false) {}

CMemFile::~CMemFile() { CMemFile::Close(); }

UINT CMemFile::Read(void* buffer, UINT count) {
  if (position_ >= size_) return 0;
  // The subtraction cannot wrap, because a position at or past the end has already returned 0.
  const UINT n = count < size_ - position_ ? count : size_ - position_;
  memcpy(buffer, data_ + position_, n);
  position_ += n;
  return n;
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  // Summed in 64 bits so that a position near 4 GiB cannot wrap past the checks.
  const uint64_t end = static_cast<uint64_t>(position_) + count;
  if (end > UINT32_MAX) throw_file_error(ERROR_NOT_ENOUGH_MEMORY);
  if (end > capacity_) {
    if (!owned_) throw_file_error(ERROR_NOT_ENOUGH_MEMORY);
    // Rounds up to a whole step: with grow_ 1024, an end of 1025 gives 2048. Near the top the
    // result can pass UINT32_MAX; the clamp still covers end.
    const uint64_t rounded = (end + grow_ - 1) / grow_ * grow_;
    const UINT wanted = rounded > UINT32_MAX ? UINT32_MAX : static_cast<UINT>(rounded);
    // Kept apart from data_ so that a failed realloc leaves the old block and its contents in
    // place.
    BYTE* grown = static_cast<BYTE*>(realloc(data_, wanted));
    if (grown == nullptr) throw_file_error(ERROR_NOT_ENOUGH_MEMORY);
    data_ = grown;
    capacity_ = wanted;
  }
  // A write after a seek past the end leaves a gap of zeros, not old bytes.
  if (position_ > size_) memset(data_ + size_, 0, position_ - size_);
  memcpy(data_ + position_, buffer, count);
  position_ = static_cast<UINT>(end);
  if (position_ > size_) size_ = position_;
}

uint64_t CMemFile::Seek(int64_t offset, UINT from) {
  int64_t base = 0;
  if (from == current)
    base = position_;
  else if (from == end)
    base = size_;
  else if (from != begin)
    throw_file_error(ERROR_INVALID_PARAMETER);
  // Negating as unsigned gives the magnitude even of INT64_MIN. An offset of -5 from position 3
  // throws, since 5 > 3.
  if (offset < 0 && -static_cast<uint64_t>(offset) > static_cast<uint64_t>(base)) throw_file_error(ERROR_NEGATIVE_SEEK);
  const uint64_t at = static_cast<uint64_t>(base) + static_cast<uint64_t>(offset);
  if (at > UINT32_MAX) throw_file_error(ERROR_INVALID_PARAMETER);
  position_ = static_cast<UINT>(at);
  return at;
}

uint64_t CMemFile::GetLength() const { return size_; }

void CMemFile::Close() {
  if (owned_) free(data_);
  data_ = nullptr;
  size_ = capacity_ = position_ = 0;
  // Usable again as a growing file.
  owned_ = true;
  // A file over an outside buffer has grow_ 0, and Write divides by it once the file is owned.
  if (grow_ == 0) grow_ = 1024;
}

BOOL CMemFile::IsOpen() const { return TRUE; }

// The caller takes over an owned block and releases it with free; it is null if nothing was ever
// written. The length is reset too, so read GetLength first.
BYTE* CMemFile::Detach() {
  BYTE* bytes = data_;
  data_ = nullptr;
  size_ = capacity_ = position_ = 0;
  owned_ = true;
  if (grow_ == 0) grow_ = 1024;
  return bytes;
}
