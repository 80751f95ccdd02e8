// The built-in location types after registration: which methods each
// provides, what UNC inherits from the file system and what it replaces,
// and the fixed answers.
#include <stdio.h>

#include <set>

#include <gtest/gtest.h>

#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/tests/pfafs_test_support.h"
#include "tests/support/child_run.h"

namespace {

// Looks up methods in the location registry and compares function pointers, so most checks here
// run no method at all. The lookup ignores the status and relies on fn staying null when a type
// lacks the method; null therefore means "not provided". Registration is process-wide and must
// come before any lookup, which is why the table tests call pfafs_test_register first. The test of
// first-time registration needs a process where that has not happened and runs a separate program
// instead.
pfa_loc_func method_of(int32_t type, int32_t method) {
  pfa_loc_func fn = nullptr;
  pfaloc_get_func_low(type, method, pfa_loc_method_table[method].code, &fn);
  return fn;
}

TEST(PfafsRegister, EachTypeProvidesItsRowsAndNoOthers) {
  pfafs_test_register();
  // The byte transfers that the standard streams share with files.
  const std::set<int32_t> transfers = {PfaFgetc, PfaReadFile,       PfaFgets,    PfaWriteFile,
                                       PfaFputs, PfaCopyThruCookie, PfaFlushFile};
  // A few entries, PfaMakeDir to PfaDeleteFile, come again in the property list below; a set keeps
  // them once, so the overlap does no harm.
  std::set<int32_t> filesystem = {PfaDeviceIdx,
                                  PfaHostIdx,
                                  PfaPathIdx,
                                  PfaClaimLocation,
                                  PfaGetLocationString,
                                  PfaGetNeutralLocation,
                                  PfaMakeParent,
                                  PfaIsFolder,
                                  PfaCaseSensitiveLoc,
                                  PfaOpen,
                                  PfaFopen,
                                  PfaCloseFile,
                                  PfaDbgShowStream,
                                  PfaSetbuf,
                                  PfaGetFilePosition,
                                  PfaSetFilePosition,
                                  PfaRewindFile,
                                  PfaUnwindFile,
                                  PfaFseek,
                                  PfaUngetc,
                                  PfaTruncateFile,
                                  PfaDirOpen,
                                  PfaDirReadNext,
                                  PfaDirClose,
                                  PfaDirCacheEligible,
                                  PfaDirCacheInvalid,
                                  PfaMakeDir,
                                  PfaRemoveDir,
                                  PfaMoveDir,
                                  PfaRenameFile,
                                  PfaDeleteFile};
  filesystem.insert(transfers.begin(), transfers.end());
  // The property methods, UNC's access test its own.
  for (int32_t method :
       {PfaAccess, PfaGetFileTime, PfaGetMode, PfaGetFileSize, PfaChmod, PfaGetAvailBlocks, PfaMakeHidden, PfaGetOwners,
        PfaChown, PfaIsRemoteMounted, PfaMakeDir, PfaRemoveDir, PfaMoveDir, PfaRenameFile, PfaDeleteFile})
    filesystem.insert(method);
  // Copied only after both insertions above. Taken earlier, the copy would lack the transfers or
  // the properties, and the UNC row would fail.
  std::set<int32_t> unc = filesystem;
  unc.insert(PfaLocDisallowsCDX);
  // Built from nothing rather than from the file system's set: the pseudo files have no index,
  // position or directory-changing methods.
  std::set<int32_t> stdio = {PfaClaimLocation,
                             PfaGetLocationString,
                             PfaGetNeutralLocation,
                             PfaDirCanOpenSubset,
                             PfaIsRemoteMounted,
                             PfaLocGetVersioning,
                             PfaFopen,
                             PfaOpen,
                             PfaCloseFile,
                             PfaAccess,
                             PfaDirOpen,
                             PfaDirReadNext,
                             PfaDirClose};
  stdio.insert(transfers.begin(), transfers.end());
  // The rows hold references to the sets above, so the sets must be complete and stay alive while
  // the loop runs.
  const struct {
    int32_t type;
    const std::set<int32_t>& methods;
  } types[] = {{PfaStdFilesystem, filesystem}, {PfaUNC, unc}, {PfaStdio, stdio}};
  for (const auto& t : types) {
    EXPECT_EQ(pfa_loc_type_registered(t.type), 1);
    // Walks the whole method table, not just the expected sets. Comparing two booleans catches a
    // missing method and an extra one alike, so a newly registered method must also be added to
    // its set here.
    for (int32_t m = 0; m < PFA_LOC_METHOD_COUNT; ++m)
      EXPECT_EQ(method_of(t.type, m) != nullptr, t.methods.count(m) == 1)
          << pfa_loc_type_names[t.type] << " " << pfa_loc_method_table[m].name;
  }
}

// Inheritance is checked as identity of function pointers. Two null pointers would also compare
// equal; that the methods exist at all is settled by the previous test.
TEST(PfafsRegister, UncKeepsTheFileSystemIndexesAndReplacesItsNameMethods) {
  pfafs_test_register();
  // The properties are the file system's own methods; only the access test
  // is the share's.
  for (int32_t m :
       {PfaDeviceIdx, PfaHostIdx, PfaPathIdx, PfaCaseSensitiveLoc, PfaGetFileTime, PfaGetMode, PfaGetFileSize,
        PfaGetOwners, PfaChmod, PfaChown, PfaGetAvailBlocks, PfaMakeHidden, PfaIsRemoteMounted})
    EXPECT_EQ(method_of(PfaUNC, m), method_of(PfaStdFilesystem, m)) << m;
  // A pointer differing from null would satisfy this too, so these checks again lean on the
  // previous test for the presence of both methods.
  for (int32_t m : {PfaClaimLocation, PfaGetLocationString, PfaGetNeutralLocation, PfaMakeParent, PfaIsFolder, PfaOpen,
                    PfaFopen, PfaTruncateFile, PfaAccess})
    EXPECT_NE(method_of(PfaUNC, m), method_of(PfaStdFilesystem, m)) << m;
  // Both forms of a standard stream's location are one method.
  EXPECT_EQ(method_of(PfaStdio, PfaGetLocationString), method_of(PfaStdio, PfaGetNeutralLocation));
}

// A fresh process: nothing is registered until the first handle
// allocation, which registers all three, even with a null address.
TEST(PfafsRegister, FirstAllocationRegistersTheTypes) {
  // The probe prints one digit for each of the three types before and after the allocation. It has
  // to be its own process, because other tests here register the types and nothing undoes that.
  const ChildResult run = RunShell(PFA_PROBE " first-registers");
  ASSERT_TRUE(run.started);
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.status, 0);
  // Its first line, with its line end.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "before=000 after=111\n");
}

