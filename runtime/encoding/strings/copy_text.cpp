// Plain copies of narrow and wide text that keep escape runs whole.
#include <string.h>

#include "runtime/encoding/strings/conv_copy_internal.h"
#include "runtime/encoding/strings/whole_string_walk_internal.h"

using namespace btk_walk;

namespace {

// Gives the shared walker sized() a conversion that changes nothing, so both sized copies follow
// the walker's handling of capacity and length. The state carries no information: opening it
// succeeds and closing it does nothing. While fill copies as many elements as fit, count measures
// the remaining source without writing. The allocating copy goes round the walker: it measures the
// source, then allocates and copies in one step.
template <typename Char>
struct Copy {
  using Src = Char;
  using Dst = Char;
  using State = int32_t;
  static constexpr Form kSrc = sizeof(Char) == 1 ? Form::kBytes : Form::kUnits;
  static constexpr Form kDst = kSrc;
  static constexpr bool kEscapes = false, kEuro = false;
  static bool open(State*) { return true; }
  static void close(State*) {}
  static int32_t open_status(const State*) { return E_OK; }
  static bool whole(const State*) { return false; }
  // Element by element, each one needing a second element of room for the
  // terminator.
  static int32_t fill(State*, Char** o, Char* end, const Char** in, const Char* in_end) {
    // One element is held back for the terminator, so *o must be below end on entry. With 4
    // elements free and 5 to copy, room is 3: three are copied and E_BUFFER_OVERFLOW is returned;
    // with exactly 3 to copy the result is E_OK.
    const int64_t room = end - *o - 1;
    const int64_t n = in_end - *in < room ? in_end - *in : room;
    memcpy(*o, *in, static_cast<size_t>(n) * sizeof(Char));
    *o += n;
    *in += n;
    return *in == in_end ? E_OK : E_BUFFER_OVERFLOW;
  }
  static int32_t count(State*, int64_t* n, const Char** in, const Char* in_end) {
    *n += in_end - *in;
    *in = in_end;
    return E_OK;
  }
};

}  // namespace

extern "C" int32_t btk_copy_mbs(char* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length) {
  int32_t state = 0;
  return sized<Copy<char>>(dst, capacity, length, src, src_length, &state);
}

extern "C" int32_t btk_copy_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                int32_t src_length) {
  int32_t state = 0;
  return sized<Copy<char16_t>>(dst, capacity, length, src, src_length, &state);
}

extern "C" int32_t btk_copy_mbs_alloc(char** result, int32_t* length, const char* src, int32_t src_length) {
  if (length != nullptr) *length = 0;
  if (result == nullptr) {
    if (src != nullptr && length != nullptr) *length = static_cast<int32_t>(source_end(src, src_length) - src);
    return E_OK;
  }
  // A null source is not an error and gives a null string, whereas an empty source gets a new
  // one-byte string holding only the terminator.
  if (src == nullptr) {
    *result = nullptr;
    return E_OK;
  }
  const int64_t n = src_length == 0 ? 0 : source_end(src, src_length) - src;
  char* copy = static_cast<char*>(memmgr_malloc(static_cast<size_t>(n) + 1));
  // *length is still 0 from the top of the function, which matches the empty string handed back
  // here.
  if (copy == nullptr) {
    *result = new_empty<char>();
    return E_NO_MEMORY;
  }
  memcpy(copy, src, static_cast<size_t>(n));
  copy[n] = '\0';
  *result = copy;
  if (length != nullptr) *length = static_cast<int32_t>(n);
  return E_OK;
}
