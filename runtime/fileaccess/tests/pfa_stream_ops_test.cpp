// Character, text and formatted operations on streams: single bytes with
// push-back on raw and converted streams, formatted output against glibc's
// snprintf, line scans against glibc's sscanf, the scan buffer, the copy
// through a cookie, and whole files re-encoded (bytes against iconv).
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "tests/support/temp_dir.h"
#include "runtime/encoding/language/unicode_state.h"
#include "tests/support/child_run.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/streams/pfa_wide.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfa_transfer_fixture.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/streams/pfa_streams.h"
#include "runtime/fileaccess/versions/pfa_version.h"

using pfa_transfer_test::file_bytes;
using pfa_transfer_test::iconv_from_utf16;
using pfa_transfer_test::open_with;
using pfa_transfer_test::write_bytes;

namespace {

constexpr int32_t kUtf8 = 1;
constexpr int32_t kUtf16le = 2;
constexpr int32_t kShiftJis = 47;

// Builds text that strains a converter working in pieces: 40 short lines, a line of 1500
// characters and a last line without a feed. The long line alternates 'k' with a kana, so in UTF-8
// it takes 750 + 750 * 3 = 3000 bytes and characters fall at uneven offsets.
std::u16string japanese_lines() {
  std::u16string text;
  for (int i = 0; i < 40; ++i)
    text += u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 " + std::u16string(1, u'A' + i % 26) + u"\n";
  // One line longer than a line read, and a last one without a feed.
  for (int i = 0; i < 1500; ++i) text += i % 2 ? u'\u3042' : u'k';
  return text + u"\nend \u6F22\u5B57";
}

// An unreadable directory gives an empty list, which fails the one-name comparisons below. The
// order is whatever readdir returns, so a comparison with several names would need sorting first.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  closedir(d);
  return names;
}

class PfaStreamOps : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests expect converted reads to deliver UTF-8 bytes, which depends on this mode.
    ASSERT_TRUE(btk_is_unicode_mode());
    const char* old = getenv("TMP");
    had_tmp_ = old != nullptr;
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    if (had_tmp_) old_tmp_ = old;
    // Points temporary files at the test's own directory, where names_in can find any that are
    // left behind.
    setenv("TMP", dir.path().c_str(), 1);
  }
  // A TMP that was not set before is removed again, not left as an empty value.
  void TearDown() override {
    if (had_tmp_)
      setenv("TMP", old_tmp_.c_str(), 1);
    else
      unsetenv("TMP");
  }
  // Raw bytes: no mark and no transcoding.
  pfa* open_raw(const std::string& name, const char* mode) { return open_with(name, mode, PFA_ENC_RAW); }
  TempDir dir;
  bool had_tmp_ = false;
  std::string old_tmp_;
};

// ------------------------------------------------ single bytes

TEST_F(PfaStreamOps, BytesAndPushBackOnRawAndConvertedStreams) {
  // The e acute takes two bytes in UTF-8, so a single character is delivered over two reads: the
  // text arrives as a, b, C3, A9 and the line feed.
  const std::u16string text = u"ab\u00E9\n";
  struct Case {
    const char* label;
    std::string bytes;
    int32_t encoding;
  } cases[] = {
      {"raw", iconv_from_utf16("UTF-8", text), PFA_ENC_RAW},
      {"utf-16le with a mark", "\xFF\xFE" + iconv_from_utf16("UTF-16LE", text), PFA_ENC_UNSET},
      {"shift-jis named", iconv_from_utf16("SHIFT_JIS", u"xy\u65E5z"), kShiftJis},
  };
  for (const Case& c : cases) {
    const std::string name = dir / "bytes.txt";
    write_bytes(name, c.bytes);
    pfa* h = open_with(name, "r", c.encoding);
    ASSERT_NE(h, nullptr);
    PfaReports reports(1);
    const int32_t first = pfa_fgetc(h);
    const int32_t second = pfa_fgetc(h);
    // Two bytes back, the last read first: both are read again in order.
    EXPECT_EQ(pfa_ungetc(second, h), 0) << c.label;
    std::string all;
    // Any negative value ends the loop, so an error would look like the end here; the empty report
    // checked below tells the two apart.
    for (int32_t b; (b = pfa_fgetc(h)) >= 0;) all.push_back(static_cast<char>(b));
    // The first byte was not pushed back, so it is put in front again. The expected text is UTF-8
    // for all three files, whatever encoding is stored on disk.
    EXPECT_EQ(std::string(1, static_cast<char>(first)) + all,
              c.encoding == kShiftJis ? iconv_from_utf16("UTF-8", u"xy\u65E5z") : iconv_from_utf16("UTF-8", text))
        << c.label;
    EXPECT_EQ(pfa_fgetc(h), -1) << c.label;
    EXPECT_EQ(reports.take(), "") << c.label << ": the end of the file is no fault";
    pfa_dispose(&h);
  }
}

