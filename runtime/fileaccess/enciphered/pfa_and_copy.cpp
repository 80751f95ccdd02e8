// pfa_and_copy: a stream copied through the Twofish block cipher in
// electronic code book mode, enciphering or deciphering.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/streams/pfa_coders.h"
#include "runtime/fileaccess/enciphered/pfa_enc.h"
#include "runtime/fileaccess/enciphered/pfa_enc_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileutil/cipher.h"

namespace {

constexpr int32_t kChunk = 0x4000;
constexpr int32_t kBlock = 16;
constexpr int32_t kKeyBytes = 32;
const char kName[] = "pfa_and_copy";

bool open_handle(const pfa* h) { return pfa_is_valid(h) && (h->flags & PFA_FLAG_OPEN) != 0; }
bool binary_stream(const pfa* h) { return h->stream != nullptr && h->stream->binary != 0; }

// The key bytes zero-padded to 32 and scheduled for key_length * 8 bits.
bool make_key(Twofish_key* k, Twofish_cipher* c, const char* key, int32_t key_length, int32_t direction) {
  memset(k, 0, sizeof *k);
  memset(c, 0, sizeof *c);
  if (twofish_make_key(k, static_cast<uint8_t>(direction), key_length * 8, nullptr) != 1) return false;
  uint8_t padded[kKeyBytes] = {};
  memcpy(padded, key, static_cast<size_t>(key_length));
  // Key byte 4i+b is bits 8b..8b+7 of word i.
  for (int32_t i = 0; i < kKeyBytes / 4; i++)
    k->key_words[i] = static_cast<uint32_t>(padded[4 * i]) | static_cast<uint32_t>(padded[4 * i + 1]) << 8 |
                      static_cast<uint32_t>(padded[4 * i + 2]) << 16 | static_cast<uint32_t>(padded[4 * i + 3]) << 24;
  pfac_wipe(padded, sizeof padded);
  return twofish_rekey(k) == 1 && twofish_cipher_init(c, TWOFISH_MODE_ECB, nullptr) == 1;
}

// The key's schedule and the chunk of plain text, cleared on every way out
// of the copy so that neither stays behind on the stack.
struct CipherWork {
  Twofish_key key;
  Twofish_cipher cipher;
  uint8_t buffer[kChunk];
  ~CipherWork() { pfac_wipe(this, sizeof *this); }
};

}  // namespace

extern "C" int32_t pfa_and_copy(pfa* source, pfa* target, const char* key, int32_t key_length, int32_t direction) {
  if (!open_handle(source) || !open_handle(target)) return PFA_E_NOT_VALID;
  if (!binary_stream(source) || !binary_stream(target)) return PFA_E_NOT_BINARY;
  // A longer key would be read past its 32 bytes, an empty one scheduled
  // from nothing.
  if (key == nullptr || key_length < 1 || key_length > kKeyBytes || (direction != 0 && direction != 1))
    return PFA_E_INVALID_INPUT;
  CipherWork work;
  Twofish_key* k = &work.key;
  Twofish_cipher* c = &work.cipher;
  uint8_t* buffer = work.buffer;
  if (!make_key(k, c, key, key_length, direction)) return PFA_E_ERROR;
  bool had_tail = false;
  for (;;) {
    int32_t got = 0;
    // Chunks are filled to their size: a tail before the last chunk comes
    // from a key length that does not divide it, and is reported.
    const int32_t status = pfa_coder_read_full(source, kChunk, &got, buffer);
    if (status == PFA_E_QUIT) return PFA_E_NO_ERROR;
    if (status != PFA_E_NO_ERROR) return PFA_E_ERROR;
    if (had_tail) dbg_err_crash_fmt(kName, "read size problem");
    // The chunk is ciphered up to the largest multiple of the key length
    // in it; the cipher itself takes whole blocks only, so a block cut by
    // that multiple stays as it is with the tail beyond.
    const int32_t multiple = got / key_length * key_length;
    const int32_t whole = multiple / kBlock * kBlock;
    had_tail = multiple != got;
    if (whole > 0) {
      if (direction == 0)
        twofish_block_encrypt(c, k, buffer, whole * 8, buffer);
      else
        twofish_block_decrypt(c, k, buffer, whole * 8, buffer);
    }
    if (pfa_write_file(target, got, buffer) != PFA_E_NO_ERROR) {
      dbg_err_crash_fmt(kName, "write problem");
      return PFA_E_ERROR;
    }
  }
}
