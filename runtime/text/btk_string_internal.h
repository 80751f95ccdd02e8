// The counted blocks behind btkString, for the string's own sources.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "runtime/text/btk_string.h"

// Header of a counted block; the text follows the size field directly.
struct btk_string_block {
  int32_t refs;
  void (*free_fn)(void*);
  int32_t size;  // capacity of the text, terminator included
  char text[1];
};

static_assert(offsetof(btk_string_block, text) == 20, "the text directly follows count, free function and size");

inline btk_string_block* btk_string_block_of(char* text) {
  return reinterpret_cast<btk_string_block*>(text - offsetof(btk_string_block, text));
}

// A new block of the given capacity (at least 1) with count 1, its text
// zero-filled; null when out of memory.
char* btk_string_block_new(int32_t capacity);
// The text of one of the two shared empty strings (never counted).
bool btk_string_is_shared_empty(const char* text);
// The shared empty narrow text.
char* btk_string_empty_text(void);
// Drops one reference of a counted text (freed at the last); null and the
// shared empty texts are left alone.
void btk_string_text_release(char* text);
// Adds one reference to a counted text.
void btk_string_text_share(char* text);

struct btkStringAccess {
  static char*& text(btkString& s) { return s.text_; }
};
