// The plug-in's start-up and end entries, called by the toolkit. The
// toolkit declares them (it calls them), and the plug-in defines them.
#pragma once
#include "binding/startup/tk_startup.h"
