// A check of the machine's network set-up that reports each problem as a
// bit of a process-wide flag word, and small bit-word helpers.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The flag word's bits.
enum {
  NT_NET_HOST_UNRESOLVED = 1,    // "OLD_NETWORK_CHECKS": no address, or 0.0.0.0
  NT_NET_NO_GATEWAY = 2,         // "OLD_NETWORK_CHECKS": the adapter's gateway is empty
  NT_NET_NO_NAME = 4,            // the host or computer name cannot be read
  NT_NET_NAME_MISMATCH = 8,      // host name (to its first '.') differs from the computer name
  NT_NET_BAD_CHARACTER = 16,     // host name holds other than letters, digits, '-', '_'
  NT_NET_SERVICE_STOPPED = 32,   // "LanmanWorkstation" (old checks: also "LanmanServer") not running
  NT_NET_LANA_MAP = 64,          // "OLD_NETWORK_CHECKS": "LanaMap" does not start with 1
  NT_NET_LMHOSTS_STOPPED = 128,  // "OLD_NETWORK_CHECKS": "LmHosts" not running
  NT_NET_LOOPBACK_FAILED = 256,  // sockets cannot start, or the loop-back connection fails
};

// Runs every check: 1 when all passed, else 0; the failures stay in the flag
// word until the next check.
int32_t nt_network_check(void);
// 0 clears the flag word; other bits are set in it. Gives 1.
int32_t nt_network_flag_set(uint32_t bits);
// 1 when every one of the bits is set in the flag word.
int32_t nt_network_flag_test(uint32_t bits);
// Sets (on non-zero) or clears the bits in *word: its previous value, 0 for
// a null word.
int32_t pro_set_bits(int32_t* word, int32_t bits, int32_t on);
// 1 when a & b is greater than 0 as a signed number.
int32_t pro_bits_overlap(int32_t a, int32_t b);

#ifdef __cplusplus
}
#endif
