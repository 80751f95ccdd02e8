// _execv, _execvp and system of the "Unicode" fill.
#include <errno.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_process.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/platform/baselib/btk_malloc.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

typedef intptr_t (*wide_exec_fn)(const char16_t* program, const char16_t* const* argv);

// The strings come from the converter and go back through memmgr_free, the array comes from
// btk_malloc and goes back through btk_free; the two must not be mixed.
void free_vector(char16_t** vector, size_t count) {
  for (size_t i = 0; i < count; ++i) memmgr_free(vector[i]);
  btk_free(vector);
}

intptr_t exec_wide(const char* program, const char* const* argv, wide_exec_fn call) {
  if (program == nullptr || argv == nullptr) {
    errno = CRT_EINVAL;
    return -1;
  }
  size_t count = 0;
  while (argv[count] != nullptr) ++count;
  // The extra element holds the null pointer that ends the vector.
  char16_t** wide = static_cast<char16_t**>(btk_malloc((count + 1) * sizeof(char16_t*)));
  if (wide == nullptr) {
    errno = CRT_ENOMEM;
    return -1;
  }
  size_t done = 0;
  int32_t status = 0;
  // The index also advances past a failed conversion, so that slot is included in the later
  // cleanup and the converter must leave it null or freeable. With three arguments and a failure
  // on the second, done is 2: slots 0 and 1 are freed, and slot 2 takes the null.
  for (; done < count && status == 0; ++done) status = btk_mbs_to_wcs_alloc(&wide[done], nullptr, argv[done], -1);
  wide[done] = nullptr;
  // The program name is converted apart unless it is the first argument
  // itself.
  char16_t* own_program = nullptr;
  const char16_t* wide_program = nullptr;
  if (status == 0) {
    // This compares pointers, not text: an equal name at another address is converted separately.
    if (count > 0 && program == argv[0]) {
      wide_program = wide[0];
    } else {
      status = btk_mbs_to_wcs_alloc(&own_program, nullptr, program, -1);
      wide_program = own_program;
    }
  }
  intptr_t rc = -1;
  if (status == 0) {
    // A successful exec replaces the process and does not return, so the code below runs only
    // after a failure.
    rc = call(wide_program, wide);
  } else {
    errno = status == BTK_CONV_NO_MEMORY ? CRT_ENOMEM : CRT_EILSEQ;
  }
  // The release calls may change errno, so the value meant for the caller is kept across them.
  int saved = errno;
  memmgr_free(own_program);
  free_vector(wide, done);
  errno = saved;
  return rc;
}

}  // namespace

extern "C" intptr_t btk_utf8_execv(const char* program, const char* const* argv) {
  return exec_wide(program, argv, _wexecv);
}

extern "C" intptr_t btk_utf8_execvp(const char* program, const char* const* argv) {
  return exec_wide(program, argv, _wexecvp);
}

extern "C" int32_t btk_utf8_system(const char* command) {
  // A null command runs nothing; it asks the C runtime whether a command interpreter is available.
  if (command == nullptr) return _wsystem(nullptr);
  char16_t* wide = nullptr;
  int32_t status = btk_mbs_to_wcs_alloc(&wide, nullptr, command, -1);
  if (status != 0) {
    memmgr_free(wide);
    errno = status == BTK_CONV_NO_MEMORY ? CRT_ENOMEM : status == BTK_CONV_ILLEGAL ? CRT_EILSEQ : CRT_EFAULT;
    return -1;
  }
  int32_t rc = _wsystem(wide);
  int saved = errno;
  memmgr_free(wide);
  errno = saved;
  return rc;
}
