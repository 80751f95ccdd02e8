// Whole-string conversions through ICU converters.
#include "runtime/encoding/strings/whole_string.h"
#include "runtime/encoding/strings/whole_string_members_internal.h"

using namespace btk_walk;

// Gives C callers plain functions over the sized template, which does the conversion; the member
// type named in each call selects the source and destination forms. Each function hands its
// capacity, length pointer and source length on unchanged and returns the status of sized as it
// is. The converter state belongs to the caller and is passed on by pointer.
extern "C" int32_t btk_utf16_to_enc_str(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                        int32_t src_length, btk_from_utf16_state* state) {
  return sized<Utf16ToEnc>(dst, capacity, length, src, src_length, state);
}

// Decoding into Unicode also takes the two euro bytes, which are handed on after the state.
extern "C" int32_t btk_enc_to_utf16_str(char16_t* dst, int32_t capacity, int32_t* length, const char* src,
                                        int32_t src_length, btk_to_utf16_state* state, uint8_t euro1, uint8_t euro2) {
  return sized<EncToUtf16>(dst, capacity, length, src, src_length, state, euro1, euro2);
}

extern "C" int32_t btk_enc_to_enc_str(char* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length,
                                      btk_transcode_state* state) {
  return sized<EncToEnc>(dst, capacity, length, src, src_length, state);
}

extern "C" int32_t btk_utf8_to_enc_str(char* dst, int32_t capacity, int32_t* length, const char* src,
                                       int32_t src_length, btk_from_utf16_state* state) {
  // Takes the same state type as the UTF-16 source, since the target is again an encoding.
  return sized<Utf8ToEnc>(dst, capacity, length, src, src_length, state);
}

extern "C" int32_t btk_enc_to_utf8_str(char* dst, int32_t capacity, int32_t* length, const char* src,
                                       int32_t src_length, btk_to_utf16_state* state, uint8_t euro1, uint8_t euro2) {
  return sized<EncToUtf8>(dst, capacity, length, src, src_length, state, euro1, euro2);
}
