// Fuzz target of the Japanese decoders and encoders: Shift-JIS to EUC-JP
// (into a buffer of any capacity, and allocating), EUC-JP text to wide text
// and back, the session's character reader over a byte stream, the JIS
// hexadecimal notation, and the JIS byte arithmetic, in a Japanese and in a
// Chinese session (the running mode is the run's).
//
// Input: a byte (bit 0: Chinese session; bits 1-7: capacity seed), then
// the text.
//
// Checked besides memory safety (every buffer is exactly as large as the
// contract asks, so ASan sees a write past it): btk_sjis_to_euc never
// writes past its capacity, terminates its output, reports a cut exactly
// when the whole conversion does not fit, and agrees with the allocating
// form; the wide text of n bytes is terminated within n + 1 units; the
// character reader takes every byte and reads none past the end; JIS pairs
// go to Shift-JIS and back unchanged.
#include <string.h>

#include <string>

#include "fuzz/fuzz_support.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_letters.h"
#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/encoding/strings/euc_strings.h"
#include "runtime/encoding/session/jis_hex.h"
#include "runtime/encoding/session/session_file_chars.h"

namespace {

using qev_fuzz::exact;
using qev_fuzz::exact_copy;
using qev_fuzz::fail;
using qev_fuzz::Input;

struct Bytes {
  const std::string* text;
  size_t at;
  bool read_past;
};

int32_t read_byte(void* stream) {
  Bytes* b = static_cast<Bytes*>(stream);
  if (b->at >= b->text->size()) {
    if (b->at > b->text->size()) b->read_past = true;
    ++b->at;
    return -1;
  }
  return static_cast<unsigned char>((*b->text)[b->at++]);
}

void sjis_to_euc(const std::string& text, uint32_t seed) {
  std::unique_ptr<char[]> source = exact_copy(text);
  const size_t length = strlen(source.get());
  // The whole conversion, with room to spare.
  const size_t full_size = 3 * length + 1;
  std::unique_ptr<char[]> full = exact<char>(full_size);
  int32_t full_count = -1;
  if (btk_sjis_to_euc(source.get(), static_cast<int32_t>(full_size), full.get(), &full_count) != 0)
    fail("cut with room for three bytes a byte");
  const size_t needed = strlen(full.get()) + 1;
  char* made = btk_sjis_to_euc_alloc(source.get());
  if (made == nullptr || strcmp(made, full.get()) != 0) fail("the allocating form differs");
  memmgr_freemem(made);
  // Any capacity.
  const int32_t capacity = static_cast<int32_t>(seed % (needed + 2));
  std::unique_ptr<char[]> out = exact<char>(capacity > 0 ? static_cast<size_t>(capacity) : 1);
  int32_t count = -1;
  const int32_t status = btk_sjis_to_euc(source.get(), capacity, out.get(), &count);
  if (status != (static_cast<size_t>(capacity) < needed ? 1 : 0)) fail("cut reported wrongly", text);
  if (capacity > 0) {
    if (memchr(out.get(), 0, static_cast<size_t>(capacity)) == nullptr) fail("output not terminated");
    if (strncmp(out.get(), full.get(), strlen(out.get())) != 0) fail("cut output is not a prefix");
    if (count > full_count) fail("more characters than the whole conversion");
  }
}

void euc_and_back(const std::string& text) {
  std::unique_ptr<char[]> source = exact_copy(text);
  const size_t length = strlen(source.get());
  std::unique_ptr<char16_t[]> wide = exact<char16_t>(length + 1);
  euc_str_to_unicode_str(wide.get(), source.get());
  size_t units = 0;
  while (units <= length && wide[units] != 0) ++units;
  if (units > length) fail("wide text not terminated");
  std::unique_ptr<char[]> euc = exact<char>(4 * units + 1);
  unicode_str_to_euc_str(euc.get(), wide.get());
  std::unique_ptr<char[]> mb = exact<char>(4 * units + 1);
  unicode_str_to_multibyte_str(mb.get(), wide.get());
  // Any units at all, escape runs included.
  const std::u16string any = qev_fuzz::units_of(text);
  std::unique_ptr<char16_t[]> any_copy = exact_copy(any);
  std::unique_ptr<char[]> any_euc = exact<char>(4 * any.size() + 1);
  unicode_str_to_euc_str(any_euc.get(), any_copy.get());
  for (char16_t u : any) unicode_to_wchar(u);
}

void reader(const std::string& text) {
  Bytes b{&text, 0, false};
  for (size_t calls = 0; b.at < text.size(); ++calls) {
    if (calls > text.size()) fail("a read took no byte");
    fget_unicode_wc(read_byte, &b);
  }
  if (b.read_past) fail("read past the end");
  b.at = 0;
  while (b.at < text.size()) btk_read_session_wc(read_byte, &b, 1);
  if (b.read_past) fail("session reader read past the end");
}

void hex_and_arithmetic(const std::string& text) {
  std::unique_ptr<char[]> source = exact_copy(text.substr(0, 8));
  std::unique_ptr<char16_t[]> out = exact<char16_t>(2);
  btk_jis_hex_to_wchar(out.get(), source.get());
  for (size_t i = 0; i + 1 < text.size() && i < 64; i += 2) {
    char16_t c =
        static_cast<char16_t>(static_cast<unsigned char>(text[i]) | static_cast<unsigned char>(text[i + 1]) << 8);
    std::unique_ptr<char[]> hex = exact<char>(5);
    btk_wchar_to_jis_hex(hex.get(), &c, 0, 0);
    if (strlen(hex.get()) != 4) fail("not four digits");
    unsigned char j1 = static_cast<unsigned char>(0x21 + static_cast<unsigned char>(text[i]) % 94);
    unsigned char j2 = static_cast<unsigned char>(0x21 + static_cast<unsigned char>(text[i + 1]) % 94);
    unsigned char a = j1, b = j2;
    btk_jis_to_sjis(&a, &b);
    btk_sjis_to_jis(&a, &b);
    if (a != j1 || b != j2) fail("a JIS pair did not come back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t flags = in.byte();
  const std::string text = in.rest();
  lang_set_session_language((flags & 1) != 0 ? 10 : 1);
  sjis_to_euc(text, flags >> 1);
  euc_and_back(text);
  reader(text);
  hex_and_arithmetic(text);
  const char* result = nullptr;
  int32_t length = 0, count = 0;
  std::unique_ptr<char[]> argument = exact_copy(text);
  lang_convert_argument_text(argument.get(), &result, &length, &count);
  if (count < 0 || count >= 520 + static_cast<int32_t>(text.size()) + 1) fail("argument text count");
  return 0;
}
