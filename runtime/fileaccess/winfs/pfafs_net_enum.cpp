// Opening the network enumeration behind "\\" (the servers) or
// "\\server" (its shares), and the question whether it can be opened.
#include <string.h>

#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winfs/pfafs_net_enum.h"

extern "C" DWORD pfafs_net_enum_open(const char* text, HANDLE* enumeration) {
  if (strcmp(text, "\\\\") == 0) return WNetOpenEnumA(RESOURCE_CONTEXT, RESOURCETYPE_ANY, 0, nullptr, enumeration);
  NETRESOURCEA resource;
  memset(&resource, 0, sizeof resource);
  resource.dwUsage = RESOURCEUSAGE_CONTAINER;
  resource.lpRemoteName = const_cast<char*>(text);
  return WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_DISK, 0, &resource, enumeration);
}

extern "C" int32_t pfafs_net_enum_possible(const char* text) {
  HANDLE enumeration = nullptr;
  if (text == nullptr || pfafs_net_enum_open(text, &enumeration) != 0) return 0;
  WNetCloseEnum(enumeration);
  return 1;
}
