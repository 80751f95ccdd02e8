// A scratch directory for the portable path tests, named both ways: as a
// Linux path for checking what is on disk and as "c:/..." for the layer
// (drive C: is the Linux root). Removed with everything in it.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

class ScratchDir {
 public:
  ScratchDir() {
    char name[] = "/tmp/pfuXXXXXX";
    const char* made = mkdtemp(name);
    linux_ = made != nullptr ? made : "";
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!linux_.empty()) fs::remove_all(linux_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool ok() const { return !linux_.empty(); }
  // The Linux path of a relative name ("" for the directory itself).
  std::string disk(const std::string& rel = "") const { return rel.empty() ? linux_ : linux_ + "/" + rel; }
  // The same name as the layer takes it.
  std::string at(const std::string& rel = "") const { return "c:" + disk(rel); }

  void write(const std::string& rel, const std::string& bytes) const {
    fs::create_directories(fs::path(disk(rel)).parent_path());
    std::ofstream(disk(rel), std::ios::binary) << bytes;
  }
  std::string read(const std::string& rel) const {
    std::ifstream in(disk(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& rel) const { return fs::symlink_status(disk(rel)).type() != fs::file_type::not_found; }

 private:
  std::string linux_;
};
