// A forked child with a file size limit.
#include "tests/support/file_limit.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

int with_file_limit(rlim_t limit, const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    // By default this signal would kill the child before its write could fail.
    signal(SIGXFSZ, SIG_IGN);
    rlimit r = {limit, limit};
    // Work should not answer 250 itself: that status means the limit was not set.
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(250);
    _exit(work());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
