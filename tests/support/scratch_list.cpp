// The list of scratch folders left by child processes: children append the
// identity of each folder they make, the owning test program removes the
// folders once their makers have ended.
#include "tests/support/scratch_list.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

struct Entry {
  pid_t maker;
  dev_t dev;
  ino_t ino;
  std::string path;
};

// The owner's side. A forked child inherits these but never acts on them:
// every step checks that it runs in the owner.
pid_t g_owner = -1;
int g_list = -1;
std::string g_list_path;
off_t g_read_to = 0;           // the list is read up to here, whole lines only
std::vector<Entry> g_waiting;  // folders whose makers still ran at the last sweep

bool Owner() { return g_list >= 0 && getpid() == g_owner; }

// The toolkit changes the current directory during tests: every path kept
// or handed on is absolute.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + path : "";
}

// The owner and path of the list in force; false when there is none.
bool ListInForce(pid_t* owner, std::string* path) {
  const char* value = getenv(kScratchListVariable);
  if (value == nullptr) return false;
  char* end = nullptr;
  const long long pid = strtoll(value, &end, 10);
  if (end == value || pid <= 0 || end[0] != ':' || end[1] != '/') return false;
  *owner = static_cast<pid_t>(pid);
  *path = end + 1;
  return true;
}

// A process that no longer exists; one of another user still runs (EPERM).
bool Ended(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Only the folder the maker made: the same device and inode, a folder (not
// a link to one) and this user's. Gone already is fine: the maker removed it.
void RemoveIfTheSame(const Entry& entry) {
  struct stat st;
  if (lstat(entry.path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode) || st.st_dev != entry.dev || st.st_ino != entry.ino || st.st_uid != geteuid()) return;
  RemoveTree(entry.path);
}

// The entries appended since the last read. A line still being written has
// no line end yet: it is read next time.
void ReadNewEntries() {
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = pread(g_list, buffer, sizeof buffer, g_read_to + static_cast<off_t>(text.size()));
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    long long pid = 0;
    unsigned long long dev = 0, ino = 0;
    int used = 0;
    if (sscanf(line.c_str(), "%lld %llu %llu %n", &pid, &dev, &ino, &used) == 3 && used > 0 &&
        line[static_cast<size_t>(used)] == '/' && pid > 0)
      g_waiting.push_back({static_cast<pid_t>(pid), static_cast<dev_t>(dev), static_cast<ino_t>(ino),
                           line.substr(static_cast<size_t>(used))});
  }
  g_read_to += static_cast<off_t>(start);
}

// Appending must not raise SIGXFSZ in a child that lowered its file size
// limit: such a child's folder is not listed.
bool FitsFileLimit(int fd, size_t more) {
  rlimit limit;
  struct stat st;
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || fstat(fd, &st) != 0) return false;
  return limit.rlim_cur == RLIM_INFINITY || static_cast<rlim_t>(st.st_size) + more <= limit.rlim_cur;
}

}  // namespace

void NoteScratchFolder(const std::string& path) {
  const int saved_errno = errno;
  pid_t owner;
  std::string list;
  struct stat st;
  const std::string folder = Absolute(path);
  if (ListInForce(&owner, &list) && owner != getpid() && !folder.empty() && folder.find('\n') == std::string::npos &&
      lstat(folder.c_str(), &st) == 0) {
    const std::string line = std::to_string(getpid()) + " " + std::to_string(st.st_dev) + " " +
                             std::to_string(st.st_ino) + " " + folder + "\n";
    // One write with O_APPEND: lines of children running at once do not mix.
    const int fd = open(list.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      if (FitsFileLimit(fd, line.size()) && write(fd, line.data(), line.size()) < 0) {
        // Not listed: the folder stays, as it did before there was a list.
      }
      close(fd);
    }
  }
  errno = saved_errno;
}

void OpenScratchList() {
  if (g_list >= 0) return;
  pid_t owner;
  std::string path;
  // This program run again by its parent test program (a hidden case, say):
  // the parent's list takes this process's folders too, and the parent
  // removes them once this process has ended.
  if (ListInForce(&owner, &path) && owner == getppid() && access(path.c_str(), W_OK) == 0) return;
  unsetenv(kScratchListVariable);
  const std::string folder = Absolute(SystemTempFolder());
  if (folder.empty()) return;
  std::string pattern = folder + "/qev_scratch_list_XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return;
  g_owner = getpid();
  g_list = fd;
  g_list_path = pattern;
  g_read_to = 0;
  setenv(kScratchListVariable, (std::to_string(g_owner) + ":" + g_list_path).c_str(), 1);
}

void SweepScratchFolders() {
  if (!Owner()) return;
  ReadNewEntries();
  std::vector<Entry> running;
  for (Entry& entry : g_waiting) {
    if (Ended(entry.maker)) {
      RemoveIfTheSame(entry);
    } else {
      running.push_back(std::move(entry));
    }
  }
  g_waiting = std::move(running);
}

void CloseScratchList() {
  if (!Owner()) return;
  // The folders of makers that still run stay: they may still be in use.
  SweepScratchFolders();
  close(g_list);
  g_list = -1;
  unlink(g_list_path.c_str());
  unsetenv(kScratchListVariable);
}
