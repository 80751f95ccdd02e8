// The C-library port table: first use, the two fillings, the switch to
// "Legacy" mode, the public entries and the standard-stream slots.
//
// What must start from a table that was never initialised (first use, the
// mode chosen at load, a standard stream without a descriptor) and the
// switch to "Legacy" (which cannot be undone) run in child processes: the
// test program runs itself with a scenario name, and PortProbe.Run carries
// it out there.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btkbignum.h"
#include "basictk/baselib/srcrtl/btkrtlmbs.h"
#include "basictk/baselib/srcrtl/setup/btk_port_fill.h"
#include "tests/support/child_run.h"
#include "emu/crt/crt_env.h"
#include "emu/crt/crt_io.h"
#include "emu/crt/crt_process.h"
#include "emu/crt/crt_tmp.h"
#include "emu/crt/crt_stdio.h"
#include "emu/crt/crt_string.h"
#include "emu/crt/crt_wctype.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/text/btk_mbs_mode.h"
#include "runtime/text/btk_stdio.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

// ------------------------------------------------------------ child runs

// Runs this program with PortProbe.Run and the scenario; returns its exit
// status, its output in *output.
int RunProbe(const char* scenario, const std::vector<std::string>& extra_env, std::string* output) {
  ChildOptions options;
  options.inherit = false;
  // BTK_ variables are removed so that the parent's own settings cannot choose the child's mode.
  // The scenario's extras are added afterwards and so survive, as BTK_UNICODE_DISABLED does for
  // "legacy-at-load".
  options.env = EnvironmentWithout({"BTK_"});
  options.env.push_back(std::string("PORT_PROBE_SCENARIO=") + scenario);
  options.env.insert(options.env.end(), extra_env.begin(), extra_env.end());
  // The filter keeps other tests from running in the child, where they could initialise the table
  // before the probe looks at it.
  const ChildResult run = RunProgram({SelfPath(), "--gtest_filter=PortProbe.Run"}, options);
  *output = run.out;
  return run.status;
}

