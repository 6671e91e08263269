/*
 * Defines the objects and empty functions that the generated tables fill and point to, and ties
 * them to console addresses with the VASK_DATA lines. Those lines state byte order, record layout
 * and pointer slots, and where a value is a count or an address. The objects start zeroed, which
 * lets the test see that the refused ones stay untouched.
 */
#include "fixture_objects.h"

#include "kx/data_decl.h"

extern "C" {
uint8_t lbl_80600000[16];
uint8_t lbl_80600044[8];
uint16_t lbl_80600040[4];
uint32_t lbl_80600060[4];
uint8_t lbl_80600080[8];
FixtureRecord lbl_80600100[3];
FixtureCounted fixture_counted[4];
uint8_t lbl_80700000[16];
const void* fixture_table_holder;
uint32_t fixture_counted_count;
uint32_t fixture_script;
uint8_t lbl_80600140[24];
FixtureHandlerRecord lbl_80600160[2];
void fn_80003100(void) {}
void fn_80003140(void) {}
void fixture_native_one(void) {}
void fixture_native_two(void) {}
void fixture_handler(void) {}
}

// The natives by number, as a thunk table lists them: row n of the natives table is the
// n-th line, from 1.
#define FIXTURE_NATIVE(f) reinterpret_cast<const void*>(&(f))
[[maybe_unused]] static const void* const fixture_natives[] = {
    FIXTURE_NATIVE(fixture_native_one),
    FIXTURE_NATIVE(fixture_native_two),
};

VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);
VASK_DATA_SLOTS(lbl_80600000, 0, 0, "4:data 8:text");
VASK_DATA_SWAPPED(lbl_80600040, 0x80600040, 8, 2);
VASK_DATA_PLAIN(lbl_80600044, 0x80600044, 8);
VASK_DATA_OPTIONAL(lbl_80600044, "it overlaps lbl_80600040 on purpose: the build goes on without it");
VASK_DATA_SWAPPED(lbl_80600060, 0x80600060, 16, 4);
VASK_DATA_SLOTS(lbl_80600060, 0, 0, "4:fn");
VASK_DATA_PLAIN(lbl_80600080, 0x80600080, 8);
VASK_DATA_SLOTS(lbl_80600080, 8, 8, "0:fn 4:fn");
VASK_DATA_RECORDS(lbl_80600100, 0x80600100, 12, 16, 3, "0:4 4:2 6:2");
VASK_DATA_SLOTS(lbl_80600100, 12, 16, "8:data");
// There is room for four rows, while the count word gives three in the test, so the last row stays
// zero.
VASK_DATA_RECORDS_COUNTED(fixture_counted, 0x80600200, 8, 8, 0x80600300, 4, "0:4 4:4");
VASK_DATA_PLAIN(lbl_80700000, 0x80700000, 16);
VASK_DATA_OPTIONAL(lbl_80700000, "it lies in the zero-initialised area on purpose: the build goes on without it");
VASK_DATA_HOLDER(fixture_table_holder, lbl_80600100);
VASK_DATA_COUNT(fixture_counted_count, fixture_counted);
VASK_DATA_ADDRESS(fixture_script, 0x80600384);
VASK_DATA_COPY(0x80600380, 32, 0);
VASK_DATA_PLAIN(lbl_80600140, 0x80600140, 24);
VASK_DATA_SLOTS(lbl_80600140, 8, 8, "0:fn");
VASK_DATA_BIND_LIST(lbl_80600140, 8, 0, 1, fixture_natives, FIXTURE_NATIVE);
VASK_DATA_RECORDS(lbl_80600160, 0x80600160, 8, 16, 2, "0:4");
// The function slot moves from offset 4 of the 8-byte console record to offset 8 of the 16-byte
// native one, where an 8-byte pointer is aligned.
VASK_DATA_SLOTS(lbl_80600160, 8, 16, "4>8:fn");
VASK_DATA_BIND(lbl_80600160, 8, 4, "0", fixture_handler);
