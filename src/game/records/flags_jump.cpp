// The story jump of the debug menu: the flag chain of the game data walked from its head.
// The chains and table indexes are game data; a chain that loops or leaves the definitions
// ends the walk, and an index past its table is no index.
#include <string.h>

#include "field/field.h"
#include "kx/data_decl.h"
#include "kx/kx_uses.h"
#include "records/flags.h"
#include "records/savedata.h"

namespace {

// The number of definitions, stored big-endian at the start of the configuration. It bounds the
// ids and also the steps of both walks below.
u32 count() {
  const u8* config = kx_ptr<const u8>(flag_config);
  return config != nullptr ? kx_be32(config) : 0;
}
// Without a configuration this is -1, which definition() refuses, so the walk ends at once.
s16 head() {
  const u8* config = kx_ptr<const u8>(flag_config);
  return config != nullptr ? s16(kx_be16(config + 4)) : -1;
}
// Null for a negative id or one past the count; a negative next link is therefore enough to end a
// chain.
const u8* definition(s32 id) {
  const u8* d = kx_ptr<const u8>(flag_definitions);
  return d != nullptr && id >= 0 && u32(id) < count() ? d + u32(id) * FLAG_DEFINITION_SIZE : nullptr;
}
// Index 0 means no entry, so row 0 is never used and the last usable index is number - 1.
const u8* entry(u32 table, u32 number, u32 index, u32 size) {
  const u8* t = kx_ptr<const u8>(table);
  return t != nullptr && index != 0 && index < number ? t + index * size : nullptr;
}

// Byte 2 of the definition picks the swap. One of the item in the row's second half is taken, then
// one of the item in its first half is given.
void swap_items(const u8* d) {
  const u8* swap = entry(flag_item_swaps, flag_item_swaps_number, d[2], 4);
  if (swap == nullptr) return;
  heroItemDecItemDataId(nullptr, kx_be16(swap + 2), 1, -1);
  heroItemAddItemDataId(nullptr, kx_be16(swap), 1, -1);
}

// The bytes are put in host order as an integer first, then copied into the float: 3F 80 00 00
// gives 1.0.
f32 be_f32(const u8* p) {
  const u32 bits = kx_be32(p);
  f32 f;
  memcpy(&f, &bits, 4);
  return f;
}

void play_scene(u32 index) {
  const u8* scene = entry(flag_scenes, flag_scenes_number, index, 24);
  if (scene == nullptr) return;
  // Member row 0 leaves the members alone. For another number these three calls run before the row
  // is looked up, so a number outside the table still runs them.
  if (scene[0] != 0) {
    fn_8012F1FC(0);
    fn_8012F40C(0);
    heroMoveDismissMember(1);
    if (const u8* row = entry(flag_members, flag_members_number, scene[0], 2)) {
      if (row[0] != 0) fn_8012F1FC(0);
      if (row[1] != 0) fn_8012F1FC(1);
    }
  }
  heroBiosSetVexldoru(nullptr, kx_be16(scene + 4));
  const u16 room = kx_be16(scene + 2);
  // Room 0 in the scene means the room the player is already in; only the position changes then.
  floorChangePos(room != 0 ? room : std092_getCurrentRoomID(), 0.0f, be_f32(scene + 8), be_f32(scene + 12),
                 be_f32(scene + 16));
}

}  // namespace

