// CArchive: little-endian values through a buffer over a CFile. A loading
// archive reads the file a buffer at a time and throws endOfFile for a value
// the file cannot supply in full; a storing archive writes the buffer out
// when it is full and on Flush/Close.
#include <string.h>

#include "emu/afx/afx_file.h"

namespace {

[[noreturn]] void fail(int32_t cause) { throw new CArchiveException(cause); }

template <typename Unsigned>
Unsigned from_le(const BYTE* b) {
  Unsigned v = 0;
  for (size_t i = sizeof(Unsigned); i-- > 0;) v = static_cast<Unsigned>((v << 8) | b[i]);
  return v;
}

template <typename Unsigned>
void to_le(Unsigned v, BYTE* b) {
  for (size_t i = 0; i < sizeof(Unsigned); ++i) b[i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int32_t buffer_size)
    : file_(file),
      mode_(mode),
      buffer_(nullptr),
      buffer_size_(buffer_size > 0 ? static_cast<UINT>(buffer_size) : 4096u),
      cursor_(0),
      filled_(0),
      closed_(false) {
  buffer_ = new BYTE[buffer_size_];
}

CArchive::~CArchive() {
  // A destructor must not throw: a failing flush is dropped here; callers
  // that care call Close themselves.
  try {
    Close();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  delete[] buffer_;
}

BOOL CArchive::IsLoading() const { return (mode_ & load) != 0 ? TRUE : FALSE; }
BOOL CArchive::IsStoring() const { return (mode_ & load) == 0 ? TRUE : FALSE; }

UINT CArchive::Read(void* out, UINT count) {
  if (closed_ || file_ == nullptr) fail(CArchiveException::genericException);
  if (!IsLoading()) fail(CArchiveException::writeOnly);
  BYTE* to = static_cast<BYTE*>(out);
  UINT done = 0;
  while (done < count) {
    if (cursor_ == filled_) {
      cursor_ = filled_ = 0;
      // Large reads bypass the buffer.
      if (count - done >= buffer_size_) {
        const UINT n = file_->Read(to + done, count - done);
        done += n;
        break;
      }
      filled_ = file_->Read(buffer_, buffer_size_);
      if (filled_ == 0) break;
    }
    const UINT n = count - done < filled_ - cursor_ ? count - done : filled_ - cursor_;
    memcpy(to + done, buffer_ + cursor_, n);
    cursor_ += n;
    done += n;
  }
  return done;
}

void CArchive::FillExactly(void* out, UINT count) {
  if (Read(out, count) != count) fail(CArchiveException::endOfFile);
}

void CArchive::Write(const void* data, UINT count) {
  if (closed_ || file_ == nullptr) fail(CArchiveException::genericException);
  if (!IsStoring()) fail(CArchiveException::readOnly);
  const BYTE* from = static_cast<const BYTE*>(data);
  while (count > 0) {
    if (cursor_ == buffer_size_) Flush();
    if (cursor_ == 0 && count >= buffer_size_) {  // large writes bypass the buffer
      file_->Write(from, count);
      return;
    }
    const UINT n = count < buffer_size_ - cursor_ ? count : buffer_size_ - cursor_;
    memcpy(buffer_ + cursor_, from, n);
    cursor_ += n;
    from += n;
    count -= n;
  }
}

void CArchive::Flush() {
  if (closed_ || file_ == nullptr) return;
  if (IsStoring()) {
    const UINT n = cursor_;
    cursor_ = 0;  // a failed write is not retried by the destructor
    if (n > 0) file_->Write(buffer_, n);
  } else {
    // Hands the bytes read ahead back to the file, so that its position is
    // where the archive stopped reading.
    const UINT unread = filled_ - cursor_;
    cursor_ = filled_ = 0;
    if (unread > 0) file_->Seek(-static_cast<int64_t>(unread), CFile::current);
  }
}

void CArchive::Close() {
  if (closed_) return;
  Flush();
  closed_ = true;
}

CArchive& CArchive::operator>>(int32_t& value) {
  uint32_t v;
  *this >> v;
  value = static_cast<int32_t>(v);
  return *this;
}

CArchive& CArchive::operator>>(uint32_t& value) {
  BYTE b[4];
  FillExactly(b, sizeof b);
  value = from_le<uint32_t>(b);
  return *this;
}

CArchive& CArchive::operator>>(uint16_t& value) {
  BYTE b[2];
  FillExactly(b, sizeof b);
  value = from_le<uint16_t>(b);
  return *this;
}

CArchive& CArchive::operator>>(uint8_t& value) {
  FillExactly(&value, 1);
  return *this;
}

CArchive& CArchive::operator>>(double& value) {
  BYTE b[8];
  FillExactly(b, sizeof b);
  const uint64_t bits = from_le<uint64_t>(b);
  memcpy(&value, &bits, sizeof value);
  return *this;
}

CArchive& CArchive::operator<<(int32_t value) { return *this << static_cast<uint32_t>(value); }

CArchive& CArchive::operator<<(uint32_t value) {
  BYTE b[4];
  to_le(value, b);
  Write(b, sizeof b);
  return *this;
}

CArchive& CArchive::operator<<(uint16_t value) {
  BYTE b[2];
  to_le(value, b);
  Write(b, sizeof b);
  return *this;
}

CArchive& CArchive::operator<<(uint8_t value) {
  Write(&value, 1);
  return *this;
}

CArchive& CArchive::operator<<(double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  BYTE b[8];
  to_le(bits, b);
  Write(b, sizeof b);
  return *this;
}
