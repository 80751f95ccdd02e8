// The lead-byte table of the emulated ANSI code page, kept per thread and
// rebuilt when the code page changes (tests switch it through EMU_ACP).
#include "emu/afx/afx_string_internal.h"
#include "emu/win32/text/codepage.h"

namespace emu_afx {

namespace {

struct LeadTable {
  UINT code_page = 0;  // 0: not built yet
  bool lead[256] = {};
};

thread_local LeadTable t_table;

const bool* current_lead_table() {
  const UINT code_page = GetACP();
  LeadTable& table = t_table;
  if (table.code_page != code_page) {
    // Lead bytes are never below 0x80 in the double-byte code pages, and the
    // scanner never asks about those.
    for (int b = 0; b < 256; ++b) table.lead[b] = b >= 0x80 && IsDBCSLeadByteEx(code_page, static_cast<BYTE>(b));
    table.code_page = code_page;
  }
  return table.lead;
}

}  // namespace

bool CharScanner::IsLead(unsigned char byte) {
  if (byte < 0x80) return false;
  if (lead_ == nullptr) lead_ = current_lead_table();
  return lead_[byte];
}

}  // namespace emu_afx
