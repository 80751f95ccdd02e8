// Load-time order of the framework's statics in every module (lower numbers
// are constructed first and destroyed last). A module's own statics
// sit between them: the plug-in's at 1000 (its library root, then its
// application object) and the toolkit's static set-up at 2000, after the
// memory manager (101) and the constant statics (102).
#pragma once

// The module state: constructed before any application object, so that the
// application object (a CWinApp) finds the module it belongs to.
#define EMU_AFX_INIT_PRIORITY_MODULE_STATE 900
// A module's resource table (AFX_REGISTER_RESOURCES): registered with the
// module state before the application object exists.
#define EMU_AFX_INIT_PRIORITY_RESOURCES 950
// The framework attach: after every other static of the module, it
// registers the module with the framework and runs the application's
// InitInstance; being constructed last it is destroyed first at unload,
// where it runs ExitInstance and removes every trace of the module from
// the framework before the module's other statics go.
#define EMU_AFX_INIT_PRIORITY_ATTACH 3000
