// A child with its standard input and output on pipes, for a peer that is
// asked and answers while it runs. Its standard error is this process's.
#pragma once
#include <stdio.h>
#include <sys/types.h>

#include <string>
#include <vector>

class PipedChild {
 public:
  // Starts argv (a first word without '/' is searched on PATH) with this
  // process's environment.
  explicit PipedChild(const std::vector<std::string>& argv);
  // Waits for the child as Wait does.
  ~PipedChild();
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;

  bool started() const { return pid_ > 0; }
  // Its standard input (null once closed) and its standard output.
  FILE* in() const { return in_; }
  FILE* out() const { return out_; }

  // Writes the text to its standard input at once; false when it cannot.
  bool Send(const std::string& text);
  // The next line it prints, without the line end; empty at its end.
  std::string Line();
  void CloseInput();
  void Kill();
  // Closes its input, reads what it still prints (so it never blocks on a
  // full pipe) and gives its exit status: -1 when it did not start or was
  // killed. Later calls give the same status.
  int Wait();

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  int status_ = -1;
};
