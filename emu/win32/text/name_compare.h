/* Comparing names ignoring letter case. */
#ifndef EMU_WIN32_NAME_COMPARE_H
#define EMU_WIN32_NAME_COMPARE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Compares two UTF-8 names ignoring letter case as the lookup does; 0 when
   equal, otherwise the sign of the first difference of the folded text
   (ill-formed bytes compare as themselves). */
int emu_name_compare_nocase(const char* a, const char* b);

#ifdef __cplusplus
}
#endif

#endif
