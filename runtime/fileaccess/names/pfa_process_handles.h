// Shared within the file access layer: the handles the layer keeps for the whole
// process (current, start and home directories, the listing cache and its
// scratch handles), given back at the module's tear-down so that the handle
// pool can go too.
#pragma once

void pfa_cur_dir_release();
void pfa_home_dir_release();