TEST_F(PfaStreamOps, PushBackNeverGoesBelowThePivot) {
  const std::string name = dir / "pivot.txt";
  write_bytes(name, "\xFF\xFE" + iconv_from_utf16("UTF-16LE", u"xyz"));
  pfa* h = open_with(name, "r", PFA_ENC_UNSET);
  ASSERT_NE(h, nullptr);
  PfaReports reports(1);
  EXPECT_EQ(pfa_fgetc(h), 'x');
  // Reading 'x' freed one place in the pivot buffer, and 'Q' takes it although it is not the byte
  // that was read.
  EXPECT_EQ(pfa_ungetc('Q', h), 0);
  // 'R' finds no place left and is refused with a report. The buffer stays as it was: 'Q' comes
  // next, then 'y'.
  EXPECT_EQ(pfa_ungetc('R', h), PFA_E_ERROR);
  EXPECT_EQ(reports.take(), serious("pfa_ungetc", "no room for ungetc in pivot buffer?"));
  EXPECT_EQ(pfa_fgetc(h), 'Q');
  EXPECT_EQ(pfa_fgetc(h), 'y');
  pfa_dispose(&h);

  // A character half delivered cannot take a byte in front of it.
  write_bytes(name, "\xFF\xFE" + iconv_from_utf16("UTF-16LE", u"\u00E9z"));
  h = open_with(name, "r", PFA_ENC_UNSET);
  EXPECT_EQ(pfa_fgetc(h), 0xC3);
  // C3 has been delivered and A9 is still waiting, so even the byte just read cannot go back. The
  // refusal loses nothing: the next read gives A9.
  EXPECT_EQ(pfa_ungetc(0xC3, h), PFA_E_ERROR);
  EXPECT_EQ(reports.take(), serious("pfa_ungetc", "partial chars in buffer, how to push this one?"));
  EXPECT_EQ(pfa_fgetc(h), 0xA9);
  pfa_dispose(&h);
}

// A byte pushed back that is no character on its own (a piece of a
// multibyte one in UTF-8) is read again as it is, not as the bytes of a
// character it might stand for.
TEST_F(PfaStreamOps, PushBackOfAPieceOfACharacter) {
  const struct {
    const char* what;
    int32_t encoding;
    std::string bytes;
    int32_t reads;  // bytes read before the push-back
    int32_t back;
    std::string rest;  // read after it
  } cases[] = {
      {"windows-1252, the last byte of an e acute", 37, "\xE9z", 2, 0xA9, "\xA9z"},
      {"Shift-JIS, the last byte of a kanji", kShiftJis, "\x93\xFAz", 3, 0xA5, "\xA5z"},
      {"windows-1252, a lead byte after a letter", 37, "a!", 1, 0xC3, "\xC3!"},
      {"windows-1252, a letter after an e acute", 37, "\xE9z", 2, 'q', "qz"},
  };
  const std::string name = dir / "piece.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(name, c.bytes);
    pfa* h = open_with(name, "r", c.encoding);
    ASSERT_NE(h, nullptr);
    PfaReports reports(1);
    for (int32_t i = 0; i < c.reads; ++i) EXPECT_GE(pfa_fgetc(h), 0);
    // In the Shift-JIS case the kanji is read as E6, 97, A5. Pushing back A5 must give that single
    // byte and then 'z', not the whole kanji again. The last two rows push back a byte other than
    // the one just read.
    EXPECT_EQ(pfa_ungetc(c.back, h), PFA_E_NO_ERROR);
    std::string rest;
    for (int32_t b; (b = pfa_fgetc(h)) >= 0;) rest.push_back(static_cast<char>(b));
    EXPECT_EQ(rest, c.rest);
    EXPECT_EQ(reports.take(), "");
    pfa_dispose(&h);
  }
}

