// UTF-16 <-> UTF-8 in the manner of the C library's wcstombs and mbstowcs:
// the destination is filled to its capacity without a place kept for the
// terminator.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "runtime/encoding/strings/whole_string.h"
#include "runtime/encoding/strings/whole_string_members_internal.h"

using namespace btk_walk;

namespace {

// Fills [o, end) with whole characters; a run that does not fit is closed
// short as in the sized members.
template <class M>
struct FillSink {
  using Src = typename M::Src;
  using Dst = typename M::Dst;
  Dst* o;
  Dst* end;

  int32_t ascii(const Src* b, const Src* e) {
    const int64_t n = e - b < end - o ? e - b : end - o;
    copy_elements(o, b, n);
    o += n;
    return n == e - b ? E_OK : E_BUFFER_OVERFLOW;
  }
  int32_t engine(const Src* b, const Src* e) {
    if constexpr (M::kDst == Form::kUtf8)
      return utf_status(btk_utf16_to_utf8_span(&o, end, &b, e));
    else
      return utf_status(btk_utf8_to_utf16_span(&o, end, &b, e));
  }
  int32_t run(const Src* b, const Src* e) {
    uint32_t v = 0;
    int64_t need = 0;
    for (RunReader<M::kSrc, Src> in{b, e}; in.next(&v);) need += element_length<M::kDst>(v);
    // Too long for the rest: closed short, as the sized members do.
    if (need > end - o) return copy_run<M::kSrc, M::kDst>(&o, end, b, e) ? E_OK : E_BUFFER_OVERFLOW;
    for (RunReader<M::kSrc, Src> in{b, e}; in.next(&v);) {
      if (M::kDst == Form::kUtf8 && v >= 0x80) {
        *o++ = static_cast<Dst>(0xC0 | (v >> 6));
        *o++ = static_cast<Dst>(0x80 | (v & 0x3F));
      } else {
        *o++ = static_cast<Dst>(v);
      }
    }
    return E_OK;
  }
};

template <class M>
size_t convert(typename M::Dst* dst, const typename M::Src* src, size_t capacity) {
  if (src == nullptr || src[0] == 0) {
    if (dst != nullptr && capacity > 0) dst[0] = 0;
    return 0;
  }
  if (dst == nullptr) {
    int32_t length = 0;
    int32_t status = 0;
    const int32_t result = sized<M>(nullptr, 0, &length, src, -1, &status);
    if (result == E_INVALID_CHAR_SEQUENCE) {
      errno = CRT_EILSEQ;
      return static_cast<size_t>(-1);
    }
    return static_cast<size_t>(length);
  }
  if (capacity == 0) return 0;
  const typename M::Src* end = source_end(src, -1);
  FillSink<M> sink{dst, dst + capacity};
  const int32_t status = walk<M>(sink, src, end, false, 0, 0);
  if (status == E_INVALID_CHAR_SEQUENCE) {
    errno = CRT_EILSEQ;
    return static_cast<size_t>(-1);
  }
  if (status == E_OK && sink.o < sink.end) *sink.o = 0;
  return static_cast<size_t>(sink.o - dst);
}

}  // namespace

extern "C" size_t btk_wcstombs_utf8(char* dst, const char16_t* src, size_t capacity) {
  return convert<Utf16ToUtf8>(dst, src, capacity);
}

extern "C" size_t btk_wcstombs_utf8_entry(char* dst, const char16_t* src, size_t capacity) {
  return btk_wcstombs_utf8(dst, src, capacity);
}

extern "C" size_t btk_mbstowcs_utf8(char16_t* dst, const char* src, size_t capacity) {
  return convert<Utf8ToUtf16>(dst, src, capacity);
}

extern "C" size_t btk_mbstowcs_utf8_entry(char16_t* dst, const char* src, size_t capacity) {
  return btk_mbstowcs_utf8(dst, src, capacity);
}
