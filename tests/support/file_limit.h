// Running work in a child whose file writes fail past a size, as a full
// disk would fail them.
#pragma once
#include <sys/resource.h>

#include <functional>

// Runs work in a forked child whose files may grow to `limit` bytes:
// writes past it fail with EFBIG (SIGXFSZ is ignored there). The child's
// exit status is the answer; -1 when it did not exit.
int with_file_limit(rlim_t limit, const std::function<int()>& work);