TEST_F(PfaStreamOps, HandleChecks) {
  const std::string name = dir / "checks.txt";
  write_bytes(name, "x");
  pfa* closed = pfa_new_from_name(name.c_str());
  pfa* dir_handle = pfa_new_from_name(dir.path().c_str());
  ASSERT_NE(closed, nullptr);
  ASSERT_NE(dir_handle, nullptr);
  // Turns the handle into a directory, so that the loop below has one handle that is merely not
  // open and one that can never be a stream.
  pfa_put_obj_type(dir_handle, PFA_OBJ_DIR);
  // The byte read answers PFA_E_CANT_OPEN for a closed handle and for null, while the calls in the
  // loop tell a closed file (PFA_E_INACTIVE) from a directory (PFA_E_NOT_VALID).
  EXPECT_EQ(pfa_fgetc(closed), PFA_E_CANT_OPEN);
  EXPECT_EQ(pfa_fgetc(nullptr), PFA_E_CANT_OPEN);
  for (pfa* h : {closed, dir_handle}) {
    const int32_t want = h == closed ? PFA_E_INACTIVE : PFA_E_NOT_VALID;
    EXPECT_EQ(pfa_fprintf(h, "%d", 1), want);
    EXPECT_EQ(pfa_fputs(h, "x"), want);
    EXPECT_EQ(pfa_flush_file(h), want);
    EXPECT_EQ(pfa_ungetc('x', h), want);
    int32_t v = 0;
    EXPECT_EQ(pfa_fscanf(h, "%d", &v), want);
  }
  EXPECT_EQ(pfa_fprintf(nullptr, "%d", 1), PFA_E_NOT_VALID);
  // None of the refused writes may have opened or changed the file.
  EXPECT_EQ(file_bytes(name), "x");
  pfa_free_pro_file(&closed);
  pfa_free_pro_file(&dir_handle);

  pfa* h = open_raw(name, "w");
  // The two print calls give different statuses for a null format: PFA_E_ERROR here,
  // PFA_E_NOT_VALID from the va_list form below.
  EXPECT_EQ(pfa_fprintf(h, nullptr), PFA_E_ERROR);
  va_list none{};
  EXPECT_EQ(pfa_vfprintf(h, nullptr, none), PFA_E_NOT_VALID);
  EXPECT_EQ(pfa_fputs(h, nullptr), PFA_E_INVALID_INPUT);
  pfa_dispose(&h);
}

// ------------------------------------------------ output

TEST_F(PfaStreamOps, FormattedOutputMatchesGlibc) {
  // Every format takes an int, a double and a string in that order, so one argument list fits them
  // all; a new format has to keep that order.
  const char* formats[] = {
      "%d|%5.2f|%s\n", "%-8d|%e|%.3s|", "%+05d|%g|%10s", "%x|%.0f|%-6s|", "%o %G %%%s", "%u [%12.4E] %5.1s",
  };
  const struct {
    int32_t i;
    double d;
    const char* s;
  } args[] = {
      {0, 0.0, ""}, {-42, 3.14159, "text"}, {123456, -1.5e-7, "longer words"}, {7, 2.5e10, "\xC3\xA9t\xC3\xA9"}};
  const std::string name = dir / "printf.txt";
  pfa* h = open_raw(name, "w");
  ASSERT_NE(h, nullptr);
  std::string want;
  for (const char* format : formats) {
    for (const auto& a : args) {
      char buf[256];
      snprintf(buf, sizeof buf, format, a.i, a.d, a.s);
      want += buf;
      EXPECT_EQ(pfa_fprintf(h, format, a.i, a.d, a.s), PFA_E_NO_ERROR) << format;
    }
  }
  // Longer than any formatting buffer: written whole.
  const std::string big(300000, 'z');
  EXPECT_EQ(pfa_fprintf(h, "<%s>", big.c_str()), PFA_E_NO_ERROR);
  want += "<" + big + ">";
  // Each path conversion prints its own path, also when an earlier
  // conversion waits for an argument named further on.
  EXPECT_EQ(pfa_fprintf(h, "%3$d %pd %pd", "a/one", "b/two", 9), PFA_E_NO_ERROR);
  want += "9 a\\one b\\two";
  pfa_dispose(&h);
  // Compared inside EXPECT_TRUE, which keeps more than 300000 bytes out of a failure message.
  EXPECT_TRUE(file_bytes(name) == want);
}

