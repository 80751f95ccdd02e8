// Another process in a test of a race: before-call actions that make a
// file "racer" exclusively at a name where nothing is (emu_sys_before_call
// runs them before the nth call of the operation under test).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

struct RacerFile {
  std::string path;
  bool made = false;
};

inline void make_racer_file(void* arg) {
  auto* racer = static_cast<RacerFile*>(arg);
  const int fd = open(racer->path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  racer->made = write(fd, "racer", 5) == 5;
  close(fd);
}
