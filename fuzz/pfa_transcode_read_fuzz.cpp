// Fuzz target of the transcoding reader: pfa_read_file and pfa_read_line in
// pieces of fuzz-chosen sizes over a file the input makes, with a
// fuzz-chosen encoding, positions taken and set again.
//
// Input: one byte choosing the handle's encoding, one byte (bit 7: the
// file is spelled in the alphabet below, one token per input byte; bits
// 0-5: the count of operations), then per operation one byte (bits 0-1:
// byte read, line read, take a position, go back to a position taken; the
// other bits choose n from 1 to 63, or 4096), then the file's bytes.
//
// Checked: every read gives 0 with 0 < count <= n (a line read at most
// n - 1 bytes and a NUL, so none for n 1), or 5 with count 0 at the end;
// everything delivered, in order, is what one read of 4096-byte pieces
// gives; and, over well-formed text, after going back to a position taken
// after a line feed, the rest read is the rest from there.
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_transfer.h"

using qev_fuzz::fail;

namespace {

const int32_t kEncodings[] = {
    PFA_ENC_UNSET, PFA_ENC_RAW, PFA_ENC_STREAM_NATIVE, PFA_ENC_SESSION_LEGACY, 1, 2, 3, 4, 5, 11, 37, 47, 49, 60};

// Tokens of a file: escape-run openers and closers (alone and as UTF-16LE
// units), the bytes IBM tables swap, line ends, lead bytes of one, two and
// three bytes (complete or not) and bytes no encoding starts with.
const char* const kReadTokens[] = {"\x01", "\x02", " ",        "A",     "\x1A",     "\x1C", "\x7F",     "\n",
                                   "\r",   "\xE9", "\xA4\xA2", "\xA4",  "\x82\xA0", "\x82", "\xC3\xA9", "\xE3\x81",
                                   "\x80", "\xFF", "\x01\x00", " \x00", "\n\x00",   "\x00"};

pfa* open_file(const std::string& path, int32_t encoding) {
  pfa* h = pfa_open_name(path.c_str(), "r", 0);
  if (h == nullptr) fail("cannot open the file");
  if (pfa_put_encode(h, encoding) != PFA_E_NO_ERROR) fail("encoding refused before the first read");
  return h;
}

// One read; appends what it gave. False at the end.
bool read_piece(pfa* h, bool line, int32_t n, std::string* out) {
  std::vector<char> buf(static_cast<size_t>(n) + 1, '#');
  int32_t count = -1;
  const int32_t status = line ? pfa_read_line(h, n, &count, buf.data()) : pfa_read_file(h, n, &count, buf.data());
  if (buf[static_cast<size_t>(n)] != '#') fail("wrote past n");
  if (status == PFA_E_QUIT) {
    if (count != 0) fail("end with bytes", std::to_string(count));
    return false;
  }
  if (status != PFA_E_NO_ERROR) fail("read status", std::to_string(status));
  // A line keeps a byte for its NUL: a line of one byte is empty.
  const int32_t most = line ? n - 1 : n;
  if (count < (most > 0 ? 1 : 0) || count > most) fail("count", std::to_string(count) + " of " + std::to_string(n));
  if (line && buf[static_cast<size_t>(count)] != '\0') fail("line without NUL");
  out->append(buf.data(), static_cast<size_t>(count));
  return true;
}

std::string read_rest(pfa* h) {
  std::string all;
  for (int guard = 0; read_piece(h, false, 4096, &all); ++guard)
    if (guard > 100000) fail("endless read");
  return all;
}

// Positions are checked over text that is well formed in the encoding the
// stream decided on (iconv's reading): in ill-formed bytes a converter may
// pair bytes otherwise when it starts afresh, and a shifting encoding read
// again from inside a shifted run has lost its shift.
bool well_formed(const pfa_stream* s, const std::string& bytes) {
  if (s->file_conv == nullptr) return s->file_encoding == PFA_ENC_RAW;
  const char* name = nullptr;
  switch (s->file_encoding) {
    case 1: name = "UTF-8"; break;
    case 2: name = "UTF-16LE"; break;
    case 3: name = "UTF-16BE"; break;
    case 4: name = "UTF-32LE"; break;
    case 5: name = "UTF-32BE"; break;
    case 37: name = "CP1252"; break;
    case 47: name = "SHIFT_JIS"; break;
    case 49: name = "EUC-JP"; break;
    default: return false;
  }
  iconv_t cd = iconv_open("UTF-16LE", name);
  if (cd == (iconv_t)-1) return false;
  std::string in = bytes.substr(static_cast<size_t>(s->bom_length));
  std::string out(in.size() * 4 + 16, '\0');
  char* ip = in.data();
  size_t il = in.size();
  char* op = out.data();
  size_t ol = out.size();
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != (size_t)-1 && il == 0;
  iconv_close(cd);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qev_fuzz::Input input(data, size);
  const int32_t encoding = kEncodings[input.byte() % (sizeof kEncodings / sizeof kEncodings[0])];
  const uint8_t shape = input.byte();
  const int ops = shape % 64;
  std::vector<uint8_t> op(static_cast<size_t>(ops));
  for (uint8_t& o : op) o = input.byte();
  std::string bytes = input.rest();
  if (shape & 0x80) {
    std::string spelled;
    for (unsigned char c : bytes) spelled += kReadTokens[c % (sizeof kReadTokens / sizeof kReadTokens[0])];
    bytes = spelled;
  }
  const std::string& path = qev_fuzz::input_file("qev_fuzz_pfa_transcode", bytes);

  pfa* whole = open_file(path, encoding);
  const std::string expected = read_rest(whole);
  const bool positions = well_formed(whole->stream, bytes);
  pfa_dispose(&whole);

  pfa* h = open_file(path, encoding);
  std::string got;
  int32_t taken = -1;
  size_t taken_at = 0;
  bool ended = false;
  for (uint8_t o : op) {
    const int32_t n = (o >> 2) == 63 ? 4096 : (o >> 2) + 1;
    switch (o & 3) {
      case 0:
      case 1:
        if (!ended) ended = !read_piece(h, (o & 3) == 1, n, &got);
        break;
      case 2:
        // Between lines only: after a piece cut inside a character no
        // position can say how much of it was delivered.
        if ((got.empty() || got.back() == '\n') && pfa_get_file_position(h, &taken) == PFA_E_NO_ERROR)
          taken_at = got.size();
        break;
      default:
        if (taken < 0 || !positions) break;
        if (pfa_set_file_position(h, taken) != PFA_E_NO_ERROR) fail("position refused");
        got.resize(taken_at);
        ended = false;
        break;
    }
    if (getenv("QEV_FUZZ_VERBOSE") != nullptr)
      fprintf(stderr, "op %d n %d: got %zu taken %d at %zu\n", o & 3, n, got.size(), taken, taken_at);
    if (getenv("QEV_FUZZ_VERBOSE") != nullptr) {
      for (size_t i = 0; i < expected.size() || i < got.size(); ++i)
        fprintf(stderr, "%zu: %02x %02x\n", i, i < expected.size() ? (unsigned char)expected[i] : 0x100,
                i < got.size() ? (unsigned char)got[i] : 0x100);
    }
    if (got.size() > expected.size() || expected.compare(0, got.size(), got) != 0)
      fail("delivered bytes differ from one whole read", std::to_string(got.size()));
  }
  got += read_rest(h);
  if (got != expected) fail("pieces and the rest differ from one whole read");
  pfa_dispose(&h);
  return 0;
}