TEST_F(PfaStreamOps, TextWritesConvertExceptRawOnes) {
  const std::string name = dir / "text.txt";
  pfa* h = open_with(name, "wb", kUtf16le);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(pfa_fputs(h, "h\xC3\xA9"), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_fputc('!', h), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_fprintf(h, "%d", 42), PFA_E_NO_ERROR);
  // Three raw bytes go in without conversion, so the UTF-16 character after them starts at an odd
  // offset: 2 bytes of mark, 10 of text, 3 raw, then the last 2.
  EXPECT_EQ(pfa_write_raw(h, 3, "RAW"), PFA_E_NO_ERROR);
  // Returns the character written, not a status as the other writes here do.
  EXPECT_EQ(pfa_fputwc(u'\u65E5', h), u'\u65E5');
  EXPECT_EQ(pfa_flush_file(h), PFA_E_NO_ERROR);
  pfa_dispose(&h);
  const std::string want =
      "\xFF\xFE" + iconv_from_utf16("UTF-16LE", u"h\u00E9!42") + "RAW" + iconv_from_utf16("UTF-16LE", u"\u65E5");
  EXPECT_TRUE(file_bytes(name) == want);

  // A stream that does not convert writes the text through the location.
  h = open_raw(name, "w");
  EXPECT_EQ(pfa_fputs(h, "plain"), PFA_E_NO_ERROR);
  // An empty string is a successful write of nothing.
  EXPECT_EQ(pfa_fputs(h, ""), PFA_E_NO_ERROR);
  pfa_dispose(&h);
  EXPECT_EQ(file_bytes(name), "plain");

  // Wide text read back through the converting reads.
  write_bytes(name, "\xFF\xFE" + iconv_from_utf16("UTF-16LE", u"\u00E9\u65E5\nx"));
  h = open_with(name, "r", PFA_ENC_UNSET);
  char16_t line[8] = {};
  // The byte-order mark is not delivered as text. The line feed is kept, as with fgetws, and 'x'
  // stays for the next read.
  ASSERT_NE(pfa_fgetws(line, 8, h), nullptr);
  EXPECT_TRUE(std::u16string(line) == u"\u00E9\u65E5\n");
  EXPECT_EQ(pfa_fgetwc(h), u'x');
  pfa_dispose(&h);
}

// ------------------------------------------------ scans

