// Status names and the host hooks: what the layer does with no hooks, and
// the call shapes and answers with recording hooks installed.
#include <limits.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/fileaccess/tests/pfa_reports.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

TEST(PfaStatus, EveryCodeHasItsHeaderNameAndOthersAreUnknown) {
// The macro makes the number and its text from one token, so a row cannot pair a code with another
// code's name.
#define ROW(code) \
  { code, #code }
  const struct {
    int32_t code;
    const char* name;
  } rows[] = {
      ROW(PFA_E_NO_ERROR),      ROW(PFA_E_ERROR),         ROW(PFA_E_NOT_FOUND),     ROW(PFA_E_CANT_OPEN),
      ROW(PFA_E_INVALID_NAME),  ROW(PFA_E_QUIT),          ROW(PFA_E_NO_SPACE),      ROW(PFA_E_NO_ACCESS),
      ROW(PFA_E_NOT_ALLOWED),   ROW(PFA_E_INVALID_INPUT), ROW(PFA_E_INACTIVE),      ROW(PFA_E_NOT_VALID),
      ROW(PFA_E_EXIST),         ROW(PFA_E_CANT_WRITE),    ROW(PFA_E_ROOT_DIR),      ROW(PFA_E_NET_TROUBLE),
      ROW(PFA_E_OUT_OF_MEMORY), ROW(PFA_E_ABORTED),       ROW(PFA_E_TOO_MANY_OPEN), ROW(PFA_E_NOT_CACHABLE),
  };
#undef ROW
  for (int32_t i = 0; i < static_cast<int32_t>(sizeof rows / sizeof rows[0]); ++i) {
    // The row index is the expected value, so the order of the table matters: a new code belongs
    // at the end, and one inserted in the middle would shift all the rows after it.
    EXPECT_EQ(rows[i].code, i) << "codes run from 0 without gaps";
    EXPECT_STREQ(pfa_status_name(rows[i].code), rows[i].name);
  }
  // The dispatch's own answers -1 and 21 have no name.
  for (int32_t code : {20, 21, -1, -4, 256, INT_MAX, INT_MIN}) {
    EXPECT_STREQ(pfa_status_name(code), "PFA_UNKNOWN_ERROR") << code;
  }
}

// Recording hooks for one test; every slot is emptied again at the end.
class HostHooks : public ::testing::Test {
 protected:
  // The hooks are plain function pointers without a context argument, so they reach the running
  // test through this static pointer.
  void SetUp() override { self = this; }
  // Hooks and registrations outlive a test within the process. They are removed before self is
  // cleared, because a hook called after that would go through a null pointer.
  void TearDown() override {
    pfa_set_host_hooks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
    pfa_set_ndreg(nullptr);
    pfa_set_prop_target(nullptr, nullptr);
    set_making_instance_pfa(nullptr, nullptr);
    set_saving_instance_pfa(nullptr);
    pfa_clear_registered_name();
    self = nullptr;
  }
  // Called by the tests that want hooks, not by SetUp, so that the first test can see the layer
  // with every slot empty. The null arguments leave their slots empty here too.
  void install() {
    pfa_set_host_hooks(space_dir, prop_object, nullptr, has_data, instantiators, nullptr, instantiate,
                       release_instantiator, release_item, nullptr, nullptr);
  }

  // A null member means that the host does not know that directory, which is how a test makes only
  // one of the two available.
  static const char16_t* space_dir(const char16_t* name) {
    if (std::u16string(name) == u"PDM_WORKSPACE") return self->workspace;
    if (std::u16string(name) == u"PDM_COMMONSPACE") return self->commonspace;
    return nullptr;
  }
  static void* prop_object(int32_t kind, const char* name) {
    self->calls.push_back("object " + std::to_string(kind) + " " + name);
    return &self->object;
  }
  // Pointers are logged as 0 or 1, for the expected registry and for an output being present, so
  // that the recorded calls can be compared as fixed text.
  static int32_t has_data(void* reg, int32_t type, int32_t mode, void* out) {
    self->calls.push_back("has_data " + std::to_string(reg == &self->reg) + " " + std::to_string(type) + " " +
                          std::to_string(mode) + " " + std::to_string(out != nullptr));
    return 1;
  }
  // Gives the instantiators of `given`, or of the extra object when asked
  // with mode 1 and a pointer to it.
  static int32_t instantiators(void* reg, int32_t mode, void* models, int32_t flags, void*** out) {
    self->calls.push_back(
        "list " + std::to_string(reg == &self->reg) + " " + std::to_string(mode) + " " + std::to_string(flags));
    // Here models is an array of pointers, and the extra object is recognised by its address in
    // the first element. Any other request gets the instantiators in given.
    if (mode == 1 && models != nullptr && *static_cast<void**>(models) == &self->object) {
      *out = self->from_object.data();
      return static_cast<int32_t>(self->from_object.size());
    }
    *out = self->given.data();
    // The caller receives a pointer into the vector's own storage, so given and from_object must
    // not change while a propagation is running.
    return static_cast<int32_t>(self->given.size());
  }
  // Instantiators are ints: odd ones succeed.
  static int32_t instantiate(void* it, const char* name) {
    self->calls.push_back("run " + std::to_string(*static_cast<int*>(it)) + " " + name);
    return *static_cast<int*>(it) % 2;
  }
  // Takes the address of the pointer, unlike instantiate, which takes the pointer itself; hence
  // the extra dereference.
  static void release_instantiator(void** it) {
    self->calls.push_back("release " + std::to_string(*static_cast<int*>(*it)));
  }
  static void release_item(void** item) { self->calls.push_back(*item == &self->object ? "free object" : "free"); }
  // Never has to do anything: the tests only compare its address with the registered target.
  static int32_t target(void*) { return 0; }

  static HostHooks* self;
  const char16_t* workspace = nullptr;
  const char16_t* commonspace = nullptr;
  int reg = 0;
  int object = 0;
  // With odd numbers succeeding, 2 is the only one that fails.
  int ids[4] = {1, 2, 3, 5};
  std::vector<void*> given;
  std::vector<void*> from_object;
  std::vector<std::string> calls;
};
HostHooks* HostHooks::self = nullptr;

TEST_F(HostHooks, WithoutHooksEverythingAnswersEmptyAndQuiet) {
  PfaReports reports(1);
  // Flag 0x4, a target and an extra object are all given, so the empty answer comes from the
  // missing hooks and not from missing arguments.
  EXPECT_EQ(ndinst_propagate(nullptr, 0, nullptr, 0, "part.prt", 0x4, target, &object), 0);
  EXPECT_EQ(reports.take(), "") << "nothing printed";
  EXPECT_EQ(pfa_ndreg_has_data(1, 2, nullptr), 0);
  EXPECT_EQ(pfa_ndreg_has_data_any(1, 0, 2), 0);
  EXPECT_EQ(pfa_ndreg_query(1, nullptr, 2, nullptr), nullptr);
  // Filled beforehand to show that a failed query leaves the caller's buffer alone.
  char16_t dir[PFA_NAME_SIZE] = u"unchanged";
  EXPECT_EQ(pfa_get_pdm_workspace(dir), PFA_E_INVALID_NAME);
  EXPECT_EQ(pfa_get_pdm_commonspace(dir), PFA_E_INVALID_NAME);
  EXPECT_EQ(std::u16string(dir), u"unchanged");
  EXPECT_EQ(pfa_in_pdm_space(u"c:/work/a.prt"), 0);
  pfa* h = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_swap_pdm_space(h, h), 0);
  pfa_drop_prop_items(h, 1);
  EXPECT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
  EXPECT_EQ(reports.take(), "");

  // The missing registration is traced where order-debug traces show.
  EXPECT_EQ(zedi_get_ndreg(), nullptr);
  EXPECT_EQ(reports.take(), "zedi_get_ndreg:  NOT REGISTERED (ORDER_DEBUG)\n");
  EXPECT_EQ(pfa_propagate_items(0, nullptr, 3, "n", 0, nullptr), 0);
  EXPECT_EQ(reports.take(), "zedi_get_ndreg:  NOT REGISTERED (ORDER_DEBUG)\n");
  {
    // Level 0 silences the trace that level 1 shows for the same call.
    PfaReports quiet(0);
    EXPECT_EQ(zedi_get_ndreg(), nullptr);
    EXPECT_EQ(quiet.take(), "");
  }
}