TEST(PfafsRegister, FixedAnswers) {
  // No explicit registration is needed in this test, since allocating a handle already triggers
  // it.
  PfaHandle h;
  const struct {
    int32_t type, method, answer;
  } cases[] = {
      {PfaStdFilesystem, PfaHostIdx, 0}, {PfaStdFilesystem, PfaDeviceIdx, 1},
      {PfaStdFilesystem, PfaPathIdx, 2}, {PfaStdFilesystem, PfaCaseSensitiveLoc, 0},
      {PfaUNC, PfaHostIdx, 0},           {PfaUNC, PfaDeviceIdx, 1},
      {PfaUNC, PfaPathIdx, 2},           {PfaStdio, PfaDirCanOpenSubset, 0},
      {PfaStdio, PfaIsRemoteMounted, 0}, {PfaStdio, PfaLocGetVersioning, 0},
      {PfaStdio, PfaHostIdx, -1},  // the standard streams have no index methods
  };
  for (const auto& c : cases) {
    // The type is set by hand, without claiming a name; the call dispatches on loc_type alone. UNC
    // gives 0, 1 and 2 through the inherited methods, and a type without the method gives -1.
    h->loc_type = c.type;
    EXPECT_EQ(pfaloc_call_F(h, c.method), c.answer) << c.type << " " << c.method;
  }
}

}  // namespace
