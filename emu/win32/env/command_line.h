/* The Windows rules that split a command line into arguments, as a new
   program of the C runtime sees them: white space (blanks and tabs)
   separates; double quotes group; 2n backslashes before a quote give n and
   the quote counts, 2n+1 give n and a literal quote; "" inside quotes is a
   literal quote; other backslashes are plain characters. The program name
   (the first argument) takes no escapes: a quote toggles quoting and is
   dropped, white space outside quotes ends it. A line that starts with
   white space has an empty program name. */
#ifndef EMU_WIN32_COMMAND_LINE_H
#define EMU_WIN32_COMMAND_LINE_H

#ifdef __cplusplus
extern "C" {
#endif

/* A malloc'd, null-terminated vector whose strings live in the same block
   (one free releases all); a null line splits as an empty one. Null when
   out of memory. */
char** emu_split_command_line(const char* line);

#ifdef __cplusplus
}
#endif

#endif