TEST_F(HostHooks, InstantiatorsRunInOrderAndFailuresAreCounted) {
  install();
  PfaReports reports(1);
  // The setter returns the registration it replaces, which is null the first time.
  EXPECT_EQ(pfa_set_ndreg(&reg), nullptr);
  EXPECT_EQ(zedi_get_ndreg(), &reg);
  given = {&ids[0], &ids[1], &ids[2]};
  // The result counts successes: 1 and 3 succeed and 2 fails, which gives 2. A failure does not
  // stop the run, and each instantiator is released right after its own run, the failed one
  // included.
  EXPECT_EQ(ndinst_propagate(&reg, 4, nullptr, 0, "bolt.prt", 0, nullptr, nullptr), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"list 1 4 0", "run 1 bolt.prt", "release 1", "run 2 bolt.prt", "release 2",
                                             "run 3 bolt.prt", "release 3"}));
  EXPECT_EQ(reports.take(), "ndinst_propagate:  : 1 out of 3 ND instantiators failed for bolt.prt (ORDER_DEBUG)\n");
  EXPECT_EQ(pfa_get_prop_target("bolt.prt"), nullptr) << "no target without flag 0x4";

  // Without flag 0x4 the extra object is not asked.
  calls.clear();
  given.clear();
  from_object = {&ids[3]};
  // 0xfffb is every low bit except 0x4 (65531 in the log). Although given is empty and an object
  // is passed, there is no second "list" call and no target is registered.
  EXPECT_EQ(ndinst_propagate(&reg, 4, nullptr, 0, "nut.prt", 0xfffb, target, &object), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"list 1 4 65531"}));
  EXPECT_EQ(pfa_get_prop_target("nut.prt"), nullptr);

  // With flag 0x4: the target is registered, and when the models give no
  // instantiator the extra object is asked with mode 1.
  calls.clear();
  // 0x4 | 0x1 is the 5 in the log. The first list call uses the caller's mode 4 and finds nothing,
  // the second uses mode 1 and finds instantiator 5, so one success is returned.
  EXPECT_EQ(ndinst_propagate(&reg, 4, nullptr, 0, "nut.prt", 0x4 | 0x1, target, &object), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"list 1 4 5", "list 1 1 5", "run 5 nut.prt", "release 5"}));
  EXPECT_EQ(reports.take(), "");
  EXPECT_EQ(pfa_get_prop_target("nut.prt"), &target);
  EXPECT_EQ(pfa_get_prop_target("NUT.prt"), nullptr) << "the name compares byte-wise";

  // Items: the host's object for the kind is the extra, and is released.
  calls.clear();
  // No registry is passed, so the one set earlier is used, as the 1 after "list" shows. 0xfffd
  // (65533) still contains 0x4, which lets the object be asked once the models give nothing.
  EXPECT_EQ(pfa_propagate_items(0, nullptr, 7, "asm.asm", 0xfffd, target), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"object 7 asm.asm", "list 1 0 65533", "list 1 1 65533", "run 5 asm.asm",
                                             "release 5", "free object"}));

  calls.clear();
  EXPECT_EQ(pfa_ndreg_has_data(3, 4, &object), 1);
  // The 99 does not reach the hook: the recorded call equals the one before it. An output pointer
  // is passed on even though this caller supplies none.
  EXPECT_EQ(pfa_ndreg_has_data_any(3, 99, 4), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"has_data 1 3 4 1", "has_data 1 3 4 1"}));
}

