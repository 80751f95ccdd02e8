// The user's private runtime and state folders, and the system's temporary
// folder they fall back to: named mutexes, volatile registry keys and the
// journals of writes in place live there, so a folder another user made
// first must not be taken, nor silently lost.
#include "emu/win32/env/runtime_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "emu/win32/core/folder_trust.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/env/env_store.h"

namespace {

// One mark per kind the stand-in uses (any other kind shares the third),
// and one for the state folders.
std::atomic<bool> g_said[4];
constexpr int kStateMark = 3;

std::atomic<bool>& said(const char* kind) {
  return g_said[strcmp(kind, "objects") == 0 ? 0 : strcmp(kind, "registry") == 0 ? 1 : 2];
}

// The whole line in one call: the standard error is not buffered.
void say_once(std::atomic<bool>& mark, const std::string& line) {
  if (mark.exchange(true)) return;
  fputs(line.c_str(), stderr);
}

void say_once(const char* kind, const std::string& line) { say_once(said(kind), line); }

bool put(const std::string& path, char* out, size_t size) {
  if (path.size() >= size) return false;
  memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

// Why the folder, there, cannot serve as the caller's alone; empty when
// it can. Others may not even enter it: the names of its locks and keys
// are the user's business.
std::string refusal_of(const std::string& dir, int* missing) {
  char where[512];
  const char* why = emu_folder_others_control(dir.c_str(), EMU_FOLDER_CLOSED, where, sizeof where, missing);
  if (why != nullptr) return where == dir ? why : std::string(where) + ": " + why;
  struct stat st;
  if (*missing == 0 && stat(dir.c_str(), &st) == 0 && (st.st_mode & 077) != 0) return "others may enter it";
  return "";
}

// The folder just made at dir, or put there by someone in the meantime,
// closed to others through a descriptor of the folder itself: a link at
// the name is refused rather than followed, so no other folder is given
// the mode, and a folder of another user is not ours to change.
std::string close_to_others(const std::string& dir) {
  int fd = emu_sys_open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // A umask that took the owner's reading leaves the folder to be opened
  // for its status alone, and changed through its /proc name.
  const bool by_proc = fd < 0 && errno == EACCES;
  if (by_proc) fd = emu_sys_open(dir.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? "a link, not a folder" : errno == ENOTDIR ? "not a folder" : strerror(errno);
  char proc_name[32];
  snprintf(proc_name, sizeof proc_name, "/proc/self/fd/%d", fd);
  struct stat st;
  std::string why;
  if (fstat(fd, &st) != 0)
    why = strerror(errno);
  else if (!S_ISDIR(st.st_mode))
    why = "not a folder";
  else if (st.st_uid != geteuid())
    why = "owned by another user";
  else if ((st.st_mode & 07777) != 0700 &&  // whatever the umask took away
           (by_proc ? emu_sys_chmod(proc_name, 0700) : emu_sys_fchmod(fd, 0700)) != 0)
    why = strerror(errno);
  close(fd);
  return why;
}

// With make, a missing folder is made (mkdir makes it or fails: another's
// folder of that name is never taken over) and looked at again.
std::string refusal(const std::string& dir, bool make) {
  int missing = 0;
  std::string why = refusal_of(dir, &missing);
  if (!why.empty() || missing == 0 || !make) return why;
  if (emu_sys_mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return strerror(errno);
  why = close_to_others(dir);
  if (!why.empty()) return why;
  why = refusal_of(dir, &missing);
  return why.empty() && missing != 0 ? "cannot be made" : why;
}

// The home folder's parents of the runtime folder, made the user's alone.
void make_parents(const std::string& dir) {
  for (size_t at = dir.find('/', 1); at != std::string::npos; at = dir.find('/', at + 1)) {
    const std::string part = dir.substr(0, at);
    struct stat st;
    if (lstat(part.c_str(), &st) != 0) emu_sys_mkdir(part.c_str(), 0700);
  }
}

}  // namespace

extern "C" int emu_system_temp_folder(char* out, size_t size) {
  std::string dir = emu_env_copy("TMPDIR");
  if (dir.empty() || dir[0] != '/') dir = "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return put(dir, out, size) ? 0 : -1;
}

extern "C" void emu_private_runtime_folder_report_again(void) {
  for (auto& mark : g_said) mark.store(false);
}

extern "C" int emu_private_runtime_folder(const char* kind, int make, char* out, size_t size) {
  const std::string runtime = emu_env_copy("XDG_RUNTIME_DIR");
  if (!runtime.empty() && runtime[0] == '/') {
    // That folder is the user's alone by its making: a refusal there is
    // the user's own doing, and said rather than passed over.
    const std::string dir = runtime + "/qevparts-" + kind;
    const std::string why = refusal(dir, make != 0);
    if (why.empty()) return put(dir, out, size) ? 0 : -1;
    say_once(kind, "runtime folder: cannot use " + dir + ": " + why + "\n");
    errno = EACCES;
    return -1;
  }
  char temp[4096];
  if (emu_system_temp_folder(temp, sizeof temp) != 0) return -1;
  const std::string shared = std::string(temp) + "/qevparts-" + kind + "-" + std::to_string(geteuid());
  const std::string why = refusal(shared, make != 0);
  if (why.empty()) return put(shared, out, size) ? 0 : -1;
  // Someone else holds the shared name: a folder under the home, which
  // nobody else can hold, serves instead.
  const std::string home = emu_env_copy("HOME");
  const std::string cache = emu_env_copy("XDG_CACHE_HOME");
  const std::string base = !cache.empty() && cache[0] == '/' ? cache : home.empty() ? "" : home + "/.cache";
  if (base.empty()) {
    say_once(kind, "runtime folder: cannot use " + shared + ": " + why + "; no home folder to use instead\n");
    errno = EACCES;
    return -1;
  }
  const std::string own = base + "/qevparts/" + kind + "-runtime";
  if (make != 0) make_parents(own);
  const std::string own_why = refusal(own, make != 0);
  if (!own_why.empty()) {
    say_once(kind, "runtime folder: cannot use " + shared + ": " + why + "; nor " + own + ": " + own_why + "\n");
    errno = EACCES;
    return -1;
  }
  say_once(kind, "runtime folder: cannot use " + shared + ": " + why + "; using " + own + "\n");
  return put(own, out, size) ? 0 : -1;
}

namespace {

// The places of a state folder, in the order they are taken: under the
// state home, and in the temporary folder; with checked, the first only
// where that home is the caller's own.
void state_places(const char* kind, bool checked, std::string places[2]) {
  const std::string state = emu_env_copy("XDG_STATE_HOME");
  const std::string home = emu_env_copy("HOME");
  const std::string root = !state.empty() && state[0] == '/' ? state : !home.empty() && home[0] == '/' ? home : "";
  struct stat st;
  if (!root.empty() && (!checked || (stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())))
    places[0] = (root == state ? state : home + "/.local/state") + "/qevparts/" + kind;
  char temp[4096];
  if (emu_system_temp_folder(temp, sizeof temp) == 0)
    places[1] = std::string(temp) + "/qevparts-" + kind + "-" + std::to_string(geteuid());
}

}  // namespace

extern "C" int emu_private_state_may_hold(const char* kind, const char* name) {
  std::string places[2];
  state_places(kind, false, places);
  for (const std::string& place : places) {
    if (place.empty()) continue;
    struct stat st;
    if (emu_sys_fstatat(AT_FDCWD, (place + "/" + name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ||
        (errno != ENOENT && errno != ENOTDIR))
      return 1;
  }
  return 0;
}

extern "C" int emu_private_state_folder(const char* kind, int make, char* out, size_t size) {
  // A home serves when it is the caller's own: a user without one (nobody,
  // or a program started with another user's environment) gets the
  // temporary folder's, named for the uid.
  std::string places[2];
  state_places(kind, true, places);
  // Without make, the first that is there: one made before where the
  // first place was refused is found again. With make, a place refused is
  // said once, with why, as the runtime folders' are.
  std::string refused;
  for (const std::string& place : places) {
    if (place.empty()) continue;
    if (make != 0 && &place == &places[0]) make_parents(place);
    int missing = 0;
    const std::string why = make != 0 ? refusal(place, true) : refusal_of(place, &missing);
    if (why.empty() && (make != 0 || missing == 0)) {
      if (!refused.empty()) say_once(g_said[kStateMark], refused + "; using " + place + "\n");
      if (put(place, out, size)) return 0;
      errno = ENAMETOOLONG;
      return -1;
    }
    if (make != 0 && !why.empty())
      refused += (refused.empty() ? "state folder: cannot use " : "; nor ") + place + ": " + why;
  }
  if (!refused.empty()) say_once(g_said[kStateMark], refused + "\n");
  errno = make != 0 ? EACCES : ENOENT;
  return -1;
}
