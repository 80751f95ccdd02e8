// The streaming converter object: construction with the callbacks of its
// row and mode, destruction, and the operations around the steps.
#include "runtime/encoding/converters/uconverter.h"

#include <new>

#include "runtime/encoding/converters/uconv_cache.h"
#include "runtime/platform/baselib/btk_status.h"

namespace {

// Builds, copies, resets and frees an object that pairs one cached ICU converter with a callback
// context for each direction. Construction resolves the row, borrows the converter, installs the
// callbacks and then probes which ASCII values pass through unchanged. It reports failure only by
// leaving the converter null, which creation turns into an error code and cloning into a null
// result. Destruction hands the converter back to the cache before the contexts go.
bool is_unicode_row(btk_encoding_id row) { return row >= BTK_ENC_UTF8 && row <= BTK_ENC_UTF32BE; }

void set_bytes(btk_from_ucb_context* c, const char* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) c->bytes[i] = static_cast<uint8_t>(bytes[i]);
  c->count = count;
}

// Installs the callbacks of the row and mode, bound to the object's contexts.
void install_callbacks(btkUConverter* o, UErrorCode* error) {
  btk_to_ucb_context* to = o->to_context;
  btk_from_ucb_context* from = o->from_context;
  from->row = o->row;
  UConverterToUCallback to_callback = btk_ucb_to_bytes_as_units;
  UConverterFromUCallback from_callback = btk_ucb_from_substitute_any;
  switch (o->row) {
    case BTK_ENC_UTF16LE:
    case BTK_ENC_UTF16BE:
    case BTK_ENC_UTF32LE:
    case BTK_ENC_UTF32BE: {
      // U+FFFD in the byte order of each row, indexed from BTK_ENC_UTF16LE: BTK_ENC_UTF32LE (4)
      // takes entry 2, FD FF 00 00. The count is passed separately because the UTF-32 entries
      // contain zero bytes.
      static const char* const kReplacement[] = {"\xFD\xFF", "\xFF\xFD", "\xFD\xFF\x00\x00", "\x00\x00\xFF\xFD"};
      set_bytes(from, kReplacement[o->row - BTK_ENC_UTF16LE], o->row <= BTK_ENC_UTF16BE ? 2 : 4);
      to->units[0] = 0xFFFD;
      to->count = 1;
      to_callback = btk_ucb_to_replacement;
      break;
    }
    // Only the decoding callback differs for these rows; the encoding side still follows the mode
    // below.
    case BTK_ENC_EUC_JP:
    case BTK_ENC_EUC_JP_IBM: to_callback = btk_ucb_to_eucjp_fallback_units; [[fallthrough]];
    default:
      // UTF8 included: a substitution byte of 0, 0xFF or 0xFE (the low byte
      // of the modes 0, -1, -2) would corrupt UTF-8 text.
      if (o->mode == BTK_SUBST_STRICT) {
        from_callback = btk_ucb_from_strict;
      } else if (o->mode == BTK_SUBST_ESCAPE) {
        from_callback = btk_ucb_from_escape;
      } else {
        // The callback stays btk_ucb_from_substitute_any; the context carries the mode to it.
        btk_from_ucb_context_set_mode(from, o->mode);
      }
      break;
  }
  // ICU setters do nothing once the error is a failure, so the constructor can test it once after
  // both calls.
  ucnv_setToUCallBack(o->converter, to_callback, to, nullptr, nullptr, error);
  ucnv_setFromUCallBack(o->converter, from_callback, from, nullptr, nullptr, error);
}

// Converts each ASCII byte, and each unit below 0x80, on its own through
// the converter with its callbacks, and marks those that come out as
// themselves (an IBM table, for one, swaps 0x1A, 0x1C and 0x7F).
void find_plain(btkUConverter* o) {
  UConverter* c = o->converter;
  for (uint32_t b = 0; b < 0x80; ++b) {
    const uint64_t bit = uint64_t{1} << (b & 63);
    const char byte = static_cast<char>(b);
    const char* bytes = &byte;
    // Room for a second unit lets a byte that decodes to two units be told from one that decodes
    // to itself.
    UChar units[2];
    UChar* u = units;
    UErrorCode e = U_ZERO_ERROR;
    // Flushing makes a lone lead byte count as truncated input instead of waiting for its trail
    // byte. For 0x41 a match sets bit 1 of word 1.
    ucnv_toUnicode(c, &u, units + 2, &bytes, &byte + 1, nullptr, true, &e);
    if (U_SUCCESS(e) && u == units + 1 && units[0] == b) o->to_plain[b >> 6] |= bit;
    // Without this, state left by one probe could change the next, or the caller's first
    // conversion.
    ucnv_resetToUnicode(c);

    const UChar unit = static_cast<UChar>(b);
    const UChar* in = &unit;
    char out[4];
    char* w = out;
    e = U_ZERO_ERROR;
    ucnv_fromUnicode(c, &w, out + sizeof out, &in, &unit + 1, nullptr, true, &e);
    if (U_SUCCESS(e) && w == out + 1 && static_cast<unsigned char>(out[0]) == b) o->from_plain[b >> 6] |= bit;
    ucnv_resetFromUnicode(c);
  }
}

}  // namespace

