// The object model: run-time classes along the chain of bases, and the
// factory of dynamically creatable classes.
#include <memory>

#include "emu/afx/tests/afx_test_support.h"

namespace afxtest {
namespace {

// Checks that the class macros record name, size and base, and that IsKindOf says yes for
// ancestors but no for a class on another branch. Creatable uses the DYNCREATE pair and so gets a
// factory; Described uses the DYNAMIC pair and gets type information alone.
class Creatable : public CWnd {
  DECLARE_DYNCREATE(Creatable)
};
IMPLEMENT_DYNCREATE(Creatable, CWnd)

class Described : public CDialog {
  DECLARE_DYNAMIC(Described)

 public:
  Described() : CDialog(kDlgSame) {}
};
IMPLEMENT_DYNAMIC(Described, CDialog)

TEST(AfxObject, ClassesKnowTheirBasesAndOnlyCreatableOnesMakeObjects) {
  const CRuntimeClass* cls = RUNTIME_CLASS(Creatable);
  EXPECT_STREQ(cls->m_lpszClassName, "Creatable");
  EXPECT_EQ(cls->m_nObjectSize, static_cast<int32_t>(sizeof(Creatable)));
  std::unique_ptr<CObject> made(cls->CreateObject());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetRuntimeClass(), cls);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CDialog)));

  Described dialog;
  // The plain DYNAMIC macros supply no factory, so CreateObject yields null here instead of an
  // object.
  EXPECT_EQ(RUNTIME_CLASS(Described)->CreateObject(), nullptr);
  EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
  EXPECT_FALSE(dialog.IsKindOf(RUNTIME_CLASS(Creatable)));
  EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
}

}  // namespace
}  // namespace afxtest
