// Lending and taking back the cached ICU converter of each encoding row.
//
// A slot is taken by swapping null into it and filled only while it is
// empty, each as one atomic step: two threads can never hold the same
// converter, and a slot never holds more than one. That is the guarantee of
// a lock around the slots, without the cost of taking a lock (a system call
// in the emulated critical section) twice per conversion.
#include "runtime/encoding/converters/uconv_cache.h"

#include <atomic>

#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/language/unicode_state.h"

namespace {

std::atomic_ref<UConverter*> slot(btk_encoding_id row) {
  return std::atomic_ref<UConverter*>(btk_encoding_table[row].cached);
}

// Takes the slot's converter; null when the slot is empty.
UConverter* take_slot(btk_encoding_id row) { return slot(row).exchange(nullptr); }

// Set once the cache is closed: nothing is cached any more.
std::atomic<bool> g_closed{false};

// Stores the converter when the slot is empty; false when it is taken.
bool fill_slot(btk_encoding_id row, UConverter* c) {
  if (g_closed.load()) return false;
  UConverter* empty = nullptr;
  return slot(row).compare_exchange_strong(empty, c);
}

// The callbacks a converter of the row carries while it sits in the cache.
void install_row_callbacks(UConverter* c, btk_encoding_id row, UErrorCode* status) {
  if (btk_encoding_table[row].stateful) {
    ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, status);
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, status);
  } else {
    ucnv_setFromUCallBack(c, btk_ucb_from_strict, nullptr, nullptr, nullptr, status);
    ucnv_setToUCallBack(c, btk_ucb_to_strict, nullptr, nullptr, nullptr, status);
  }
}

UConverter* open_new(btk_encoding_id row, UErrorCode* status) {
  if (U_FAILURE(*status)) return nullptr;
  if (row < 0) {
    *status = U_ILLEGAL_ARGUMENT_ERROR;
    return nullptr;
  }
  const btk_encoding_entry& entry = btk_encoding_table[row];
  if (entry.icu_name == nullptr) {
    *status = U_FILE_ACCESS_ERROR;
    return nullptr;
  }
  UConverter* c = ucnv_open(entry.icu_name, status);
  if (U_SUCCESS(*status) && !entry.stateful) install_row_callbacks(c, row, status);
  if (U_SUCCESS(*status) && (entry.fallback || btk_unicode_state.always_fallback)) ucnv_setFallback(c, true);
  if (U_FAILURE(*status)) {
    if (c != nullptr) ucnv_close(c);
    return nullptr;
  }
  return c;
}

}  // namespace

extern "C" btk_encoding_id btk_encoding_resolve(btk_encoding_id id) {
  switch (id) {
    case BTK_ENC_NATIVE_ID: return BTK_ENC_NATIVE;
    case BTK_ENC_LEGACY_ID: return btk_lang_detected.legacy_encoding;
    case BTK_ENC_PROGRAM_ID: return btk_running_mode_is_legacy() ? btk_lang_detected.legacy_encoding : BTK_ENC_UTF8;
    default: return id >= 0 && id < BTK_ENCODING_ROWS ? id : -1;
  }
}

extern "C" bool btk_uconv_open_cached(UConverter** converter, btk_encoding_id id, UErrorCode* status) {
  const btk_encoding_id row = btk_encoding_resolve(id);
  if (row >= 0) {
    UConverter* c = take_slot(row);
    if (c != nullptr) {
      *converter = c;
      return true;
    }
  }
  *converter = open_new(row, status);
  return *converter != nullptr;
}

extern "C" UConverter* btk_uconv_open_row(btk_encoding_id id, UErrorCode* status) {
  return open_new(btk_encoding_resolve(id), status);
}

extern "C" void btk_uconv_give_back(UConverter* converter, btk_encoding_id id) {
  if (converter == nullptr) return;
  const btk_encoding_id row = btk_encoding_resolve(id);
  bool stored = false;
  if (row >= 0) {
    UErrorCode status = U_ZERO_ERROR;
    install_row_callbacks(converter, row, &status);
    stored = fill_slot(row, converter);
  }
  if (!stored) ucnv_close(converter);
}

extern "C" bool btk_uconv_open_pair(UConverter** first, btk_encoding_id first_id, UConverter** second,
                                    btk_encoding_id second_id, UErrorCode* status) {
  const btk_encoding_id first_row = btk_encoding_resolve(first_id);
  const btk_encoding_id second_row = btk_encoding_resolve(second_id);
  UConverter* a = first_row >= 0 ? take_slot(first_row) : nullptr;
  UConverter* b = second_row >= 0 ? take_slot(second_row) : nullptr;
  if (a == nullptr) btk_uconv_open_cached(&a, first_id, status);
  if (a != nullptr && b == nullptr) b = btk_uconv_open_row(second_id, status);
  if (a == nullptr || b == nullptr) {
    btk_uconv_close_pair(a, first_id, b, second_id);
    *first = nullptr;
    *second = nullptr;
    return false;
  }
  *first = a;
  *second = b;
  return true;
}

extern "C" UConverterFromUCallback btk_ucb_from_of_mode(int32_t mode) {
  switch (mode) {
    case BTK_SUBST_STRICT: return btk_ucb_from_strict;
    case BTK_SUBST_ESCAPE: return btk_ucb_from_escape;
    default: return btk_ucb_from_substitute;
  }
}

extern "C" bool btk_uconv_open_pair_cb(UConverter** target, btk_encoding_id target_id, UConverter** source,
                                       btk_encoding_id source_id, int32_t mode, btk_from_ucb_context* context,
                                       UErrorCode* status) {
  if (!btk_uconv_open_pair(target, target_id, source, source_id, status)) return false;
  ucnv_setToUCallBack(*source, btk_ucb_to_strict, nullptr, nullptr, nullptr, status);
  const btk_encoding_id target_row = btk_encoding_resolve(target_id);
  if (!btk_encoding_table[target_row].stateful)
    ucnv_setFromUCallBack(*target, btk_ucb_from_of_mode(mode), context, nullptr, nullptr, status);
  return true;
}

extern "C" void btk_uconv_close_pair(UConverter* first, btk_encoding_id first_id, UConverter* second,
                                     btk_encoding_id second_id) {
  btk_uconv_give_back(first, first_id);
  btk_uconv_give_back(second, second_id);
}

extern "C" void btk_uconv_cache_close(void) {
  g_closed.store(true);
  for (btk_encoding_id row = 0; row < BTK_ENCODING_ROWS; ++row) {
    UConverter* c = take_slot(row);
    if (c != nullptr) ucnv_close(c);
  }
}
