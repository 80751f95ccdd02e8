/* Test fixtures for the machine's keys under HKEY_LOCAL_MACHINE that the
   runtime reads: the processor's description and the network linkage. Each
   writes through emu_registry_set_value (so EMU_REGISTRY_DIR must name a
   test's store) and gives its result: 0 or a registry error. Texts are
   ASCII or UTF-8 and are stored as the registry stores strings. */
#ifndef EMU_WIN32_MACHINE_FIXTURE_H
#define EMU_WIN32_MACHINE_FIXTURE_H
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* HARDWARE\DESCRIPTION\System\CentralProcessor\<index>: "ProcessorNameString"
   and "Identifier" (REG_SZ), "~MHz" (REG_DWORD). */
LONG emu_fixture_processor(DWORD index, const char* name, const char* identifier, DWORD mhz);
/* The same key's "VendorIdentifier" (REG_SZ). */
LONG emu_fixture_processor_vendor(DWORD index, const char* vendor);
/* SYSTEM\CurrentControlSet\Services\Tcpip\Linkage: "Bind" as a REG_MULTI_SZ
   of the one text bind (for example "\Device\NetCard1"). */
LONG emu_fixture_tcpip_bind(const char* bind);
/* SYSTEM\CurrentControlSet\Services\<adapter>\Parameters\Tcpip:
   "DefaultGateway" as a REG_MULTI_SZ of the one text gateway ("" is an
   empty list). */
LONG emu_fixture_adapter_gateway(const char* adapter, const char* gateway);
/* SYSTEM\CurrentControlSet\Services\NetBIOS\Linkage: "LanaMap" as
   REG_BINARY of the size bytes. */
LONG emu_fixture_lana_map(const BYTE* bytes, DWORD size);

#ifdef __cplusplus
}
#endif

#endif
