// Windows Sockets start-up and clean-up.
#include "basictk/baselib/srcnet/btksocket.h"
#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "binding/startup/report/tk_abort.h"
#include "emu/win32/net/winsock.h"

uint8_t btk_socket_started = 0;

extern "C" void btksocket_startup(void) {
  if (btk_socket_started != 0) return;
  WSADATA data;
  // When an abort hook cancels the stop, btk_abort returns and the flag is set without a start
  // behind it; the clean-up then gets WSANOTINITIALISED and stays silent.
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) btk_abort("WSAStartup error", "basictk\\baselib\\srcnet\\btksocket", 668);
  btk_socket_started = 1;
}

extern "C" const char* btksocket_error_text(int32_t code) {
  switch (code) {
    case WSAEINPROGRESS: return "Blocking operation is in progress";
    case WSAENETDOWN: return "Network sybsystem has failed";
    default: return "UNKNOWN";
  }
}

extern "C" void btksocket_cleanup(void) {
  if (btk_socket_started == 0) return;
  if (WSACleanup() != 0) {
    // Read before any printing, since a later call could replace the error code.
    const int32_t code = WSAGetLastError();
    if (code != WSANOTINITIALISED) {
      btk_printf("WinSock error: ");
      btk_printf("%s", btksocket_error_text(code));
      btk_printf("\n");
    }
  }
  // Cleared after a failure too, so the next btksocket_startup calls WSAStartup again.
  btk_socket_started = 0;
}
