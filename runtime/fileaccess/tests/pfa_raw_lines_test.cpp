// Raw line reads in sessions whose lines are walked by multibyte lead
// bytes (a Japanese "Legacy" session, a custom language in "Unicode"
// mode), in this program run again under those environments: a line that
// fills its buffer gives a cut character back, a character that can never
// become whole (cut by the line feed or the end of the file) or does not
// fit is delivered as its bytes, and any mix of byte and line reads gives
// the bytes of one whole read and reaches the end.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_custom.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "tests/support/child_run.h"
#include "runtime/fileaccess/tests/pfa_transfer_fixture.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/streams/pfa_streams.h"

using namespace pfa_transfer_test;

namespace {

// A step: n > 0 reads at most n bytes, n < 0 is pfa_read_line with -n
// (at most -n - 1 bytes and a NUL). Each step's piece; "" is the end (5).
struct RawLinesCase {
  const char* what;
  std::string bytes;
  std::vector<int32_t> steps;
  std::vector<std::string> pieces;
};

void rawlines_expect_steps(const RawLinesCase& c, const std::string& name) {
  SCOPED_TRACE(c.what);
  write_bytes(name, c.bytes);
  pfa* h = open_with(name, "r", PFA_ENC_RAW);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const int32_t n = c.steps[i] > 0 ? c.steps[i] : -c.steps[i];
    std::string buf(static_cast<size_t>(n) + 1, '#');
    int32_t count = -1;
    const int32_t status =
        c.steps[i] > 0 ? pfa_read_file(h, n, &count, buf.data()) : pfa_read_line(h, n, &count, buf.data());
    EXPECT_EQ(status, c.pieces[i].empty() ? PFA_E_QUIT : PFA_E_NO_ERROR) << "step " << i;
    EXPECT_EQ(buf.substr(0, static_cast<size_t>(count > 0 ? count : 0)), c.pieces[i]) << "step " << i;
    if (c.steps[i] < 0) {
      EXPECT_EQ(buf[static_cast<size_t>(count > 0 ? count : 0)], '\0') << "step " << i;
    }
    EXPECT_EQ(buf[static_cast<size_t>(n)], '#') << "step " << i;
  }
  pfa_dispose(&h);
}

// Random mixes of byte and line reads over lead bytes whole, cut, alone
// and before line ends and zero bytes, against one whole read.
void rawlines_expect_random_mixes(const std::string& name) {
  const std::vector<std::string> alphabet = {"a",    "\n",           std::string(1, '\0'), "\xA4\xA2", "\xA4",
                                             "\xE9", "\xE6\x97\xA5", "\x8F\xB0\xA1",       "\x80",     "\r\n",
                                             "\xFF", "\xE9\n"};
  std::mt19937 random(50);
  for (int pattern = 0; pattern < 320; ++pattern) {
    std::string bytes;
    const int length = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) bytes += alphabet[random() % alphabet.size()];
    write_bytes(name, bytes);
    for (int32_t encoding : {PFA_ENC_RAW, PFA_ENC_UNSET}) {
      pfa* whole = open_with(name, "r", encoding);
      std::string trouble;
      const std::string expected = read_all(whole, false, 4096, &trouble);
      pfa_dispose(&whole);
      pfa* h = open_with(name, "r", encoding);
      std::string got;
      std::string steps;
      for (int guard = 0; guard < 4 * static_cast<int>(bytes.size()) + 8; ++guard) {
        const bool line = random() % 3 != 0;
        const int32_t n = line ? 2 + static_cast<int32_t>(random() % 6) : 1 + static_cast<int32_t>(random() % 4);
        steps += (line ? " L" : " B") + std::to_string(n);
        std::string buf(static_cast<size_t>(n), '#');
        int32_t count = -1;
        const int32_t status = line ? pfa_read_line(h, n, &count, buf.data()) : pfa_read_file(h, n, &count, buf.data());
        if (status == PFA_E_QUIT && count == 0) {
          trouble += "end";
          break;
        }
        if (status != PFA_E_NO_ERROR || count <= 0 || count > n - (line ? 1 : 0)) {
          trouble += "status " + std::to_string(status) + " count " + std::to_string(count);
          break;
        }
        got.append(buf.data(), static_cast<size_t>(count));
      }
      pfa_dispose(&h);
      EXPECT_EQ(trouble, "end") << "pattern " << pattern << " encoding " << encoding << steps;
      EXPECT_EQ(got, expected) << "pattern " << pattern << " encoding " << encoding << steps;
    }
  }
}

}  // namespace

