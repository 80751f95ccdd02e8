// Neutral-data records on handles: made, read, taken, moved and freed with
// the handle's attached data; without host hooks nothing is collected.
#include <string.h>

#include <gtest/gtest.h>

#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/tests/pfa_component_fixture.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

TEST(PfaNdRecord, WithoutHostHooksNothingIsCollected) {
  HandleFixture f{{"", "c", "/d/", "part", "prt", ""}};
  // Type 2 is one for which a record can be made, as the next test does, so the absence of a
  // record here comes from the missing hooks.
  f.h->obj_type = 2;
  EXPECT_EQ(pfa_collect_nd_record(f.h, 3), PFA_E_NO_ERROR);
  EXPECT_EQ(pfa_collect_nd_record_all(f.h), PFA_E_NO_ERROR);
  EXPECT_EQ(f.h->attrs, nullptr);
  // Every output starts with a value other than the expected one, so the checks show that a failed
  // lookup clears them all instead of leaving old contents behind.
  int32_t count = -1, type = -1;
  void** items = reinterpret_cast<void**>(1);
  char16_t x[] = u"x";
  char16_t *made = x, *generic = x;
  char* file = const_cast<char*>("x");
  EXPECT_EQ(pfa_get_nd_record(f.h, &count, &items, &made, &generic, &type, &file), PFA_E_NOT_FOUND);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(items, nullptr);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(generic, nullptr);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(pfa_collect_nd_record(nullptr, 0), PFA_E_NOT_VALID);
}

TEST(PfaNdRecord, MakeReadTakeMove) {
  HandleFixture a{{"", "c", "/d/", "part", "prt", ""}}, b{{"", "c", "/d/", "other", "", ""}};
  a.h->obj_type = 2;
  int v1 = 1, v2 = 2;
  void* values[] = {&v1, &v2};
  // The record copies the array but not what it points to: the items read back are the addresses
  // of v1 and v2, which must outlive it.
  pfa_make_nd_record(a.h, 2, values);
  int32_t count = 0, type = 0;
  void** items = nullptr;
  char* file = nullptr;
  char16_t* made = nullptr;
  // Outputs the caller does not want may be null. The file name comes back as "part.prt", without
  // device or directory.
  ASSERT_EQ(pfa_get_nd_record(a.h, &count, &items, &made, nullptr, &type, &file), PFA_E_NO_ERROR);
  EXPECT_EQ(count, 2);
  EXPECT_NE(items, values) << "the record holds its own array";
  EXPECT_EQ(items[0], &v1);
  EXPECT_EQ(items[1], &v2);
  EXPECT_EQ(type, 2);
  EXPECT_STREQ(file, "part.prt");
  EXPECT_EQ(made[0], u'\0');

  // A second record replaces the first.
  pfa_make_nd_record(a.h, 1, values + 1);
  ASSERT_EQ(pfa_get_nd_record(a.h, &count, &items, nullptr, nullptr, nullptr, nullptr), PFA_E_NO_ERROR);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(items[0], &v2);

  // Gives b a record of its own with no items, so the move has something to replace.
  pfa_make_nd_record(b.h, 0, nullptr);
  pfa_move_nd_record(a.h, b.h);
  EXPECT_EQ(pfa_get_nd_record(a.h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), PFA_E_NOT_FOUND);
  ASSERT_EQ(pfa_get_nd_record(b.h, &count, nullptr, nullptr, nullptr, nullptr, &file), PFA_E_NO_ERROR);
  EXPECT_EQ(count, 1) << "b's own record was freed, a's took its place";
  // The record keeps the name of the handle it was made on, although it now hangs on "other".
  EXPECT_STREQ(file, "part.prt");

  pfa_nd_record* taken = nullptr;
  // Taking detaches the record and hands it to the caller. It was b's sole attachment, so the list
  // becomes null, and the caller must now free it, here through the propagate call.
  EXPECT_EQ(pfa_take_nd_record(b.h, &taken), 1);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(b.h->attrs, nullptr);
  EXPECT_EQ(pfa_propagate_and_free_nd_record(taken), 0);
  // Nothing is left to take: the answer is 0, and the pointer, which still held the freed record's
  // address, is reset to null.
  EXPECT_EQ(pfa_take_nd_record(b.h, &taken), 0);
  EXPECT_EQ(taken, nullptr);
  pfa_make_nd_record(b.h, 2, values);
  EXPECT_EQ(pfa_take_nd_record(b.h, nullptr), 1) << "taken without a place: freed";
  // Without host hooks the propagation does nothing; the record is freed.
  pfa_make_nd_record(a.h, 2, values);
  // This form works on the handle and leaves the record attached, which is why the take below
  // still finds it.
  EXPECT_EQ(pfa_propagate_nd_record(a.h), 0);
  pfa_nd_record* detached = nullptr;
  ASSERT_EQ(pfa_take_nd_record(a.h, &detached), 1);
  EXPECT_EQ(pfa_propagate_and_free_nd_record(detached), 0);
  // The handle's list frees a record it still holds (the leak check sees it).
  pfa_make_nd_record(a.h, 2, values);
  attr_list_free(&a.h->attrs);
}

TEST(PfaNdRecord, PutNeedsALocationThatTakesIt) {
  HandleFixture f{{"", "c", "/d/", "part", "prt", ""}};
  int v = 0;
  void* values[] = {&v};
  pfa_put_neutral_data(f.h, 1, values);
  EXPECT_EQ(f.h->attrs, nullptr) << "the standard file system takes no neutral data";
  // Neither a count of 0, a flush with nothing put, nor a null handle may fail or attach anything.
  pfa_put_neutral_data(f.h, 0, values);
  pfa_flush_put_record(f.h);
  pfa_flush_put_record(nullptr);
  EXPECT_EQ(f.h->attrs, nullptr);
}

TEST(PfaNdRecord, ServerCheckSwitch) {
  HandleFixture f;
  // The setter answers the previous value. The switch is shared beyond this test, so the old value
  // is kept and put back at the end.
  int32_t was = pfa_set_server_check(1);
  EXPECT_EQ(pfa_set_server_check(1), 1);
  EXPECT_EQ(pfa_server_check(f.h), 0) << "not a server location";
  EXPECT_EQ(pfa_set_server_check(was), 1);
}

}  // namespace
