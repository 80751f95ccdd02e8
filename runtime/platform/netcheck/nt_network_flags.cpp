// The network check's flag word, and two small bit-word helpers.
#include <atomic>

#include "runtime/platform/netcheck/nt_netcheck.h"

// Holds the flag word that the network check fills, with calls to add to it and query it; the
// remaining helpers work only on words passed in by the caller.
std::atomic<uint32_t> g_network_flags{0};

extern "C" int32_t nt_network_flag_set(uint32_t bits) {
  if (bits == 0)
    g_network_flags = 0;
  else
    g_network_flags |= bits;
  return 1;
}

extern "C" int32_t nt_network_flag_test(uint32_t bits) { return (g_network_flags & bits) == bits ? 1 : 0; }

// With *word 6, bits 2 and on 0, the word becomes 4 and 6 is returned.
extern "C" int32_t pro_set_bits(int32_t* word, int32_t bits, int32_t on) {
  if (word == nullptr) return 0;
  const int32_t previous = *word;
  *word = on != 0 ? (previous | bits) : (previous & ~bits);
  return previous;
}

extern "C" int32_t pro_bits_overlap(int32_t a, int32_t b) { return (a & b) > 0 ? 1 : 0; }
