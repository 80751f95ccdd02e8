// The load-time order of the module's statics that have a dynamic part
// (lower numbers are constructed first, and destroyed last).
// The static set-up, the event service and the toolkit statics share it;
// other users include runtime/memory/setup/static_setup.h.
#pragma once

// The services the base layer calls above itself (binding/startup/services/tk_services.h):
// installed before any other static of the toolkit is built. Nothing else
// at this rank depends on them or they on it.
#define QEV_INIT_PRIORITY_SERVICES 101
// The memory manager's release: constructed first, so that it runs last at
// unload, after every static that may still free a block.
#define QEV_INIT_PRIORITY_MEMORY 101
// Constant-initialised statics whose only dynamic part is the registration
// of their destructor: registered before everything else, so that the
// destructors run after the toolkit's tear-down has ended them.
#define QEV_INIT_PRIORITY_CONSTANT 102
// The three statics of the framework and the plug-in.
#define QEV_INIT_PRIORITY_PLUGIN 1000
// The toolkit's static set-up, after the plug-in's statics.
#define QEV_INIT_PRIORITY_TOOLKIT 2000
