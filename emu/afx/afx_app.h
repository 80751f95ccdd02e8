// Application and module state: CWinThread, CWinApp, the per-module state
// that AFX_MANAGE_STATE switches for a scope, and the framework functions
// that read it (AfxGetApp, AfxEnableControlContainer, AfxMessageBox).
//
// Every module (the plug-in, a test program, a test library) links the
// static library emu_afx_module, which holds that module's own state
// (AfxGetStaticModuleState), its resource registration and the load entry
// that attaches the module to the framework; see afx_init_order.h for the
// order of construction.
#pragma once
#include "emu/afx/afx_init_order.h"
#include "emu/afx/afx_msgmap.h"
#include "emu/afx/afx_resource.h"

class CWinApp;
class CWnd;

// One module's state. The framework reads it only while the module is
// attached; after the module's detach the framework holds no pointer to it.
struct AFX_MODULE_STATE {
  CWinApp* m_pCurrentWinApp;
  HINSTANCE m_hCurrentInstanceHandle;  // an identity of the module, not a loader handle
  const AfxResourceTable* m_pResources;
  BOOL m_bControlContainer;  // AfxEnableControlContainer was called
  BOOL m_bAttached;
  char m_szModuleFile[4096];  // the module's Linux file name
};

// The calling module's own state (defined in emu_afx_module, one per module).
AFX_MODULE_STATE* AfxGetStaticModuleState();
// The current module state of this thread: the innermost AFX_MANAGE_STATE,
// else the first attached module (a test program's own), else an empty
// state of the framework.
AFX_MODULE_STATE* AfxGetModuleState();

// Makes a state current until the end of its scope.
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* previous_;
};
#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE2 _ctlState(state)

// Registers the calling module's resource table with its module state.
void AfxSetModuleResources(AFX_MODULE_STATE* state, const AfxResourceTable* table);
struct AfxResourceRegistration {
  explicit AfxResourceRegistration(const AfxResourceTable& table) {
    AfxSetModuleResources(AfxGetStaticModuleState(), &table);
  }
};
// At namespace scope in one source of the module; the table is registered
// while the module loads, before its application object is constructed.
#define AFX_REGISTER_RESOURCES(table)                       \
  static AfxResourceRegistration afx_resource_registration_ \
      __attribute__((init_priority(EMU_AFX_INIT_PRIORITY_RESOURCES))) (table)

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread();
  ~CWinThread() override;
  // Base: TRUE.
  virtual BOOL InitInstance();
  // Base: 0.
  virtual int ExitInstance();

  CWnd* m_pMainWnd;
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // The application object of the module being loaded (or, outside a load,
  // of the current module state). A null name takes the base name of the
  // module's file without its extension ("libqevparts" for
  // .../libqevparts.so); the profile name is the application name, which
  // names the profile's key "Software\<name>" on the registry store.
  explicit CWinApp(const char* app_name = nullptr);
  ~CWinApp() override;

  // The application profile (afx_file.h): one raw value per entry of a
  // section. GetProfileBinary hands out a new[] copy that the caller
  // delete[]s.
  BOOL GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes);
  BOOL WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes);

  const char* m_pszAppName;
  const char* m_pszProfileName;
  HINSTANCE m_hInstance;

 private:
  AFX_MODULE_STATE* module_;
  char* app_name_;
  char* profile_name_;
};

// The current module's application object (null when it has none).
CWinApp* AfxGetApp();
const char* AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// Lets the current module's dialogs hold embedded controls (class ids);
// without it such a dialog fails to open.
void AfxEnableControlContainer();

// A message box captioned with the application's name (MessageBoxA).
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT help_id = 0);
int AfxMessageBox(UINT string_id, UINT type = MB_OK, UINT help_id = (UINT)-1);

// The module side of loading (emu_afx_module calls these; nothing else
// should). begin_load makes the state current for the rest of the module's
// static construction; attach registers the module, ends the load and runs
// its application's InitInstance; detach runs ExitInstance and forgets
// every pointer into the module.
void emu_afx_module_begin_load(AFX_MODULE_STATE* state);
void emu_afx_module_attach(AFX_MODULE_STATE* state);
void emu_afx_module_detach(AFX_MODULE_STATE* state);
