// Internal to runtime/fileutil: the registered-version mark of the file
// associations, set back by the tests so that each starts as a new process.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Forgets the mark: the next registration reads "zediFileVers" again.
void reg_forget_registered_max(void);

#ifdef __cplusplus
}
#endif
