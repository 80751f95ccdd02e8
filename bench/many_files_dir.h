// The directory of 20,000 files that the listing benchmarks read: each
// names its files (and sizes them) its own way; making them, and reaching
// the directory as drive S:, is here once.
#pragma once
#include <stddef.h>
#include <stdio.h>

#include <string>

#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"

class ManyFilesDir {
 public:
  static constexpr int kEntries = 20000;

  // File i is called name_of(i) and holds bytes_of(i) bytes ('x'), none
  // without bytes_of.
  template <typename NameOf>
  explicit ManyFilesDir(NameOf name_of, size_t (*bytes_of)(int) = nullptr) {
    for (int i = 0; i < kEntries; i++)
      dir_.touch(name_of(i), 0644, std::string(bytes_of != nullptr ? bytes_of(i) : 0, 'x'));
  }
  ~ManyFilesDir() {
    if (mapped_) emu_drive_map('S', nullptr);
  }
  ManyFilesDir(const ManyFilesDir&) = delete;
  ManyFilesDir& operator=(const ManyFilesDir&) = delete;

  const std::string& path() const { return dir_.path(); }

  // Maps drive S: to the directory while this lives; false when it cannot.
  bool map_drive_s() {
    mapped_ = emu_drive_map('S', dir_.path().c_str()) == 0;
    return mapped_;
  }

  // stem, i in five digits, suffix: "part00042.prt".
  static std::string numbered(const char* stem, int i, const std::string& suffix) {
    char digits[16];
    snprintf(digits, sizeof digits, "%05d", i);
    return stem + std::string(digits) + suffix;
  }

 private:
  TempDir dir_;
  bool mapped_ = false;
};
