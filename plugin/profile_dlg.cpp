// The profile dialog: the one-level dialog's lists and handlers, plus its
// length box, which Insert checks and hands to the host.
#include "plugin/profile_dlg.h"

#include "plugin/model_ops.h"
#include "plugin/resource_ids.h"

namespace {

constexpr double kDefaultLength = 100.0;
constexpr double kShortestLength = 0.0;
constexpr double kLongestLength = 100000.0;

}  // namespace

IMPLEMENT_DYNAMIC(CAsm7_1Dlg, CAsm1_1Dlg)

// The one-level dialog's map serves this dialog too: its entries call the
// handlers this class overrides.
BEGIN_MESSAGE_MAP(CAsm7_1Dlg, CAsm1_1Dlg)
END_MESSAGE_MAP()

CAsm7_1Dlg::CAsm7_1Dlg(const CString& folder, const CString& list_file, CWnd* parent)
    : CAsm1_1Dlg(IDD, folder, list_file, parent), m_dLength(kDefaultLength) {}

CAsm7_1Dlg::~CAsm7_1Dlg() = default;

void CAsm7_1Dlg::DoDataExchange(CDataExchange* exchange) {
  CAsm1_1Dlg::DoDataExchange(exchange);
  DDX_Text(exchange, kIdLengthEdit, m_dLength);
  DDV_MinMaxDouble(exchange, m_dLength, kShortestLength, kLongestLength);
}

InstanceNames CAsm7_1Dlg::ClickNames() const { return InstanceNames::kToolkitNarrow; }

void CAsm7_1Dlg::OnClickedInsert() {
  // A length that is not a number or out of range: the framework has shown
  // its message and put the focus in the box; the dialog stays open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
  CString path, instance;
  if (Lists().Choice(&path, &instance)) InsertModelWithLength(path, instance, m_dLength);
}