TEST_F(PfaStreamOps, LineScansMatchGlibc) {
  const struct {
    const char* line;
    const char* format;
  } cases[] = {
      {"12 abc 34", "%d %s %d"},
      {"ff word 17", "%x %s %o"},
      {"0x1A hello 9", "%i %[a-z] %d"},
      {"12345 x 6", "%3d%s%d"},
      {"-5,two words,7", "%d,%[^,],%d"},
      {"abc", "%d %s %d"},
      {"  42", "%d %s %d"},
      {"7 \xC3\xA9t\xC3\xA9 8", "%d %s %d"},
  };
  const std::string name = dir / "scan.txt";
  std::string text;
  for (const auto& c : cases) text += std::string(c.line) + "\n";
  write_bytes(name, text);
  pfa* h = open_raw(name, "r");
  ASSERT_NE(h, nullptr);
  for (const auto& c : cases) {
    // Both sides start from the same values, so a conversion that fails in both leaves them equal,
    // and one that only one side stored shows as a difference.
    int a = -1, b = -1, x = -1, y = -1;
    char s[64] = "-", t[64] = "-";
    const int theirs = sscanf(c.line, c.format, &a, s, &b);
    // Each call uses up one whole line, even when the format stops early. "12345 x 6" with
    // "%3d%s%d" gives 123 and "45" and then fails at 'x'; the unread rest must not run into the
    // next case.
    const int32_t ours = pfa_fscanf(h, c.format, &x, t, &y);
    // The status only says whether anything was assigned. "  42" fills one of three targets and is
    // PFA_E_NO_ERROR, while "abc" fills none and is PFA_E_ERROR.
    EXPECT_EQ(ours, theirs > 0 ? PFA_E_NO_ERROR : PFA_E_ERROR) << c.line;
    EXPECT_EQ(x, a) << c.line;
    EXPECT_STREQ(t, s) << c.line;
    EXPECT_EQ(y, b) << c.line;
  }
  int v = 0;
  EXPECT_EQ(pfa_fscanf(h, "%d", &v), PFA_E_ERROR) << "the end of the file assigns nothing";
  pfa_dispose(&h);
}

TEST_F(PfaStreamOps, ScanBufferKeepsWhatAScanLeft) {
  pfa_scan_buffer* sb = nullptr;
  // The refused pairs set the rule: both numbers must be positive and the second smaller than the
  // first.
  for (const auto& bad : {std::pair<int32_t, int32_t>{0, 0}, {10, 0}, {10, 10}, {10, 11}, {-1, 1}})
    EXPECT_EQ(pfa_scan_buffer_create(&sb, bad.first, bad.second), PFA_E_INVALID_INPUT) << bad.first;
  // A refused create leaves the caller's pointer as it was, and freeing a null buffer is an input
  // error.
  EXPECT_EQ(sb, nullptr);
  EXPECT_EQ(pfa_scan_buffer_free(&sb), PFA_E_INVALID_INPUT);

  const std::string name = dir / "buffered.txt";
  write_bytes(name, "1 2 3\n4\n5 six\n");
  pfa* h = open_raw(name, "r");
  ASSERT_EQ(pfa_scan_buffer_create(&sb, 32, 8), PFA_E_NO_ERROR);
  int a = 0, b = 0;
  char word[16] = "";
  // Reads the first line but uses only 1 and 2. The 3 stays in the scan buffer, so later reads of
  // this stream have to go through the same buffer.
  EXPECT_EQ(pfa_scan_buffered(h, sb, "%d %d", &a, &b), 1);
  EXPECT_EQ(a * 10 + b, 12);
  // The 3 left over and the 4 of the next line make one scan.
  EXPECT_EQ(pfa_scan_buffered(h, sb, "%d %d", &a, &b), 1);
  EXPECT_EQ(a * 10 + b, 34);
  EXPECT_EQ(pfa_scan_buffered(h, sb, "%d %s", &a, word), 1);
  EXPECT_EQ(a, 5);
  EXPECT_STREQ(word, "six");
  // Nothing is left in the buffer or the file, which gives -1; a missing buffer gives the same
  // answer.
  EXPECT_EQ(pfa_scan_buffered(h, sb, "%d", &a), -1);
  EXPECT_EQ(pfa_scan_buffered(h, nullptr, "%d", &a), -1);
  EXPECT_EQ(pfa_scan_buffer_free(&sb), PFA_E_NO_ERROR);
  EXPECT_EQ(sb, nullptr);

  // A line longer than the buffer is taken a buffer at a time, never past it.
  write_bytes(name, std::string(100, '7') + "\n");
  pfa_dispose(&h);
  h = open_raw(name, "r");
  ASSERT_EQ(pfa_scan_buffer_create(&sb, 8, 2), PFA_E_NO_ERROR);
  char digits[16] = "";
  // Only 8 of the 100 digits fit, so the word ends at 8 although the format allows 15. The result
  // is 0 and not 1, yet the target has been filled.
  EXPECT_EQ(pfa_scan_buffered(h, sb, "%15s", digits), 0);
  EXPECT_STREQ(digits, "77777777");
  // Closes the stream but keeps the handle, so the next scan meets a valid handle with nothing
  // open.
  pfa_close(h);
  EXPECT_EQ(pfa_scan_buffered(h, sb, "%15s", digits), -1) << "a closed handle";
  EXPECT_EQ(pfa_scan_buffer_free(&sb), PFA_E_NO_ERROR);
  pfa_dispose(&h);
}

