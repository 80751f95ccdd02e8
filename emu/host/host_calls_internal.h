// What every host function does on entry (journal the call with readable
// arguments, honour a status forced for its entry) and the checks that a
// pointer from the module reaches memory before the host reads or writes
// through it.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "emu/host/host.h"

namespace zozhost {

Arg arg_i(int32_t v);
Arg arg_d(double v);
Arg arg_p(const void* v);
Arg arg_t(const char* text);      // narrow text, journaled as it is
Arg arg_w(const char16_t* text);  // wide text, journaled as UTF-8

// Journals the call. Returns the status set for the entry with
// Host::set_answer, or 0 when none is set: a non-zero status makes the host
// function fail with it before it does anything (the tests' failure seam).
int32_t enter(Host& host, const char* entry, int32_t app_id, std::vector<Arg> args);

// UTF-8 of a wide argument; false for null or text that is not well-formed UTF-16.
bool wide_text(const char16_t* w, std::string* out);
// A record's 32-unit wide name field: its UTF-8 (false without a terminator
// or when ill-formed), and a name put into it (names longer than 31 units
// never enter the session, so they do not reach a field).
bool field_text(const char16_t (&field)[32], std::string* out);
void put_field(char16_t (&field)[32], const std::string& name);

// True when n bytes from p can be read (written): the module hands the host
// records and out-pointers, and a value that points nowhere is refused with
// a status instead of ending the host. The access itself is then made by
// ordinary code, so the sanitizers still see a record that is too small.
bool can_read(const void* p, size_t n);
bool can_write(void* p, size_t n);

}  // namespace zozhost
