/* Temporary names of the C runtime. Names are Windows names; a name is free
   when no file or directory of that name exists. */
#ifndef EMU_CRT_CRT_TMP_H
#define EMU_CRT_CRT_TMP_H

#ifdef __cplusplus
extern "C" {
#endif

/* The C runtime's tmpnam: "\s<process>.<n>" with the process id and a
   counter in base 32 (at most CRT_L_TMPNAM - 1 characters), a name relative
   to the root of the current drive. With a null buffer the name is kept in
   a per-thread buffer. Null with EEXIST after CRT_TMP_MAX tries. */
char* crt_tmpnam(char* buffer);
char16_t* _wtmpnam(char16_t* buffer);
/* A malloc'd "<dir>\<prefix><random>" (twelve base-32 digits from the
   system's random generator) whose name is free; the directory is the one
   in "TMP" when that serves, else the given one when it serves, else the
   system's temporary folder. A folder serves when it is a folder this
   process may write to; "TMP" and the system's folder must also be closed
   to other users or sticky, with every folder above them. Null with errno
   on failure. */
char* _tempnam(const char* directory, const char* prefix);
/* The same with the given directory tried before "TMP": the generator for
   a caller that names its folder, whatever "TMP" says. */
char* crt_tempnam_in(const char* directory, const char* prefix);
char16_t* _wtempnam(const char16_t* directory, const char16_t* prefix);
char16_t* crt_wtempnam_in(const char16_t* directory, const char16_t* prefix);
/* Replaces the trailing "XXXXXX" with a letter and five digits of the
   process id, trying the letters a to z; returns the template, or null with
   EINVAL (no such tail) or EEXIST (all 26 taken). */
char* _mktemp(char* name_template);
char16_t* _wmktemp(char16_t* name_template);

#ifdef __cplusplus
}
#endif

#endif
