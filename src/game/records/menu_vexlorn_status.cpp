/*
 * Fills the 48-byte record from which a menu shows one creature, reading the creature through
 * numbered status fields. The full fill writes the name, lets a hook follow it, then level and HP,
 * and hands the progress bar to a second entry point that can also be called alone. Everything
 * lands in the caller's record and nothing is kept between calls.
 */
#include "records/menu_vexlorn_status.h"

#include <string.h>

#include "kx/kx_uses.h"
#include "menu/menu_face.h"
#include "menu/menu_sub.h"
#include "pelorin/os_stubs.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"

static_assert(sizeof(MenuVexlornStatus) == 48, "the menus' record");

namespace {

constexpr u32 kNameChars = 10;

u32 get(Vexlorn* r, u32 field) { return vexlornGetStatus(r, 0, field, 0); }

// Copies the bit pattern, not the value: 1.0f becomes 0x3F800000.
u32 float_bits(f32 f) {
  u32 v;
  memcpy(&v, &f, 4);
  return v;
}

// At most ten characters and the terminator: a nickname without one (a damaged save)
// never runs into the name's last byte or past the record.
void copy_name(u8* name, const u8* nickname) {
  u32 i = 0;
  if (nickname != nullptr) {
    for (; i < kNameChars; ++i) {
      if (nickname[i * 2] == 0 && nickname[i * 2 + 1] == 0) break;
      name[i * 2] = nickname[i * 2];
      name[i * 2 + 1] = nickname[i * 2 + 1];
    }
  }
  name[i * 2] = 0;
  name[i * 2 + 1] = 0;
}

}  // namespace

extern "C" {

void vexlornToMenuVexlornStatusSubBar(Vexlorn* r, MenuVexlornStatus* s) {
  if (s == nullptr) return;
  if (r == nullptr) {
    s->progressMax = 0;
    s->progress = 0;
    return;
  }
  const u32 level = get(r, 122);
  const u32 base = vexlornGetLevelToExp(r, level);
  // With field 194 set, both bar words hold float bits; otherwise they are plain integers, so a
  // reader must know which case applies.
  if (get(r, 194) != 0) {
    s->progressMax = float_bits(f32(get(r, 196)));
    s->progress = float_bits(vexlornGetDp(r));
    return;
  }
  // Both figures count from the start of the current level: with levels at 1000 and 1331, 1100
  // experience shows as 100 of 331.
  s->progressMax = vexlornGetLevelToExp(r, level + 1) - base;
  s->progress = get(r, 121) - base;
}

void vexlornToMenuVexlornStatus(Vexlorn* r, MenuVexlornStatus* s) {
  if (s == nullptr) return;
  copy_name(s->name, r != nullptr ? kx_ptr<const u8>(get(r, 119)) : nullptr);
  // Runs after the copy so that it can replace the name; the fields assigned below would overwrite
  // what it put there.
  if (VaskHook_MenuNameCopy != nullptr) VaskHook_MenuNameCopy(s, r);
  s->level = u8(get(r, 122));
  s->maxHp = u16(get(r, 135));
  s->hp = u16(get(r, 131));
  if (s->maxHp == 0) {
    OSReport("[menuvexl] max HP 0: species %u level %u hp %u atk %d def %d spe %d shadow %u exp %u\n", get(r, 110),
             u32(s->level), u32(s->hp), s32(s16(get(r, 136))), s32(s16(get(r, 137))), s32(s16(get(r, 139))),
             get(r, 194), get(r, 121));
  }
  vexlornToMenuVexlornStatusSubBar(r, s);
  s->conditionIcon = r != nullptr ? u16(vexlornGetJoutaiMenuSpriteId(r)) : 0;
  s->displayValue = vexlornGetFaceSpriteId(r);
  s->sex = u8(menuSubGetVexlornSexForFightDisp(r));
  const bool dark = get(r, 194) != 0;
  s->darkState = dark ? (vexlornIsJoutaiDataId(r, 62) != 0 ? 2 : 1) : 0;
  s->status82 = u16(get(r, 130));
}

}  // extern "C"
