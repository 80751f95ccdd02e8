// The stream reads and writes at their edges: switching encodings after the
// first read, writes of nothing and of a cut character, binary streams,
// lines cut inside a character, enciphered files, bad handles, the remote
// flag passed to the location; and the "Legacy" mode with the write and
// transcode switches, in this program run again under that environment.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_custom.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "tests/support/child_run.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/tests/pfa_test_location.h"
#include "runtime/fileaccess/tests/pfa_transfer_fixture.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

using namespace pfa_transfer_test;

namespace {

// A line of at most n bytes: read into n + 1 bytes, one for the NUL.
std::string line_of(pfa* h, int32_t n, int32_t* status = nullptr) {
  std::string buf(static_cast<size_t>(n) + 1, '#');
  int32_t count = 0;
  const int32_t result = pfa_read_line(h, n + 1, &count, buf.data());
  if (status != nullptr) *status = result;
  return buf.substr(0, static_cast<size_t>(count));
}

std::string rest_of(pfa* h) {
  std::string trouble;
  std::string all = read_all(h, false, 4096, &trouble);
  EXPECT_EQ(trouble, "");
  return all;
}

class PfaTransferEdge : public ::testing::Test {
 protected:
  std::string file(const std::string& bytes) {
    const std::string name = dir / "edge.txt";
    write_bytes(name, bytes);
    return name;
  }
  TempDir dir;
};

TEST_F(PfaTransferEdge, EncodingIsFixedByTheFirstReadButRawBytesAreTaken) {
  PfaReports reports;
  pfa* h = open_with(file(std::string("\xFF\xFE"
                                      "a\0b\0\n\0c\0d\0\n\0",
                                      14)),
                     "r", PFA_ENC_UNSET);
  EXPECT_EQ(line_of(h, 16), "ab\n");
  reports.take();
  EXPECT_EQ(pfa_put_encode(h, 2), PFA_E_NOT_ALLOWED);
  EXPECT_EQ(reports.take(), serious("pfa_put_encode", "can't change encoding in mid-stream"));
  EXPECT_EQ(pfa_put_encode(h, PFA_ENC_RAW), PFA_E_NO_ERROR);
  EXPECT_EQ(h->encoding, PFA_ENC_RAW);
  EXPECT_EQ(h->stream->file_conv, nullptr);
  // The rest, from where the reader stood, as the file holds it.
  EXPECT_EQ(rest_of(h), std::string("c\0d\0\n\0", 6));
  pfa_dispose(&h);
}

TEST_F(PfaTransferEdge, WritesOfNothingAndOfACutCharacter) {
  pfa* closed = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&closed), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_write_file(closed, 0, nullptr), PFA_E_NO_ERROR) << "nothing to write, even when not open";
  EXPECT_EQ(pfa_write_file(closed, 1, "x"), PFA_E_INACTIVE);
  pfa_dispose(&closed);

  const std::string name = dir / "cut.txt";
  pfa* h = open_with(name, "w", 2);
  EXPECT_EQ(pfa_write_file(h, 1, "\xC3"), PFA_E_INVALID_INPUT) << "no whole character yet";
  EXPECT_EQ(pfa_write_file(h, 2, "\xA9z"), PFA_E_NO_ERROR) << "the kept byte completes it";
  pfa_dispose(&h);
  EXPECT_EQ(file_bytes(name), std::string("\xFF\xFE\xE9\0z\0", 6));
}

TEST_F(PfaTransferEdge, BinaryStreamsAndRawHandlesAreNeverTranscoded) {
  const std::string bytes(
      "\xFF\xFE"
      "a\0",
      4);
  struct Case {
    const char* mode;
    int32_t encoding;
  } cases[] = {{"rb", PFA_ENC_UNSET}, {"r", PFA_ENC_RAW}, {"rb", PFA_ENC_RAW}};
  for (const Case& c : cases) {
    pfa* h = open_with(file(bytes), c.mode, c.encoding);
    EXPECT_EQ(rest_of(h), bytes) << c.mode << " " << c.encoding;
    EXPECT_EQ(h->stream->file_conv, nullptr);
    pfa_dispose(&h);
  }
  // A named encoding makes a binary stream a text stream.
  pfa* h = open_with(file(bytes), "rb", 2);
  EXPECT_EQ(rest_of(h), "a");
  pfa_dispose(&h);
}

