// Small file helpers of the platform tests: a file's bytes read and
// written whole, and this process's open descriptors, which tests compare
// before and after to show that nothing was left open.
#pragma once
#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spill(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The descriptors this process has open, each as its number and what it
// names ("7=anon_inode:[pidfd]"). Left out: the listing's own, and the
// watches of folder changes, which the toolkit opens at their first use
// (whichever test that is) and keeps for the life of the process.
inline std::set<std::string> open_descriptors() {
  std::set<std::string> open;
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) return open;
  const std::string own = std::to_string(dirfd(d));
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.' || own == e->d_name) continue;
    char target[PATH_MAX] = "";
    const ssize_t n = readlink(("/proc/self/fd/" + std::string(e->d_name)).c_str(), target, sizeof target - 1);
    const std::string names = n > 0 ? std::string(target, static_cast<size_t>(n)) : "";
    if (names != "anon_inode:inotify") open.insert(std::string(e->d_name) + "=" + names);
  }
  closedir(d);
  return open;
}

// What is open now that was not open at `before`, joined by blanks: the
// descriptors a test left open. One closed meanwhile (the end of a
// background child an earlier test started) does not count.
inline std::string opened_since(const std::set<std::string>& before) {
  std::string left;
  for (const std::string& now : open_descriptors())
    if (before.count(now) == 0) left += (left.empty() ? "" : " ") + now;
  return left;
}
