// The file access layer's current directory and the process's, as a test
// found them, put back when the test ends: one that changes either leaves
// the next test where it began, whatever the order the tests run in (the
// layer's change moves the process too, and a directory of a drive
// unmapped since cannot be gone back to).
#pragma once
#include <string>

#include "emu/win32/files/path.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/files/file_ops.h"

class CurrentDirScope {
 public:
  CurrentDirScope() {
    char16_t layer[PFA_NAME_SIZE] = u"";
    if (get_current_dir_w(layer, PFA_NAME_SIZE) == 1) layer_ = layer;
    GetCurrentDirectoryA(sizeof process_, process_);
  }
  ~CurrentDirScope() {
    if (!layer_.empty()) change_dir_w(layer_.c_str());
    SetCurrentDirectoryA(process_);
  }
  CurrentDirScope(const CurrentDirScope&) = delete;
  CurrentDirScope& operator=(const CurrentDirScope&) = delete;

 private:
  std::u16string layer_;
  char process_[PFA_NAME_SIZE] = "";
};