// A line whose buffer ends inside a character gives the whole characters,
// ended by a NUL in the buffer's last byte at the latest; the cut one comes
// first in the next read.
TEST_F(PfaTransferEdge, LinesCutInsideACharacterKeepItForTheNextRead) {
  pfa* h = open_with(file(iconv_from_utf16("UTF-16LE", u"a\u00E9\u20AC\U0001F600\n")), "r", 2);
  struct Step {
    int32_t n;
    std::string line;
  } steps[] = {{5, "a\xC3\xA9"}, {4, "\xE2\x82\xAC"}, {5, "\xF0\x9F\x98\x80"}, {2, "\n"}};
  for (const Step& s : steps) {
    std::string buf(static_cast<size_t>(s.n), '#');
    int32_t count = 0;
    ASSERT_EQ(pfa_read_line(h, s.n, &count, buf.data()), PFA_E_NO_ERROR);
    EXPECT_EQ(buf.substr(0, static_cast<size_t>(count)), s.line);
    ASSERT_LT(count, s.n);
    EXPECT_EQ(buf[static_cast<size_t>(count)], '\0');
  }
  EXPECT_EQ(line_of(h, 8), "");
  pfa_dispose(&h);
}

TEST_F(PfaTransferEdge, EncipheredFilesEndAtOnce) {
  pfa* h = open_with(file("\x1D\x9F\xA5\xA6 enciphered body"), "r", PFA_ENC_UNSET);
  int32_t status = 0;
  EXPECT_EQ(line_of(h, 64, &status), "");
  EXPECT_EQ(status, PFA_E_QUIT);
  pfa_dispose(&h);
}

