// The ciphers of the file utilities: Twofish and the DES text encoder.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Full keying: the key schedule expands the key-dependent S-boxes through
// the MDS matrix into the key object, so g is four lookups. One scheduled
// key serves both directions: each block call puts the round subkey pairs
// into the order it walks and records it in `direction`.

typedef struct Twofish_key {
  uint8_t direction;           // 0: enciphering order, 1: deciphering order
  int32_t key_length;          // schedule length in bits: 128, 192 or 256
  char key_text[68];           // the key text given; character 64 is NUL
  int32_t rounds;              // 16
  uint32_t key_words[8];       // key byte 4i+b is bits 8b..8b+7 of word i
  uint32_t sbox_keys[4];       // pair i's Reed-Solomon word at k-1-i
  uint32_t subkeys[40];        // 0-3 in, 4-7 out whitening, 8-39 rounds
  uint32_t sbox_tables[1024];  // [2x] col 0, [2x+1] col 1; +512: cols 2, 3
} Twofish_key;

typedef struct Twofish_cipher {
  uint8_t mode;          // TWOFISH_MODE_*
  uint8_t iv_bytes[16];  // feedback register of 1-bit cipher feedback
  uint32_t iv_words[4];  // chaining value of CBC
} Twofish_cipher;

#define TWOFISH_DIR_ENCRYPT 0
#define TWOFISH_DIR_DECRYPT 1
#define TWOFISH_MODE_ECB 1
#define TWOFISH_MODE_CBC 2
#define TWOFISH_MODE_CFB1 3

// Results other than success. Each refusal reads and writes nothing.
#define TWOFISH_BAD_DIRECTION (-1)  // direction other than 0 or 1
#define TWOFISH_BAD_KEY_TEXT (-2)   // a key text character is no hex digit
#define TWOFISH_BAD_KEY_BITS (-3)   // key bits outside 1-256, or no schedule length
#define TWOFISH_BAD_MODE (-4)       // mode other than 1, 2 or 3
#define TWOFISH_BAD_BIT_COUNT (-6)  // negative, or not whole blocks in ECB/CBC
#define TWOFISH_BAD_IV_TEXT (-8)    // an IV text character is no hex digit

// 1, or a refusal. A null or empty key text leaves the schedule unrun.
int32_t twofish_make_key(Twofish_key* key, uint8_t direction, int32_t key_bits, const char* key_text);
// Runs the schedule on key_words and key_length: 1, or TWOFISH_BAD_KEY_BITS
// when key_length is not 128, 192 or 256.
int32_t twofish_rekey(Twofish_key* key);
// 1; -8 on a bad IV text (32 digits, read only in modes 2 and 3).
int32_t twofish_cipher_init(Twofish_cipher* cipher, uint8_t mode, const char* iv_text);
// Both return input_bits. input and output may be the same buffer.
int32_t twofish_block_encrypt(Twofish_cipher* cipher, Twofish_key* key, const uint8_t* input, int32_t input_bits,
                              uint8_t* output);
int32_t twofish_block_decrypt(Twofish_cipher* cipher, Twofish_key* key, const uint8_t* input, int32_t input_bits,
                              uint8_t* output);
// ceil(bits/4) digits into words (the text as a byte string); the digits
// read go to copy when it is not null. 0, or -2 on a non-digit.
int32_t twofish_parse_hex_key(int32_t bits, const char* text, uint32_t* words, char* copy);
// Swaps round subkey pair i with pair rounds-1-i and stores the direction: 1.
int32_t twofish_reverse_round_subkeys(Twofish_key* key, uint8_t direction);
// Fills the process-wide MDS tables, once however often it is called.
void twofish_build_mds_tables(void);

// Writes 16 lower-case hex digits per 8-byte block of text (the last block
// padded with blanks) and a NUL into output, which must hold
// 16 * ceil(strlen(text) / 8) + 1 bytes. Returns the address of that NUL;
// null, writing nothing, when text or output is null.
char* des_encode_text(const char* text, char* output);

#ifdef __cplusplus
}
#endif
