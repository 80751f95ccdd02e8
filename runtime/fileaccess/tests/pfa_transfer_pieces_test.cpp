// Reading a file in pieces gives the text one whole read gives: whatever the
// sizes of the pieces, byte or line reads, over text-mode streams whose CR LF
// pairs read as LF, zero bytes, characters cut at a piece's end and input
// ending inside a character; in "Unicode" mode here and, in this program run
// again under that environment, in a Japanese "Legacy" session.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "tests/support/child_run.h"
#include "runtime/fileaccess/tests/pfa_transfer_fixture.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

using namespace pfa_transfer_test;

namespace {

// A step: n > 0 reads at most n bytes, n < 0 a line of at most -n bytes
// (into -n + 1 bytes with its NUL).
struct Case {
  const char* what;
  int32_t encoding;
  std::string bytes;
  std::vector<int32_t> steps;
};

std::string read_step(pfa* h, int32_t step, bool* ended, std::string* trouble) {
  const int32_t n = step > 0 ? step : -step;
  const size_t size = static_cast<size_t>(n) + (step > 0 ? 0 : 1);
  std::string buf(size + 1, '#');
  int32_t count = -1;
  const int32_t status =
      step > 0 ? pfa_read_file(h, n, &count, buf.data()) : pfa_read_line(h, n + 1, &count, buf.data());
  if (status == PFA_E_QUIT && count == 0) {
    *ended = true;
    return "";
  }
  if (status != PFA_E_NO_ERROR || count <= 0 || count > n)
    *trouble += "status " + std::to_string(status) + " count " + std::to_string(count) + "; ";
  if (step < 0 && count >= 0 && count <= n && buf[static_cast<size_t>(count)] != '\0') *trouble += "no NUL; ";
  if (buf[size] != '#') *trouble += "wrote past n; ";
  return count > 0 ? buf.substr(0, static_cast<size_t>(count)) : "";
}

void expect_pieces_as_whole(const Case& c, const std::string& name) {
  SCOPED_TRACE(c.what);
  write_bytes(name, c.bytes);
  pfa* whole = open_with(name, "r", c.encoding);
  std::string trouble;
  const std::string expected = read_all(whole, false, 4096, &trouble);
  pfa_dispose(&whole);
  EXPECT_EQ(trouble, "");
  pfa* h = open_with(name, "r", c.encoding);
  std::string got;
  bool ended = false;
  for (int32_t step : c.steps)
    if (!ended) got += read_step(h, step, &ended, &trouble);
  got += read_all(h, false, 4096, &trouble);
  pfa_dispose(&h);
  EXPECT_EQ(trouble, "");
  EXPECT_EQ(got, expected);
}

const Case kUnicodeCases[] = {
    {"UTF-16LE, CR LF read as LF, odd byte at the end", 2, "f\r\nf", {3}},
    {"UTF-16LE, CR LF pairs across pieces", 2, std::string("a\0\r\n\0b\0\r\r\n\0c", 12), {1, 2, 1, 3}},
    {"windows-1252, CR runs", 37, "\r\r\r\n\x93\r\n\r\x93", {1, 1, 2, 1}},
    {"Shift-JIS, CR LF before a lead byte", 47, "\r\n\x82\xA0\r\n\x82", {1, -2, 1}},
    {"EUC-JP, zero bytes", 49, std::string("\0a\0\xA4\xA2\0\0\xA4", 8), {1, 2, -1, 3}},
    {"UTF-8, zero bytes and lines", 1, std::string("\0\r\n\xC3\xA9\0\r\n", 8), {-1, -2, 1, -3}},
};

TEST(PfaTransferPieces, UnicodeSession) {
  TempDir dir;
  for (const Case& c : kUnicodeCases) expect_pieces_as_whole(c, dir / "pieces.txt");
}

// Some tables map ASCII controls to other controls (the IBM ones swap 0x1A,
// 0x1C and 0x7F): a file reads as its table says whole, in lines of 13 and
// byte by byte, and text written whole or a character at a time gives the
// table's bytes.
TEST(PfaTransferPieces, ControlBytesByTheTable) {
  const struct {
    const char* what;
    int32_t encoding;
    std::string bytes;
    std::string text;  // UTF-8
    bool writes;       // the text written gives the bytes again
  } files[] = {
      {"Shift-JIS, a byte no table maps", 47, "\x1A\xFF\x19\x1A\x1A", "\x1C\xC3\xBF\x19\x1C\x1C", false},
      {"Shift-JIS", 47, "a\x1A\x1C\x7F\n\x82\xA0\x7F\x1A\nb\x1C", "a\x1C\x7F\x1A\n\xE3\x81\x82\x1A\x1C\nb\x7F", true},
      {"Thai", 30, "\x1A\x1C\xA1\x7F\n\x7F", "\x1C\x7F\xE0\xB8\x81\x1A\n\x1A", true},
      {"windows-1252", 37, "\x1A\x1C\xE9\x7F\n\x7F", "\x1A\x1C\xC3\xA9\x7F\n\x7F", true},
  };
  TempDir dir;
  const std::string name = dir / "controls.txt";
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    write_bytes(name, f.bytes);
    for (const auto& [line, n] : {std::pair{false, 4096}, std::pair{true, 13}, std::pair{false, 1}}) {
      pfa* h = open_with(name, "r", f.encoding);
      std::string trouble;
      EXPECT_EQ(read_all(h, line, n, &trouble), f.text) << (line ? "lines of " : "bytes of ") << n;
      EXPECT_EQ(trouble, "");
      pfa_dispose(&h);
    }
    if (!f.writes) continue;
    for (bool whole : {true, false}) {
      pfa* h = open_with(name, "w", f.encoding);
      if (whole) {
        EXPECT_EQ(pfa_write_file(h, static_cast<int32_t>(f.text.size()), f.text.data()), PFA_E_NO_ERROR);
      } else {
        // One character a call.
        for (size_t at = 0, n = 1; at < f.text.size(); at += n) {
          const unsigned char lead = static_cast<unsigned char>(f.text[at]);
          n = lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
          EXPECT_EQ(pfa_write_file(h, static_cast<int32_t>(n), f.text.data() + at), PFA_E_NO_ERROR);
        }
      }
      pfa_dispose(&h);
      EXPECT_EQ(file_bytes(name), f.bytes) << (whole ? "written whole" : "written a character at a time");
    }
  }
}

