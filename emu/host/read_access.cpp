// Checks of what the host can read (read_access.h), through the
// system-call seam.
#include "emu/host/read_access.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/path.h"

namespace zozhost {
namespace {

// A library is a few thousand files; the walk stops after this many, so a
// wrong folder (the root of the disk) does not keep the host busy.
constexpr size_t kMostVisited = 200000;

std::string problem_text(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "permission denied";
    case ENOENT:
    case ENOTDIR: return "no such file or folder";
    default: return strerror(error);
  }
}

// Opening without blocking: a pipe below a folder must not stop the host.
int open_to_read(const std::string& path) { return emu_sys_open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

bool denied(const std::string& path) {
  const int fd = open_to_read(path);
  if (fd >= 0) {
    emu_sys_close(fd);
    return false;
  }
  return errno == EACCES || errno == EPERM;
}

void walk(const std::string& dir, const std::string& relative, size_t most, size_t* visited,
          std::vector<std::string>* found) {
  DIR* d = emu_sys_opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> names;
  while (struct dirent* e = emu_sys_readdir(d)) {
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (found->size() >= most || ++*visited > kMostVisited) return;
    const std::string path = dir + "/" + name;
    const std::string shown = relative.empty() ? name : relative + "\\" + name;
    struct stat st;
    if (emu_sys_lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    if (denied(path)) {
      found->push_back(shown);
      continue;
    }
    if (S_ISDIR(st.st_mode)) walk(path, shown, most, visited, found);
  }
}

}  // namespace

std::string ReadProblem(const std::string& linux_path) {
  const int fd = open_to_read(linux_path);
  if (fd < 0) return problem_text(errno);
  emu_sys_close(fd);
  return "";
}

std::string ReadProblemOfWindowsName(const std::string& windows_name) {
  char* linux_path = emu_path_to_linux_dup(windows_name.c_str(), nullptr);
  if (linux_path == nullptr) return "not a file name";
  std::string problem = ReadProblem(linux_path);
  free(linux_path);
  return problem;
}

std::vector<std::string> UnreadableBelow(const std::string& dir, size_t most) {
  std::vector<std::string> found;
  size_t visited = 0;
  walk(dir, "", most, &visited, &found);
  return found;
}

}  // namespace zozhost
