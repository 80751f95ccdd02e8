// getpid for the toolkit, asked of the kernel directly: it stands in for
// the C library's function wherever this layer is linked, so it must not
// call back into any function that could itself call getpid.
#include <sys/syscall.h>
#include <unistd.h>

extern "C" pid_t getpid(void) noexcept { return static_cast<pid_t>(syscall(SYS_getpid)); }
