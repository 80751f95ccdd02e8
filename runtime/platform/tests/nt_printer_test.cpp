// Raw print jobs through the spooler's fake (printers are folders, jobs are
// files), each failure's report, and the default printer's name.
#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "emu/win32/services/printer.h"
#include "emu/win32/registry/registry.h"
#include "tests/support/temp_dir.h"
#include "runtime/platform/printer/nt_printer.h"
#include "tests/support/console_capture.h"
#include "runtime/platform/tests/test_files.h"

namespace {

// Prints through the emulated spooler into a temporary folder and compares the job files, the
// results and the reported texts. A job runs from open through any number of writes to close, all
// sharing one handle variable that is null while nothing is open. The fixture captures the console
// and checks after each of its tests that no printer stayed open. The default printer's test needs
// no spooler: it stores entries in the registry and reads the name back.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  closedir(d);
  return names;
}

class Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    office_ = dir_.path() + "/Office";
    mkdir(office_.c_str(), 0755);
    emu_printers_set_folder(dir_.path().c_str());
    // The report prints its name and text in a non-zero run mode, and goes
    // on after it.
    dbg_err_crash_enable(1);
    dbg_err_set_order_debug(0);
    // The old run mode is kept for TearDown, because it belongs to the whole process and would
    // otherwise reach later tests.
    mode_ = set_run_mode(3);
  }
  void TearDown() override {
    set_run_mode(mode_);
    dbg_err_crash_enable(0);
    emu_printers_set_folder(nullptr);
    EXPECT_EQ(emu_printers_open_count(), 0u) << "every path closes the printer";
  }
  // The reports' own lines, without the report's closing line.
  std::string said() const { return console_.reports(); }

  // Members are destroyed in reverse order, so the folder is removed last, after the console
  // capture has ended.
  TempDir dir_;
  std::string office_;
  ConsoleCapture console_;
  int32_t mode_ = 0;
};

TEST_F(Printer, RawJobHoldsExactlyTheBytesWritten) {
  void* printer = nullptr;
  ASSERT_EQ(WIN32_open_printer("Office", "drawing", &printer), 1);
  // The lengths are given because the second string starts with a zero byte, at which a plain
  // literal would end. Zero, 0xFF and line breaks must arrive unchanged, and the 70010 bytes of
  // the second write must go out in full.
  const std::string first("\x1b%-12345X@PJL\r\n", 16);
  const std::string second(std::string("\0\xff binary\n", 10) + std::string(70000, 'x'));
  EXPECT_EQ(WIN32_write_printer(&printer, first.data(), static_cast<int32_t>(first.size())), 16);
  EXPECT_EQ(WIN32_write_printer(&printer, second.data(), static_cast<int32_t>(second.size())),
            static_cast<int32_t>(second.size()));
  EXPECT_EQ(WIN32_close_printer(&printer), 1);
  EXPECT_EQ(printer, nullptr);
  const std::vector<std::string> jobs = files_in(office_);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].find(".raw"), std::string::npos);
  EXPECT_EQ(slurp(office_ + "/" + jobs[0]), first + second);
  EXPECT_EQ(said(), "");

  // Nothing open: closing is a success; opening again first closes the open one.
  EXPECT_EQ(WIN32_close_printer(&printer), 1);
  ASSERT_EQ(WIN32_open_printer("Office", "a", &printer), 1);
  ASSERT_EQ(WIN32_open_printer("Office", "b", &printer), 1);
  EXPECT_EQ(emu_printers_open_count(), 1u);
  EXPECT_EQ(WIN32_close_printer(&printer), 1);
  // The first job and the jobs "a" and "b" each leave a file, even though nothing was written to
  // the last two.
  EXPECT_EQ(files_in(office_).size(), 3u);
}

