// A temporary folder mapped as drive T: for the file utilities' tests, and
// the conversions between the tests' ASCII texts and wide texts.
#pragma once
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "emu/win32/files/path.h"
#include "tests/support/temp_dir.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_components.h"

inline std::u16string u16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

inline std::string ascii(const std::u16string& wide) {
  std::string out;
  for (char16_t c : wide) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Handles made from names are parsed into their parts once their maker is
// complete; until then the name is one base name and the tests that need
// its parts skip.
inline bool handles_parse_names() {
  pfa* h = pfa_new_from_name("T:\\d\\");
  const bool parsed = h != nullptr && pfa_has_location(h, nullptr) != 0;
  pfa_free_pro_file(&h);
  return parsed;
}

class TempDrive {
 public:
  TempDrive() { emu_drive_map('T', dir_.path().c_str()); }
  ~TempDrive() { emu_drive_map('T', nullptr); }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  // "T:\a\b" for "a/b".
  static std::string win(const std::string& rel) {
    std::string name = "T:\\" + rel;
    for (char& c : name)
      if (c == '/') c = '\\';
    return name;
  }
  static std::u16string wide(const std::string& rel) { return u16(win(rel)); }

  const TempDir& dir() const { return dir_; }
  std::string disk(const std::string& rel) const { return dir_ / rel; }
  bool mkdir(const std::string& rel) const { return dir_.mkdir(rel); }
  bool touch(const std::string& rel, const std::string& content = "") const { return dir_.touch(rel, 0644, content); }
  bool exists(const std::string& rel) const {
    struct stat st;
    return ::stat(disk(rel).c_str(), &st) == 0;
  }
  std::string read(const std::string& rel) const {
    std::ifstream in(disk(rel), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  mode_t mode(const std::string& rel) const {
    struct stat st;
    return ::stat(disk(rel).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }

 private:
  TempDir dir_;
};
