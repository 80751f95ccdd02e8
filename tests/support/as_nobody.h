// Permission bits do not bind the super-user the tests run as. Work that
// must see them bind runs in a forked child that has given up root for the
// user "nobody"; the child's answer comes back as text through a pipe.
#pragma once
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The ids of "nobody"; false when there is no such user.
inline bool nobody_ids(uid_t* uid, gid_t* gid) {
  const passwd* entry = getpwnam("nobody");
  if (entry == nullptr) return false;
  *uid = entry->pw_uid;
  *gid = entry->pw_gid;
  return true;
}

// Makes a file or folder nobody's (user and group).
inline bool give_to_nobody(const std::string& path) {
  uid_t uid;
  gid_t gid;
  return nobody_ids(&uid, &gid) && chown(path.c_str(), uid, gid) == 0;
}

// Runs work as nobody in a child process and puts its text in *answer.
// Fails when the child cannot be made, cannot drop root or does not end
// normally.
inline ::testing::AssertionResult run_as_nobody(const std::function<std::string()>& work, std::string* answer) {
  uid_t uid;
  gid_t gid;
  if (!nobody_ids(&uid, &gid)) return ::testing::AssertionFailure() << "no user nobody";
  int ends[2];
  if (pipe(ends) != 0) return ::testing::AssertionFailure() << "no pipe";
  const pid_t child = fork();
  if (child < 0) return ::testing::AssertionFailure() << "no child";
  if (child == 0) {
    close(ends[0]);
    // Group first: without root the group can no longer change.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() != uid) _exit(2);
    const std::string text = work();
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(ends[1], text.data() + done, text.size() - done);
      if (n <= 0) _exit(3);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(ends[1]);
  answer->clear();
  char buffer[512];
  ssize_t n;
  while ((n = read(ends[0], buffer, sizeof buffer)) > 0) answer->append(buffer, static_cast<size_t>(n));
  close(ends[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return ::testing::AssertionFailure() << "the child as nobody ended with status " << status;
  return ::testing::AssertionSuccess();
}
