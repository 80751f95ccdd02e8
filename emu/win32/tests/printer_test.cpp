// The spooler's fake: printers from the fixture folder, a job's file, the
// order of the calls, and the failure a test injects.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/services/printer.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives the printer calls against a temporary folder holding one printer, a directory named Lab,
// and checks both the returned values and the files that appear there. The fixture points the
// emulation at the folder before a test and takes it away afterwards, when no printer handle may
// remain open. The working order is open, start document, start page, write, end page, end
// document, close; the tests follow it, break it or inject an error into it. A job's bytes sit in
// a .part file until the document ends, and then stand under .raw instead.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class Spooler : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    lab_ = dir_.path() + "/Lab";
    ASSERT_EQ(mkdir(lab_.c_str(), 0755), 0);
    emu_printers_set_folder(dir_.path().c_str());
  }
  void TearDown() override {
    emu_printers_set_folder(nullptr);
    EXPECT_EQ(emu_printers_open_count(), 0u);
  }
  TempDir dir_;
  std::string lab_;
};

TEST_F(Spooler, RawJobBecomesAFileWhenItEnds) {
  HANDLE p = nullptr;
  ASSERT_TRUE(OpenPrinterA(const_cast<char*>("Lab"), &p, nullptr));
  char name[] = "doc", raw[] = "RAW";
  DOC_INFO_1A info = {name, nullptr, raw};
  const DWORD job = StartDocPrinterA(p, 1, reinterpret_cast<BYTE*>(&info));
  ASSERT_NE(job, 0u);
  const std::string part = lab_ + "/job" + std::to_string(job) + ".part";
  const std::string done = lab_ + "/job" + std::to_string(job) + ".raw";
  ASSERT_TRUE(StartPagePrinter(p));
  // Starts at 99 so that the 5 checked below must have been stored by the call.
  DWORD written = 99;
  // The explicit length keeps the zero byte, so a job cut at the zero or with changed line ends
  // would not compare equal.
  const std::string bytes("a\0b\r\n", 5);
  ASSERT_TRUE(WritePrinter(p, const_cast<char*>(bytes.data()), 5, &written));
  EXPECT_EQ(written, 5u);
  EXPECT_TRUE(exists(part));
  EXPECT_FALSE(exists(done));
  ASSERT_TRUE(EndPagePrinter(p));
  ASSERT_TRUE(EndDocPrinter(p));
  EXPECT_EQ(read_file(done), bytes);
  EXPECT_FALSE(exists(part));

  // A document closed without its end stays unfinished.
  const DWORD second = StartDocPrinterA(p, 1, reinterpret_cast<BYTE*>(&info));
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(ClosePrinter(p));
  EXPECT_TRUE(exists(lab_ + "/job" + std::to_string(second) + ".part"));
  EXPECT_FALSE(ClosePrinter(p));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Spooler, CallsOutOfOrderAreRefused) {
  HANDLE p = nullptr;
  EXPECT_FALSE(OpenPrinterA(const_cast<char*>("Nowhere"), &p, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  // This directory does exist relative to the folder, so looking for a directory is not enough to
  // refuse the name.
  EXPECT_FALSE(OpenPrinterA(const_cast<char*>(".."), &p, nullptr));
  EXPECT_EQ(p, nullptr);
  ASSERT_TRUE(OpenPrinterA(const_cast<char*>("Lab"), &p, nullptr));
  DWORD written = 0;
  EXPECT_FALSE(StartPagePrinter(p));
  EXPECT_EQ(GetLastError(), ERROR_CAN_NOT_COMPLETE);
  EXPECT_FALSE(WritePrinter(p, const_cast<char*>("x"), 1, &written));
  EXPECT_FALSE(EndDocPrinter(p));
  char name[] = "doc", text[] = "TEXT";
  DOC_INFO_1A info = {name, nullptr, text};
  EXPECT_EQ(StartDocPrinterA(p, 1, reinterpret_cast<BYTE*>(&info)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATATYPE);
  info.pDatatype = nullptr;  // the default type is raw
  // The data type is acceptable by now, so the refusal comes from level 2.
  EXPECT_EQ(StartDocPrinterA(p, 2, reinterpret_cast<BYTE*>(&info)), 0u);
  ASSERT_NE(StartDocPrinterA(p, 1, reinterpret_cast<BYTE*>(&info)), 0u);
  EXPECT_EQ(StartDocPrinterA(p, 1, reinterpret_cast<BYTE*>(&info)), 0u) << "one document at a time";
  // A document is open but no page is, which is enough to refuse the end of a page.
  EXPECT_FALSE(EndPagePrinter(p));
  ASSERT_TRUE(StartPagePrinter(p));
  EXPECT_FALSE(StartPagePrinter(p));
  // The page is still open here; the document may end without EndPagePrinter.
  EXPECT_TRUE(EndDocPrinter(p));
  EXPECT_TRUE(ClosePrinter(p));
}

TEST_F(Spooler, InjectedFailureHitsTheNamedCallOnce) {
  HANDLE p = nullptr;
  emu_printers_fail_next("OpenPrinterA", ERROR_ACCESS_DENIED);
  EXPECT_FALSE(OpenPrinterA(const_cast<char*>("Lab"), &p, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(OpenPrinterA(const_cast<char*>("Lab"), &p, nullptr));
  char name[] = "doc";
  DOC_INFO_1A info = {name, nullptr, nullptr};
  ASSERT_NE(StartDocPrinterA(p, 1, reinterpret_cast<BYTE*>(&info)), 0u);
  emu_printers_fail_next("WritePrinter", ERROR_DISK_FULL);
  DWORD written = 7;
  // Either call could make this false. The disk-full error and the count going from 7 to 0 show
  // that it was the write.
  EXPECT_FALSE(StartPagePrinter(p) && WritePrinter(p, const_cast<char*>("abc"), 3, &written));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(written, 0u);
  // The injected failure is used up and the page is still open, so the same write now passes.
  EXPECT_TRUE(WritePrinter(p, const_cast<char*>("abc"), 3, &written));
  EXPECT_TRUE(ClosePrinter(p));
}

}  // namespace
