// Internal to runtime/platform/notify: the registry's tables and the steps
// its operations share.
#pragma once
#include <stdint.h>

#include "runtime/platform/notify/pro_notify.h"

// The application row of the key, or null when no application has it.
Pro_notify_app* notify_app(int32_t app_key);
// The event row, or null when the key or the event id is out of range. Rows
// move when an application's events grow: never keep one across a call out.
Pro_notify_event* notify_event(int32_t app_key, int32_t event_id);
// Finds (key, event id) of a row of the tables; 0 when the row is not one.
int32_t notify_locate(const Pro_notify_event* row, int32_t* app_key, int32_t* event_id);
int32_t notify_entry_count(const Pro_notify_event* row);
// One more add or removal attempt; wraps instead of overflowing.
void notify_touch(Pro_notify_event* row);

// The binary search of the sorted ids: lo = 0, hi = n - 1, probing
// (lo + hi) / 2 only while lo <= hi, so no probe leaves the array. Gives 1
// and the index of the id when present, else 0 and the index of the first
// id above it (n when none).
int32_t notify_search(const Pro_notify_event* row, int32_t id, int32_t* index);

// Removes the entry at the index of the event (key, event id): runs its
// clean-up once, then finds the entry again by id, since the clean-up may
// have added or removed entries and moved the tables.
void notify_remove_entry(int32_t app_key, int32_t event_id, int32_t index);
