// Folding ".." elements out of a '/'-separated path text; internal to the
// file access layer.
#pragma once
#include <stdint.h>

// Removes each "/.." (standing at index 2 or later and ending the text or
// followed by '/') together with the element before it, unless that
// element is itself ".."; in place, scanning from `from`. 1 when something
// was folded.
int32_t pfa_fold_dot_dot(char* path, int32_t from);
