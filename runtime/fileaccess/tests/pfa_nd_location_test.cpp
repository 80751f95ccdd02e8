// Neutral data between a handle and its location: collected from the
// location when the host asks for the type, its items given back to the
// host once when the handle goes; put values handed to the location once,
// when the handle is released or the record flushed.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/fileaccess/tests/pfa_component_fixture.h"
#include "runtime/fileaccess/tests/pfa_test_location.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// What the location and the host saw.
struct Seen {
  int32_t get_answer = 0;
  void* get_value = nullptr;
  int32_t get_status = PFA_E_NO_ERROR;
  std::vector<std::vector<void*>> puts;
  std::vector<void*> released;
  int32_t supports_put = 1;
};
Seen nd_seen;

int items_data[3] = {1, 2, 3};
void* location_items[] = {&items_data[0], &items_data[1], &items_data[2]};
int host_value = 0;

int32_t nd_supports(pfa*, int32_t method) { return method == PfaPutNeutralData ? nd_seen.supports_put : 1; }
int32_t get_neutral_data(pfa*, int32_t answer, void* value, void* count, void* items) {
  nd_seen.get_answer = answer;
  nd_seen.get_value = value;
  *static_cast<int32_t*>(count) = 3;
  *static_cast<void***>(items) = location_items;
  return nd_seen.get_status;
}
int32_t put_neutral_data(pfa*, int32_t count, void* values) {
  void** v = static_cast<void**>(values);
  nd_seen.puts.emplace_back(v, v + count);
  return 0;
}

int32_t host_has_data(void*, int32_t type, int32_t, void* out) {
  *static_cast<void**>(out) = &host_value;
  return type == 2 ? 5 : 0;
}
void host_release_item(void** item) { nd_seen.released.push_back(*item); }

// A location type that keeps neutral data, registered once.
int32_t keeping_location() {
  static const int32_t type = [] {
    // Another test of this program may have set the type up already.
    pfa_test_open_type(PfaCommonspace);
    pfa_loc_method_register(PfaCommonspace, PfaLocSupportsMethod, PLM_CALL_FI,
                            reinterpret_cast<pfa_loc_func>(&nd_supports));
    pfa_loc_method_register(PfaCommonspace, PfaGetNeutralData, PLM_CALL_FIPPP,
                            reinterpret_cast<pfa_loc_func>(&get_neutral_data));
    pfa_loc_method_register(PfaCommonspace, PfaPutNeutralData, PLM_CALL_FIP,
                            reinterpret_cast<pfa_loc_func>(&put_neutral_data));
    pfa_loc_register_setup(NoLocation);
    return PfaCommonspace;
  }();
  return type;
}

class PfaNdLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    nd_seen = Seen{};
    pfa_set_host_hooks(nullptr, nullptr, nullptr, host_has_data, nullptr, nullptr, nullptr, nullptr, host_release_item,
                       nullptr, nullptr);
  }
  void TearDown() override {
    pfa_set_host_hooks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
  }
  pfa* Handle(int32_t obj_type) {
    pfa* h = nullptr;
    EXPECT_EQ(pfa_alloc_pro_file(&h), PFA_E_NO_ERROR);
    lay_out(h, {"", "c", "/d/", "part", "prt", ""});
    h->loc_type = keeping_location();
    h->obj_type = obj_type;
    return h;
  }
};

TEST_F(PfaNdLocation, CollectedItemsGoBackToTheHostOnceWithTheHandle) {
  pfa* h = Handle(2);
  ASSERT_EQ(pfa_collect_nd_record(h, 0xffff), PFA_E_NO_ERROR);
  EXPECT_EQ(nd_seen.get_answer, 5);
  EXPECT_EQ(nd_seen.get_value, &host_value);
  int32_t count = 0, type = 0;
  void** items = nullptr;
  char* file = nullptr;
  ASSERT_EQ(pfa_get_nd_record(h, &count, &items, nullptr, nullptr, &type, &file), PFA_E_NO_ERROR);
  ASSERT_EQ(count, 3);
  EXPECT_NE(items, location_items) << "the record holds a copy of the location's array";
  EXPECT_EQ(std::vector<void*>(items, items + 3), std::vector<void*>(location_items, location_items + 3));
  EXPECT_EQ(type, 2);
  EXPECT_STREQ(file, "part.prt");

  // A copy of the handle does not take the record along, so the items go
  // back once, with the handle that holds them.
  pfa* copy = pfa_duplicate(h);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(pfa_get_nd_record(copy, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), PFA_E_NOT_FOUND);
  pfa_free_pro_file(&copy);
  EXPECT_TRUE(nd_seen.released.empty());
  pfa_free_pro_file(&h);
  EXPECT_EQ(nd_seen.released, std::vector<void*>(location_items, location_items + 3));
}

TEST_F(PfaNdLocation, NothingIsAskedForATypeTheHostDoesNotWant) {
  pfa* h = Handle(3);
  EXPECT_EQ(pfa_collect_nd_record(h, 0xffff), PFA_E_NO_ERROR);
  EXPECT_EQ(nd_seen.get_answer, 0);
  EXPECT_EQ(pfa_get_nd_record(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), PFA_E_NOT_FOUND);
  pfa_free_pro_file(&h);
}

TEST_F(PfaNdLocation, AFailingLocationLeavesARecordWithoutItems) {
  nd_seen.get_status = PFA_E_CANT_OPEN;
  pfa* h = Handle(2);
  EXPECT_EQ(pfa_collect_nd_record(h, 0xffff), PFA_E_CANT_OPEN);
  int32_t count = -1;
  void** items = location_items;
  EXPECT_EQ(pfa_get_nd_record(h, &count, &items, nullptr, nullptr, nullptr, nullptr), PFA_E_NO_ERROR);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(items, nullptr);
  pfa_free_pro_file(&h);
  EXPECT_TRUE(nd_seen.released.empty());
}

TEST_F(PfaNdLocation, PutValuesReachTheLocationOnceWhenReleasedOrFlushed) {
  int a = 0, b = 0, c = 0;
  void* first[] = {&a, &b};
  void* second[] = {&c};

  pfa* h = Handle(2);
  pfa_put_neutral_data(h, 2, first);
  pfa_put_neutral_data(h, 1, second);  // replaces the first, which never goes out
  EXPECT_TRUE(nd_seen.puts.empty());
  pfa_free_pro_file(&h);
  ASSERT_EQ(nd_seen.puts.size(), 1u);
  EXPECT_EQ(nd_seen.puts[0], std::vector<void*>({&c}));

  nd_seen.puts.clear();
  h = Handle(2);
  pfa_put_neutral_data(h, 2, first);
  pfa_flush_put_record(h);
  ASSERT_EQ(nd_seen.puts.size(), 1u);
  EXPECT_EQ(nd_seen.puts[0], std::vector<void*>({&a, &b}));
  pfa_free_pro_file(&h);
  EXPECT_EQ(nd_seen.puts.size(), 1u) << "a flushed record is not handed over again";

  // A location that declines the method gets nothing kept for it.
  nd_seen.puts.clear();
  nd_seen.supports_put = 0;
  h = Handle(2);
  pfa_put_neutral_data(h, 2, first);
  EXPECT_EQ(h->attrs, nullptr);
  pfa_free_pro_file(&h);
  EXPECT_TRUE(nd_seen.puts.empty());
}

}  // namespace