TEST_F(HostHooks, InstancesBeingMadeAndSaved) {
  PfaReports reports(1);
  pfa* first = nullptr;
  pfa* second = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&first), PFA_E_NO_ERROR);
  ASSERT_EQ(pfa_alloc_pro_file(&second), PFA_E_NO_ERROR);
  strcpy(first->name, "first");
  strcpy(second->name, "second");
  // Empties the captured text so that the checks below see only what the instance calls report.
  reports.take();

  set_making_instance_pfa(first, u"inst1");
  EXPECT_EQ(reports.take().find("already set up"), std::string::npos);
  // A second instance set before the first is taken is reported, but it still replaces the first,
  // as the take below shows.
  set_making_instance_pfa(second, u"inst2");
  EXPECT_EQ(reports.take(), serious("set_making_instance_pfa", "already set up"));
  EXPECT_EQ(pfa_has_making_instance(), 1);
  pfa* taken = nullptr;
  const char16_t* name = nullptr;
  EXPECT_EQ(pfa_take_making_instance(&taken, &name), 1);
  ASSERT_NE(taken, nullptr);
  EXPECT_NE(taken, second) << "a copy is kept, not the caller's handle";
  EXPECT_STREQ(taken->name, "second");
  EXPECT_EQ(std::u16string(name), u"inst2");
  EXPECT_EQ(pfa_has_making_instance(), 0);
  // Taking marks the instance as used without destroying it, so a second take answers 0 while the
  // handle from the first one can still be read. The test does not free it.
  EXPECT_EQ(pfa_take_making_instance(&taken, &name), 0);
  EXPECT_STREQ(taken->name, "second") << "the copy stays stored";
  // A name without a handle counts as an instance too: the take succeeds and gives a null handle.
  set_making_instance_pfa(nullptr, u"name only");
  EXPECT_EQ(pfa_take_making_instance(&taken, &name), 1);
  EXPECT_EQ(taken, nullptr);
  EXPECT_EQ(std::u16string(name), u"name only");

  EXPECT_EQ(set_saving_instance_pfa(first), 1);
  // The 1 says that an instance is now stored, even when it replaced an earlier one; null stores
  // nothing and gives 0.
  EXPECT_EQ(set_saving_instance_pfa(second), 1);
  EXPECT_EQ(reports.take(), serious("set_saving_instance_pfa", "already set up"));
  EXPECT_EQ(pfa_take_saving_instance(&taken), 1);
  EXPECT_STREQ(taken->name, "second");
  EXPECT_EQ(pfa_has_saving_instance(), 0);
  EXPECT_EQ(set_saving_instance_pfa(nullptr), 0);
  // No complaint this time, because the take above emptied the slot.
  EXPECT_EQ(reports.take(), "");
  EXPECT_EQ(pfa_free_pro_file(&first), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_free_pro_file(&second), PFA_E_NO_ERROR);
}

