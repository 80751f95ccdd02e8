// A peer program for the benchmarks, started once before the timing with
// its standard input and output on pipes: it is asked by a line and
// answers with a number, so that its start-up is not timed.
#pragma once
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/support/piped_child.h"

struct Child {
  explicit Child(const std::vector<std::string>& argv) : child(argv) {
    if (!child.started()) abort();
  }
  // Sends a line, gives back the answer line as a number.
  long Ask(const char* request) {
    Send(request);
    long answer = -1;
    if (fscanf(child.out(), "%ld", &answer) != 1) abort();
    return answer;
  }
  double AskReal(const char* request) {
    Send(request);
    double answer = -1;
    if (fscanf(child.out(), "%lf", &answer) != 1) abort();
    return answer;
  }
  // Reads every line the child prints and waits for it: the line count.
  long CountLinesAndWait() {
    child.CloseInput();
    long lines = 0;
    for (int c; (c = fgetc(child.out())) != EOF;) lines += c == '\n';
    child.Wait();
    return lines;
  }
  void Send(const char* request) { child.Send(request); }

  PipedChild child;
};