btkUConverter::btkUConverter(btk_encoding_id id, int32_t substitution_mode) : mode(substitution_mode) {
  row = btk_encoding_resolve(id);
  if (row < 0) return;
  multibyte = btk_encoding_table[row].multibyte;
  euro_byte = btk_encoding_table[row].euro_byte;
  second_euro_byte = multibyte ? 0 : 0xA4;
  // In UTF-8 the byte 0xA4 can be a trail byte, as in C3 A4 for U+00E4, so it must not be read as
  // a euro sign.
  if (is_unicode_row(row)) euro_byte = second_euro_byte = 0;
  UErrorCode error = U_ZERO_ERROR;
  if (!btk_uconv_open_cached(&converter, row, &error)) {
    converter = nullptr;
    return;
  }
  to_context = new (std::nothrow) btk_to_ucb_context{};
  from_context = new (std::nothrow) btk_from_ucb_context{};
  if (to_context != nullptr && from_context != nullptr) install_callbacks(this, &error);
  if (to_context == nullptr || from_context == nullptr || U_FAILURE(error)) {
    // Clearing the pointer after the return keeps the destructor from giving the converter back
    // twice. The destructor also deletes whichever context was allocated.
    btk_uconv_give_back(converter, row);
    converter = nullptr;
    return;
  }
  // Has to follow install_callbacks, since the probes run through those callbacks.
  find_plain(this);
}

btkUConverter::~btkUConverter() {
  if (converter != nullptr) {
    // ICU also notifies the callbacks of a reset, so this runs while their contexts still exist.
    ucnv_reset(converter);
    // The cache puts the row's own callbacks back, so none outlives the
    // contexts freed below.
    btk_uconv_give_back(converter, row);
  }
  delete to_context;
  delete from_context;
}

// The copy starts with empty state: held input and queued output stay with this object.
btkObject* btkUConverter::clone() {
  btkUConverter* copy = new (std::nothrow) btkUConverter(row, mode);
  if (copy != nullptr && copy->converter == nullptr) {
    delete copy;
    copy = nullptr;
  }
  return copy;
}

extern "C" int32_t btk_uconv_create(btkUConverter** out, btk_encoding_id id, int32_t mode) {
  if (out == nullptr) return E_INVALID_ARG;
  *out = nullptr;
  btkUConverter* object = new (std::nothrow) btkUConverter(id, mode);
  if (object == nullptr) return E_NO_MEMORY;
  if (object->converter == nullptr) {
    delete object;
    return E_CHARCONV_INIT_ERROR;
  }
  *out = object;
  return E_OK;
}

extern "C" void btk_uconv_reset(btkUConverter* o) {
  if (o == nullptr) return;
  o->to.clear();
  o->from.clear();
  if (o->converter != nullptr) {
    ucnv_resetToUnicode(o->converter);
    ucnv_resetFromUnicode(o->converter);
  }
}

// The two counts are not added: bytes held by the object hide those inside ICU. Queued output is
// not counted, and an ICU error gives 0.
extern "C" int32_t btk_uconv_to_utf16_pending(btkUConverter* o) {
  if (o == nullptr) return 0;
  if (o->to.held_count() > 0) return o->to.held_count();
  if (o->converter == nullptr) return 0;
  UErrorCode error = U_ZERO_ERROR;
  const int32_t n = ucnv_toUCountPending(o->converter, &error);
  return U_SUCCESS(error) && n > 0 ? n : 0;
}

extern "C" int32_t btk_uconv_from_utf16_pending(btkUConverter* o) {
  if (o == nullptr) return 0;
  if (o->from.held_count() > 0) return o->from.held_count();
  if (o->converter == nullptr) return 0;
  UErrorCode error = U_ZERO_ERROR;
  const int32_t n = ucnv_fromUCountPending(o->converter, &error);
  return U_SUCCESS(error) && n > 0 ? n : 0;
}

extern "C" void btk_uconv_release(btkUConverter** object) {
  if (object == nullptr || *object == nullptr) return;
  (*object)->release();
  *object = nullptr;
}
