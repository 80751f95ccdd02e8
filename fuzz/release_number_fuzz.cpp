// Fuzz target of the release-number scan: the bytes of a program file, read
// through the scan's 4096-byte window in pieces of fuzz-chosen sizes, so
// that markers and numbers fall across every kind of refill.
//
// Input: a byte (the pieces' sizes), a byte (times 17 bytes of padding in
// front, to reach past the first window), then the file's bytes.
//
// Checked besides memory safety: the answer is that of the first marker as
// memmem finds it, its at most six following bytes read by strtod, 17 when
// there is none.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/platform/hostinfo/release_marker.h"

namespace {

using qev_fuzz::fail;
using qev_fuzz::Input;

struct Pieces {
  const std::string* bytes;
  size_t at;
  uint8_t seed;
  uint32_t count;
};

// Pieces of 1 to 64 bytes, or whatever fits, by the seed and the count.
int32_t read_piece(void* context, char* buffer, int32_t n) {
  auto* p = static_cast<Pieces*>(context);
  const size_t left = p->bytes->size() - p->at;
  size_t piece = p->seed == 0 ? static_cast<size_t>(n) : 1 + (p->seed * 31u + p->count++ * 7u) % 64u;
  piece = std::min({piece, left, static_cast<size_t>(n)});
  memcpy(buffer, p->bytes->data() + p->at, piece);
  p->at += piece;
  return static_cast<int32_t>(piece);
}

double reference(const std::string& bytes) {
  const char marker[] = "ZIV/*RLSE";
  const void* found = memmem(bytes.data(), bytes.size(), marker, 9);
  if (found == nullptr) return 17.0;
  const size_t at = static_cast<size_t>(static_cast<const char*>(found) - bytes.data()) + 9;
  const std::string number = bytes.substr(at, 6);
  return strtod(number.c_str(), nullptr);
}

bool same(double a, double b) { return (a != a && b != b) || a == b; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t seed = in.byte();
  const std::string bytes = std::string(in.byte() * 17u, 'a') + in.rest();
  Pieces pieces{&bytes, 0, seed, 0};
  const double got = hostinfo::scan_release_number(&read_piece, &pieces, static_cast<int64_t>(bytes.size()));
  const double want = reference(bytes);
  if (!same(got, want)) fail("release number", std::to_string(got) + " != " + std::to_string(want));
  return 0;
}
