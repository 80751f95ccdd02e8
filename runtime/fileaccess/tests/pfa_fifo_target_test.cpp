// A FIFO met where a file or a folder is expected: the copy and the move
// onto it and the folder's time look answer at once (nobody is at the
// FIFO's other end).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/nt_cache.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/record/pfa.h"
#include "tests/support/answers_within.h"
#include "tests/support/temp_dir.h"

namespace {

// The call on the file "file" and the FIFO "fifo" of one folder.
int32_t on_handles(const TempDir& dir, const std::function<int32_t(pfa*, pfa*)>& call) {
  pfa* file = pfa_new_from_name((dir / "file").c_str());
  pfa* fifo = pfa_new_from_name((dir / "fifo").c_str());
  const int32_t status = file != nullptr && fifo != nullptr ? call(file, fifo) : -1;
  pfa_dispose(&file);
  pfa_dispose(&fifo);
  return status;
}

TEST(PfaFifoTarget, CallsAnswerAtOnce) {
  struct Case {
    const char* what;
    std::function<int(const TempDir&)> call;
    int answer;
    const char* then;  // the bytes now at "fifo", or null while it is the FIFO
  };
  const Case cases[] = {
      {"a copy onto it replaces it",
       [](const TempDir& d) {
         return on_handles(d, [](pfa* file, pfa* fifo) { return pfa_copy_file(file, 0, fifo, 0); });
       },
       PFA_E_NO_ERROR, "bytes"},
      {"a move onto it replaces it",
       [](const TempDir& d) { return on_handles(d, [](pfa* file, pfa* fifo) { return pfa_move_file(file, fifo); }); },
       PFA_E_NO_ERROR, "bytes"},
      {"its time is read as a folder's",
       [](const TempDir& d) {
         FILETIME written{};
         return nt_cache_dir_write_time((d / "fifo").c_str(), &written) ? 1 : 0;
       },
       1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_TRUE(dir.write("file", "bytes"));
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    EXPECT_EQ(AnswerWithin(kAtOnceSeconds, [&] { return c.call(dir); }), c.answer);
    // Read only once it is no FIFO: a read of one would wait here.
    struct stat st;
    const bool fifo = lstat((dir / "fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    EXPECT_EQ(fifo, c.then == nullptr);
    if (c.then != nullptr && !fifo) EXPECT_EQ(dir.read("fifo"), c.then);
  }
}

}  // namespace
