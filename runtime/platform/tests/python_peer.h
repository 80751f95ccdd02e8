// A python3 child running a script given on its command line, its standard
// output read line by line through a pipe: the independent peer of the
// socket tests. The child is waited for when the object goes.
#pragma once
#include <string>
#include <vector>

#include "tests/support/piped_child.h"

class PythonPeer : public PipedChild {
 public:
  PythonPeer(const char* script, const std::vector<std::string>& args) : PipedChild(Words(script, args)) {}

 private:
  static std::vector<std::string> Words(const char* script, const std::vector<std::string>& args) {
    std::vector<std::string> words = {"python3", "-c", script};
    words.insert(words.end(), args.begin(), args.end());
    return words;
  }
};
