// Windows Sockets for the base library: started once at load by the static
// set-up, released by the static tear-down.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 while Windows Sockets is started by this library.
extern uint8_t btk_socket_started;

// Starts Windows Sockets 1.1 unless this library already has; a failure
// stops the process through btk_abort ("WSAStartup error"). The flag is
// set afterwards, also when an abort hook cancelled the stop.
void btksocket_startup(void);

// Releases Windows Sockets when this library started it and clears the
// flag. A failure other than "not started" (10093) prints
// "WinSock error: <text>\n".
void btksocket_cleanup(void);

// The text of the clean-up's failure message for a socket error code.
const char* btksocket_error_text(int32_t code);

#ifdef __cplusplus
}
#endif
