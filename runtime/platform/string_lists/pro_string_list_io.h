// String lists (runtime/text/pro_string_list.h) read from and written to
// portable streams, and the numbered dump of a wide list to a file-access
// stream.
#pragma once
#include <stdint.h>

#include "runtime/platform/streams/pfu_stream.h"
#include "runtime/text/pro_string_list.h"

struct pfa;

#ifdef __cplusplus
extern "C" {
#endif

// A new list of the stream's lines, each cut at its line feed. The narrow
// reader also keeps a last line without a line feed; the wide one (items
// converted from the running mode's narrow text) does not. Null when a
// read answers anything but 1 or 3 (a line of PRO_STRING_LIST_LINE bytes or
// more gives 11), when a line does not convert, or when memory runs out.
pro_string_list pro_string_list_read(PF_File_Ptr stream);
pro_wstring_list pro_wstring_list_read(PF_File_Ptr stream);

// Each item and a line feed; 1 when all were written, else the first
// failed write's status.
PF_Status pro_string_list_write(PF_File_Ptr stream, pro_string_list list);
PF_Status pro_wstring_list_write(PF_File_Ptr stream, pro_wstring_list list);

// pro_wstring_list_print, to the stream when one is given.
void pro_wstring_list_dump(pro_wstring_list list, struct pfa* stream);

#ifdef __cplusplus
}
#endif
