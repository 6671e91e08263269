#include "fixture_objects.h"

#include "game/data_decl.h"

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
void fn_80003100(void) {}
void fn_80003140(void) {}
}

VASK_DATA_PLAIN(lbl_80600000, 0x80600000, 16);
VASK_DATA_SLOTS(lbl_80600000, 0, 0, "4:data 8:text");
VASK_DATA_SWAPPED(lbl_80600040, 0x80600040, 8, 2);
VASK_DATA_PLAIN(lbl_80600044, 0x80600044, 8);
VASK_DATA_SWAPPED(lbl_80600060, 0x80600060, 16, 4);
VASK_DATA_SLOTS(lbl_80600060, 0, 0, "4:fn");
VASK_DATA_PLAIN(lbl_80600080, 0x80600080, 8);
VASK_DATA_SLOTS(lbl_80600080, 8, 8, "0:fn 4:fn");
VASK_DATA_RECORDS(lbl_80600100, 0x80600100, 12, 16, 3, "0:4 4:2 6:2");
VASK_DATA_SLOTS(lbl_80600100, 12, 16, "8:data");
VASK_DATA_RECORDS_COUNTED(fixture_counted, 0x80600200, 8, 8, 0x80600300, 4, "0:4 4:4");
VASK_DATA_PLAIN(lbl_80700000, 0x80700000, 16);
VASK_DATA_HOLDER(fixture_table_holder, lbl_80600100);
VASK_DATA_COUNT(fixture_counted_count, fixture_counted);
VASK_DATA_ADDRESS(fixture_script, 0x80600384);
VASK_DATA_COPY(0x80600380, 32, 0);
