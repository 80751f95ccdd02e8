/* The C runtime's signals and error printing, with the Windows C runtime's
   signal numbers: SIGINT 2, SIGILL 4, SIGFPE 8, SIGSEGV 11, SIGTERM 15,
   SIGBREAK 21 (delivered as the host's SIGQUIT) and SIGABRT 22 (the host's
   SIGABRT). Any other number is refused: SIG_ERR (signal) or -1 (raise),
   errno EINVAL.

   As in that runtime, a handler is reset to SIG_DFL just before it is
   called, and it receives the runtime's number, not the host's. */
#ifndef EMU_CRT_CRT_SIGNAL_H
#define EMU_CRT_CRT_SIGNAL_H

#ifdef __cplusplus
extern "C" {
#endif

enum {
  CRT_SIGINT = 2,
  CRT_SIGILL = 4,
  CRT_SIGFPE = 8,
  CRT_SIGSEGV = 11,
  CRT_SIGTERM = 15,
  CRT_SIGBREAK = 21,
  CRT_SIGABRT = 22,
};

typedef void (*crt_signal_handler)(int);

/* Installs the handler (or SIG_DFL, SIG_IGN) for the signal: the handler
   it replaces, or SIG_ERR with errno EINVAL for an unknown signal or an
   invalid handler, with errno from the host when it refuses. */
crt_signal_handler crt_signal(int signal_number, crt_signal_handler handler);
/* Raises the signal in this process: 0, or -1 with errno EINVAL for an
   unknown signal. */
int crt_raise(int signal_number);
/* The host's number for a runtime signal number, 0 for an unknown one. */
int crt_signal_to_host(int signal_number);

/* The runtime's message for an errno number ("Unknown error" outside its
   table). */
const char* crt_strerror(int crt_errno);
/* Prints "text: message\n" (only "message\n" for a null or empty text) to
   the standard error, the message being crt_strerror(errno). */
void crt_perror(const char* text);

#ifdef __cplusplus
}
#endif

#endif
