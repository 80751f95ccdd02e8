// What another process puts at a name between two system calls of a make
// (the seam's before-call hook): whatever stands there moved aside, then
// our link to another folder, or another user's folder. Internal to the
// tests of this folder.
#pragma once
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

struct PlantAtName {
  std::string at, away, other;
  bool another_users = false;
  uid_t uid = 0;
  gid_t gid = 0;
  bool done = false;

  static void act(void* arg) {
    auto* p = static_cast<PlantAtName*>(arg);
    struct stat st;
    if (lstat(p->at.c_str(), &st) == 0 && rename(p->at.c_str(), p->away.c_str()) != 0) return;
    if (p->another_users)
      p->done = mkdir(p->at.c_str(), 0755) == 0 && chmod(p->at.c_str(), 0755) == 0 &&
                chown(p->at.c_str(), p->uid, p->gid) == 0;
    else
      p->done = symlink(p->other.c_str(), p->at.c_str()) == 0;
  }
};
