// Sets or unsets an environment variable for the life of an object, for the
// test programs of emu/win32 and emu/crt.
#ifndef EMU_WIN32_TESTS_SCOPED_ENV_H
#define EMU_WIN32_TESTS_SCOPED_ENV_H

#include <stdlib.h>

#include <string>

// A null value unsets the variable; the old value, or its absence, comes
// back at the end.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_;
  std::string old_;
};

#endif