TEST_F(HostHooks, RegisteredNameMatchesIgnoringCase) {
  const char16_t* wide = nullptr;
  EXPECT_EQ(pfa_has_registered_name(), 0);
  EXPECT_EQ(pfa_match_registered_name("bolt", &wide), PFA_E_INVALID_NAME);
  pfa_set_registered_name("Bolt_M8", u"Bolt_M8 wide");
  pfa spare = {};
  // Set so that the check after the clear has a non-null handle to lose.
  pfa_set_spare_handle(&spare);
  const struct {
    const char* name;
    int32_t status;
  } cases[] = {{"Bolt_M8", 0}, {"bolt_m8", 0}, {"BOLT_M8", 0}, {"bolt_m", 4}, {"bolt_m80", 4}, {"", 4}};
  for (const auto& c : cases) {
    // Reset for each case so that a name left by an earlier match cannot satisfy the check.
    wide = nullptr;
    // Status 4 is PFA_E_INVALID_NAME. The shorter "bolt_m" and the longer "bolt_m80" both get it,
    // so the whole name has to match, not a prefix.
    EXPECT_EQ(pfa_match_registered_name(c.name, &wide), c.status) << c.name;
    if (c.status == 0) {
      EXPECT_EQ(std::u16string(wide), u"Bolt_M8 wide");
    }
  }
  EXPECT_EQ(pfa_match_registered_name(nullptr, &wide), PFA_E_INVALID_NAME);
  // Matching does not use the name up; it stays registered until it is cleared.
  EXPECT_EQ(pfa_has_registered_name(), 1);
  pfa_clear_registered_name();
  EXPECT_EQ(pfa_has_registered_name(), 0);
  EXPECT_EQ(pfa_get_spare_handle(), nullptr) << "clearing the name clears the spare handle";
  pfa_set_host_switch(3);
  EXPECT_EQ(pfa_get_host_switch(), 3);
  // Put back by hand, since TearDown does not reset this switch.
  pfa_set_host_switch(0);
}

TEST_F(HostHooks, WorkspaceDirectories) {
  install();
  workspace = u"c:/work/";
  char16_t dir[PFA_NAME_SIZE] = {};
  EXPECT_EQ(pfa_get_pdm_workspace(dir), PFA_E_NO_ERROR);
  EXPECT_EQ(std::u16string(dir), u"c:/work/");
  EXPECT_EQ(pfa_get_pdm_commonspace(dir), PFA_E_INVALID_NAME) << "only one is known";
  pfa* h = nullptr;
  ASSERT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_swap_pdm_space(h, h), 0) << "both directories are needed";
  commonspace = u"c:/common/";
  const struct {
    const char16_t* path;
    int32_t in;
  } cases[] = {{u"c:/work/a.prt", 1}, {u"c:/common/", 1}, {u"c:/wor", 0}, {u"d:/work/a.prt", 0}, {u"", 0}};
  // A path is inside when it begins with one of the two directories. The directory itself counts,
  // as "c:/common/" shows, while "c:/wor" is too short and "d:/work/a.prt" differs at the drive.
  for (const auto& c : cases) EXPECT_EQ(pfa_in_pdm_space(c.path), c.in);
  EXPECT_EQ(pfa_in_pdm_space(nullptr), 0);
  // Both directories are known by now, so the 0 comes from the missing second handle.
  EXPECT_EQ(pfa_swap_pdm_space(h, nullptr), 0);
  EXPECT_EQ(pfa_free_pro_file(&h), PFA_E_NO_ERROR);
}

}  // namespace
