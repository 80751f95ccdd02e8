// An escape run left open at the end of the text (a 0x01 followed only by
// characters 0x20-0x9F) waits in a converter for its closing 0x02: a read
// that meets the end of the file delivers it as ordinary characters, and
// closing a written stream writes it, or reports that it could not. In
// "Unicode" mode here and, in this program run again under that
// environment, in an English "Legacy" session.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "tests/support/child_run.h"
#include "runtime/fileaccess/tests/pfa_transfer_fixture.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

using namespace pfa_transfer_test;

namespace {

// A file's bytes and the program's narrow text they stand for, both ways.
struct HeldRunCase {
  const char* what;
  int32_t encoding;
  std::string file;
  std::string text;
};

std::string held_run_utf16le(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

// Read whole, in bytes and in lines of several sizes; written whole and one
// byte a time (a piece that completes nothing may answer 9: it is kept).
void held_run_expect_both_ways(const HeldRunCase& c, const std::string& name) {
  SCOPED_TRACE(c.what);
  write_bytes(name, c.file);
  for (bool line : {false, true})
    for (int32_t n : {1, 2, 3, 4096}) {
      if (line && n == 1) continue;  // a line of one byte holds only its NUL
      pfa* h = open_with(name, "r", c.encoding);
      std::string trouble;
      EXPECT_EQ(read_all(h, line, n, &trouble), c.text) << n << (line ? " lines" : " bytes");
      EXPECT_EQ(trouble, "");
      pfa_dispose(&h);
    }
  for (size_t piece : {c.text.size(), size_t{1}}) {
    pfa* h = open_with(name, "w", c.encoding);
    for (size_t at = 0; at < c.text.size(); at += piece) {
      const int32_t status = pfa_write_file(h, static_cast<int32_t>(std::min(piece, c.text.size() - at)), &c.text[at]);
      EXPECT_TRUE(status == PFA_E_NO_ERROR || status == PFA_E_INVALID_INPUT) << status;
    }
    EXPECT_EQ(pfa_close(h), PFA_E_NO_ERROR);
    pfa_dispose(&h);
    EXPECT_EQ(file_bytes(name), c.file) << "written in pieces of " << piece;
  }
}

const HeldRunCase kHeldRunUnicodeCases[] = {
    {"ISO-8859-1", 11, "A\x01 ", "A\x01 "},
    {"windows-1252, two open runs", 37, "\x93\x01 \x01~~", "\xE2\x80\x9C\x01 \x01~~"},
    {"ISO-8859-1, a closed run before an open one", 11, "\x01x\x02 \x01", "\x01x\x02 \x01"},
};

TEST(PfaHeldRun, UnicodeSession) {
  TempDir dir;
  for (const HeldRunCase& c : kHeldRunUnicodeCases) held_run_expect_both_ways(c, dir / "held.txt");
}

TEST(PfaHeldRun, LegacySession) {
  const ChildResult r = RunSelf("PfaHeldRunChild.DISABLED_Legacy",
                                ExactEnvironment({"BTK_UNICODE_DISABLED=1", "EMU_ACP=1252", "LANG=C"}));
  EXPECT_TRUE(RanOneAndPassed(r)) << r.out;
}

const HeldRunCase kHeldRunLegacyCases[] = {
    {"UTF-16LE", 2, held_run_utf16le("A\x01 "), "A\x01 "},
    {"UTF-16LE, the run alone", 2, held_run_utf16le("\x01"), "\x01"},
    {"UTF-16LE, two open runs", 2, held_run_utf16le("\x01 \x01~~"), "\x01 \x01~~"},
    {"UTF-8", 1,
     "\xEF\xBB\xBF"
     "A\x01 ",
     "A\x01 "},
    {"UTF-8, a closed run before an open one", 1, "\xEF\xBB\xBF\xC3\xA9\x01x\x02 \x01", "\xE9\x01x\x02 \x01"},
};

TEST(PfaHeldRunChild, DISABLED_Legacy) {
  btk_conv_table.init();
  ASSERT_FALSE(btk_is_unicode_mode());
  TempDir dir;
  for (const HeldRunCase& c : kHeldRunLegacyCases) held_run_expect_both_ways(c, dir / "held.txt");
}

// The file system's write, made to fail while a test needs it to.
struct HeldRunFailingWrite {
  explicit HeldRunFailingWrite(int32_t type) : type_(type) {
    pfaloc_get_func_low(type, PfaWriteFile, PLM_CALL_FLPII, &saved_);
    put(reinterpret_cast<pfa_loc_func>(&fail));
  }
  ~HeldRunFailingWrite() { put(saved_); }
  static int32_t fail(pfa*, pfa_stream*, void*, int32_t, int32_t) { return PFA_E_NO_ACCESS; }
  void put(pfa_loc_func fn) {
    pfa_loc_register_append(type_);
    pfa_loc_method_register(type_, PfaWriteFile, PLM_CALL_FLPII, fn);
    pfa_loc_register_setup(NoLocation);
  }
  int32_t type_;
  pfa_loc_func saved_ = nullptr;
};

// The held text cannot be written: the close says so, and still closes.
TEST(PfaHeldRun, CloseThatCannotWriteTheHeldTextFails) {
  TempDir dir;
  const std::string name = dir / "held.txt";
  pfa* h = open_with(name, "w", 11);
  ASSERT_EQ(pfa_write_file(h, 3, "A\x01 "), PFA_E_NO_ERROR);
  {
    HeldRunFailingWrite failing(h->loc_type);
    EXPECT_EQ(pfa_close(h), PFA_E_NO_ACCESS);
  }
  EXPECT_EQ(pfa_close(h), PFA_E_INACTIVE);
  pfa_dispose(&h);
  EXPECT_EQ(file_bytes(name), "A");
}

}  // namespace