void ExpectProbePasses(const char* scenario, const std::vector<std::string>& env = {}) {
  std::string output;
  EXPECT_EQ(RunProbe(scenario, env, &output), 0) << output;
  // Status 0 alone proves little: a skipped test or a filter that matches nothing also exits with
  // 0. The summary line shows that one test really ran and passed.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// True when every slot that starts with a first-use function still has one
// (is neither filled nor null); checked on the ones with public entries.
bool LooksUninitialised() { return btk_port_table.init == btk_port_init; }

// The "Legacy" fill, slot by slot where the slot's function is named.
void ExpectLegacyFill() {
  const btk_port_table_t& t = btk_port_table;
  EXPECT_EQ(t.getenv, crt_getenv);
  EXPECT_EQ(t.putenv, _putenv);
  EXPECT_EQ(t.access, _access);
  EXPECT_EQ(t.mkdir, _mkdir);
  EXPECT_EQ(t.unlink, _unlink);
  EXPECT_EQ(t.rename, crt_rename);
  EXPECT_EQ(t.findfirst64, _findfirst64);
  EXPECT_EQ(t.findfirst64_twin, _findfirst64);
  EXPECT_EQ(t.stat64_twin, _stat64);
  EXPECT_EQ(t.utime64_twin, _utime64);
  EXPECT_EQ(t.fopen, crt_fopen);
  EXPECT_EQ(t.tmpfile, crt_tmpfile);
  EXPECT_EQ(t.stricmp, _stricmp);
  EXPECT_EQ(t.strnicoll, _strnicoll);
  EXPECT_EQ(t.iswalpha, crt_iswalpha);
  EXPECT_EQ(t.towctrans, crt_towctrans);
  EXPECT_EQ(t.iswhebrew, t.iswhebrew_session) << "slot 102 is what slot 101 holds";
  EXPECT_EQ(btk_is_unicode_mode(), 0);
}

// Slots that no fill touches.
void ExpectUntouchedSlots() {
  const btk_port_table_t& t = btk_port_table;
  EXPECT_EQ(t.mbrlen, btk_port_mbrlen);
  EXPECT_EQ(t.mbrtowc, btk_port_mbrtowc);
  EXPECT_EQ(t.wcsrtombs, btk_port_wcsrtombs);
  EXPECT_EQ(t.file_sink.write, btk_file_sink_ops.write);
  EXPECT_EQ(t.string_sink.refill, btk_string_sink_ops.refill);
  EXPECT_EQ(t.growstr_sink.flush, btk_growstr_ops.flush);
}

TEST(PortProbe, Run) {
  // Read with the C library's getenv: btk_getenv would initialise the table that the scenarios
  // need untouched.
  const char* scenario = getenv("PORT_PROBE_SCENARIO");
  if (scenario == nullptr) GTEST_SKIP() << "runs only as a child of the other tests";
  std::string s = scenario;
  if (s == "first-use") {
    ASSERT_TRUE(LooksUninitialised());
    EXPECT_EQ(btk_pow5_table[0].word[0], 5u) << "the powers of five need no start-up";
    EXPECT_EQ(btk_stdio_table, nullptr);
    // Any entry initialises the table and then reaches the filled slot.
    char* value = btk_getenv("PATH");
    EXPECT_FALSE(LooksUninitialised());
    // EXPECT_EQ on two char pointers compares addresses, so both getters must return the same
    // string, not equal copies.
    EXPECT_EQ(value, crt_getenv("PATH"));
    EXPECT_EQ(btk_port_table.getenv, btk_utf8_getenv);
    EXPECT_EQ(btk_port_table.init(), 0);
    EXPECT_EQ(btk_pow5_table[0].word[0], 5u);
    EXPECT_EQ(btk_pow5_table[324].top, 11);
    EXPECT_NE(btk_stdio_table, nullptr);
    ExpectUntouchedSlots();
  } else if (s == "first-use-by-open") {
    // The first use of slot 11 goes through btk_open.
    ASSERT_TRUE(LooksUninitialised());
    // The slot still holds its first-use function, so this one call has to fill the table and then
    // open the file as well; afterwards the slot holds btk_utf8_open.
    int fd = btk_port_table.open("C:\\dev\\null", _O_RDONLY, 0);
    EXPECT_GE(fd, 0);
    _close(fd);
    EXPECT_EQ(btk_port_table.open, btk_utf8_open);
  } else if (s == "legacy-at-load") {
    ASSERT_TRUE(LooksUninitialised());
    // No switch function is called: the parent sets BTK_UNICODE_DISABLED=1, and init alone picks
    // the fill.
    EXPECT_EQ(btk_port_table.init(), 0);
    ExpectLegacyFill();
    ExpectUntouchedSlots();
  } else if (s == "legacy-switch") {
    // Compared before the switch as well as after it: the same two strings go from equal to
    // different, which shows that the public entry really reaches another function.
    EXPECT_EQ(btk_stricmp("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"), 0) << "\"Unicode\" folds case";
    btk_set_legacy_mode();
    ExpectLegacyFill();
    ExpectUntouchedSlots();
    EXPECT_EQ(btk_conv_table.wcs_to_mbs, btk_utf16_to_utf8_str) << "a UTF-8 locale keeps the UTF-8 conversions";
    EXPECT_NE(btk_stricmp("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"), 0) << "the C runtime folds ASCII only";
    EXPECT_EQ(btk_stricmp("ABC", "abc"), 0);
    EXPECT_EQ(btk_iswhebrew(0x05D0), 0) << "the session language is not Hebrew";
    // A second switch changes nothing.
    btk_port_table_t before = btk_port_table;
    btk_set_legacy_mode();
    EXPECT_EQ(memcmp(&before, &btk_port_table, sizeof before), 0);
  } else if (s == "stdin-without-descriptor") {
    // A standard stream with no descriptor is handed out as it is.
    static char text[] = "in memory";
    FILE* memory = fmemopen(text, sizeof text - 1, "r");
    ASSERT_NE(memory, nullptr);
    ASSERT_LT(fileno(memory), 0);
    FILE* saved = stdin;
    // The swap must come before the first use of the table, since it is then that the standard
    // streams get their records.
    stdin = memory;
    EXPECT_EQ(btk_get_stdin(), memory);
    // Restored before the fclose below, so that stdin is not left pointing at a closed stream.
    stdin = saved;
    // Records are indexed by descriptor, and -1 is a valid index here: the entry in front of
    // descriptor 0 must stay empty.
    EXPECT_EQ(btk_stdio_table[-1].stream, nullptr) << "no record is registered for it";
    EXPECT_NE(btk_stdio_table[1].stream, nullptr) << "standard output has one";
    fclose(memory);
  } else {
    // A misspelt scenario name fails the child instead of passing with nothing checked.
    FAIL() << "unknown scenario " << s;
  }
}

TEST(PortChild, FirstUseInitialisesOnce) {
  ExpectProbePasses("first-use");
  ExpectProbePasses("first-use-by-open");
}

TEST(PortChild, LegacyFillFromTheEnvironmentAtLoad) { ExpectProbePasses("legacy-at-load", {"BTK_UNICODE_DISABLED=1"}); }

TEST(PortChild, SwitchToLegacyMode) { ExpectProbePasses("legacy-switch"); }

TEST(PortChild, StandardStreamWithoutDescriptor) { ExpectProbePasses("stdin-without-descriptor"); }

// ------------------------------------------------------- in this process

class PortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Init can be called again and still returns 0, so each test does so without knowing whether
    // an earlier one did. The mode check stops a test when the program was started with
    // BTK_UNICODE_DISABLED=1, where the expected functions differ.
    ASSERT_EQ(btk_port_table.init(), 0);
    ASSERT_EQ(btk_is_unicode_mode(), 1) << "these tests run in \"Unicode\" mode";
  }
};

