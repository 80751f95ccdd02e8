// Reading and writing streams with transcoding, in the "Unicode" running
// mode of this program: file bytes made by iconv in each encoding, read in
// pieces of every small size and of 4096, must give iconv's UTF-8; writes
// must give the mark and iconv's bytes. Positions taken before each line
// find the line again.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfa_transfer_fixture.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

using namespace pfa_transfer_test;

namespace {

// Lines of every length class: short ones, one longer than the raw read
// buffer, and characters of one to four UTF-8 bytes.
std::u16string unicode_text() {
  std::u16string text = u"plain ascii line\n\u00E9t\u00E9 caf\u00E9 \u00FC\u00DF\n";
  text += u"\u65E5\u672C\u8A9E\u306E\u884C\u3067\u3059\n\U0001F600 and \U00010348 outside the plane\n\n";
  for (int i = 0; i < 700; ++i) text += static_cast<char16_t>(i % 3 == 0 ? u'\u20AC' : u'a' + i % 26);
  text += u"\nlast line without a feed \u00E9\u65E5";
  return text;
}

std::u16string latin_text() {
  std::u16string text;
  for (int i = 0; i < 60; ++i)
    text += u"Gr\u00FC\u00DFe \u00E0 \u00E9t\u00E9, \u20AC " + std::u16string(1, u'a' + i % 26) + u"\n";
  for (int i = 0; i < 1500; ++i) text += static_cast<char16_t>(i % 2 ? u'\u00E9' : u'x');
  return text;
}

std::u16string japanese_text() {
  std::u16string text;
  for (int i = 0; i < 50; ++i)
    text += u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 line " + std::u16string(1, u'A' + i % 26) + u"\n";
  for (int i = 0; i < 900; ++i) text += i % 2 ? u'\u3042' : u'k';
  return text;
}

struct FileCase {
  const char* label;
  bool transcoded;         // in "Unicode" mode
  const char* iconv_name;  // the file's bytes after the mark
  std::string mark;
  int32_t encoding;  // set on the handle before the first read
  std::u16string (*text)();
};

const FileCase kFiles[] = {
    {"utf8 mark", false, "UTF-8", "\xEF\xBB\xBF", PFA_ENC_UNSET, unicode_text},
    {"utf8 named", false, "UTF-8", "", 1, unicode_text},
    {"utf16le mark", true, "UTF-16LE", "\xFF\xFE", PFA_ENC_UNSET, unicode_text},
    {"utf16be mark", true, "UTF-16BE", "\xFE\xFF", PFA_ENC_UNSET, unicode_text},
    {"utf32le mark", true, "UTF-32LE", std::string("\xFF\xFE\0\0", 4), PFA_ENC_UNSET, unicode_text},
    {"utf32be mark", true, "UTF-32BE", std::string("\0\0\xFE\xFF", 4), PFA_ENC_UNSET, unicode_text},
    {"utf16le named", true, "UTF-16LE", "", 2, unicode_text},
    {"windows-1252", true, "CP1252", "", 37, latin_text},
    {"shift-jis", true, "SHIFT_JIS", "", 47, japanese_text},
    {"mark beats the name", true, "UTF-16BE", "\xFE\xFF", 37, unicode_text},
};

// Each line read ends on a whole UTF-8 character once the buffer holds one.
void expect_whole_characters(const std::string& piece, int32_t n, const char* label) {
  if (n < 4 || piece.empty()) return;
  int32_t lead = static_cast<int32_t>(piece.size());
  while (lead > 0 && (static_cast<unsigned char>(piece[static_cast<size_t>(lead) - 1]) & 0xC0) == 0x80) --lead;
  ASSERT_GT(lead, 0) << label;
  const int32_t length = btk_utf8::sequence_length(static_cast<unsigned char>(piece[static_cast<size_t>(lead) - 1]));
  EXPECT_EQ(static_cast<int32_t>(piece.size()) - lead + 1, length) << label << " n " << n;
}

class PfaTransfer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(btk_is_unicode_mode()); }
  std::string make(const FileCase& c) {
    const std::string name = dir / "file.txt";
    write_bytes(name, c.mark + iconv_from_utf16(c.iconv_name, c.text()));
    return name;
  }
  TempDir dir;
};

