// A peer program for the benchmarks, started once before the timing with
// its standard input and output on pipes: it is asked by a line and
// answers with a number, so that its start-up is not timed.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// Runs argv with standard input and output on pipes; the parent's ends.
struct Child {
  pid_t pid = -1;
  FILE* in = nullptr;   // the child's standard input
  FILE* out = nullptr;  // the child's standard output
  explicit Child(std::vector<std::string> argv) {
    int to_child[2], from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) abort();
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    in = fdopen(to_child[1], "w");
    out = fdopen(from_child[0], "r");
  }
  // Sends a line, gives back the answer line as a number.
  long Ask(const char* request) {
    Send(request);
    long answer = -1;
    if (fscanf(out, "%ld", &answer) != 1) abort();
    return answer;
  }
  double AskReal(const char* request) {
    Send(request);
    double answer = -1;
    if (fscanf(out, "%lf", &answer) != 1) abort();
    return answer;
  }
  // Reads every line the child prints and waits for it: the line count.
  long CountLinesAndWait() {
    fclose(in);
    in = nullptr;
    long lines = 0;
    for (int c; (c = fgetc(out)) != EOF;) lines += c == '\n';
    return lines;
  }
  void Send(const char* request) {
    fputs(request, in);
    fflush(in);
  }
  ~Child() {
    if (in != nullptr) fclose(in);
    if (out != nullptr) fclose(out);
    int status;
    waitpid(pid, &status, 0);
  }
};
