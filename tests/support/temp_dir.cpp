// A test's temporary folder: made with mkdtemp, removed depth first.
#include "tests/support/temp_dir.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <utility>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

#include "tests/support/scratch_list.h"

std::string SystemTempFolder() {
  const char* tmpdir = getenv("TMPDIR");
  return tmpdir != nullptr && tmpdir[0] != '\0' ? tmpdir : "/tmp";
}

std::string SystemTempFolderOnDriveC() {
  std::string name = "C:" + SystemTempFolder();
  for (char& c : name)
    if (c == '/') c = '\\';
  return name.back() == '\\' ? name : name + '\\';
}

TempDir::TempDir(const std::string& prefix, const std::string& parent) {
  std::string pattern = (!parent.empty() ? parent : SystemTempFolder()) + "/" + prefix + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return;
  path_ = pattern;
  // A child process (a death test, a fresh-process run) may end without
  // this object's destructor: its test program removes the folder then.
  NoteScratchFolder(path_);
}

std::string MemoryFolder() {
  struct stat st;
  return stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "";
}

TempDir::~TempDir() {
  if (!path_.empty()) RemoveTree(path_);
}

bool TempDir::mkdir(const std::string& rel) const { return ::mkdir((*this / rel).c_str(), 0755) == 0; }

bool TempDir::touch(const std::string& rel, mode_t mode, const std::string& content) const {
  const std::string name = *this / rel;
  // Close-on-exec: a program a test starts at the same time (a background
  // start of an earlier test, say) must not hold the file open for writing,
  // or running the file as a program fails with "text file busy".
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // The umask may have taken bits of the mode away; a file system that
  // keeps no modes (FAT) refuses them all.
  return close(fd) == 0 && ok && (chmod(name.c_str(), mode) == 0 || errno == ENOSYS);
}

std::string TempDir::read(const std::string& rel) const {
  std::string bytes;
  const int fd = open((*this / rel).c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
  close(fd);
  return bytes;
}

bool TempDir::age(const std::string& rel, long seconds) const {
  const time_t then = time(nullptr) - seconds;
  const utimbuf times{then, then};
  return utime((rel.empty() ? path_ : *this / rel).c_str(), &times) == 0;
}

bool RemoveTree(const std::string& path) {
  // Pre-order: a folder is writable before its entries are removed.
  nftw(
      path.c_str(),
      [](const char* p, const struct stat* st, int type, struct FTW*) {
        if (type == FTW_D || type == FTW_DNR) chmod(p, (st->st_mode & 07777) | S_IRWXU);
        return 0;
      },
      16, FTW_PHYS);
  nftw(
      path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
  struct stat st;
  return lstat(path.c_str(), &st) != 0;
}

namespace {

void collect_tree(const std::string& path, const std::string& rel, std::map<std::string, std::string>* out) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return;
  for (dirent* entry; (entry = readdir(dir)) != nullptr;) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string full = path + "/" + name, key = rel.empty() ? name : rel + "/" + name;
    struct stat st;
    if (lstat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      (*out)[key] = "<dir>";
      collect_tree(full, key, out);
    } else if (S_ISREG(st.st_mode)) {
      const int fd = open(full.c_str(), O_RDONLY);
      std::string bytes = fd < 0 ? "<unreadable>" : "";
      bytes.reserve(static_cast<size_t>(st.st_size));
      char buffer[65536];
      for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(n));
      if (fd >= 0) close(fd);
      (*out)[key] = std::move(bytes);
    } else {
      (*out)[key] = "<other>";
    }
  }
  closedir(dir);
}

}  // namespace

std::set<std::string> FolderNames(const std::string& path) {
  std::set<std::string> names;
  DIR* d = opendir(path.c_str());
  while (d != nullptr) {
    const dirent* e = readdir(d);
    if (e == nullptr) break;
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
  }
  if (d != nullptr) closedir(d);
  return names;
}

std::map<std::string, std::string> TreeContents(const std::string& path) {
  std::map<std::string, std::string> out;
  collect_tree(path, "", &out);
  return out;
}
