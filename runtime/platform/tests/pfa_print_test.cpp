// Formatted output to a file handle, and the standard-stream pseudo files.
#include <fcntl.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "tests/support/console_capture.h"

namespace {

// Checks formatted writing through pfa handles: to the two standard-stream pseudo files, to
// handles that must be refused, and to a real file. A result of 0 means written, 10 a handle that
// is not open, and 11 a null handle or one with a wrong magic number. Asking for a stream's handle
// again gives the same pointer, even after a close. The member pointers in the table let one loop
// check that the text reached its own stream and not the other.
TEST(PfaStdStreamTest, WritesToTheConsolesStreamAndReopensAfterAClose) {
  struct Case {
    pfa* (*get)(void);
    const char* name;
    int fd;
    std::string ConsoleCapture::*written;
    std::string ConsoleCapture::*other;
  } cases[] = {
      {pfa_stdout, "stdio://out", 1, &ConsoleCapture::out, &ConsoleCapture::err},
      {pfa_stderr, "stdio://err", 2, &ConsoleCapture::err, &ConsoleCapture::out},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    pfa* h = c.get();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(c.get(), h);
    EXPECT_STREQ(h->name, c.name);
    EXPECT_EQ(pfa_fprintf(h, "%s %d %ws\n", "text", 42, u"wide"), 0);
    // Closing the handle leaves the process's stream open; the next call
    // opens the handle again.
    ASSERT_EQ(pfa_close(h), 0);
    // F_GETFD answers -1 for a closed descriptor, so any other value shows that it is still open.
    EXPECT_NE(fcntl(c.fd, F_GETFD), -1);
    EXPECT_EQ(pfa_fprintf(h, "closed"), 10);
    EXPECT_EQ(c.get(), h);
    EXPECT_EQ(pfa_fprintf(h, "%s\n", "again"), 0);
    EXPECT_EQ(console.*c.written, "text 42 wide\nagain\n") << c.name;
    EXPECT_EQ(console.*c.other, "") << c.name;
  }
}

TEST(PfaFprintfTest, StatusesAndLongTexts) {
  EXPECT_EQ(pfa_fprintf(nullptr, "x"), 11);
  pfa* h = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&h), 0);
  EXPECT_EQ(pfa_fprintf(h, "x"), 10);  // not open
  h->magic = 0;
  EXPECT_EQ(pfa_fprintf(h, "x"), 11);
  // The magic goes back first, so that pfa_dispose gets a handle it can recognise.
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
  EXPECT_EQ(text.str(), "\xEF\xBB\xBF" + long_text + "|7") << "a new text file in the Unicode running mode";
}

}  // namespace
