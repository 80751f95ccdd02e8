// Temporary directory for a test, removed with everything in it.
#ifndef EMU_WIN32_TESTS_TEMP_DIR_H
#define EMU_WIN32_TESTS_TEMP_DIR_H

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

// Makes a folder of its own under /tmp when constructed and removes it when destroyed; paths
// inside it are built with the / operator.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/emu_win32_XXXXXX";
    const char* made = mkdtemp(tmpl);
    path_ = made != nullptr ? made : "";
  }
  ~TempDir() {
    // The path is empty if mkdtemp failed, and then nothing is removed. FTW_DEPTH visits a
    // folder's contents before the folder, as remove needs; FTW_PHYS removes links without
    // following them.
    if (!path_.empty())
      nftw(
          path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
          FTW_DEPTH | FTW_PHYS);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

  // Creates a directory or a file (with mode) under the temporary directory.
  bool mkdir(const std::string& rel) const { return ::mkdir((*this / rel).c_str(), 0755) == 0; }
  bool touch(const std::string& rel, mode_t mode = 0644, const std::string& content = "") const {
    int fd = open((*this / rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) return false;
    bool ok = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    // open's mode is cut by the umask, so chmod sets the exact one.
    return close(fd) == 0 && ok && chmod((*this / rel).c_str(), mode) == 0;
  }

 private:
  std::string path_;
};

#endif
