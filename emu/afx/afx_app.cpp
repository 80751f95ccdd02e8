// CWinThread and CWinApp: the application object of a module, its names
// and its profile.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "emu/afx/afx_app_internal.h"
#include "emu/afx/afx_file.h"

// Ties an application object to the module state that is current when it is constructed, and
// answers AfxGetApp, AfxGetAppName and the message boxes from that state. The profile calls pass
// on to the emu_afx_profile functions with the object's profile name as the key.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinThread::CWinThread() : m_pMainWnd(nullptr) {}
CWinThread::~CWinThread() = default;
BOOL CWinThread::InitInstance() { return TRUE; }
int CWinThread::ExitInstance() { return 0; }

// The first application object of a module takes the slot; a later one leaves it alone. The state
// is remembered, so the destructor clears the right slot even when another module is current.
CWinApp::CWinApp(const char* app_name) : module_(AfxGetModuleState()) {
  if (module_->m_pCurrentWinApp == nullptr) module_->m_pCurrentWinApp = this;
  // Both names are private copies, so the caller's string may go away after construction.
  app_name_ = strdup(app_name != nullptr ? app_name : emu_afx_module_name(module_).c_str());
  profile_name_ = strdup(app_name_);
  m_pszAppName = app_name_;
  m_pszProfileName = profile_name_;
  m_hInstance = module_->m_hCurrentInstanceHandle;
}

CWinApp::~CWinApp() {
  if (module_->m_pCurrentWinApp == this) module_->m_pCurrentWinApp = nullptr;
  free(app_name_);
  free(profile_name_);
}

BOOL CWinApp::GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes) {
  return emu_afx_profile_get_binary(m_pszProfileName, section, entry, data, bytes);
}

BOOL CWinApp::WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes) {
  return emu_afx_profile_write_binary(m_pszProfileName, section, entry, data, bytes);
}

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

// Without an application object the module's name stands in.
const char* AfxGetAppName() {
  CWinApp* app = AfxGetApp();
  if (app != nullptr) return app->m_pszAppName;
  // The returned pointer holds until this thread next gets here, since the string is then
  // reassigned.
  thread_local std::string name;
  name = emu_afx_module_name(AfxGetModuleState());
  return name.c_str();
}

int AfxMessageBox(const char* text, UINT type, UINT) { return ::MessageBoxA(nullptr, text, AfxGetAppName(), type); }

int AfxMessageBox(UINT string_id, UINT type, UINT help_id) {
  const char* text = AfxFindStringResource(string_id);
  // A missing string is logged, and the box still opens with empty text.
  if (text == nullptr) emu_ui_logf("error string resource %u is missing", string_id);
  return AfxMessageBox(text != nullptr ? text : "", type, help_id);
}
