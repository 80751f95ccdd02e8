// The C runtime's signal, raise and perror over POSIX signals. Handlers are
// kept per runtime signal and called through one host handler that hands
// them the runtime's number.
#include "emu/crt/crt_signal.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include "emu/crt/crt_errno.h"

namespace {

struct SignalPair {
  int crt;
  int host;
};

constexpr SignalPair kSignals[] = {
    {CRT_SIGINT, SIGINT},   {CRT_SIGILL, SIGILL},    {CRT_SIGFPE, SIGFPE},   {CRT_SIGSEGV, SIGSEGV},
    {CRT_SIGTERM, SIGTERM}, {CRT_SIGBREAK, SIGQUIT}, {CRT_SIGABRT, SIGABRT},
};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The handler installed through crt_signal for each entry of kSignals.
volatile crt_signal_handler g_handlers[kSignalCount];

int slot_of_crt(int signal_number) {
  for (int i = 0; i < kSignalCount; ++i)
    if (kSignals[i].crt == signal_number) return i;
  return -1;
}

int slot_of_host(int host) {
  for (int i = 0; i < kSignalCount; ++i)
    if (kSignals[i].host == host) return i;
  return -1;
}

// The host handler: the runtime handler has already been reset to SIG_DFL
// by the host (SA_RESETHAND); the table follows before the call.
void deliver(int host) {
  const int slot = slot_of_host(host);
  if (slot < 0) return;
  const crt_signal_handler handler = g_handlers[slot];
  g_handlers[slot] = SIG_DFL;
  if (handler != SIG_DFL && handler != SIG_IGN && handler != nullptr) handler(kSignals[slot].crt);
}

}  // namespace

extern "C" int crt_signal_to_host(int signal_number) {
  const int slot = slot_of_crt(signal_number);
  return slot < 0 ? 0 : kSignals[slot].host;
}

extern "C" crt_signal_handler crt_signal(int signal_number, crt_signal_handler handler) {
  const int slot = slot_of_crt(signal_number);
  if (slot < 0 || handler == SIG_ERR) {
    crt_fail(CRT_EINVAL);
    return SIG_ERR;
  }
  struct sigaction next = {}, old = {};
  sigemptyset(&next.sa_mask);
  if (handler == SIG_DFL || handler == SIG_IGN) {
    next.sa_handler = handler;
  } else {
    next.sa_handler = deliver;
    next.sa_flags = SA_RESETHAND | SA_NODEFER;
  }
  const crt_signal_handler previous = g_handlers[slot];
  g_handlers[slot] = handler;
  if (sigaction(kSignals[slot].host, &next, &old) != 0) {
    g_handlers[slot] = previous;
    crt_fail_from_linux();
    return SIG_ERR;
  }
  // A handler installed past this runtime (or the state at start-up) is
  // what the host had; a three-argument one cannot be handed back as a
  // runtime handler and shows as SIG_DFL.
  if (old.sa_handler == deliver) return previous;
  return (old.sa_flags & SA_SIGINFO) != 0 ? SIG_DFL : old.sa_handler;
}

extern "C" int crt_raise(int signal_number) {
  const int host = crt_signal_to_host(signal_number);
  if (host == 0) return crt_fail(CRT_EINVAL);
  if (raise(host) != 0) return crt_fail_from_linux();
  return 0;
}

extern "C" const char* crt_strerror(int crt_errno) {
  // Held in the array, so it needs no relocation at load.
  static const char kMessages[][36] = {
      "No error",
      "Operation not permitted",
      "No such file or directory",
      "No such process",
      "Interrupted function call",
      "Input/output error",
      "No such device or address",
      "Arg list too long",
      "Exec format error",
      "Bad file descriptor",
      "No child processes",
      "Resource temporarily unavailable",
      "Not enough space",
      "Permission denied",
      "Bad address",
      "Unknown error",
      "Resource device",
      "File exists",
      "Improper link",
      "No such device",
      "Not a directory",
      "Is a directory",
      "Invalid argument",
      "Too many open files in system",
      "Too many open files",
      "Inappropriate I/O control operation",
      "Unknown error",
      "File too large",
      "No space left on device",
      "Invalid seek",
      "Read-only file system",
      "Too many links",
      "Broken pipe",
      "Domain error",
      "Result too large",
      "Unknown error",
      "Resource deadlock avoided",
      "Unknown error",
      "Filename too long",
      "No locks available",
      "Function not implemented",
      "Directory not empty",
      "Illegal byte sequence",
  };
  constexpr int kCount = sizeof kMessages / sizeof kMessages[0];
  if (crt_errno < 0 || crt_errno >= kCount) return "Unknown error";
  return kMessages[crt_errno];
}

extern "C" void crt_perror(const char* text) {
  const char* message = crt_strerror(errno);
  if (text != nullptr && text[0] != '\0')
    fprintf(stderr, "%s: %s\n", text, message);
  else
    fprintf(stderr, "%s\n", message);
}
