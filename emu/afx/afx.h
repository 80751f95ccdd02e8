// The framework stand-in as the plug-in includes it: the Windows stand-in's
// functions (emu/win32, with its user-interface part), then the object
// model, message maps, application and module state, windows, dialogs and
// data exchange, the common controls, drawing, resources and the file and
// string classes. Tests add emu/afx/afx_script.h for the script and the log.
#pragma once
#include "emu/win32/win32.h"
#include "emu/win32/user/user.h"
#include "emu/afx/afx_types.h"
#include "emu/afx/afx_string.h"
#include "emu/afx/afx_file.h"
#include "emu/afx/afx_object.h"
#include "emu/afx/afx_msgmap.h"
#include "emu/afx/afx_init_order.h"
#include "emu/afx/afx_resource.h"
#include "emu/afx/afx_app.h"
#include "emu/afx/afx_wnd.h"
#include "emu/afx/afx_dialog.h"
#include "emu/afx/afx_controls.h"
#include "emu/afx/afx_gdi.h"
