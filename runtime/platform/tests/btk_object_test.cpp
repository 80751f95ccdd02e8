// The reference-counted root class: counting, self-deletion at 0 or below.
#include "runtime/platform/baselib/btk_object.h"

#include <gtest/gtest.h>

namespace {

// Records its own destruction.
class Watched : public btkObject {
 public:
  explicit Watched(bool* gone) : gone_(gone) {}
  ~Watched() override { *gone_ = true; }

 private:
  // Borrowed from the test: the flag must outlive the object, because the destructor writes
  // through it.
  bool* gone_;
};

TEST(BtkObject, CountsReferencesAndGoesAtTheLastRelease) {
  bool gone = false;
  btkObject* object = new Watched(&gone);
  EXPECT_EQ(object->refCount(), 0);
  EXPECT_EQ(object->addRef(), object);
  // The count is now 2, so the release below returns 1 and the object lives on.
  object->addRef();
  EXPECT_EQ(object->release(), 1);
  EXPECT_FALSE(gone);
  EXPECT_EQ(object->refCount(), 1);
  // From 1 to 0 the object deletes itself, so only the flag may be read from here on.
  object->release();
  EXPECT_TRUE(gone);
}

TEST(BtkObject, ANewObjectGoesWithItsFirstRelease) {
  bool gone = false;
  btkObject* object = new Watched(&gone);
  object->release();
  EXPECT_TRUE(gone) << "the count goes from 0 to -1";
}

TEST(BtkObject, RootHasNoCloneAndKind32) {
  btkObject* object = new btkObject;
  EXPECT_EQ(object->clone(), nullptr);
  EXPECT_EQ(object->kind(), 32);
  object->release();
}

}  // namespace
