// The C library's rename and removal of a file torn by a write in place
// killed half-way write its old bytes back first, whatever names the file
// has left.
#include <gtest/gtest.h>

#include "emu/crt/crt_io.h"
#include "tests/support/journal_fixture.h"

namespace {

class CrtRenameTorn : public JournalFolders {
 protected:
  CrtRenameTorn() : JournalFolders("crt_torn_") {}
  std::string at(const char* name) const { return "c:" + (dir / name); }
};

TEST_F(CrtRenameTorn, ARenameOverOrOfATornFileOrItsRemovalWritesItsOldBytesBack) {
  ExpectTornFileRenamedOrRemovedGetsItsOldBytesBack({
      {"crt_rename of t to x", [&] { return crt_rename(at("t").c_str(), at("x").c_str()) == 0; }},
      {"crt_remove of t", [&] { return crt_remove(at("t").c_str()) == 0; }},
  });
}

}  // namespace
