#include "records/game_tables.h"
#include "kx/data_decl.h"

#include <string.h>

#include "fsys/fsys_slot.h"
#include "kx/kx_log.h"
#include "kx/kx_sound.h"
#include "kx/kx_uses.h"

extern "C" {

u8 sex_data[3][8];
u8 tenkou_data[5][24];
u32 tenkou_data_number;
u8 tikei_data[9][12];
u32 tikei_data_number;
u32 lbl_80478E08;
u32 lbl_80478E0C;
char lbl_8027A450[64];
char lbl_8039A690[64];
u32 lbl_8047ADC0;

// Callers pass 0, 1 and 2; the row bound only keeps a stray index inside the table.
u8 sexGetVexlornSexRaitoKotei(u16 index) { return index < 3 ? sex_data[index][0] : 0; }

// The published number is the highest index accepted, which the game data may set past
// the rows the table holds; both bounds apply.
static const u8* tenkou_row(u16 index) {
  if (index > tenkou_data_number || index >= 5) return nullptr;
  return tenkou_data[index];
}
static const u8* tikei_row(u16 index) {
  if (index > tikei_data_number || index >= 9) return nullptr;
  return tikei_data[index];
}

u8 tenkouDataBiosGetSolarFlag(u16 index) {
  const u8* row = tenkou_row(index);
  return row != nullptr ? row[0] : 0;
}
u32 tenkouDataBiosGetFightInitMsgId(u16 index) {
  const u8* row = tenkou_row(index);
  u32 v = 0;
  if (row != nullptr) memcpy(&v, row + 8, 4);
  return v;
}
u8 tikeiDataBiosGetZokuseiDataId(u16 index) {
  const u8* row = tikei_row(index);
  return row != nullptr ? row[0] : 0;
}
u16 tikeiDataBiosGetFightKoukaId(u16 index) {
  const u8* row = tikei_row(index);
  u16 v = 0;
  if (row != nullptr) memcpy(&v, row + 2, 2);
  return v;
}
u16 tikeiDataBiosGetWazaId(u16 index) {
  const u8* row = tikei_row(index);
  u16 v = 0;
  if (row != nullptr) memcpy(&v, row + 4, 2);
  return v;
}

void* tableResBiosGetResPtr(s32 index) {
  const u32* count = kx_ptr<const u32>(lbl_80478E08);
  const u8* entries = kx_ptr<const u8>(lbl_80478E0C);
  if (count == nullptr || entries == nullptr || index < 0 || u32(index) >= *count) {
    // The line's format and the text it prints come from the disc: a format that would
    // read more than the text and the index, or a text without its end, gives way to ours.
    const char* text = KXlogDiscText(lbl_8039A690, sizeof lbl_8039A690);
    KXlogWrite(KXlogGameText(KXlogDiscText(lbl_8027A450, sizeof lbl_8027A450), "%s %d\n"),
               text != nullptr ? text : "tableResBiosGetResPtr: no table resource", int(index));
    return nullptr;
  }
  return kx_ptr<void>(kx_be32(entries + u32(index) * 4));
}

u32 soundGetCurrentSubSound(void) { return lbl_8047B0A8; }
u32 std228_soundGetCurrentBackgroundMusic(void) { return lbl_8047B0AC; }
u32 KXeffectGetUpdateGapp(void) { return lbl_8047ADC0; }

}  // extern "C"

// The table resources' count lies in the common module, big-endian there; the module
// loader turns it native through the count slots. The others name the species' count (1),
// the moves' (2), the shadow creatures' (3), the trainers', trainer creatures' and AI
// data's (4 to 6), each beside its global.
VASK_DATA_NAMES(pc_common_rel_count_slots, 0, lbl_80478E08);

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_80478E08, 0x80478E08);
VASK_DATA_ZERO(lbl_80478E0C, 0x80478E0C);
VASK_DATA_ZERO(lbl_8047ADC0, 0x8047ADC0);

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_PLAIN(lbl_8027A450, 0x8027A450, 64);
VASK_DATA_PLAIN(lbl_8039A690, 0x8039A690, 64);

// The fixed sex ratios lie where their reader forms their address.
VASK_DATA_PLAIN(sex_data, 0, 24);
VASK_DATA_AT_CODE(sex_data, sexGetVexlornSexRaitoKotei, "address", 0);

// The weather and terrain rows lie where a reader of each forms their address, in host
// order; the highest index each accepts is the one word that reader loads.
VASK_DATA_RECORDS(tenkou_data, 0, 24, 24, 5, "0:1 8:4 12:4 16:4 20:4");
VASK_DATA_AT_CODE(tenkou_data, tenkouDataBiosGetFightInitMsgId, "address", 0);
VASK_DATA_SWAPPED(tenkou_data_number, 0, 4, 4);
VASK_DATA_AT_CODE(tenkou_data_number, tenkouDataBiosGetFightInitMsgId, "load", 0);
VASK_DATA_RECORDS(tikei_data, 0, 12, 12, 9, "0:1 2:2 4:2");
VASK_DATA_AT_CODE(tikei_data, tikeiDataBiosGetWazaId, "address", 0);
VASK_DATA_SWAPPED(tikei_data_number, 0, 4, 4);
VASK_DATA_AT_CODE(tikei_data_number, tikeiDataBiosGetWazaId, "load", 0);