TEST_F(PfaTransfer, ReadsGiveIconvsUtf8InPiecesOfEverySize) {
  std::vector<int32_t> sizes = {1, 2, 3, 4, 5, 6, 7, 8, 4096};
  for (const FileCase& c : kFiles) {
    const std::string expected = iconv_from_utf16("UTF-8", c.text());
    const std::string name = make(c);
    for (bool line : {false, true}) {
      for (int32_t n : sizes) {
        // Raw lines of this session give back a character cut by n, so a
        // buffer must hold the longest one.
        if (line && !c.transcoded && n < 4) continue;
        pfa* h = open_with(name, "r", c.encoding);
        std::string trouble;
        const std::string got = read_all(h, line, n, &trouble);
        EXPECT_EQ(trouble, "") << c.label << (line ? " lines" : " bytes") << " n " << n;
        EXPECT_TRUE(got == expected) << c.label << (line ? " lines" : " bytes") << " n " << n << ": " << got.size()
                                     << " bytes, " << expected.size() << " expected";
        pfa_dispose(&h);
      }
    }
  }
}

TEST_F(PfaTransfer, LineReadsEndOnWholeCharacters) {
  for (const FileCase& c : kFiles) {
    if (!c.transcoded) continue;
    const std::string name = make(c);
    for (int32_t n : {4, 5, 6, 7, 8, 13}) {
      pfa* h = open_with(name, "r", c.encoding);
      std::string buf(static_cast<size_t>(n) + 1, '#');
      int32_t count = 0;
      while (pfa_read_line(h, n + 1, &count, buf.data()) == PFA_E_NO_ERROR && count > 0)
        expect_whole_characters(buf.substr(0, static_cast<size_t>(count)), n, c.label);
      pfa_dispose(&h);
    }
  }
}

// A position taken before each line, set again in another order, reads
// that line again; a rewind goes back to the first line after the mark.
// (A buffer too small for a character leaves positions inside it.)
TEST_F(PfaTransfer, PositionsTakenBeforeLinesFindThemAgain) {
  for (const FileCase& c : kFiles) {
    const std::string name = make(c);
    for (int32_t n : {4, 64, 4096}) {
      pfa* h = open_with(name, "r", c.encoding);
      std::vector<std::pair<int32_t, std::string>> lines;
      for (;;) {
        int32_t pos = -1;
        ASSERT_EQ(pfa_get_file_position(h, &pos), PFA_E_NO_ERROR);
        std::string buf(static_cast<size_t>(n) + 1, '#');
        int32_t count = 0;
        if (pfa_read_line(h, n + 1, &count, buf.data()) != PFA_E_NO_ERROR) break;
        lines.emplace_back(pos, buf.substr(0, static_cast<size_t>(count)));
      }
      ASSERT_GT(lines.size(), 3u) << c.label;
      for (size_t k = 0; k < lines.size(); ++k) {
        const size_t i = (k * 7) % lines.size();
        ASSERT_EQ(pfa_set_file_position(h, lines[i].first), PFA_E_NO_ERROR);
        std::string buf(static_cast<size_t>(n) + 1, '#');
        int32_t count = 0;
        ASSERT_EQ(pfa_read_line(h, n + 1, &count, buf.data()), PFA_E_NO_ERROR) << c.label << " n " << n;
        EXPECT_EQ(buf.substr(0, static_cast<size_t>(count)), lines[i].second)
            << c.label << " n " << n << " line " << i << " at " << lines[i].first;
      }
      ASSERT_EQ(pfa_rewind_file(h), PFA_E_NO_ERROR);
      std::string buf(static_cast<size_t>(n) + 1, '#');
      int32_t count = 0;
      ASSERT_EQ(pfa_read_line(h, n + 1, &count, buf.data()), PFA_E_NO_ERROR);
      EXPECT_EQ(buf.substr(0, static_cast<size_t>(count)), lines[0].second) << c.label;
      int32_t pos = -1;
      ASSERT_EQ(pfa_rewind_file(h), PFA_E_NO_ERROR);
      EXPECT_EQ(pfa_get_file_position(h, &pos), PFA_E_NO_ERROR);
      EXPECT_EQ(pos, static_cast<int32_t>(c.mark.size())) << c.label;
      pfa_dispose(&h);
    }
  }
}

