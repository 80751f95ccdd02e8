// pfu_copy_file onto a target whose path leads through links: another
// member's link at any folder of it, in a folder others may write, is
// refused, and the caller's file behind it keeps its bytes.
#include <gtest/gtest.h>

#include <string>

#include "runtime/platform/paths/pfu_path.h"
#include "tests/support/links_on_the_path.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PfuCopyPathLinks, LinksOnThePathFollowTheRule) {
  TempDir dir{"pfu_path_links_"};
  ExpectLinksOnThePathFollowTheRule(
      dir, "status " + std::to_string(PF_ACCESS_DENIED), [](const std::string& from, const std::string& to) {
        const PF_Status status = pfu_copy_file(("c:" + from).c_str(), ("c:" + to).c_str(), 0);
        return status == 1 ? std::string() : "status " + std::to_string(status);
      });
}

}  // namespace
