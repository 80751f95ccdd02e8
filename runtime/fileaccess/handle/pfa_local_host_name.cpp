// This machine's name, from the platform's computer-name service.
#include "runtime/fileaccess/handle/pfa_host_name.h"
#include "runtime/platform/machine/nt_machine.h"

extern "C" int32_t pfa_local_host_name(char* buffer, int32_t size) { return pro_get_computer_name(buffer, size); }
