// The DES tables and the text encoder's block transform (internal to runtime/fileutil).
#pragma once
#include <stdint.h>

namespace des {

// The published tables, bit numbers from 1: IP, its inverse, the
// expansion E, the permutation P, the key choices PC-1 and PC-2, the
// boxes S1-S8 (row-major, 4 rows of 16) and the sixteen left shifts.
extern const uint8_t kIp[64];
extern const uint8_t kIpInverse[64];
extern const uint8_t kE[48];
extern const uint8_t kP[32];
extern const uint8_t kPc1[56];
extern const uint8_t kPc2[48];
extern const uint8_t kS[8][64];
extern const uint8_t kShifts[16];

// The encoder's changed entries: PC-1's 8th entry and E's 33rd.
constexpr int kPc1ChangedIndex = 8;
constexpr uint8_t kPc1ChangedEntry = 9;
constexpr int kEChangedIndex = 33;
constexpr uint8_t kEChangedEntry = 20;

// The encoder's transform of an 8-byte block under an 8-byte key, round
// keys in reverse order; in and out may be the same buffer.
void text_block(const uint8_t* in, const uint8_t* key, uint8_t* out);
// The same steps with the round keys in forward order, which undo
// text_block: for the tests.
void text_block_forward(const uint8_t* in, const uint8_t* key, uint8_t* out);

}  // namespace des