TEST(PfaRawLines, JapaneseAndCustomSessions) {
  const struct {
    const char* test;
    std::vector<std::string> env;
  } sessions[] = {
      {"Japanese", {"BTK_UNICODE_DISABLED=1", "EMU_ACP=932", "LANG=japanese"}},
      {"Custom", {"LANG=C.UTF-8"}},
  };
  for (const auto& s : sessions) {
    const ChildResult r = RunSelf(std::string("PfaRawLinesChild.DISABLED_") + s.test, ExactEnvironment(s.env));
    EXPECT_TRUE(RanOneAndPassed(r)) << s.test << "\n" << r.out;
  }
}

TEST(PfaRawLinesChild, DISABLED_Japanese) {
  btk_conv_table.init();
  ASSERT_FALSE(btk_is_unicode_mode());
  ASSERT_EQ(lang_get_session_language(), 1);
  const std::string eucjp("a\0\xA4\xA2\xB0\xA1", 6);
  const RawLinesCase cases[] = {
      {"EUC-JP in lines of 3 bytes", eucjp, {-4, -4, -4, -4}, {eucjp.substr(0, 3), "\xA2\xB0", "\xA1", ""}},
      {"a byte, then lines of 3 bytes", eucjp, {1, -4, -4, -4}, {"a", eucjp.substr(1, 3), "\xB0\xA1", ""}},
      {"a three-byte character cut", "ab\x8F\xB0\xA1\n", {-4, -4, -3, -3}, {"ab", "\x8F\xB0\xA1", "\n", ""}},
      {"a three-byte character too big for the line", "\x8F\xB0\xA1", {-3, -3, -3}, {"\x8F", "\xB0\xA1", ""}},
      {"a lead byte before the line feed and at the end", "\xB0\n\xA4", {-8, -8, -8}, {"\xB0\n", "\xA4", ""}},
      {"a first character too big for the line", "\xA4\xA2x\n", {-2, -2, -8}, {"\xA4", "\xA2", "x\n"}},
  };
  TempDir dir;
  for (const RawLinesCase& c : cases) rawlines_expect_steps(c, dir / "raw.txt");
  rawlines_expect_random_mixes(dir / "mixed.txt");
}

TEST(PfaRawLinesChild, DISABLED_Custom) {
  btk_conv_table.init();
  ASSERT_TRUE(btk_is_unicode_mode());
  ASSERT_TRUE(lang_is_custom_language(lang_get_session_language())) << lang_get_session_language();
  const RawLinesCase cases[] = {
      {"a Latin-1 byte before the line feed", "caf\xE9\nnext\n", {-81, -81, -81}, {"caf\xE9\n", "next\n", ""}},
      {"the same in lines of 4 bytes", "caf\xE9\nnext\n", {-5, -5, -5, -5, -5}, {"caf", "\xE9\n", "next", "\n", ""}},
      {"a character too big for the line", "\xE6\x97\xA5\n", {-3, -3, -8}, {"\xE6", "\x97\xA5", "\n"}},
      {"a lead byte at the end", "ab\xE9", {-8, -8}, {"ab\xE9", ""}},
  };
  TempDir dir;
  for (const RawLinesCase& c : cases) rawlines_expect_steps(c, dir / "raw.txt");
  rawlines_expect_random_mixes(dir / "mixed.txt");
}
