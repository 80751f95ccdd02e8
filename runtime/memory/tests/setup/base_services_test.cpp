// The services the base layer calls above itself: the toolkit's table is
// installed at load with each entry in its place, calls go through whatever
// table is installed, and without one the C library serves.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "binding/startup/report_state/tk_stricmp.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/tk_wide_text.h"
#include "runtime/platform/console/nt_printf.h"
#include "tests/support/console_sink_capture.h"
#include "emu/win32/console/console.h"

namespace {

// Puts the toolkit's table back after each test.
class BaseServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { toolkit_ = tk_base_services_install(nullptr); }
  void TearDown() override { tk_base_services_install(toolkit_); }
  const tk_base_services* toolkit_ = nullptr;
};

TEST_F(BaseServicesTest, TheToolkitsTableIsInstalledAtLoad) {
  ASSERT_NE(toolkit_, nullptr);
  EXPECT_EQ(toolkit_->console_vprintf, &nt_vprintf);
  EXPECT_EQ(toolkit_->out_vprintf, &btk_vprintf);
  EXPECT_EQ(toolkit_->getenv, &btk_getenv);
}

std::string g_console, g_out;
char g_value[] = "from the table";

int32_t record(std::string& to, const char* format, va_list va) {
  char text[256];
  int n = vsnprintf(text, sizeof text, format, va);
  to += text;
  return n;
}

TEST_F(BaseServicesTest, CallsGoThroughTheInstalledTable) {
  // Entries left out are null and fall back on the base's own.
  static const tk_base_services kRecorder = [] {
    tk_base_services s{};
    s.console_vprintf = [](const char* f, va_list va) { return record(g_console, f, va); };
    s.out_vprintf = [](const char* f, va_list va) { return record(g_out, f, va); };
    s.getenv = [](const char*) { return g_value; };
    return s;
  }();
  g_console.clear();
  g_out.clear();
  tk_base_services_install(&kRecorder);
  EXPECT_EQ(tk_console_printf("console %d", 1), 9);
  EXPECT_EQ(tk_out_printf("out %s", "two"), 7);
  EXPECT_EQ(tk_getenv("PATH"), g_value);
  EXPECT_EQ(g_console, "console 1");
  EXPECT_EQ(g_out, "out two");
  // The null conversion entries: narrow text taken as UTF-8.
  char16_t* wide = tk_mbs_to_new_wcs("gr\xc3\xbc\xc3\x9f");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"gr\u00fc\u00df");
  char* narrow = tk_wcs_to_new_mbs(wide);
  ASSERT_NE(narrow, nullptr);
  EXPECT_STREQ(narrow, "gr\xc3\xbc\xc3\x9f");
  memmgr_freemem(wide);
  memmgr_freemem(narrow);
}

TEST_F(BaseServicesTest, WithoutATableTheCLibraryServes) {
  const std::string long_text(2000, 'x');
  std::string out;
  {
    ConsoleSinkCapture console;
    EXPECT_EQ(tk_console_printf("%s=%d\n", "n", 5), 4);
    EXPECT_EQ(tk_out_printf("%s", "out\n"), 4);
    // A text longer than the buffer is cut to fit it.
    EXPECT_EQ(tk_out_printf("%s", long_text.c_str()), 1023);
    out = console.out;
  }
  EXPECT_EQ(out, "n=5\nout\n" + long_text.substr(0, 1023));

  setenv("QEV_BASE_SERVICES_PROBE", "plain", 1);
  EXPECT_STREQ(tk_getenv("QEV_BASE_SERVICES_PROBE"), "plain");
  unsetenv("QEV_BASE_SERVICES_PROBE");
}

// The formatting, exit and output entries of the message core and the
// reports: in place at load, and sound without a table.
TEST_F(BaseServicesTest, ReportEntriesAndTheirFallbacks) {
  ASSERT_NE(toolkit_, nullptr);
  EXPECT_EQ(toolkit_->vsnprintf, &btk_vsnprintf);
  EXPECT_EQ(toolkit_->fprintf, &nt_fprintf);
  EXPECT_NE(toolkit_->pfa_stderr, nullptr);
  EXPECT_NE(toolkit_->exit_with_status, nullptr);
  EXPECT_NE(toolkit_->copy_file, nullptr);

  // A text longer than the stack buffer is formatted whole into a block.
  const std::string long_text(3000, 'y');
  char small[16];
  auto format = [&small](const char* f, ...) {
    va_list va;
    va_start(va, f);
    char* text = tk_vformat(small, sizeof small, f, va);
    va_end(va);
    return text;
  };
  char* text = format("%s|%d", long_text.c_str(), 5);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text, small);
  EXPECT_EQ(std::string(text), long_text + "|5");
  tk_format_free(text, small);
  EXPECT_EQ(format("%d", 12), small);
  EXPECT_STREQ(small, "12");

  void* address = nullptr;
  EXPECT_EQ(tk_sscanf("0x1234", "%p", &address), 1);
  EXPECT_EQ(address, reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(tk_stricmp("yEs", "YES"), 0);
  EXPECT_EQ(tk_pfa_stderr(), nullptr);
  EXPECT_EQ(tk_quiet_flag(), 0);
  EXPECT_EQ(tk_copy_file("a.dat", "b.dat"), 11);

  std::string err;
  {
    ConsoleSinkCapture console;
    EXPECT_EQ(tk_pfa_puts(nullptr, "to the standard error\n"), 0);
    err = console.err;
  }
  EXPECT_EQ(err, "to the standard error\n");
}

TEST_F(BaseServicesTest, WithoutATableTheExitEndsTheProcess) {
  EXPECT_EXIT(tk_exit_with_status(3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
