// A scratch directory for the portable path tests, named both ways: as a
// Linux path for checking what is on disk and as "c:/..." for the layer
// (drive C: is the Linux root). Removed with everything in it.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

class ScratchDir {
 public:
  bool ok() const { return !dir_.path().empty(); }
  // The Linux path of a relative name ("" for the directory itself).
  std::string disk(const std::string& rel = "") const { return rel.empty() ? dir_.path() : dir_ / rel; }
  // The same name as the layer takes it.
  std::string at(const std::string& rel = "") const { return "c:" + disk(rel); }

  void write(const std::string& rel, const std::string& bytes) const {
    fs::create_directories(fs::path(disk(rel)).parent_path());
    std::ofstream(disk(rel), std::ios::binary) << bytes;
  }
  std::string read(const std::string& rel) const { return dir_.read(rel); }
  bool exists(const std::string& rel) const { return fs::symlink_status(disk(rel)).type() != fs::file_type::not_found; }

 private:
  TempDir dir_{"pfu"};
};
