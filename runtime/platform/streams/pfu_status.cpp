// Status texts and the mapping of system failures to statuses.
#include <errno.h>

#include "binding/startup/report/tk_msg.h"
#include "emu/win32/core/lasterror.h"
#include "runtime/platform/streams/pfu_stream.h"

// Turns failure codes into PF_Status values and those into fixed texts. Two tables of number
// pairs, one for C runtime errors and one for Windows and socket codes, are searched by the same
// lookup. A failed system call is judged by the thread's last error first and by errno only when
// that says nothing. The texts stand in status order, so their position is their number.
static const char* const status_texts[PF_STATUS_MAX + 1] = {
    "Internal Error (0)",
    "Success",
    "No Change",
    "End of File",
    "Internal Error (Trap)",
    "Entry Does Not Exist",
    "IO Error",
    "Entry Already Exists",
    "Access Denied",
    "Quota Exhausted",
    "Symbolic Link Loop",
    "Path/Name Too Long",
    "Disk Full",
    "Read-Only File System",
    "Entry Is Not a Directory",
    "Fork Failed",
    "Internal Error (Invalid Arg)",
    "Internal Error (Invalid Ptr)",
    "Too Many Processes or Open Files",
    "Too Many Open Files",
    "Out of Memory",
    "Internal Error (Bad Descriptor)",
    "Signal Issued",
    "Record Locked",
    "Dead Lock",
    "NFS File System",
    "No Lock",
    "Too Big File",
    "Is a Pipe",
    "Root Directory Has No Parent",
    "Not Owner",
    "Text is Busy",
    "File is Busy",
    "Different File Systems",
    "Table Integrity is Broken",
    "Trans-Bomb Exploded",
};

extern "C" const char* pfu_status_to_msg(PF_Status status) {
  if (status < 0 || status > PF_STATUS_MAX) {
    msg_report_fatal("pfu_status_to_msg", "");
    return "UNDEFINED STATUS";
  }
  // The status is the index: PF_TOO_BIG_FILE, 27, gives "Too Big File".
  return status_texts[status];
}

struct status_pair {
  int32_t from;
  PF_Status to;
};

// The C runtime's error numbers (emu/crt reports failures with these,
// not glibc's).
static const status_pair errno_statuses[] = {
    {1, 30},  {2, 5},   {4, 22},  {5, 6},   {9, 21},  {11, 23}, {12, 20}, {13, 8},
    {14, 17}, {16, 32}, {17, 7},  {18, 33}, {20, 5},  {21, 25}, {22, 16}, {23, 19},
    {24, 18}, {27, 27}, {28, 12}, {29, 28}, {30, 13}, {36, 24}, {38, 11}, {39, 26},
};

// Windows and socket error codes whose meaning a status names.
static const status_pair windows_statuses[] = {
    {2, 5},    {3, 5},    {4, 19},     {5, 8},     {6, 21},    {8, 20},    {14, 20},   {17, 33},
    {19, 13},  {32, 32},  {33, 23},    {80, 7},    {87, 16},   {109, 6},   {112, 12},  {183, 7},
    {206, 11}, {267, 14}, {10038, 21}, {10048, 7}, {10053, 6}, {10054, 6}, {10060, 6}, {10061, 6},
};

// Scans from the front, so the first row for a code wins; a code without a row gives the caller's
// fallback.
static PF_Status lookup(const status_pair* table, size_t n, int32_t code, PF_Status otherwise) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].from == code) return table[i].to;
  return otherwise;
}

extern "C" PF_Status pfu_errno_to_status(void) {
  return lookup(errno_statuses, sizeof errno_statuses / sizeof *errno_statuses, errno, PF_TRAP);
}

extern "C" PF_Status pfu_os_failure_status(void) {
  // No row maps to 0, so 0 can stand for "not found" here. Last error 10061 gives 6 at once; last
  // error 0 with errno 28 falls through to the errno table and gives 12.
  PF_Status status =
      lookup(windows_statuses, sizeof windows_statuses / sizeof *windows_statuses, (int32_t)GetLastError(), 0);
  if (status == 0) status = pfu_errno_to_status();
  return status;
}

// Ignores both arguments and answers 16.
extern "C" PF_Status pfu_unsupported(void*, void*) { return PF_INVALID_ARG; }
