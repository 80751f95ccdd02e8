/* Used by the listing of emu/win32 only: the stored HIDDEN and SYSTEM bits
   an earlier listing read, kept per file (device and inode) with the
   file's status-change time, so that a later listing of an unchanged file
   need not read its extended attribute again. Every write of the attribute
   or of the mode moves that time; a record is only used when the time is
   older than the read by a margin, so that a change in the same clock tick
   as the read cannot go unseen. The listing keeps and uses records only
   for files on local file systems (emu_device_is_remote): on a network
   one the server's clock and granularity set that time. Thread-safe,
   bounded, freed at exit. */
#ifndef EMU_WIN32_STORED_RECORDS_INTERNAL_H
#define EMU_WIN32_STORED_RECORDS_INTERNAL_H

#include <stdint.h>
#include <sys/stat.h>
#include <time.h>

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* TRUE with *stored when a record of st's file holds st's status-change
   time and was made late enough after it (the margin). */
BOOL emu_stored_record_find(const struct stat* st, DWORD* stored);

/* Keeps the stored bits of st's file as read after the moment read_from
   (CLOCK_REALTIME, taken before the status st); nothing when the
   status-change time is too recent for the record ever to be used. */
void emu_stored_record_keep(const struct stat* st, const struct timespec* read_from, DWORD stored);

/* The margin in nanoseconds (2 s); returns the one before. For tests. */
int64_t emu_stored_record_margin_set(int64_t nanoseconds);

/* How many times a record stood in for a read, since the start. For tests. */
uint64_t emu_stored_record_uses(void);

#ifdef __cplusplus
}
#endif

#endif