TEST_F(PfaTransferEdge, BadHandlesAndArguments) {
  pfa* h = open_with(file("text\n"), "r", 1);
  char buf[8];
  int32_t count = 7;
  pfa dir_handle = pfa_test_handle(PfaStdFilesystem, h->stream);
  dir_handle.obj_type = PFA_OBJ_DIR;
  dir_handle.flags = PFA_FLAG_OPEN;
  pfa closed = pfa_test_handle(PfaStdFilesystem);
  struct Case {
    const char* label;
    int32_t result;
    int32_t expected;
  } cases[] = {
      {"read null", pfa_read_file(nullptr, 4, &count, buf), PFA_E_NOT_VALID},
      {"read directory", pfa_read_line(&dir_handle, 4, &count, buf), PFA_E_NOT_VALID},
      {"read closed", pfa_read_file(&closed, 4, &count, buf), PFA_E_INACTIVE},
      {"write directory", pfa_write_file(&dir_handle, 1, "x"), PFA_E_NOT_VALID},
      {"position null", pfa_get_file_position(h, nullptr), PFA_E_INVALID_INPUT},
      {"position negative", pfa_set_file_position(h, -1), PFA_E_INVALID_INPUT},
      {"position closed", pfa_set_file_position(&closed, 0), PFA_E_INACTIVE},
      {"rewind null", pfa_rewind_file(nullptr), PFA_E_NOT_VALID},
      {"unwind closed", pfa_unwind_file(&closed), PFA_E_INACTIVE},
      {"fseek directory", pfa_fseek(&dir_handle, buf, 0, 0, 0), PFA_E_NOT_VALID},
      {"encoding of a directory", pfa_put_encode(&dir_handle, 1), PFA_E_INVALID_INPUT},
      {"encoding of null", pfa_put_encode(nullptr, 1), PFA_E_NOT_VALID},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.label;
  count = 7;
  EXPECT_EQ(pfa_read_file(h, 0, &count, buf), PFA_E_NO_ERROR);
  EXPECT_EQ(count, 0) << "n 0 reads nothing";
  EXPECT_EQ(line_of(h, 8), "text\n");
  ASSERT_EQ(pfa_unwind_file(h), PFA_E_NO_ERROR);
  int32_t status = 0;
  EXPECT_EQ(line_of(h, 8, &status), "");
  EXPECT_EQ(status, PFA_E_QUIT);
  pfa_dispose(&h);
}

// In a Japanese or custom session a raw line that fills its buffer never
// ends inside a multibyte character: the cut bytes go back to the file,
// and a buffer too small for the first character takes its lead byte.
TEST_F(PfaTransferEdge, RawLinesOfMultibyteSessionsGiveCutCharactersBack) {
  const int32_t language = lang_get_session_language();
  if (language != 1 && !lang_is_custom_language(language)) GTEST_SKIP() << "session language " << language;
  pfa* h = open_with(file("\xE6\x97\xA5\xE6\x9C\xAC\nab\n"), "r", PFA_ENC_RAW);
  struct Step {
    int32_t n;
    int32_t status;
    std::string line;
  } steps[] = {{4, PFA_E_NO_ERROR, "\xE6\x97\xA5"}, {2, PFA_E_NO_ERROR, "\xE6"}, {2, PFA_E_NO_ERROR, "\x9C\xAC"},
               {8, PFA_E_NO_ERROR, "\n"},           {8, PFA_E_NO_ERROR, "ab\n"}, {8, PFA_E_QUIT, ""}};
  for (const Step& s : steps) {
    int32_t status = -1;
    EXPECT_EQ(line_of(h, s.n, &status), s.line) << s.n;
    EXPECT_EQ(status, s.status) << s.n;
  }
  pfa_dispose(&h);
}

// The location learns whether the file is on a remote mount: from the
// handle's flags once set, else from its own method.
TEST(PfaTransferLocation, RemoteFlagAndPassedArguments) {
  pfa_stream stream = {};
  stream.decided = 1;
  stream.file_encoding = PFA_ENC_RAW;
  pfa h = pfa_test_handle(pfa_test_location(), &stream);
  h.flags = PFA_FLAG_OPEN;
  h.encoding = PFA_ENC_RAW;
  struct Case {
    uint32_t flags;
    int64_t remote;
  } cases[] = {{PFA_FLAG_REMOTE_SET | PFA_FLAG_REMOTE_MOUNTED, 1}, {PFA_FLAG_REMOTE_SET, 0}, {0, 1000 + PLM_CALL_F}};
  for (const Case& c : cases) {
    h.flags = PFA_FLAG_OPEN | c.flags;
    EXPECT_EQ(pfa_write_file(&h, 3, "abc"), 1000 + PLM_CALL_FLPII);
    ASSERT_EQ(pfa_test_last_call().args.size(), 5u);
    EXPECT_EQ(pfa_test_last_call().args[3], 3);
    EXPECT_EQ(pfa_test_last_call().args[4], c.remote);
  }
  char buf[4];
  EXPECT_EQ(pfa_fseek(&h, buf, 7, -3, 12), 1000 + PLM_CALL_FLPIII);
  EXPECT_EQ(pfa_test_last_call().args,
            (std::vector<int64_t>{pfa_test_widen(&h), pfa_test_widen(&stream), pfa_test_widen(buf), 7, -3, 12}));
}

// Opening, reading a converted file and closing a thousand times keeps no
// memory (the leak check of the sanitizer run sees every block).
TEST_F(PfaTransferEdge, ManyOpenReadCloseCyclesKeepNothing) {
  const std::string name = file(iconv_from_utf16("UTF-16LE", u"\uFEFFline \u00E9\u20AC\nmore\n"));
  for (int i = 0; i < 1000; ++i) {
    pfa* h = open_with(name, "r", PFA_ENC_UNSET);
    ASSERT_EQ(line_of(h, 64), "line \xC3\xA9\xE2\x82\xAC\n");
    pfa_dispose(&h);
  }
}

// ------------------------------------------------ "Legacy" mode

TEST(PfaTransferLegacy, EnglishSessions) {
  struct Scenario {
    const char* test;
    std::vector<std::string> env;
  } scenarios[] = {
      {"Legacy", {}},
      {"WriteUnicode", {"PFA_WRITE_UNICODE=1"}},
      {"AlwaysTranscode", {"PFA_ALWAYS_TRANSCODE="}},
  };
  for (const Scenario& s : scenarios) {
    std::vector<std::string> env = {"BTK_UNICODE_DISABLED=1", "EMU_ACP=1252", "LANG=C"};
    env.insert(env.end(), s.env.begin(), s.env.end());
    const ChildResult r = RunSelf(std::string("PfaTransferChild.DISABLED_") + s.test, ExactEnvironment(env));
    EXPECT_TRUE(RanOneAndPassed(r)) << s.test << "\n" << r.out;
  }
}

const std::u16string kLatin = u"Gr\u00FC\u00DFe \u00E0 \u00E9t\u00E9\n\u20AC line two\nend";

void expect_reads(const std::string& name, int32_t encoding, const std::string& expected, bool transcoded) {
  for (bool line : {false, true})
    for (int32_t n : {1, 2, 3, 5, 4096}) {
      pfa* h = open_with(name, "r", encoding);
      std::string trouble;
      EXPECT_EQ(read_all(h, line, n, &trouble), expected) << n << (line ? " lines" : " bytes");
      EXPECT_EQ(trouble, "");
      EXPECT_EQ(h->stream->file_conv != nullptr, transcoded);
      pfa_dispose(&h);
    }
}

void expect_write(const std::string& name, int32_t encoding, const std::string& expected) {
  const std::string text = iconv_from_utf16("CP1252", kLatin);
  pfa* h = open_with(name, "w", encoding);
  ASSERT_EQ(pfa_write_file(h, static_cast<int32_t>(text.size()), text.data()), PFA_E_NO_ERROR);
  pfa_dispose(&h);
  EXPECT_EQ(file_bytes(name), expected);
}

TEST(PfaTransferChild, DISABLED_Legacy) {
  btk_conv_table.init();
  ASSERT_FALSE(btk_is_unicode_mode());
  TempDir dir;
  const std::string name = dir / "legacy.txt";
  const std::string cp1252 = iconv_from_utf16("CP1252", kLatin);
  // A UTF-8 file with its mark is converted and the mark not delivered.
  write_bytes(name, "\xEF\xBB\xBF" + iconv_from_utf16("UTF-8", kLatin));
  expect_reads(name, PFA_ENC_UNSET, cp1252, true);
  write_bytes(name, iconv_from_utf16("UTF-16BE", u"\uFEFF" + kLatin));
  expect_reads(name, PFA_ENC_UNSET, cp1252, true);
  // Without a mark or a name: the session's legacy encoding, as it is.
  write_bytes(name, cp1252);
  expect_reads(name, PFA_ENC_UNSET, cp1252, false);
  expect_write(name, PFA_ENC_UNSET, cp1252);
  expect_write(name, 1, "\xEF\xBB\xBF" + iconv_from_utf16("UTF-8", kLatin));
}

TEST(PfaTransferChild, DISABLED_WriteUnicode) {
  btk_conv_table.init();
  ASSERT_FALSE(btk_is_unicode_mode());
  TempDir dir;
  expect_write(dir / "w.txt", PFA_ENC_UNSET, "\xEF\xBB\xBF" + iconv_from_utf16("UTF-8", kLatin));
}

TEST(PfaTransferChild, DISABLED_AlwaysTranscode) {
  btk_conv_table.init();
  ASSERT_FALSE(btk_is_unicode_mode());
  TempDir dir;
  const std::string name = dir / "t.txt";
  const std::string cp1252 = iconv_from_utf16("CP1252", kLatin);
  write_bytes(name, cp1252);
  expect_reads(name, PFA_ENC_UNSET, cp1252, true);
  expect_write(name, PFA_ENC_UNSET, cp1252);
}

}  // namespace
