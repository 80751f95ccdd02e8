// A FIFO met where a file is expected: the moves, copies and identity
// looks answer at once (nobody is at the FIFO's other end) and act as on
// any other object of the name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "runtime/platform/paths/pfu_identity.h"
#include "runtime/platform/paths/pfu_path.h"
#include "runtime/platform/tests/pfu_path_fixture.h"
#include "tests/support/answers_within.h"

namespace {

bool is_fifo(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Each call meets the FIFO "fifo" beside the file "file" (and the folder
// "dir"); `answer` is what it returns, `then` what the FIFO's name holds.
TEST(PfuFifoTarget, CallsAnswerAtOnceAndActAsOnAnyObject) {
  struct Case {
    const char* what;
    std::function<int(const ScratchDir&)> call;
    int answer;
    const char* then;  // the bytes now at "fifo", or null while it is the FIFO
  };
  const Case cases[] = {
      {"a move of a file onto it replaces it",
       [](const ScratchDir& d) { return pfu_move(d.at("file").c_str(), d.at("fifo").c_str(), 0, 0); }, PF_OK, "bytes"},
      {"a copy of a file onto it replaces it",
       [](const ScratchDir& d) { return pfu_copy_file(d.at("file").c_str(), d.at("fifo").c_str(), 1); }, PF_OK,
       "bytes"},
      {"its identity is read",
       [](const ScratchDir& d) {
         PF_Identity id{};
         return pfu_identity_of(d.at("fifo").c_str(), &id) == 1 && id.is_dir == 0 && id.links == 1 ? 1 : 0;
       },
       1, nullptr},
      {"it is itself and not the file",
       [](const ScratchDir& d) {
         return pfu_same_object(d.at("fifo").c_str(), d.at("FIFO").c_str()) * 10 +
                pfu_same_object(d.at("file").c_str(), d.at("fifo").c_str());
       },
       10, nullptr},
      {"it holds no folder",
       [](const ScratchDir& d) { return pfu_nested_dirs(d.at("fifo").c_str(), d.at("dir").c_str()) + 1; }, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    dir.write("file", "bytes");
    fs::create_directories(dir.disk("dir"));
    ASSERT_EQ(mkfifo(dir.disk("fifo").c_str(), 0644), 0);
    EXPECT_EQ(AnswerWithin(kAtOnceSeconds, [&] { return c.call(dir); }), c.answer);
    // Read only once it is no FIFO: a read of one would wait here.
    EXPECT_EQ(is_fifo(dir.disk("fifo")), c.then == nullptr);
    if (c.then != nullptr && !is_fifo(dir.disk("fifo"))) EXPECT_EQ(dir.read("fifo"), c.then);
  }
}

}  // namespace
