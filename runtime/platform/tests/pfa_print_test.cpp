// Formatted output to a file handle, and the standard-error pseudo file.
#include <fcntl.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "emu/win32/tests/temp_dir.h"
#include "runtime/fileaccess/pfa_print.h"
#include "runtime/platform/tests/console_capture.h"

namespace {

TEST(PfaStderrTest, WritesToTheConsolesStandardErrorAndReopensAfterAClose) {
  ConsoleCapture console;
  pfa* err = pfa_stderr();
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(pfa_stderr(), err);
  EXPECT_STREQ(err->name, "stdio://err");
  EXPECT_EQ(pfa_fprintf(err, "%s %d %ws\n", "text", 42, u"wide"), 0);
  // Closing the handle leaves the process's standard error open; the next
  // call opens the handle again.
  ASSERT_EQ(pfa_close(err), 0);
  EXPECT_NE(fcntl(2, F_GETFD), -1);
  EXPECT_EQ(pfa_fprintf(err, "closed"), 10);
  EXPECT_EQ(pfa_stderr(), err);
  EXPECT_EQ(pfa_fprintf(err, "%s\n", "again"), 0);
  EXPECT_EQ(console.err, "text 42 wide\nagain\n");
  EXPECT_EQ(console.out, "");
}

TEST(PfaFprintfTest, StatusesAndLongTexts) {
  EXPECT_EQ(pfa_fprintf(nullptr, "x"), 11);
  pfa* h = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&h), 0);
  EXPECT_EQ(pfa_fprintf(h, "x"), 10);  // not open
  h->magic = 0;
  EXPECT_EQ(pfa_fprintf(h, "x"), 11);
  h->magic = PFA_MAGIC;
  pfa_dispose(&h);

  TempDir dir;
  const std::string path = dir.path() + "/out.txt";
  pfa* file = pfa_open_name(("c:" + path).c_str(), "w", 0);
  ASSERT_NE(file, nullptr);
  const std::string long_text(5000, 'q');
  EXPECT_EQ(pfa_fprintf(file, "%s|%d", long_text.c_str(), 7), 0);
  EXPECT_EQ(pfa_dispose(&file), 0);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), long_text + "|7");
}

}  // namespace