struct WriteCase {
  const char* label;
  int32_t encoding;
  const char* iconv_name;
  std::string mark;
  std::u16string (*text)();
};

const WriteCase kWrites[] = {
    {"unset: UTF-8 after a mark", PFA_ENC_UNSET, "UTF-8", "\xEF\xBB\xBF", unicode_text},
    {"utf16le", 2, "UTF-16LE", "\xFF\xFE", unicode_text},
    {"utf32be", 5, "UTF-32BE", std::string("\0\0\xFE\xFF", 4), unicode_text},
    {"windows-1252", 37, "CP1252", "", latin_text},
    {"shift-jis", 47, "SHIFT_JIS", "", japanese_text},
    {"narrow without mark", PFA_ENC_STREAM_NATIVE, "UTF-8", "", unicode_text},
};

// Written in pieces that cut characters: a piece that completes nothing
// answers 9 and is kept for the next.
TEST_F(PfaTransfer, WritesGiveTheMarkAndIconvsBytes) {
  for (const WriteCase& c : kWrites) {
    const std::string text = iconv_from_utf16("UTF-8", c.text());
    const std::string expected = c.mark + iconv_from_utf16(c.iconv_name, c.text());
    for (size_t n : {1, 2, 3, 5, 8, 4096}) {
      const std::string name = dir / "out.txt";
      pfa* h = open_with(name, "w", c.encoding);
      for (size_t at = 0; at < text.size(); at += n) {
        const int32_t piece = static_cast<int32_t>(std::min(n, text.size() - at));
        const int32_t status = pfa_write_file(h, piece, text.data() + at);
        EXPECT_TRUE(status == PFA_E_NO_ERROR || status == PFA_E_INVALID_INPUT) << c.label << " " << status;
      }
      pfa_dispose(&h);
      EXPECT_TRUE(file_bytes(name) == expected) << c.label << " n " << n;
    }
  }
}

// Reading, then writing, then reading again keeps everything in place:
// the write lands where the reader stood, not where the read-ahead ended.
TEST_F(PfaTransfer, ReadWriteReadSwitchesKeepDataInPlace) {
  struct Case {
    const char* iconv_name;
    std::string mark;
  } cases[] = {{"UTF-16LE", "\xFF\xFE"}, {"UTF-8", "\xEF\xBB\xBF"}, {"UTF-8", ""}};
  for (const Case& c : cases) {
    const std::string name = dir / "rw.txt";
    write_bytes(name, c.mark + iconv_from_utf16(c.iconv_name, u"first \u00E9\nsecond\nthird\n"));
    pfa* h = open_with(name, "r+", c.mark.empty() ? 1 : PFA_ENC_UNSET);
    char buf[64];
    int32_t count = 0;
    ASSERT_EQ(pfa_read_line(h, 64, &count, buf), PFA_E_NO_ERROR);
    EXPECT_STREQ(buf, "first \xC3\xA9\n");
    ASSERT_EQ(pfa_write_file(h, 6, "SECOND"), PFA_E_NO_ERROR);
    ASSERT_EQ(pfa_read_line(h, 64, &count, buf), PFA_E_NO_ERROR);
    EXPECT_STREQ(buf, "\n") << c.iconv_name;
    ASSERT_EQ(pfa_read_line(h, 64, &count, buf), PFA_E_NO_ERROR);
    EXPECT_STREQ(buf, "third\n") << c.iconv_name;
    pfa_dispose(&h);
    EXPECT_EQ(file_bytes(name), c.mark + iconv_from_utf16(c.iconv_name, u"first \u00E9\nSECOND\nthird\n"));
  }
}

}  // namespace