// Every line read to the end, each with the position taken before it.
void pieces_lines_with_positions(pfa* h, std::vector<std::pair<int32_t, std::string>>* lines) {
  for (;;) {
    int32_t pos = -1;
    ASSERT_EQ(pfa_get_file_position(h, &pos), PFA_E_NO_ERROR);
    std::string buf(4097, '#');
    int32_t count = 0;
    if (pfa_read_line(h, 4096, &count, buf.data()) != PFA_E_NO_ERROR) break;
    lines->emplace_back(pos, buf.substr(0, static_cast<size_t>(count)));
  }
}

// Each position set again, the last first, reads its line again.
void pieces_expect_lines_found_again(pfa* h, const std::vector<std::pair<int32_t, std::string>>& lines) {
  for (size_t i = lines.size(); i-- > 0;) {
    ASSERT_EQ(pfa_set_file_position(h, lines[i].first), PFA_E_NO_ERROR);
    std::string buf(4097, '#');
    int32_t count = 0;
    EXPECT_EQ(pfa_read_line(h, 4096, &count, buf.data()), PFA_E_NO_ERROR) << i;
    EXPECT_EQ(buf.substr(0, static_cast<size_t>(count > 0 ? count : 0)), lines[i].second) << i;
  }
}

// A position taken before each line and set again reads that line again,
// where CR LF pairs read as LF sit before it.
TEST(PfaTransferPieces, PositionsBeforeLinesAfterCrLfPairs) {
  struct File {
    const char* what;
    int32_t encoding;
    std::string bytes;
  } const files[] = {
      {"windows-1252", 37, "ab\r\n\x93\r\n\r\n\r\r\ncd\nx\r\n"},
      {"Shift-JIS", 47, "\x82\xA0\r\n\n\r\n\x82\xA2\r\r\nend"},
      {"UTF-16LE, pairs inside characters", 2, std::string("a\r\n\0\n\0\r\r\n\0b\0", 12)},
  };
  TempDir dir;
  const std::string name = dir / "lines.txt";
  for (const File& f : files) {
    SCOPED_TRACE(f.what);
    write_bytes(name, f.bytes);
    pfa* h = open_with(name, "r", f.encoding);
    std::vector<std::pair<int32_t, std::string>> lines;
    ASSERT_NO_FATAL_FAILURE(pieces_lines_with_positions(h, &lines));
    ASSERT_GE(lines.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(pieces_expect_lines_found_again(h, lines));
    pfa_dispose(&h);
  }
}

// Code points as UTF-8 and in a wide Unicode form (width 2 or 4 bytes, big
// or little endian).
std::string cut_utf8(const std::vector<char32_t>& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string cut_wide(const std::vector<char32_t>& text, int width, bool big) {
  std::string out;
  auto put = [&](uint32_t unit) {
    for (int i = 0; i < width; ++i) {
      const int shift = 8 * (big ? width - 1 - i : i);
      out += static_cast<char>((unit >> shift) & 0xFF);
    }
  };
  for (char32_t c : text) {
    if (width == 2 && c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

// Files of wide units longer than one raw read, with surrogate pairs and
// line feeds at every alignment against the reader's internal reads: read
// by lines and by bytes, small and large, each gives the text; a position
// taken before a line and set again reads that line again.
TEST(PfaTransferPieces, WideUnitsAcrossInternalReads) {
  std::vector<char32_t> text;
  for (int i = 0; i < 300; ++i) {
    text.insert(text.end(), static_cast<size_t>(i % 5), U'x');
    text.push_back(i % 3 == 0 ? U'\U0001F600' : U'\u00E9');
    if (i % 4 == 1) text.push_back(U'\U00010437');
    for (char ch : std::to_string(i)) text.push_back(static_cast<char32_t>(ch));
    if (i % 2 == 0) text.push_back(U'\n');
  }
  const std::string expected = cut_utf8(text);
  const struct {
    const char* what;
    int32_t encoding;
    int width;
    bool big;
  } forms[] = {
      {"UTF-16LE", 2, 2, false},
      {"UTF-16BE", 3, 2, true},
      {"UTF-32LE", 4, 4, false},
  };
  TempDir dir;
  const std::string name = dir / "wide.txt";
  for (const auto& f : forms) {
    SCOPED_TRACE(f.what);
    write_bytes(name, cut_wide(text, f.width, f.big));
    for (const auto& [line, n] : {std::pair{true, 4096}, std::pair{true, 6}, std::pair{true, 1}, std::pair{false, 4096},
                                  std::pair{false, 1023}, std::pair{false, 3}}) {
      pfa* h = open_with(name, "r", f.encoding);
      std::string trouble;
      EXPECT_EQ(read_all(h, line, n, &trouble), expected) << (line ? "lines of " : "bytes of ") << n;
      EXPECT_EQ(trouble, "");
      pfa_dispose(&h);
    }
    pfa* h = open_with(name, "r", f.encoding);
    std::vector<std::pair<int32_t, std::string>> lines;
    ASSERT_NO_FATAL_FAILURE(pieces_lines_with_positions(h, &lines));
    ASSERT_EQ(lines.size(), 151u);
    ASSERT_NO_FATAL_FAILURE(pieces_expect_lines_found_again(h, lines));
    pfa_dispose(&h);
  }
}

const Case kLegacyCases[] = {
    {"Shift-JIS read as it is, CR LF first", 47, "\r\n\x93", {1}},
    {"windows-1252 into code page 932, CR LF first", 37, "\r\n\x93", {1}},
    {"windows-1252, CR runs", 37, "\r\r\r\n\x93\r\n\r\x93", {1, 1, 2, 1}},
    {"session code page, CR runs", PFA_ENC_UNSET, "\r\r\n\x82\xA0\r\r\r\n", {1, 1, -2, 1}},
    {"EUC-JP, zero bytes", 49, std::string("\0a\0\xA4\xA2\0\0\xA4", 8), {1, 2, -1, 3}},
};

TEST(PfaTransferPieces, LegacyJapaneseSession) {
  const ChildResult r = RunSelf("PfaTransferPiecesChild.DISABLED_Legacy",
                                ExactEnvironment({"BTK_UNICODE_DISABLED=1", "EMU_ACP=932", "LANG=japanese"}));
  EXPECT_TRUE(RanOneAndPassed(r)) << r.out;
}

TEST(PfaTransferPiecesChild, DISABLED_Legacy) {
  btk_conv_table.init();
  ASSERT_FALSE(btk_is_unicode_mode());
  TempDir dir;
  for (const Case& c : kLegacyCases) expect_pieces_as_whole(c, dir / "pieces.txt");
}

}  // namespace