// ------------------------------------------------ copy through a cookie

TEST_F(PfaStreamOps, CopyThroughCookie) {
  const std::string from = dir / "from.txt", to = dir / "to.txt";
  // The cookie "AB" ends the copy and is not copied itself: "xyABz" gives "xy", result 0 and flag
  // 0, and the 'z' stays behind. Without a cookie the whole source is copied, even though the
  // result is PFA_E_NOT_FOUND and the flag is 1.
  const struct {
    const char* source;
    int32_t result;
    int32_t flag;
    const char* copied;
  } cases[] = {{"xyABz", 0, 0, "xy"}, {"xyz", PFA_E_NOT_FOUND, 1, "xyz"}, {"", PFA_E_NOT_FOUND, 1, ""}};
  for (const auto& c : cases) {
    write_bytes(from, c.source);
    pfa* source = open_raw(from, "rb");
    pfa* target = open_raw(to, "wb");
    int32_t flag = -1;
    EXPECT_EQ(pfa_copy_through_cookie(source, target, const_cast<char*>("AB"), &flag), c.result) << c.source;
    EXPECT_EQ(flag, c.flag) << c.source;
    pfa_dispose(&source);
    // Both handles are disposed before the target file is read, so that buffered output has
    // reached it.
    pfa_dispose(&target);
    EXPECT_EQ(file_bytes(to), c.copied);
  }
  pfa* source = open_raw(from, "rb");
  pfa* out = pfa_stdout();
  ASSERT_NE(out, nullptr);
  PfaReports reports(1);
  // Source and target must have the same location type; the report names the two that differ.
  EXPECT_EQ(pfa_copy_through_cookie(source, out, const_cast<char*>("AB"), nullptr), PFA_E_NOT_VALID);
  EXPECT_EQ(reports.take(), serious("pfa_copy_through_cookie", "tried to call with different locations 1 and 8"));
  EXPECT_EQ(pfa_copy_through_cookie(source, nullptr, nullptr, nullptr), PFA_E_NOT_VALID);
  pfa_dispose(&source);
}

// ------------------------------------------------ re-encoding whole files

TEST_F(PfaStreamOps, ReencodeRewritesTheWholeFileOrNothing) {
  const std::string name = dir / "re.txt";
  const std::u16string text = japanese_lines();
  const std::string utf8 = iconv_from_utf16("UTF-8", text);
  write_bytes(name, utf8);
  pfa* h = pfa_new_from_name(name.c_str());
  ASSERT_NE(h, nullptr);
  // The file has no byte-order mark, so the handle has to say what encoding the bytes are in.
  h->encoding = kUtf8;
  EXPECT_EQ(pfa_reencode_file(h, kShiftJis, 0), PFA_E_NO_ERROR);
  EXPECT_TRUE(file_bytes(name) == iconv_from_utf16("SHIFT_JIS", text));
  h->encoding = kShiftJis;
  EXPECT_EQ(pfa_reencode_file(h, kShiftJis, 0), PFA_E_NO_ERROR) << "already in the encoding";
  // UTF-8 named as the target is written with its byte-order mark.
  EXPECT_EQ(pfa_reencode_file(h, kUtf8, 0), PFA_E_NO_ERROR);
  EXPECT_TRUE(file_bytes(name) == "\xEF\xBB\xBF" + utf8);
  write_bytes(name, utf8);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"re.txt"}) << "no temporary file left";

  // The temporary file cannot be written whole: the file stays as it was
  // and no temporary file is left.
  struct rlimit saved, limited;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  limited = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards. Any write beyond
  // 16 bytes then fails.
  limited.rlim_cur = 16;
  // Has to come before the limit: the default action of SIGXFSZ ends the process, whereas with the
  // signal ignored the write just returns an error.
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  h->encoding = kUtf8;
  const int32_t refused = pfa_reencode_file(h, kShiftJis, 0);
  // Lifted directly after the call and before the signal handler is restored, so that no later
  // write in the test runs into the limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_NE(refused, PFA_E_NO_ERROR);
  EXPECT_TRUE(file_bytes(name) == utf8);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"re.txt"}) << "no temporary file left";

  // A file of the enciphered-file layer reads as empty here; it is kept.
  const std::string enciphered = std::string("\x1D\x9F\xA5\xA6", 4) + "secret body";
  write_bytes(name, enciphered);
  // The failure matters here: success would have replaced the content with the empty text that was
  // read.
  EXPECT_NE(pfa_reencode_file(h, kShiftJis, 0), PFA_E_NO_ERROR);
  EXPECT_TRUE(file_bytes(name) == enciphered);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"re.txt"});

  pfa* missing = pfa_new_from_name((dir / "none.txt").c_str());
  EXPECT_EQ(pfa_reencode_file(missing, kShiftJis, 0), PFA_E_NOT_VALID);
  pfa_free_pro_file(&missing);
  pfa_free_pro_file(&h);
}

