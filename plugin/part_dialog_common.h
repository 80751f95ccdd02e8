// What the three part dialogs do alike: their caption, banner and lists,
// the selection of a row by the program, the instance listing of a model,
// and the erasing of a previewed model from the host's memory.
#pragma once
#include <stdint.h>

#include "emu/afx/afx.h"
#include "plugin/map_hyperlink.h"
#include "plugin/sort_list_ctrl.h"

// "QEVLibs-" followed by the list file's name up to its first point, in upper
// case ("bolts.mnu" gives QEVLibs-BOLTS).
CString PartDialogCaption(const CString& list_file);

// Caption, banner and centring, after the base OnInitDialog.
void SetUpPartDialog(CDialog& dialog, const CString& list_file, CMapHyperLink& banner);

// Full-row select alone, the columns, and the widths the profile holds.
void SetUpPartList(CSortListCtrl& list, const char* columns);

// The selected row of a single-selection list, or -1.
int32_t SelectedRow(const CListCtrl& list);

// Clears the selected and focused states of the row the member remembers,
// sets both on the new row and remembers it.
void SelectRow(CListCtrl& list, int32_t& remembered, int32_t row);

// How the instance names come back from the host to the list.
enum class InstanceNames {
  kToolkitNarrow,   // ProTextNarrow: the running mode's narrow encoding
  kSystemCodePage,  // the framework string's conversion
};

// Loads the model of the path and lists the instances of its family table
// in specs, then selects row 0 through the remembered row, which becomes
// 0. A path that does not fit, or a model that does not load, shows the
// load-failure message and leaves the list as it was.
void ListModelInstances(const CString& path, CSortListCtrl& specs, int32_t& spec_row, InstanceNames names);

// Removes a model the dialog loaded for its preview from the host's memory,
// by the name the list shows: a part when the name holds "PRT", else an
// assembly. A name the host does not hold (or that does not fit a ProName)
// erases nothing.
void ErasePreviewModel(const CString& name);
