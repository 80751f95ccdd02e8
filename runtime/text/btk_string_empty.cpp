// The two shared empty strings, made by one-time creators in a table of
// getters. The static set-up calls both at load and frees them at unload.
#include "runtime/text/btk_string_internal.h"

namespace {

btkString* g_narrow = nullptr;
btkString* g_wide = nullptr;

btkString* narrow_getter() { return g_narrow; }
btkString* wide_getter() { return g_wide; }

// A holder whose text is a fresh block of `capacity` zero bytes, count 1;
// it lives for the whole process.
btkString* make_holder(int32_t capacity) {
  btkString* holder = new btkString();
  char* text = btk_string_block_new(capacity);
  if (text == nullptr) {
    delete holder;
    return nullptr;
  }
  btkStringAccess::text(*holder) = text;
  return holder;
}

btkString* narrow_creator() {
  g_narrow = make_holder(1);
  if (g_narrow != nullptr) btk_empty_strings.narrow = narrow_getter;
  return g_narrow;
}

btkString* wide_creator() {
  g_wide = make_holder(2);
  if (g_wide != nullptr) btk_empty_strings.wide = wide_getter;
  return g_wide;
}

// The holder and its block; the holder's text is taken first so that its
// destructor does not see the shared empty text.
void free_holder(btkString*& holder) {
  if (holder == nullptr) return;
  char* text = btkStringAccess::text(*holder);
  btkStringAccess::text(*holder) = nullptr;
  delete holder;
  holder = nullptr;
  btk_string_block* block = btk_string_block_of(text);
  block->free_fn(block);
}

}  // namespace

btk_empty_string_table btk_empty_strings = {narrow_creator, wide_creator};

extern "C" btkString* btk_empty_string(void) { return btk_empty_strings.narrow(); }

extern "C" btkString* btk_empty_wstring(void) { return btk_empty_strings.wide(); }

extern "C" void btk_empty_strings_release(void) {
  btk_empty_strings = {narrow_creator, wide_creator};
  free_holder(g_narrow);
  free_holder(g_wide);
}

char* btk_string_empty_text(void) {
  btkString* empty = btk_empty_string();
  return empty != nullptr ? btkStringAccess::text(*empty) : nullptr;
}

bool btk_string_is_shared_empty(const char* text) {
  return (g_narrow != nullptr && text == btkStringAccess::text(*g_narrow)) ||
         (g_wide != nullptr && text == btkStringAccess::text(*g_wide));
}