TEST_F(PortTest, UnicodeFill) {
  const btk_port_table_t& t = btk_port_table;
  EXPECT_EQ(t.getenv, btk_utf8_getenv);
  EXPECT_EQ(t.open, btk_utf8_open);
  EXPECT_EQ(t.findfirst64, btk_utf8_findfirst64);
  EXPECT_EQ(t.findfirst64_twin, btk_utf8_findfirst64);
  EXPECT_EQ(t.stat64_twin, btk_utf8_stat64);
  EXPECT_EQ(t.utime64_twin, btk_utf8_utime64);
  EXPECT_EQ(t.execv, btk_utf8_execv);
  EXPECT_EQ(t.execve, _execve) << "bytes unchanged";
  EXPECT_EQ(t.spawnvp, _spawnvp) << "bytes unchanged";
  EXPECT_EQ(t.system, btk_utf8_system);
  EXPECT_EQ(t.fopen, btk_utf8_fopen);
  EXPECT_EQ(t.stricoll, btk_utf8_stricmp);
  EXPECT_EQ(t.strlwr, _strlwr);
  EXPECT_EQ(t.mktemp, _mktemp);
  EXPECT_EQ(t.mbstowcs, btk_mbstowcs_utf8);
  EXPECT_EQ(t.wcsicmp, btk_unicode_wcscoll);
  EXPECT_EQ(t.wcsxfrm, crt_wcsxfrm);
  // Here the slot tests the letter alone. In "Legacy" mode it holds the session function, which
  // answers 0 when the session language is not Hebrew.
  EXPECT_EQ(t.iswhebrew, btk_iswhebrew_letter);
  ExpectUntouchedSlots();
  EXPECT_EQ(t.init(), 0);
}

