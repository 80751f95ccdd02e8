// Every whole-object file operation run with each system call of the
// stand-ins failed in turn: for N = 1, 2, ... and each of EIO, ENOSPC,
// EACCES, EPERM and EXDEV, the Nth call fails, until the operation
// completes without meeting it. After each run:
// - the answer is the operation's failure (unless the call that failed is
//   one whose failure cannot change the outcome, listed below);
// - every entry of the fixture is, bytes, mode and owner, either as it was
//   before or as the finished operation leaves it, and no file's bytes
//   that the finished operation keeps are lost;
// - no temporary file remains, and nothing outside the fixture changes;
// - a failed sync of a folder (a replace's commit point) answered as a
//   failure leaves the replaced file as it was.
// Each operation runs on a fixture with an existing target and on one
// without, and one that writes a file also on a target with a second
// name; one that replaces a whole file also on a file system that has
// only the plain rename and no nameless files.
#include <errno.h>
#include <string.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emu/win32/core/sys_seam.h"
#include "runtime/fileutil/tests/whole_object_table.h"

namespace whole_object {
namespace {

class WholeObjectFaults : public ::testing::TestWithParam<size_t> {};

TEST_P(WholeObjectFaults, EveryCallFailedInTurnKeepsEveryByte) {
  Scratch scratch;
  const std::string root = scratch.dir().path();
  const int errors[] = {EIO, ENOSPC, EACCES, EPERM, EXDEV};
  int64_t runs = 0;
  int k = 0;
  const Operation op = operations()[GetParam()];
  for (const bool plain_rename : {false, true}) {
    if (plain_rename && op.replaced.empty()) continue;
    const PlainRenameOnly scoped(plain_rename);
    for (const Fixture fixture : {Fixture::kTarget, Fixture::kNoTarget, Fixture::kLinkedTarget}) {
      if (fixture == Fixture::kLinkedTarget && !op.writes_file) continue;
      const std::string row = std::string(fixture_name(fixture)) + (plain_rename ? ", plain rename only" : "");
      std::string first_trouble;
      // The finished operation, unarmed, on a fixture of its own.
      const Area plain{root, "run" + std::to_string(k++)};
      make_fixture(scratch.dir(), plain, fixture);
      const Files before = plain.contents();
      const bool answer = op.run(plain);
      const Files after = plain.contents();
      for (const int err : errors) {
        for (int64_t n = 1;; ++n) {
          ASSERT_LT(n, 5000) << "no end";
          const Area a{root, "run" + std::to_string(k++)};
          make_fixture(scratch.dir(), a, fixture);
          emu_sys_fault_arm(n, err);
          const bool ok = op.run(a);
          const bool fired = emu_sys_fault_fired() != 0;
          const char* call = emu_sys_fault_fired_call();
          const bool folder_sync = emu_sys_fault_fired_on_folder() != 0;
          emu_sys_fault_arm(0, 0);
          ++runs;
          Files now = a.contents();
          apply_stands_for(op, &now);
          if (!ok) drop_kept_aside(op, before, &now);
          std::string why;
          const std::string where =
              "call " + std::to_string(n) + " (" + (call ? call : "-") + ") failed with " + strerror(err);
          if (!fired) {
            EXPECT_EQ(ok, answer) << op.name << ", " << row << ", " << where;
            EXPECT_EQ(difference(now, after), "") << op.name << ", " << row << ", " << where;
            a.remove();
            break;
          }
          if (call != nullptr && err == EPERM &&
              (strcmp(call, "emu_sys_fchown") == 0 || strcmp(call, "emu_sys_lchown") == 0))
            forgive_owner(&now, before, after);
          if (call != nullptr && err == EPERM && strcmp(call, "emu_sys_fchmod") == 0) forgive_mode(&now, before, after);
          std::string trouble;
          const bool falls_back =
              call != nullptr &&
              std::any_of(op.falls_back.begin(), op.falls_back.end(), [call, err](const FallBack& f) {
                return strcmp(f.call, call) == 0 && (f.err == 0 || f.err == err);
              });
          if (ok && !may_leave_whole(call, err) && !falls_back) trouble = "answered success";
          if (ok && !finished(op, before, after, now))
            trouble = "answered success without the whole result: " + difference(now, after);
          if (!whole(op, before, {&after}, now, &why)) trouble = why;
          if (!ok && folder_sync && !op.replaced.empty() && trouble.empty()) {
            const auto was = before.find(op.replaced);
            const auto is = now.find(op.replaced);
            const Entry* b = was == before.end() ? nullptr : &was->second;
            const Entry* n = is == now.end() ? nullptr : &is->second;
            if (!(b == n || (b != nullptr && n != nullptr && *b == *n)))
              trouble = "answered a failed sync of a folder with " + op.replaced + " changed (" + describe(n) +
                        "; before " + describe(b) + ")";
          }
          a.remove();
          // The first trouble of an operation and error is enough to show.
          if (!trouble.empty()) {
            if (first_trouble.empty()) first_trouble = trouble + " when " + where;
            break;
          }
        }
      }
      plain.remove();
      report(op.name, row, first_trouble);
    }
  }
  RecordProperty("runs", static_cast<int>(runs));
  printf("whole-object faults, %s: %lld runs\n", op.name, static_cast<long long>(runs));
}

INSTANTIATE_TEST_SUITE_P(EachOperation, WholeObjectFaults, ::testing::ValuesIn(operation_indices()),
                         operation_test_name);

}  // namespace
}  // namespace whole_object