extern "C" {

// Each pair is a table address and its row count. While they are zero, entry() finds nothing: the
// jump then stores 0 as each initial value, swaps no items and plays no scene.
u32 flag_initial_values;
u32 flag_initial_values_number;
u32 flag_item_swaps;
u32 flag_item_swaps_number;
u32 flag_scenes;
u32 flag_scenes_number;
u32 flag_members;
u32 flag_members_number;

// Runs two walks, then applies F itself. Take a chain 5, 9, 12 and a jump to 9, each with a
// nonzero byte 1: the first walk stores 0 in 9 and 12, the second gives 5 its initial value, and
// then 9's item swap and scene follow.
void fn_8018FE30(s32 flag) {
  if (flag < 0) return;
  // A chain without a loop cannot have more links than there are definitions, so this limit stops
  // a looping one without cutting a sound one short.
  const u32 steps = count();
  // F's chain back to the start.
  s32 id = flag;
  for (u32 n = 0; n < steps; ++n) {
    const u8* d = definition(id);
    if (d == nullptr) break;
    // In spite of its name this call stores 0. F is the first flag it reaches, and the walk goes
    // on along the same next links as the one below.
    if (d[1] != 0) std079_flagSetTrue(u32(id));
    id = s16(kx_be16(d + 6));
  }
  // The chain before F: initial values and item swaps.
  id = head();
  // Stops before F, so F keeps the 0 from the first walk. If F is not on the chain from the head,
  // the walk runs on to the chain's end.
  for (u32 n = 0; n < steps && id != flag; ++n) {
    const u8* d = definition(id);
    if (d == nullptr) break;
    if (d[1] != 0) {
      // Byte 1 is both the switch and the row: 0 skips the flag, and a row outside the table
      // stores 0.
      const u8* value = entry(flag_initial_values, flag_initial_values_number, d[1], 4);
      _flagSet(u32(id), value != nullptr ? kx_be32(value) : 0);
    }
    swap_items(d);
    id = s16(kx_be16(d + 6));
  }
  // F's swap comes last, after those of the flags before it, and its scene only when byte 3 names
  // one.
  const u8* f = definition(flag);
  if (f == nullptr) return;
  swap_items(f);
  if (f[3] != 0) play_scene(f[3]);
}

}  // extern "C"

// Read only by the story jump, placed by no declaration: they stay zero, and the build's
// report names them. A new game never reads them: it starts with every flag cleared.
VASK_DATA_NOT_PLACED(
    flag_initial_values,
    "read only by the story jump of the debug menu: its reader has a console address by its name and the rows' widths and the one-byte indexes into them are known but not how the code reaches each of the jump's tables nor their order in its code: the item swap is applied at two steps by code a compiler may keep apart or fold in so the nth address the jump forms or loads is not fixed");
// A table needs both its address and its count: with a bound of 0, entry() refuses every index
// even if the address is set.
VASK_DATA_NOT_PLACED(
    flag_initial_values_number,
    "the program's own bound of the table beside it: no count is known and the rows the jump can read are those the disc's definitions index so it waits on the table's placing");
VASK_DATA_NOT_PLACED(
    flag_item_swaps,
    "read only by the story jump of the debug menu: its reader has a console address by its name and the rows' widths and the one-byte indexes into them are known but not how the code reaches each of the jump's tables nor their order in its code: the item swap is applied at two steps by code a compiler may keep apart or fold in so the nth address the jump forms or loads is not fixed");
VASK_DATA_NOT_PLACED(
    flag_item_swaps_number,
    "the program's own bound of the table beside it: no count is known and the rows the jump can read are those the disc's definitions index so it waits on the table's placing");
VASK_DATA_NOT_PLACED(
    flag_members,
    "read only by the story jump of the debug menu: its reader has a console address by its name and the rows' widths and the one-byte row a jump scene names are known but not how the code reaches each of the jump's tables nor their order in its code: the item swap is applied at two steps by code a compiler may keep apart or fold in so the nth address the jump forms or loads is not fixed");
VASK_DATA_NOT_PLACED(
    flag_members_number,
    "the program's own bound of the table beside it: no count is known and the rows the jump can read are those the disc's definitions index so it waits on the table's placing");
VASK_DATA_NOT_PLACED(
    flag_scenes,
    "read only by the debug menu: by the story jump and by the list of story points in the program's own debug table; the jump has a console address by its name and the rows' widths and the one-byte indexes into them are known but not how the code reaches each of the jump's tables nor their order in its code: the item swap is applied at two steps by code a compiler may keep apart or fold in so the nth address the jump forms or loads is not fixed");
VASK_DATA_NOT_PLACED(
    flag_scenes_number,
    "the program's own bound of the table beside it: no count is known and the rows the jump can read are those the disc's definitions index so it waits on the table's placing");
