// The object model: CObject with its run-time class record, and the macros
// that give a class its record (DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC) and a
// factory (DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE).
#pragma once
#include <stdint.h>

#include "emu/win32/core/types.h"

class CArchive;
class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int32_t m_nObjectSize;
  UINT m_wSchema;                     // 0xFFFF: not serialisable
  CObject* (*m_pfnCreateObject)();    // null: not dynamically creatable
  const CRuntimeClass* m_pBaseClass;  // null for CObject

  // A new object of the class, or null when the class has no factory.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  virtual ~CObject();
  virtual CRuntimeClass* GetRuntimeClass() const;
  // Base: nothing to store or load.
  virtual void Serialize(CArchive& ar);
  BOOL IsKindOf(const CRuntimeClass* cls) const;

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define EMU_AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_name, factory)                                            \
  const CRuntimeClass class_name::class##class_name = {#class_name, (int32_t)sizeof(class_name), 0xFFFF, factory, \
                                                       RUNTIME_CLASS(base_name)};                                 \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_name) EMU_AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_name)               \
  CObject* class_name::CreateObject() { return new class_name; } \
  EMU_AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_name, class_name::CreateObject)