TEST_F(PortTest, PublicEntriesPassThrough) {
  // The sharp s folds to "ss", so texts of different length compare equal. The literal is split
  // because the 'e' after \x9F would be read as another hex digit.
  EXPECT_EQ(btk_stricmp("Stra\xC3\x9F"
                        "e",
                        "STRASSE"),
            0);
  EXPECT_LT(btk_strnicmp("abc", "ABD", 3), 0);
  EXPECT_EQ(btk_strnicmp("abc", "ABD", 2), 0);
  EXPECT_EQ(btk_strcoll("\xC3\xA9", "z"), 1) << "byte order";
  char16_t unit = 0;
  EXPECT_EQ(btk_mbtowc(&unit, "\xE2\x82\xAC", 3), 3);
  EXPECT_EQ(unit, 0x20AC);
  char bytes[4];
  EXPECT_EQ(btk_wctomb(bytes, 0x00E9), 2);
  char16_t wide[8];
  EXPECT_EQ(btk_mbstowcs(wide, "a\xC3\xA9", 8), 2u);
  EXPECT_EQ(std::u16string(wide), u"a\u00E9");
  char narrow[8];
  EXPECT_EQ(btk_wcstombs(narrow, u"a\u00E9", 8), 3u);
  EXPECT_STREQ(narrow, "a\xC3\xA9");
  EXPECT_EQ(btk_mbstowcs_locale(wide, "\xC3\xA9", 8), 1u) << "the process locale is UTF-8";
  EXPECT_EQ(btk_wcstombs_locale(narrow, u"\u00E9", 8), 2u);
  EXPECT_NE(btk_iswalpha(0x00E9), 0);
  EXPECT_NE(btk_iswdigit(0x0663), 0) << "ARABIC-INDIC DIGIT THREE";
  EXPECT_NE(btk_iswspace(0x3000), 0);
  EXPECT_EQ(btk_iswalnum(0x00B7), 0);
  EXPECT_EQ(btk_iswascii(0x7F), 1);
  EXPECT_EQ(btk_iswascii(0x80), 0);
  // U+05D0 and U+05EA are the ends of the accepted range; their neighbours U+05CF and U+05EB are
  // refused.
  EXPECT_EQ(btk_iswhebrew(0x05D0), 1);
  EXPECT_EQ(btk_iswhebrew(0x05EA), 1);
  EXPECT_EQ(btk_iswhebrew(0x05EB), 0);
  EXPECT_EQ(btk_iswhebrew(0x05CF), 0);
  EXPECT_EQ(btk_mbclen(reinterpret_cast<const unsigned char*>("\xE4\xB8\xAD")), 3u);
  char lower[] = "AbC";
  EXPECT_EQ(btk_strlwr(lower), lower);
  EXPECT_STREQ(lower, "abc");
  // The exit code itself comes back, as on Windows, and not the shifted wait status of the POSIX
  // system call, which would be 6 << 8, or 1536.
  EXPECT_EQ(btk_system("exit 6"), 6);
  // The inner quotes belong to the argument. The Windows spawn functions join the arguments into
  // one command line, and the quotes keep "exit 2" in one piece for sh.
  const char* argv[] = {"sh", "-c", "\"exit 2\"", nullptr};
  EXPECT_EQ(btk_spawnvp(_P_WAIT, "sh", argv), 2);
  char* full = btk_fullpath(nullptr, "C:\\a\\..\\b", 0);
  ASSERT_NE(full, nullptr);
  EXPECT_STREQ(full, "C:\\b");
  free(full);
}

// Records the permission that reaches slot 11 or 12.
int32_t g_seen_permission = -1;
// The spies open nothing. Their results differ, 3 and 4, so the test can tell which slot was
// reached.
int32_t SpyOpen(const char*, int32_t, int32_t permission) {
  g_seen_permission = permission;
  return 3;
}
int32_t SpySopen(const char*, int32_t, int32_t, int32_t permission) {
  g_seen_permission = permission;
  return 4;
}

