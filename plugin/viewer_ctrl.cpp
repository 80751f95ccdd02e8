// The viewer wrapper: creation by class id and its one dispatch method.
#include "plugin/viewer_ctrl.h"

namespace {

// The viewer's method that shows a model file.
constexpr DISPID kDispatchShowModel = 4;

}  // namespace

IMPLEMENT_DYNCREATE(CPvactivexctrl1, CWnd)

CPvactivexctrl1::CPvactivexctrl1() = default;

CPvactivexctrl1::~CPvactivexctrl1() = default;

const char* CPvactivexctrl1::GetControlClsid() { return "{1ED48504-8834-11D5-AC75-0008C73FD642}"; }

BOOL CPvactivexctrl1::Create(const char*, const char* window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                             CCreateContext*) {
  return CreateControl(GetControlClsid(), window_name, style, rect, parent, id, nullptr, FALSE, nullptr);
}

void CPvactivexctrl1::LoadPreviewFile(const char* path) {
  InvokeHelper(kDispatchShowModel, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>(VTS_BSTR), path);
}
