// Internal to emu/win32/user: what its sources share.
#pragma once
#include <string>
#include <vector>

#include "emu/win32/user/user.h"

// Drops the queued message-box answers (emu_ui_clear_queues does both).
void emu_ui_clear_message_box_answers();

// An open resource file: its name and the cursor resources it holds.
struct ResourceFile {
  std::string name;
  std::vector<UINT> cursors;
};
// Whether module is an open resource file holding cursor id; *label then
// names the cursor ("<file>#<id>").
bool emu_ui_resource_file_cursor(HMODULE module, UINT id, std::string* label);
