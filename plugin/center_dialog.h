// Placing a dialog in the middle of the screen.
#pragma once

#include "emu/afx/afx.h"

// Centres a dialog on the screen (each half by integer division), keeps its
// size, places it on top and shows it.
void CenterDialogOnScreen(CWnd& dialog);
