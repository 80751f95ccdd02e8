// A temporary folder made the current directory for one test, with the
// console captured: the tolerance compares and the header repair write
// their report files there and their messages to the console.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "emu/win32/files/path.h"
#include "runtime/fileutil/tests/current_dir_scope.h"
#include "tests/support/temp_dir.h"
#include "tests/support/console_capture.h"

// The mark a new report file starts with: it is written as UTF-8 text.
inline const std::string kMark = "\xEF\xBB\xBF";

class CompareDirTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SetCurrentDirectoryA(("c:" + dir_.path()).c_str())); }

  void write(const std::string& name, const std::string& content) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << content;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool exists(const std::string& name) const { return std::ifstream(dir_ / name).good(); }

  TempDir dir_;
  ConsoleCapture console;

 private:
  CurrentDirScope current_;
};
