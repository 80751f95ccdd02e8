// CreateProcess over posix_spawn. Both forms bring their text to UTF-8 and
// hand one launch record to the same start-up.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "emu/win32/env/command_line.h"
#include "emu/win32/text/acp_text.h"
#include "emu/win32/files/fileio.h"
#include "emu/win32/env/env_store.h"
#include "emu/win32/core/names.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/path.h"
#include "emu/win32/process/process_internal.h"
#include "emu/win32/process/spawn_setup.h"
#include "emu/win32/core/utf.h"

extern char** environ;

namespace {

constexpr int kOwnStream = -1;  // the child keeps this process's descriptor
constexpr int kNoStream = -2;   // the child gets /dev/null
constexpr const char* kRawLineName = EMU_RAW_COMMAND_LINE_NAME;

// What to start, all text in UTF-8.
struct Launch {
  const char* application = nullptr;
  const char* command_line = nullptr;
  const char* directory = nullptr;
  bool own_environment = true;  // else `environment`
  std::vector<std::string> environment;
  int streams[3] = {kOwnStream, kOwnStream, kOwnStream};
  DWORD flags = 0;
};

// A malloc'd string owned for the length of a call.
struct Owned {
  char* text = nullptr;
  Owned() = default;
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { free(text); }
};

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The descriptors the child gets as 0-2. The caller's descriptors are
// copied above 2 first, so that one of them being 0-2 already cannot be
// overwritten by another before it is used.
int add_streams(posix_spawn_file_actions_t* actions, const int streams[3], int copies[3]) {
  for (int i = 0; i < 3; ++i) {
    if (streams[i] == kNoStream) {
      const int status = posix_spawn_file_actions_addopen(actions, i, "/dev/null", O_RDWR, 0);
      if (status != 0) return status;
    } else if (streams[i] != kOwnStream) {
      copies[i] = fcntl(streams[i], F_DUPFD_CLOEXEC, 3);
      if (copies[i] < 0) return errno;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (copies[i] < 0) continue;
    const int status = posix_spawn_file_actions_adddup2(actions, copies[i], i);
    if (status != 0) return status;
  }
  return 0;
}

// Starts the program; 0 or a posix_spawn error.
int spawn(const Launch& l, const char* file, bool search, char* const* argv, const char* dir, pid_t* pid) {
  emu_spawn_setup setup;
  if (emu_spawn_setup_init(&setup) != 0) return ENOMEM;
  int copies[3] = {-1, -1, -1};
  short extra = 0;
  if (l.flags & (DETACHED_PROCESS | CREATE_NEW_CONSOLE))
    extra |= POSIX_SPAWN_SETSID;
  else if (l.flags & CREATE_NEW_PROCESS_GROUP)
    extra |= POSIX_SPAWN_SETPGROUP;
  int status = add_streams(&setup.actions, l.streams, copies);
  if (status == 0) status = emu_spawn_setup_finish(&setup, dir, 1, EMU_SPAWN_SIGNALS_ALL, extra);
  // The child finds its raw command line in one entry of its environment,
  // as a program asks Windows for it.
  const std::string raw = std::string(kRawLineName) + "=" + (l.command_line != nullptr ? l.command_line : "");
  std::vector<char*> envp;
  if (status == 0) {
    // The environment lock keeps this layer's own changes out of the
    // snapshot of environ that the child takes.
    if (l.own_environment) emu_env_lock();
    if (l.own_environment) {
      for (char** e = environ; *e != nullptr; ++e)
        if (strncmp(*e, kRawLineName, strlen(kRawLineName)) != 0 || (*e)[strlen(kRawLineName)] != '=')
          envp.push_back(*e);
    } else {
      for (const std::string& e : l.environment) envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(const_cast<char*>(raw.c_str()));
    envp.push_back(nullptr);
    status = emu_spawn_start(&setup, pid, file, search, argv, envp.data());
    if (l.own_environment) emu_env_unlock();
  }
  for (int fd : copies)
    if (fd >= 0) close(fd);
  emu_spawn_setup_release(&setup);
  return status;
}

// The directory the child starts in, or the error of one given.
DWORD start_directory(const char* directory, Owned* dir) {
  if (directory == nullptr) {
    dir->text = emu_spawn_start_directory();
    return ERROR_SUCCESS;
  }
  DWORD error = ERROR_SUCCESS;
  dir->text = emu_path_to_linux_dup(directory, &error);
  if (dir->text == nullptr) return error == ERROR_NOT_ENOUGH_MEMORY ? error : ERROR_DIRECTORY;
  struct stat st;
  if (stat(dir->text, &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_DIRECTORY;
  return ERROR_SUCCESS;
}

BOOL launch(const Launch& l, LPPROCESS_INFORMATION information) {
  if (l.flags & (CREATE_SUSPENDED | DEBUG_PROCESS | DEBUG_ONLY_THIS_PROCESS)) return fail(ERROR_NOT_SUPPORTED);
  // The arguments: the command line split, or the application name alone.
  char** argv = nullptr;
  if (l.command_line != nullptr) {
    const char* line = l.command_line;
    while (*line == ' ' || *line == '\t') ++line;
    argv = emu_split_command_line(line);
  } else {
    const size_t n = strlen(l.application) + 1;
    argv = static_cast<char**>(malloc(2 * sizeof(char*) + n));
    if (argv != nullptr) {
      argv[0] = reinterpret_cast<char*>(argv + 2);
      argv[1] = nullptr;
      memcpy(argv[0], l.application, n);
    }
  }
  if (argv == nullptr) return fail(ERROR_NOT_ENOUGH_MEMORY);
  Owned args;
  args.text = reinterpret_cast<char*>(argv);
  const char* program = l.application != nullptr ? l.application : argv[0];
  if (program == nullptr || program[0] == '\0') return fail(ERROR_FILE_NOT_FOUND);
  // An application name is a file name; from the command line, a bare
  // name is searched along the PATH.
  Owned linux_path;
  if (l.application != nullptr || emu_spawn_names_file(program)) {
    DWORD error = ERROR_SUCCESS;
    linux_path.text = emu_path_to_linux_dup(program, &error);
    if (linux_path.text == nullptr)
      return fail(error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_INVALID_NAME ? error : ERROR_PATH_NOT_FOUND);
  }
  Owned dir;
  const DWORD dir_error = start_directory(l.directory, &dir);
  if (dir_error != ERROR_SUCCESS) return fail(dir_error);
  pid_t pid = 0;
  const bool search = linux_path.text == nullptr;
  const int err = spawn(l, search ? program : linux_path.text, search, argv, dir.text, &pid);
  if (err != 0) return fail(emu_spawn_error(err, linux_path.text, FALSE));
  return emu_process_adopt(pid, information);
}

// The descriptors of the record's handles, when it hands them over.
void take_streams(BOOL inherit, DWORD flags, const HANDLE handles[3], Launch* l) {
  if (!(flags & STARTF_USESTDHANDLES) || !inherit) return;
  const DWORD kept = GetLastError();
  for (int i = 0; i < 3; ++i) {
    const int fd = handles[i] != nullptr && handles[i] != INVALID_HANDLE_VALUE ? emu_fd_of_handle(handles[i]) : -1;
    l->streams[i] = fd >= 0 ? fd : kNoStream;
  }
  SetLastError(kept);
}

// The entries of a narrow block, from the ANSI code page.
DWORD narrow_environment(const char* block, Launch* l) {
  l->own_environment = false;
  for (const char* e = block; *e != '\0'; e += strlen(e) + 1) {
    DWORD error = ERROR_SUCCESS;
    Owned entry;
    entry.text = emu_acp_name_dup(e, &error);
    if (entry.text == nullptr) return error;
    l->environment.emplace_back(entry.text);
  }
  return ERROR_SUCCESS;
}

// The entries of a UTF-16 block; an entry that is not UTF-16 is left out.
DWORD wide_environment(const char16_t* block, Launch* l) {
  l->own_environment = false;
  for (const char16_t* e = block; *e != 0; e += emu_u16len(e) + 1) {
    Owned entry;
    entry.text = emu_utf16_to_utf8_dup(e);
    if (entry.text != nullptr)
      l->environment.emplace_back(entry.text);
    else if (errno == ENOMEM)
      return ERROR_NOT_ENOUGH_MEMORY;
  }
  return ERROR_SUCCESS;
}

// A text argument in UTF-8 as dup makes it (null stays null); false with
// the error set.
template <typename Text>
bool text_of(char* (*dup)(const Text*, DWORD*), const Text* text, Owned* out) {
  if (text == nullptr) return true;
  DWORD error = ERROR_SUCCESS;
  out->text = dup(text, &error);
  if (out->text == nullptr) SetLastError(error);
  return out->text != nullptr;
}

bool valid(const void* application, const void* command_line, const void* startup, const void* information) {
  if (startup != nullptr && information != nullptr && (application != nullptr || command_line != nullptr)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// The rest of both forms once their text is UTF-8.
BOOL start(const Owned& app, const Owned& line, const Owned& dir, BOOL inherit_handles, DWORD flags, LPVOID environment,
           DWORD startup_flags, const HANDLE streams[3], LPPROCESS_INFORMATION information) {
  try {
    Launch l;
    l.application = app.text;
    l.command_line = line.text;
    l.directory = dir.text;
    l.flags = flags;
    take_streams(inherit_handles, startup_flags, streams, &l);
    if (environment != nullptr) {
      const DWORD error = flags & CREATE_UNICODE_ENVIRONMENT
                              ? wide_environment(static_cast<const char16_t*>(environment), &l)
                              : narrow_environment(static_cast<const char*>(environment), &l);
      if (error != ERROR_SUCCESS) return fail(error);
    }
    return launch(l, information);
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

}  // namespace

namespace {

// Either form: its texts made UTF-8 by dup, then the start.
template <typename Text, typename StartupInfo>
BOOL create(char* (*dup)(const Text*, DWORD*), const Text* application, const Text* command_line, BOOL inherit_handles,
            DWORD flags, LPVOID environment, const Text* directory, const StartupInfo* startup,
            LPPROCESS_INFORMATION information) {
  if (!valid(application, command_line, startup, information)) return FALSE;
  Owned app, line, dir;
  if (!text_of(dup, application, &app) || !text_of(dup, command_line, &line) || !text_of(dup, directory, &dir))
    return FALSE;
  const HANDLE streams[3] = {startup->hStdInput, startup->hStdOutput, startup->hStdError};
  return start(app, line, dir, inherit_handles, flags, environment, startup->dwFlags, streams, information);
}

}  // namespace

extern "C" BOOL CreateProcessW(LPCWSTR application, LPWSTR command_line, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                               BOOL inherit_handles, DWORD flags, LPVOID environment, LPCWSTR directory,
                               LPSTARTUPINFOW startup, LPPROCESS_INFORMATION information) {
  return create(emu_wide_name_dup, application, command_line, inherit_handles, flags, environment, directory, startup,
                information);
}

extern "C" BOOL CreateProcessA(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                               BOOL inherit_handles, DWORD flags, LPVOID environment, LPCSTR directory,
                               LPSTARTUPINFOA startup, LPPROCESS_INFORMATION information) {
  return create(emu_acp_name_dup, application, command_line, inherit_handles, flags, environment, directory, startup,
                information);
}
