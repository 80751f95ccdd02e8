// pfa_copy_file onto a target whose path leads through links: another
// member's link at any folder of it, in a folder others may write, is
// refused, and the caller's file behind it keeps its bytes.
#include <gtest/gtest.h>

#include <string>

#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/record/pfa.h"
#include "tests/support/links_on_the_path.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PfaCopyPathLinks, LinksOnThePathFollowTheRule) {
  TempDir dir{"pfa_path_links_"};
  // Between two Windows names the system's copy fails as a whole.
  ExpectLinksOnThePathFollowTheRule(
      dir, "status " + std::to_string(PFA_E_ERROR), [](const std::string& from, const std::string& to) {
        pfa* source = pfa_new_from_name(from.c_str());
        pfa* target = pfa_new_from_name(to.c_str());
        const int32_t status = source != nullptr && target != nullptr ? pfa_copy_file(source, 1, target, 0) : -1;
        pfa_dispose(&source);
        pfa_dispose(&target);
        return status == PFA_E_NO_ERROR ? std::string() : "status " + std::to_string(status);
      });
}

}  // namespace