// In a Japanese session the legacy encoding is EUC-JP: the conversion goes
// to Shift-JIS and back, both ways as iconv converts.
TEST(PfaStreamOpsSjis, ConvertsBothWaysAsIconv) {
  // Runs in a child with its own environment, so the Japanese language and code page 932 do not
  // affect the other tests in this process.
  const ChildResult r =
      RunSelf("PfaStreamOpsChild.DISABLED_Japanese", ExactEnvironment({"EMU_ACP=932", "LANG=japanese"}));
  // Also requires that one test did run, so a misspelled filter that matches nothing cannot pass.
  EXPECT_TRUE(RanOneAndPassed(r)) << r.out;
}

TEST(PfaStreamOpsChild, DISABLED_Japanese) {
  // Stops at once if the environment did not select Japanese, because the conversions below depend
  // on it.
  ASSERT_EQ(lang_get_session_language(), 1);
  TempDir dir;
  // Not restored, since the child process ends with this test.
  setenv("TMP", dir.path().c_str(), 1);
  const std::u16string text = japanese_lines();
  const std::string euc = iconv_from_utf16("EUC-JP", text), sjis = iconv_from_utf16("SHIFT_JIS", text);
  const std::string name = dir / "Conv.TXT";
  write_bytes(name, euc);
  std::u16string wide;
  // Widens byte by byte, which is correct only while the temporary path is plain ASCII.
  for (char c : name) wide.push_back(static_cast<char16_t>(c));
  // The last argument gives the direction: 1 converts to Shift-JIS, 0 converts back to the
  // session's EUC-JP.
  EXPECT_EQ(pfa_convert_file_sjis(wide.c_str(), 0, 1), PFA_E_NO_ERROR);
  EXPECT_TRUE(file_bytes(name) == sjis);
  EXPECT_EQ(pfa_convert_file_sjis(wide.c_str(), 0, 0), PFA_E_NO_ERROR);
  EXPECT_TRUE(file_bytes(name) == euc);
  // A Unicode file is left alone.
  const std::string marked = "\xEF\xBB\xBF" + iconv_from_utf16("UTF-8", text);
  write_bytes(name, marked);
  // Skipping the file counts as success, so the status alone does not show that anything was
  // converted.
  EXPECT_EQ(pfa_convert_file_sjis(wide.c_str(), 0, 1), PFA_E_NO_ERROR);
  EXPECT_TRUE(file_bytes(name) == marked);
  EXPECT_NE(pfa_convert_file_sjis(u"c:/no/such/file.txt", 0, 1), PFA_E_NO_ERROR);
  // The mixed-case name has survived each rewrite, and no temporary file is left beside it.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"Conv.TXT"});
}

}  // namespace