TEST_F(PortTest, OpenPassesThePermissionOnlyWithCreate) {
  // The table is shared by the whole process, so both slots are put back at the end. The checks
  // between are EXPECT, which carry on after a failure; an ASSERT would return and leave the spies
  // in place.
  btk_open_fn saved_open = btk_port_table.open;
  btk_sopen_fn saved_sopen = btk_port_table.sopen;
  btk_port_table.open = SpyOpen;
  btk_port_table.sopen = SpySopen;
  EXPECT_EQ(btk_open("x", _O_RDWR, 0644), 3);
  EXPECT_EQ(g_seen_permission, 0) << "whatever the caller gave";
  EXPECT_EQ(btk_open("x", _O_RDWR | _O_CREAT, 0644), 3);
  EXPECT_EQ(g_seen_permission, 0644);
  EXPECT_EQ(btk_sopen("x", _O_WRONLY, _SH_DENYNO, 0600), 4);
  EXPECT_EQ(g_seen_permission, 0);
  EXPECT_EQ(btk_sopen("x", _O_WRONLY | _O_CREAT, _SH_DENYNO, 0600), 4);
  EXPECT_EQ(g_seen_permission, 0600);
  btk_port_table.open = saved_open;
  btk_port_table.sopen = saved_sopen;
}

TEST_F(PortTest, StandardStreamSlots) {
  EXPECT_EQ(btk_get_stdin(), stdin);
  EXPECT_EQ(btk_get_stdout(), stdout);
  EXPECT_EQ(btk_get_stderr(), stderr);
  // Registered: the standard streams' descriptors carry stream objects.
  EXPECT_NE(btk_stdio_record_of(stdout)->stream, nullptr);
  EXPECT_EQ(btk_stdio_record_of(stdout), &btk_stdio_table[1]);

  EXPECT_EQ(btk_port_table.set_stdout(nullptr), 0);
  EXPECT_EQ(btk_get_stdout(), stdout) << "a null FILE changes nothing";
  EXPECT_EQ(btk_port_table.set_stdout(stderr), 1);
  EXPECT_EQ(btk_get_stdout(), stderr);
  // Puts the process-wide slot back, or later callers of btk_get_stdout would be given stderr.
  EXPECT_EQ(btk_port_table.set_stdout(stdout), 1);
  EXPECT_EQ(btk_port_table.set_stdin(stdin), 1);
  EXPECT_EQ(btk_port_table.set_stderr(nullptr), 0);
  EXPECT_EQ(btk_get_stderr(), stderr);
}

TEST_F(PortTest, ModeDependentMultibyteFunctions) {
  // Three two-byte characters.
  const char* three = "\xC3\xA9\xC3\xA8\xC3\xA0";
  // The limit is in bytes: five hold two whole characters, and the third would need a sixth.
  EXPECT_EQ(btk_mbsnccnt(three, 5), 2u);
  EXPECT_EQ(btk_mbsnccnt(three, 6), 3u);
  // The other way round, the limit is in characters and the answer in bytes: two characters give
  // 4.
  EXPECT_EQ(btk_mbsnbcnt(three, 2), 4u);
  EXPECT_EQ(btk_mbsspn("\xC3\xA9\xC3\xA9x", "\xC3\xA9"), 4u);
  EXPECT_EQ(btk_mbscspn("ab\xC3\xA9", "\xC3\xA9z"), 2u);
  EXPECT_STREQ(btk_mbsstr("a\xC3\xA9"
                          "b",
                          "\xC3\xA9"
                          "b"),
               "\xC3\xA9"
               "b");
  // A writable array, since the case change is done in place. The capital is C3 89 and the small
  // letter C3 A9, so the length stays the same.
  char text[] = "AB\xC3\x89";
  EXPECT_EQ(btk_mbslwr(text), text) << "the text comes back in both modes";
  EXPECT_STREQ(text, "ab\xC3\x89");
  EXPECT_EQ(btk_mbsupr(text), text);
  EXPECT_STREQ(text, "AB\xC3\x89");
}

}  // namespace
