// Fuzz target of the transcoding writer: pfa_write_file in pieces of
// fuzz-chosen sizes into a new file with a fuzz-chosen encoding, the file
// closed, then read back whole with the same encoding.
//
// Input: one byte choosing the file's encoding, one byte (bit 0: the text
// is spelled in the alphabet below, one token per input byte; the other
// bits: the count of pieces), per piece one byte for its size (1 to 64, or
// 0 for all that is left), then the text.
//
// Checked: every write answers 0, or 9 for a piece that completes no
// character (kept for the next); the close answers 0; the file is the one
// the same text written in one piece makes; and the text reads back as it
// was written wherever it can: always when the stream does not transcode
// (each CR LF read as LF there), and otherwise when ICU's tables of the
// session's and the file's encodings carry it to the file and back exactly
// and it holds no character escape (which a writer may resolve), no byte
// the file's row reads as the euro sign, no start that reads as a
// byte-order mark or as the mark of an enciphered file, and no escape-run
// opener where a code page of two-byte characters is involved.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <unicode/ucnv.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/encoding/utf/byte_order_mark.h"

using qev_fuzz::fail;
using qev_fuzz::hex;

namespace {

const int32_t kWriteEncodings[] = {
    PFA_ENC_UNSET, PFA_ENC_RAW, PFA_ENC_STREAM_NATIVE, PFA_ENC_SESSION_LEGACY, 1, 2, 3, 4, 5, 11, 37, 47, 49, 60};

// Tokens of the session's own text (UTF-8, or EUC-JP in the Japanese
// "Legacy" session): escape-run openers and closers, the bytes IBM tables
// swap, line ends, characters of one and more bytes, lead bytes cut short,
// and bytes that begin nothing valid.
const char* const kUnicodeTokens[] = {
    "\x01", "\x02", " ",    "A",        "0",        "\x1A",         "\x1C",
    "\x7F", "\n",   "\r\n", "\xC2\x80", "\xC3\xA9", "\xE3\x81\x82", "\xF0\x9F\x98\x80",
    "\x80", "\xE9", "\xFF", "\xC3",     "=%%%74B%="};
const char* const kLegacyTokens[] = {"\x01",     "\x02",     " ",    "A",        "0",        "\x1A",     "\x1C",
                                     "\x7F",     "\n",       "\r\n", "\xA4\xA2", "\x8E\xB1", "\xA4",     "\x8E",
                                     "\x82\xA0", "\x81\x40", "\xB1", "\x80",     "\xFF",     "=%%%74B%="};

template <size_t N>
std::string spelled(const std::string& input, const char* const (&tokens)[N]) {
  std::string text;
  for (unsigned char c : input) text += tokens[c % N];
  return text;
}

// ICU's name of an encoding row, as the converters open it, or null.
const char* icu_name(int32_t row) {
  if (row < 0 || row >= BTK_ENCODING_ROWS) return nullptr;
  return btk_encoding_table[row].icu_name;
}

// The text converted whole by ICU's converter of that name, stopping at
// the first character it cannot convert exactly.
bool to_units(const char* name, const std::string& text, std::u16string* units) {
  UErrorCode error = U_ZERO_ERROR;
  UConverter* conv = ucnv_open(name, &error);
  if (U_FAILURE(error)) return false;
  ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  units->assign(text.size() + 8, u'\0');
  const int32_t n = ucnv_toUChars(conv, units->data(), static_cast<int32_t>(units->size()), text.data(),
                                  static_cast<int32_t>(text.size()), &error);
  ucnv_close(conv);
  if (U_FAILURE(error)) return false;
  units->resize(static_cast<size_t>(n));
  return true;
}

bool from_units(const char* name, const std::u16string& units, std::string* text) {
  UErrorCode error = U_ZERO_ERROR;
  UConverter* conv = ucnv_open(name, &error);
  if (U_FAILURE(error)) return false;
  ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  text->assign(units.size() * 4 + 8, '\0');
  const int32_t n = ucnv_fromUChars(conv, text->data(), static_cast<int32_t>(text->size()), units.data(),
                                    static_cast<int32_t>(units.size()), &error);
  ucnv_close(conv);
  if (U_FAILURE(error)) return false;
  text->resize(static_cast<size_t>(n));
  return true;
}

// Whether the text must read back unchanged from a file in that encoding:
// the tables carry every character of it there and back exactly.
// The file's row may name a byte that reads as U+20AC whatever its table
// says; text that puts that byte in the file does not come back.
bool must_round_trip(const std::string& text, const char* session, int32_t row, bool session_multibyte) {
  const char* file = icu_name(row);
  if (file == nullptr || text.find("=%%%") != std::string::npos) return false;
  // In a code page of two-byte characters a run is matched over bytes, so
  // a character whose bytes lie in 0x20-0x9F may pass for run text.
  const bool multibyte = btk_encoding_table[row].multibyte != 0 && btk_encoding_table[row].unicode_form == 0;
  if ((multibyte || session_multibyte) && text.find('\x01') != std::string::npos) return false;
  std::u16string units, again;
  std::string there, back;
  if (!to_units(session, text, &units) || !from_units(file, units, &there)) return false;
  const char euro = static_cast<char>(btk_encoding_table[row].euro_byte);
  if (euro != 0 && there.find(euro) != std::string::npos) return false;
  return to_units(file, there, &again) && from_units(session, again, &back) && back == text;
}

// Writes the text in the pieces given (none: whole) and closes the file;
// the encoding the stream decided on goes to *decided, -100 when it does
// not transcode.
void write_file(const std::string& path, int32_t encoding, const std::string& text, const std::vector<size_t>& pieces,
                int32_t* decided) {
  pfa* h = pfa_open_name(path.c_str(), "w", 0);
  if (h == nullptr) fail("cannot open the file for writing");
  if (pfa_put_encode(h, encoding) != PFA_E_NO_ERROR) fail("encoding refused before the first write");
  size_t at = 0;
  for (size_t i = 0; at < text.size(); ++i) {
    const size_t want = i < pieces.size() && pieces[i] != 0 ? pieces[i] : text.size() - at;
    const size_t n = std::min(want, text.size() - at);
    const int32_t status = pfa_write_file(h, static_cast<int32_t>(n), text.data() + at);
    if (status != PFA_E_NO_ERROR && status != PFA_E_INVALID_INPUT) fail("write status", std::to_string(status));
    at += n;
  }
  *decided = h->stream == nullptr || h->stream->file_conv == nullptr ? -100 : h->stream->file_encoding;
  const int32_t closed = pfa_close(h);
  if (closed != PFA_E_NO_ERROR) fail("close status", std::to_string(closed));
  pfa_dispose(&h);
}

std::string read_back(const std::string& path, int32_t encoding) {
  pfa* h = pfa_open_name(path.c_str(), "r", 0);
  if (h == nullptr) fail("cannot open the written file");
  if (pfa_put_encode(h, encoding) != PFA_E_NO_ERROR) fail("encoding refused before the first read");
  std::string all;
  std::vector<char> buf(4097);
  for (int guard = 0;; ++guard) {
    if (guard > 100000) fail("endless read");
    int32_t count = 0;
    const int32_t status = pfa_read_file(h, 4096, &count, buf.data());
    if (status == PFA_E_QUIT) break;
    if (status != PFA_E_NO_ERROR || count <= 0) fail("read status", std::to_string(status));
    all.append(buf.data(), static_cast<size_t>(count));
  }
  pfa_dispose(&h);
  return all;
}

std::string file_bytes(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) fail("written file missing");
  for (int c; (c = getc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
  fclose(f);
  return bytes;
}

// What a text-mode read gives of the text: each CR LF pair as LF.
std::string without_cr_lf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const int32_t encoding = kWriteEncodings[input.byte() % (sizeof kWriteEncodings / sizeof kWriteEncodings[0])];
  const uint8_t shape = input.byte();
  std::vector<size_t> pieces(static_cast<size_t>((shape >> 1) % 32));
  for (size_t& p : pieces) p = input.byte() % 65;
  const bool unicode = btk_is_unicode_mode() != 0;
  std::string text = input.rest();
  if (shape & 1) text = unicode ? spelled(text, kUnicodeTokens) : spelled(text, kLegacyTokens);

  const std::string& dir = qev_fuzz::scratch_dir("qev_fuzz_pfa_write");
  const std::string in_pieces = dir + "/pieces.txt";
  const std::string whole = dir + "/whole.txt";
  int32_t decided = 0, decided_whole = 0;
  write_file(in_pieces, encoding, text, pieces, &decided);
  write_file(whole, encoding, text, {}, &decided_whole);
  if (file_bytes(in_pieces) != file_bytes(whole)) fail("pieces wrote other bytes than one whole write");

  const std::string got = read_back(in_pieces, encoding);
  // The program's narrow text: UTF-8, or the legacy encoding of the
  // session's language (EUC-JP in a Japanese session).
  const char* session = icu_name(unicode ? 1 : btk_lang_legacy_encoding(btk_lang_current_id()));
  // A byte-order mark at the start decides the reading whatever the handle
  // says: text that begins like another mark (or a UTF-16LE mark followed
  // by U+0000, which is the UTF-32LE mark) is read as that encoding.
  const std::string written = file_bytes(in_pieces);
  int32_t mark = 0;
  btk_uconv_detect_bom(&mark, written.data(), static_cast<int32_t>(std::min<size_t>(written.size(), 4)));
  // So do the first bytes of an enciphered file: such a file reads as one.
  const bool enciphered = written.compare(0, 4, "\x1D\x9F\xA5\xA6") == 0;
  const bool mark_reads_otherwise = (mark != 0 && mark != decided) || enciphered;
  // The file is read in the C runtime's text mode, which gives the bytes
  // CR LF as LF: a pair of bytes only where the encoding writes them so,
  // never in UTF-16 or UTF-32.
  const bool wide_units = decided >= 2 && decided <= 5;
  const std::string expected = wide_units ? text : without_cr_lf(text);
  if (!mark_reads_otherwise &&
      (decided == -100 || (session != nullptr && must_round_trip(text, session, decided, !unicode)))) {
    if (got != expected)
      fail("the text did not read back as written", std::to_string(decided) + ": " + hex(text) + "/ " + hex(got));
  }
  return 0;
}
