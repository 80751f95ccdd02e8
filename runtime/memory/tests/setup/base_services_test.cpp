// The services the base layer calls above itself: the toolkit's table is
// installed at load with each entry in its place, calls go through whatever
// table is installed, and without one the C library serves.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "binding/startup/tk_services.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "emu/win32/console.h"
#include "runtime/platform/nt_console.h"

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
  static const tk_base_services kRecorder = {
      [](const char* f, va_list va) { return record(g_console, f, va); },
      [](const char* f, va_list va) { return record(g_out, f, va); },
      [](const char*) { return g_value; },
      nullptr,  // entries left null fall back on the base's own
      nullptr,
  };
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

struct Console {
  std::string text;
  static int take(void* ctx, int stream, const char* bytes, size_t n) {
    if (stream == EMU_CONSOLE_STDOUT) static_cast<Console*>(ctx)->text.append(bytes, n);
    return static_cast<int>(n);
  }
};

TEST_F(BaseServicesTest, WithoutATableTheCLibraryServes) {
  Console console;
  emu_console_sink previous = emu_console_set_sink(&Console::take, &console);
  EXPECT_EQ(tk_console_printf("%s=%d\n", "n", 5), 4);
  EXPECT_EQ(tk_out_printf("%s", "out\n"), 4);
  // A text longer than the buffer is cut to fit it.
  const std::string long_text(2000, 'x');
  EXPECT_EQ(tk_out_printf("%s", long_text.c_str()), 1023);
  emu_console_set_sink(previous, nullptr);
  EXPECT_EQ(console.text, "n=5\nout\n" + long_text.substr(0, 1023));

  setenv("QEV_BASE_SERVICES_PROBE", "plain", 1);
  EXPECT_STREQ(tk_getenv("QEV_BASE_SERVICES_PROBE"), "plain");
  unsetenv("QEV_BASE_SERVICES_PROBE");
}

}  // namespace
