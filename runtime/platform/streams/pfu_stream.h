// Portable streams: buffered byte streams over a file handle, a pipe handle
// or a TCP socket, with a text mode that writes LF as CR LF and drops CR
// on reading. Every operation answers a PF_Status: 1 success, 3 end of
// data, any other value a failure with a fixed text (pfu_status_to_msg).
// Misuse (a null stream, the wrong direction, a bad access code) is
// reported with msg_report_fatal under the function's name and answers 4.
#pragma once
#include <stdarg.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t PF_Status;

#define PF_OK 1
#define PF_NO_CHANGE 2
#define PF_EOF 3
#define PF_TRAP 4
#define PF_NOT_EXIST 5
#define PF_IO_ERROR 6
#define PF_EXISTS 7
#define PF_ACCESS_DENIED 8
#define PF_NAME_TOO_LONG 11
#define PF_DISK_FULL 12
#define PF_NOT_DIR 14
#define PF_INVALID_ARG 16
#define PF_NO_MEMORY 20
#define PF_BAD_DESCRIPTOR 21
/* A file whose size does not fit the status record's 32 bits. */
#define PF_TOO_BIG_FILE 27
#define PF_ROOT_NO_PARENT 29
#define PF_STATUS_MAX 35

// Stream kinds.
#define PFU_DISK_FILE 1
#define PFU_PIPE 2
#define PFU_INET_Socket 3

// Stream modes.
#define PFU_TEXT 1
#define PFU_BINARY 2

// Access codes: bit 0 read, bit 1 write, bit 2 create or truncate, bit 3
// append, bit 4 create only (no stream). PFU_BORROWED marks a stream whose
// handle or socket belongs to someone else and stays open at its close; it
// may be combined with the read and write bits (33, 34, 35), which say
// whether such a stream reads and writes.
#define PFU_READ 1
#define PFU_WRITE 2
#define PFU_READ_WRITE 3
#define PFU_WRITE_NEW 6
#define PFU_READ_WRITE_NEW 7
#define PFU_APPEND 10
#define PFU_READ_APPEND 11
#define PFU_CREATE 16
#define PFU_BORROWED 32

// Last operation of a stream.
#define PFU_LAST_READ 1
#define PFU_LAST_WRITE 2
#define PFU_LAST_NONE 3

// A socket field that holds no socket.
#define PF_NULL_Descriptor ((uint64_t)-1)

typedef struct PF_File {
  int32_t kind;         // PFU_DISK_FILE, PFU_PIPE or PFU_INET_Socket
  int32_t mode;         // PFU_TEXT or PFU_BINARY
  char* name;           // heap copy of the absolute portable path, or null
  int32_t access;       // access code given at opening
  char* buffer;         // null when buffer_size is 0
  int32_t pending;      // writing: end of buffered data; reading: bytes not yet delivered
  int32_t offset;       // writing: bytes already passed on; reading: next byte to deliver
  int32_t buffer_size;  //
  int32_t last_op;      // PFU_LAST_READ, PFU_LAST_WRITE or PFU_LAST_NONE
  void* handle;         // file or pipe handle; null for a socket
  uint64_t socket;      // connection of a TCP stream; PF_NULL_Descriptor otherwise
} PF_File;
typedef PF_File* PF_File_Ptr;

// Opening and closing.
void pfu_fdopen(void* handle, uint64_t socket, const char* name, int32_t access, int32_t kind, int32_t mode,
                int32_t buffer_size, PF_File_Ptr* stream);
PF_Status pfu_fclose(PF_File_Ptr* stream);
PF_Status pfu_fflush(PF_File_Ptr stream);

// Reading, writing and positioning.
// 1 with the bytes delivered, 3 with none at the end of data; a text or
// socket read larger than half the buffer reads until the count or the end
// and answers 3 also with the bytes it found before the end.
PF_Status pfu_fread(PF_File_Ptr stream, int32_t wanted, int32_t* delivered, void* buffer);
PF_Status pfu_fwrite(PF_File_Ptr stream, int32_t count, const void* bytes);
PF_Status pfu_fseek(PF_File_Ptr stream, int32_t offset, int32_t origin);
int32_t pfu_ftell(PF_File_Ptr stream);
PF_Status pfu_ftruncate(PF_File_Ptr stream, int32_t length);
PF_Status pfu_fputc(PF_File_Ptr stream, int32_t character);
PF_Status pfu_fputs(PF_File_Ptr stream, const char* text);
PF_Status pfu_fgetc(PF_File_Ptr stream, char* byte);
PF_Status pfu_fgets(PF_File_Ptr stream, char* buffer, int32_t n);
PF_Status pfu_vfprintf(PF_File_Ptr stream, const char* format, va_list args);
PF_Status pfu_fprintf(PF_File_Ptr stream, const char* format, ...);

// Conveniences.
PF_Status pfu_copy_stream(PF_File_Ptr source, PF_File_Ptr target, int32_t count, int32_t* total);
PF_Status pfu_checksum(PF_File_Ptr stream, int32_t* checksum);

// Pipes: handles that child processes inherit.
PF_Status pfu_make_pipe(void** read_handle, void** write_handle);
PF_Status pfu_pipe(int32_t write_mode, int32_t read_mode, int32_t write_buffer_size, int32_t read_buffer_size,
                   PF_File_Ptr* write_stream, PF_File_Ptr* read_stream);

// Statuses.
const char* pfu_status_to_msg(PF_Status status);
PF_Status pfu_errno_to_status(void);
// The status of the calling thread's failed Windows or socket call: its
// last error mapped when it has one that tells, else pfu_errno_to_status.
// Never 1 or 3.
PF_Status pfu_os_failure_status(void);
PF_Status pfu_unsupported(void* first, void* second);

// The list of open streams, kept while the debug switch is on.
void pfu_set_debug_list(int32_t on);
// A new growable array (xarray of char*) of heap copies of the listed
// streams' names; the caller frees it with xar_free_with_items.
char** pfu_open_file_names(void);

#ifdef __cplusplus
}
#endif