TEST_F(Printer, EachFailureIsReportedAndClosesThePrinter) {
  struct Case {
    const char* failing;
    int32_t open, write, close;  // results; 2: the step is not reached
    const char* report;
  };
  // A failure while opening leaves nothing to write or close, hence the 2s. A failed write gives
  // -1 and the close after it still gives 1. A failure while ending the page or the document shows
  // only in the result of the close. Some of the failures print no text of this module, which the
  // empty reports record.
  const Case cases[] = {
      {"OpenPrinterA", 0, 2, 2, ""},
      {"StartDocPrinterA", 0, 2, 2, "WIN32_open_printer:  StartDocPrinter() failed\n"},
      {"StartPagePrinter", 0, 2, 2, ""},
      {"WritePrinter", 1, -1, 1, "WIN32_write_printer:  WritePrinter() failed\n"},
      {"EndPagePrinter", 1, 3, 0, "WIN32_close_printer:  EndPagePrinter() failed\n"},
      {"EndDocPrinter", 1, 3, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    console_.out.clear();
    console_.err.clear();
    emu_printers_fail_next(c.failing, ERROR_CAN_NOT_COMPLETE);
    void* printer = nullptr;
    EXPECT_EQ(WIN32_open_printer("Office", "doc", &printer), c.open);
    if (c.open == 1) {
      // Only -1 is told apart in the write column; otherwise the three bytes of "abc" are
      // expected.
      EXPECT_EQ(WIN32_write_printer(&printer, "abc", 3), c.write == -1 ? -1 : 3);
      EXPECT_EQ(WIN32_close_printer(&printer), c.close);
    }
    // The variable is null and the printer closed even where the close itself returned 0, so a
    // caller has nothing to retry.
    EXPECT_EQ(printer, nullptr);
    EXPECT_EQ(emu_printers_open_count(), 0u);
    EXPECT_EQ(said(), c.report);
    // Clears a failure that was not used up, so that it cannot hit the next row.
    emu_printers_fail_next(nullptr, 0);
  }
}

TEST_F(Printer, UnknownPrinterOrNoneOpen) {
  void* printer = nullptr;
  EXPECT_EQ(WIN32_open_printer("Nowhere", "doc", &printer), 0);
  // A name that leads out of the printers' folder opens nothing, just like an unknown one.
  EXPECT_EQ(WIN32_open_printer("../Office", "doc", &printer), 0);
  EXPECT_EQ(printer, nullptr);
  EXPECT_EQ(WIN32_write_printer(&printer, "abc", 3), -1);
  EXPECT_EQ(said(), "WIN32_write_printer:  Attempt to print w/o opening ptr\n");
  // A null pointer to the variable gives the same -1 as a variable that holds null.
  EXPECT_EQ(WIN32_write_printer(nullptr, "abc", 3), -1);
  EXPECT_TRUE(files_in(office_).empty());
}

void set_device(const std::string& text) {
  // Widens byte by byte, which is right for the plain ASCII entries used here. The size passed
  // below is in bytes and includes the terminator: "Plain" takes (5 + 1) * 2 = 12.
  std::u16string wide(text.begin(), text.end());
  ASSERT_EQ(emu_registry_set_value(HKEY_CURRENT_USER, "Profile\\windows", "device", REG_SZ, wide.c_str(),
                                   static_cast<DWORD>((wide.size() + 1) * 2)),
            0);
}

TEST(DefaultPrinter, NameUpToTheFirstCommaOrNothing) {
  ASSERT_NE(getenv("EMU_REGISTRY_DIR"), nullptr) << "the program's tests use a store of their own";
  struct Case {
    std::string entry;
    int32_t result;
    std::string name;
  };
  // The name ends at the first comma, or at the end of the text if there is none. An empty name
  // before a comma still counts as found, while the text "none_found" counts as no printer. The
  // limit lies between 253 characters, which are accepted, and 254, which are refused; in the last
  // row the comma comes too late to help.
  const Case cases[] = {
      {"Office Laser,winspool,Ne00:", 1, "Office Laser"},
      {"Plain", 1, "Plain"},
      {",winspool", 1, ""},
      {"none_found", 0, ""},
      {std::string(253, 'p'), 1, std::string(253, 'p')},
      {std::string(254, 'p'), 0, ""},  // the read is full: it may be cut
      {std::string(255, 'p'), 0, ""},
      {std::string(300, 'p') + ",x", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.size());
    set_device(c.entry);
    char destination[256];
    // The marker bytes show that a failure also writes an empty string and does not leave the
    // caller's buffer as it was.
    memset(destination, '#', sizeof destination);
    EXPECT_EQ(nt_default_printer(destination, 0), c.result);
    EXPECT_EQ(std::string(destination), c.name);
  }
  HKEY profile = nullptr;
  // With the value deleted but its key still there, the answer is the same as for an entry that is
  // refused.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Profile\\windows", 0, KEY_ALL_ACCESS, &profile), 0);
  RegDeleteValueA(profile, "device");
  RegCloseKey(profile);
  char destination[256] = "#";
  EXPECT_EQ(nt_default_printer(destination, 0), 0);
  EXPECT_STREQ(destination, "");
}

}  // namespace
