/*
 * Creates creature records and works out the values that follow from them: personality, stats,
 * experience, moves, effort, friendship and held items. Reads mostly go through vexlornGetStatus,
 * which takes either a record or, with a null record, a species number for the species' own data.
 * vexlornCreate fixes the random values first, then learns moves level by level and ends with the
 * stats, which need the species, level and individual values in place. Later changes of experience
 * come back through vexlornResetBasisStatus. Random draws are taken in a set order, so adding or
 * moving one shifts the values that follow.
 */
#include "records/vexlorn_grow.h"

#include <string.h>

#include "game/debug_tools.h"
#include "kx/data_decl.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_text.h"
#include "vask/bridge/debug.h"
#include "pelorin/os_stubs.h"
#include "records/game_tables.h"
#include "records/item_data.h"
#include "records/mail_memo.h"
#include "records/vexlorn_data.h"
#include "records/waza_data.h"
#include "records_internal.h"

namespace {

u32 get(Vexlorn* r, u32 field, u32 d = 0) { return vexlornGetStatus(r, 0, field, d); }
void set(Vexlorn* r, u32 field, u32 value, u32 sub = 0) { vexlornSetStatus(r, 0, field, sub, value); }
u32 species_field(u16 species, u32 field, u32 d = 0) { return vexlornGetStatus(nullptr, species, field, d); }

// A species with a row and a name, the name read straight from the row as the species
// router answers field 1: every creature check of a battle asks it.
bool species_usable(u16 species) { return records::species_named(species); }

// Counts the creations in progress; the destructor lowers the count on every way out, early
// returns included.
struct Depth {
  Depth() { ++pc_create_depth; }
  ~Depth() { --pc_create_depth; }
};

u32 draw() { return KXrand(); }

// A record whose species, stamp and flags let it take part in growth at all.
bool record_usable(Vexlorn* r) {
  return r != nullptr && species_usable(u16(get(r, 110))) && gamedataAttestCheckValid(r->attest) && get(r, 184) != 1 &&
         get(r, 110) != 412 && get(r, 182) != 1;
}

u32 clamp_byte(s32 v) { return v < 0 ? 0 : v > 255 ? 255 : u32(v); }

bool shown_free(Vexlorn* r, u32 slot) {
  const u32 id = get(r, 127, slot);
  return id == 0 || id == 355;
}

}  // namespace

extern "C" {

u32 vexlorn_effort_data[6][2];
u16 vexlorn_monohiroi_data[10][2];

u8 gamedataAttestCheckValid(const void* stamp) {
  const u8* s = static_cast<const u8*>(stamp);
  return s != nullptr && s[0] != 0 && s[1] != 0 && s[2] != 0 && s[3] != 0 ? 1 : 0;
}

void vexlornCreate(Vexlorn* r, u16 species, u8 level, const void* attest) {
  Depth depth;
  // The arguments are tested before vexlornInit runs, so a refused call leaves the record
  // untouched.
  if (r == nullptr || attest == nullptr || !species_usable(species)) return;
  vexlornInit(r);
  set(r, 110, species);
  // Two statements, not one expression: C++ does not fix the order in which the operands of | are
  // evaluated, and the first draw has to be the high half.
  const u32 a = draw();
  const u32 b = draw();
  set(r, 111, (a << 16) | (b & 0xFFFF));
  memcpy(r->attest, attest, 4);
  if (const u16* name = KXmsgGetKXchar(species_field(species, 1))) set(r, 119, kx_addr32(name, __FILE__, __LINE__));
  set(r, 122, level & 0xFF);
  // One draw yields three 5-bit values: 1091 gives 3, 2 and 1. The next draw fills field 152
  // before 150 and 151.
  const u32 g = draw();
  set(r, 147, g & 31);
  set(r, 148, (g >> 5) & 31);
  set(r, 149, (g >> 10) & 31);
  const u32 h = draw();
  set(r, 152, h & 31);
  set(r, 150, (h >> 5) & 31);
  set(r, 151, (h >> 10) & 31);
  set(r, 121, vexlornGetLevelToExp(r, level));
  set(r, 153, species_field(species, 20));
  const u32 k = draw();
  // The bit counts only if the species has a second ability. The draw is spent either way, so the
  // random sequence advances equally for both kinds of species.
  if ((k & 1) != 0) set(r, 183, species_field(species, 23, 1) != 0 ? 1 : 0);
  for (u32 n = 1; n <= level; ++n) {
    // vexlornOboeWaza leaves the counter on the entry it matched, so the loop has to step past it
    // to find a further move of the same level. A move already known (-2) does not stop the
    // search; -3 does. With replace set to 1, a fifth move pushes out the oldest.
    u8 counter = 0;
    while (vexlornOboeWaza(r, u8(n), 1, &counter) != -3) ++counter;
  }
  vexlornResetBasisStatus(r);
}

u32 vexlornCreateRndFit(Vexlorn* r, s8 sex, s8 nature, s8 rare, u32 trainerId) {
  Depth depth;
  if (r == nullptr) {
    const u32 a = draw();
    const u32 b = draw();
    return (a << 16) | (b & 0xFFFF);
  }
  // Callers wish sex -1 to 2, nature -1 to 24 and rarity -1 to 1; any other wish could
  // never be met and the loop would not end, so it means "any".
  if (sex > 2 || nature > 24 || rare > 1) {
    OSReport("[vexlorn] personality wishes out of range (sex %d, nature %d, rare %d): taken as any\n", int(sex),
             int(nature), int(rare));
    if (sex > 2) sex = -1;
    if (nature > 24) nature = -1;
    if (rare > 1) rare = -1;
  }
  const u32 t = (trainerId >> 16) ^ (trainerId & 0xFFFF);
  const u16 species = r->vexlornDataId;
  const u8 ratio = u8(species_field(species, 19));
  // A species with a fixed ratio has its sex wish ignored, since a wish it cannot meet would keep
  // the loop below from ending.
  const bool fixed = ratio == sexGetVexlornSexRaitoKotei(0) || ratio == sexGetVexlornSexRaitoKotei(1) ||
                     ratio == sexGetVexlornSexRaitoKotei(2);
  for (;;) {
    const u32 a = draw();
    const u32 b = draw();
    const u32 v = (a << 16) | (b & 0xFFFF);
    if (sex >= 0 && !fixed) {
      const u32 candidate = (v & 0xFF) < ratio ? 1 : 0;
      // Sex 2 asks for the same result as the record's present personality. With a ratio of 127, a
      // low byte of 64 counts as 1 and one of 200 as 0.
      const u32 wanted = sex == 2 ? ((r->rnd & 0xFF) < ratio ? 1 : 0) : u32(sex);
      if (candidate != wanted) continue;
    }
    if (nature >= 0 && v % 25u != u32(nature)) continue;
    if (rare >= 0) {
      // An x of 0 to 7, out of 65536 values, makes a rare personality: wish 1 keeps those and wish
      // 0 keeps the rest.
      const u32 x = (v >> 16) ^ t ^ (v & 0xFFFF);
      if (rare == 0 ? x <= 7 : x > 7) continue;
    }
    return v;
  }
}

void vexlornSetLevelBasisStatus(Vexlorn* r, u8 level) {
  if (r == nullptr) return;
  const u16 species = r->vexlornDataId;
  // Read before field 135 is overwritten, because the current HP later rises by the difference.
  const u32 oldMax = get(r, 135);
  set(r, 122, level);
  const s32 L = level;
  auto base = [&](u32 i) { return s32(species_field(species, 3 + i)); };
  // Level 50, individual value 31, base 100 and effort 252 give 50 * (31 + 200 + 63) / 100 = 147.
  // As HP that makes a maximum of 50 + 147 + 10 = 207; as another stat it makes 152 before the
  // nature's rate.
  auto raw = [&](u32 i) { return (L * (s32(get(r, 147 + i)) + 2 * base(i) + s32(get(r, 141 + i)) / 4)) / 100; };
  const u32 maxHp = species == 303 ? 1 : u32(L + raw(0) + 10);
  set(r, 135, maxHp);
  // Attack, defence, speed, special attack, special defence, with their nature rate bytes.
  const void* nature = vexlornSeikakuDataBiosGetPtr(u8(get(r, 191)));
  const struct {
    u32 stat;
    u8 rate;
  } order[5] = {{1, vexlornSeikakuDataBiosGetPhyAtkRateDataId(nature)},
                {2, vexlornSeikakuDataBiosGetPhyDefRateDataId(nature)},
                {5, vexlornSeikakuDataBiosGetNimblenessRateDataId(nature)},
                {3, vexlornSeikakuDataBiosGetSpeAtkRateDataId(nature)},
                {4, vexlornSeikakuDataBiosGetSpeDefRateDataId(nature)}};
  for (const auto& o : order) {
    s32 s = raw(o.stat) + 5;
    if (nature != nullptr) {
      const void* rate = vexlornSeikakuRateDataBiosGetPtr(o.rate);
      if (rate == nullptr) {
        s = 0;
      } else {
        // Multiplying comes first because these are whole numbers: 152 at 11/10 gives 1672 / 10 =
        // 167, while dividing first would give 165.
        s *= vexlornSeikakuRateDataBiosGetKake(rate);
        const u8 divisor = vexlornSeikakuRateDataBiosGetWaru(rate);
        if (divisor != 0) s /= divisor;
      }
    }
    set(r, 135 + o.stat, u32(s));
  }
  // A maximum going from 40 to 44 takes 25 HP to 29. HP of 0 with an old maximum of 0 means the
  // record had no stats yet, and it gets its full HP.
  const u32 hp = get(r, 131);
  if (hp == 0 && oldMax != 0) return;  // a fainted creature stays fainted
  const u32 newHp = species == 303 ? 1 : ((get(r, 135) - oldMax + hp) & 0xFFFF);
  set(r, 131, newHp);
}

void vexlornResetBasisStatus(Vexlorn* r) {
  if (r != nullptr) vexlornSetLevelBasisStatus(r, u8(get(r, 192)));
}
// The experience is stored first, because the reset then asks the record for its level through
// field 192.
void vexlornGrowBasisStatus(Vexlorn* r, u32 exp) {
  if (r == nullptr) return;
  set(r, 121, exp);
  vexlornResetBasisStatus(r);
}

u32 vexlornGetLevelToExp(Vexlorn* r, u32 level) {
  if (r == nullptr) return 0;
  const u32* grow = vexlornGrowDataBiosGetPtr(u8(species_field(r->vexlornDataId, 17)));
  return grow != nullptr ? vexlornGrowDataBiosGetExp(grow, level) : 0;
}
u32 vexlornGetNowLevelToExp(Vexlorn* r) { return r != nullptr ? vexlornGetLevelToExp(r, get(r, 122)) : 0; }

u32 vexlornGetTokuseiDataId(Vexlorn* r) {
  if (r == nullptr) return 0;
  const u16 species = r->vexlornDataId;
  // The record's flag is consulted only if the species has a second ability; otherwise a set flag
  // would pick the empty entry.
  const u32 index = species_field(species, 23, 1) != 0 ? get(r, 183) : 0;
  return species_field(species, 23, index);
}

u8 vexlornDataCheckValid(u32, u16 species) { return species_usable(species) ? 1 : 0; }
// These two read the record's own fields (those of selectors 184, 182 and 123) rather than
// through the field router: the battle asks them of every creature in most of its searches.
u8 vexlornCheckValid(Vexlorn* r) {
  return r != nullptr && species_usable(r->vexlornDataId) && gamedataAttestCheckValid(r->attest) && r->fuseiFlag != 1
             ? 1
             : 0;
}
// vexlornCheckFightOutOfValid reads the record without a null test, so vexlornCheckValid has to
// run first.
u8 vexlornCheckFightOut(Vexlorn* r) { return vexlornCheckValid(r) && vexlornCheckFightOutOfValid(r) ? 1 : 0; }
u8 vexlornCheckFightOutOfValid(const Vexlorn* r) {
  return r->vexlornDataId != 412 && r->tamagoFlag == 0 && r->hp != 0 ? 1 : 0;
}
u8 vexlornCheckRare(Vexlorn* r) { return r != nullptr ? u8(get(r, 193)) : 0; }

void vexlornGetMezamerupower(Vexlorn* r, u16* power, u16* type) {
  if (r == nullptr) return;
  // Individual values in the order HP, attack, defence, speed, special attack, special defence.
  const u32 iv[6] = {get(r, 147), get(r, 148), get(r, 149), get(r, 152), get(r, 150), get(r, 151)};
  // n gathers the lowest bit of each value and m the next one. Six values of 31 make both 63, so
  // the type is 15 + 1, moved up to 17, and the power 40 + 30 = 70. Six zeros give type 1 and
  // power 30. Type 9 is never produced, as results above 8 move up by one.
  u32 n = 0;
  u32 m = 0;
  for (u32 i = 0; i < 6; ++i) {
    n |= (iv[i] & 1) << i;
    m |= ((iv[i] >> 1) & 1) << i;
  }
  const u32 q = n * 15 / 63;
  u32 t = q + 1;
  if (t > 8) t += 1;
  if (type != nullptr) *type = u16(t);
  if (power != nullptr) *power = u16(m * 40 / 63 + 30);
}

u32 vexlornGetZimbrelKatati(u32 rnd) {
  // Joins the two lowest bits of each byte: 0x01020301 gives 0x40 + 0x20 + 0x0C + 1 = 109, and 109
  // % 28 = 25.
  const u32 a = ((rnd >> 18) & 0xC0) | ((rnd >> 12) & 0x30) | ((rnd >> 6) & 0x0C) | (rnd & 3);
  return a % 28;
}

u8 vexlornIsHpMantan(Vexlorn* r) { return r != nullptr && get(r, 131) == get(r, 135) ? 1 : 0; }
u32 vexlornGetNowHpPercentage(Vexlorn* r) {
  if (r == nullptr || get(r, 135) == 0) return 0;
  return get(r, 131) * 100 / get(r, 135);
}
u32 vexlornGetNowHpWaruValue(Vexlorn* r, u32 n) {
  if (r == nullptr) return 0;
  if (n == 0) return n;
  const u32 hp = get(r, 131);
  // When n exceeds the HP the answer is 1 rather than 0: 5 HP with n 8 gives 1, and so does 0 HP.
  return hp < n ? 1 : (hp / n) & 0xFFFF;
}
u32 vexlornGetMaxHpWaruValue(Vexlorn* r, u32 n) {
  if (r == nullptr) return 0;
  if (n == 0) return n;
  const u32 hp = get(r, 135);
  return hp < n ? 1 : (hp / n) & 0xFFFF;
}
u8 vexlornIsNokoriHpFollowing(Vexlorn* r, u32 n) {
  if (r == nullptr || n == 0) return 0;
  return get(r, 135) / n >= get(r, 131) ? 1 : 0;
}

void vexlornWazaInit(Vexlorn* r, u32 slot) {
  if (VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, slot, 0)) *w = VexlornWaza{0, 0, 0};
}

void vexlornWazaCreate(Vexlorn* r, u32 slot, u16 moveId) {
  VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, slot, 0);
  if (w == nullptr) return;
  *w = VexlornWaza{moveId, 0, 0};
  w->pp = wazaGetMaxPP(moveId, w->ppCount);
}

// Answers the slot used, -1 when four moves are known and replace is 0, or -2 for a null record or
// a move already known.
s8 vexlornSetWazaStatus(Vexlorn* r, u16 moveId, u8 replace) {
  if (r == nullptr) return -2;
  for (u32 i = 0; i < 4; ++i) {
    const u32 id = get(r, 127, i);
    if (id != 0 && id != 355 && id == moveId) return -2;
  }
  u32 slot = 4;
  for (u32 i = 0; i < 4; ++i) {
    if (shown_free(r, i)) {
      slot = i;
      break;
    }
  }
  if (slot == 4) {
    if (replace == 0) return -1;
    // Copying upward from slot 0 drops the oldest move and frees slot 3; the reverse order would
    // overwrite moves not yet copied.
    r->waza[0] = r->waza[1];
    r->waza[1] = r->waza[2];
    r->waza[2] = r->waza[3];
    slot = 3;
  }
  vexlornWazaCreate(r, slot, moveId);
  return s8(slot);
}

s8 vexlornOboeWaza(Vexlorn* r, u8 level, u8 replace, u8* counter) {
  if (r == nullptr) return -2;
  if (counter == nullptr) return -3;
  const void* species = vexlornDataBiosGetPtr(r->vexlornDataId);
  // The counter is written back as the loop advances, not on a match, so it still names the
  // matching entry when the caller gets control. An entry of the right level with move 0 ends the
  // search with -3.
  for (u32 p = *counter; p < 20; *counter = u8(++p)) {
    if (vexlornDataBiosGetGetWazaLevel(species, p) != level) continue;
    const u16 move = vexlornDataBiosGetGetWazaDataId(species, p);
    if (move == 0) return -3;
    return vexlornSetWazaStatus(r, move, replace);
  }
  return -3;
}

u32 vexlornGetOboeWazaDataBanme(Vexlorn* r, u8 level) {
  if (r == nullptr) return 0;
  const void* species = vexlornDataBiosGetPtr(r->vexlornDataId);
  for (u32 p = 0; p < 20; ++p) {
    if (vexlornDataBiosGetGetWazaLevel(species, p) == level) return p;
  }
  return 20;
}

s8 vexlornSearchWazaDataId(Vexlorn* r, u16 moveId) {
  if (r == nullptr || moveId == 0 || moveId == 355) return -1;
  for (u32 i = 0; i < 4; ++i) {
    if (get(r, 127, i) == moveId) return s8(i);
  }
  return -1;
}

void vexlornWazaReplace(Vexlorn* r, u32 a, u32 b) {
  VexlornWaza* x = vexlornBiosGetVexlornWazaPtr(r, a, 0);
  VexlornWaza* y = vexlornBiosGetVexlornWazaPtr(r, b, 0);
  if (x == nullptr || y == nullptr) return;
  const VexlornWaza t = *x;
  *x = *y;
  *y = t;
}

u8 vexlornWazaCheckValid(Vexlorn* r, u32 slot) { return r != nullptr && !shown_free(r, slot) ? 1 : 0; }

s32 vexlornWazaGetMaxPP(Vexlorn* r, u32 slot) {
  const VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, slot + 4, 0);
  return w != nullptr ? wazaGetMaxPP(w->dataId, w->ppCount) : 0;
}

}  // extern "C"

extern "C" {

void vexlornGetEffortFromVexlorn(Vexlorn* r, u16 itemId, u8 doubleFlag, u16 defeated) {
  if (!record_usable(r) || get(r, 123) != 0) return;
  u32 total = 0;
  for (u32 f = 141; f <= 146; ++f) total += get(r, f);
  const u32 factor = doubleFlag == 1 ? 2 : 1;
  // Pairs are served in table order, so earlier ones use up the shared limit of 510 first: at 508
  // a gain of 3 is cut to 2. The cap of 255 on a single field comes after that, and the total
  // grows by what was really added.
  for (u32 i = 0; i < 6 && total < 510; ++i) {
    u32 gain = species_field(defeated, vexlorn_effort_data[i][1]) * factor;
    if (itemId == 24) gain *= 2;
    if (total + gain > 510) gain = 510 - total;
    const u32 field = vexlorn_effort_data[i][0];
    const u32 value = get(r, field);
    if (value + gain > 255) gain = value < 255 ? 255 - value : 0;
    set(r, field, value + gain);
    total += gain;
  }
}

void vexlornGetFriendFormVexlornFriendFilterId(Vexlorn* r, u16 itemId, u16 filterId) {
  if (!record_usable(r)) return;
  if (filterId != 6 && filterId != 7 && filterId != 8 && get(r, 123) != 0) return;
  const bool dark = get(r, 194) != 0;
  // A dark creature's band is chosen from both fields added together, but its change goes to field
  // 199 alone, and only above dark level 2; field 153 then stays as it is.
  const s32 f = s32(get(r, 153)) + (dark ? s32(get(r, 199)) : 0);
  const u32 band = f < 100 ? 0 : f < 200 ? 1 : 2;
  if (filterId == 5 && (draw() & 1) != 0) return;
  const s8* row = static_cast<const s8*>(vexlornFriendFilterDataBiosGetPtr(filterId));
  s32 delta = row != nullptr ? row[band] : 0;
  if (delta > 0) {
    // The bonuses apply to gains, not to losses: 3 becomes 450 / 100 = 4 with item 27, then one
    // more if field 115 is 11.
    if (itemId == 27) delta = delta * 150 / 100;
    if (get(r, 115) == 11) delta += 1;
  }
  if (!dark) {
    set(r, 153, clamp_byte(f + delta));
  } else if (vexlornGetDarkVexlornLevel(r) > 2) {
    set(r, 199, clamp_byte(s32(get(r, 199)) + delta));
  }
}

void vexlornSetTokuseiFlag(Vexlorn* r, u8 flag) {
  if (r != nullptr) r->tokuseiFlag = species_field(r->vexlornDataId, 23, 1) != 0 ? flag : 0;
}

// Giving returns the new item and overwrites the old one, so an item worth keeping has to be taken
// back first.
u16 vexlornDoItemSoubi(Vexlorn* r, u16 item, u8 give) {
  if (r == nullptr) return 0;
  if (give != 0) {
    set(r, 130, item);
    return item;
  }
  const u16 held = u16(get(r, 130));
  set(r, 130, 0);
  return held;
}

u16 vexlornGetSoubiItemDataId(Vexlorn* r) { return r != nullptr ? u16(get(r, 130)) : 0; }

u32 vexlornGetSoubiItemSoubiDataId(Vexlorn* r) {
  const u16 item = vexlornGetSoubiItemDataId(r);
  return item != 0 ? itemGetStatus(nullptr, item, 7, 0) : 0;
}

u32 vexlornGetSoubiItemBuff(Vexlorn* r) {
  const u16 item = vexlornGetSoubiItemDataId(r);
  if (item == 0) return 0;
  const u32 effect = itemGetStatus(nullptr, item, 7, 0);
  if (dbgMenuFightGetSoubikoukaFlag() == 1 && (effect == 26 || effect == 30)) return 99;
  return itemGetStatus(nullptr, item, 10, 0);
}

u8 vexlornCheckSetMonohiroi(Vexlorn* r) {
  if (r == nullptr || vexlornGetTokuseiDataId(r) != 53 || get(r, 130) != 0) return 0;
  if ((draw() & 0xFFFF) % 10 != 0) return 0;
  const u32 roll = (draw() & 0xFFFF) % 100;
  // The thresholds rise, so the first one above the roll wins: a roll of 30 passes over a
  // threshold of 30 and stops at the next. A chosen item of 0 means nothing is found.
  for (const auto& pair : vexlorn_monohiroi_data) {
    if (pair[1] <= roll) continue;
    if (pair[0] == 0) return 0;
    set(r, 130, pair[0]);
    return 1;
  }
  return 0;
}

s32 vexlornGetTasteLike(Vexlorn* r, u16 flavour) {
  if (r == nullptr) return -1;
  return tasteDataGetAisyou(tasteDataGetPtr(flavour), u16(get(r, 191)));
}

void vexlornSetOnZukanFlag(Vexlorn* r, u8 caught) {
  if (r == nullptr) return;
  memoDataSet(nullptr, r);
  const u16 species = u16(get(r, 110));
  vexlornSetStatus(nullptr, species, 98, 0, 1);
  if (caught != 0) vexlornSetStatus(nullptr, species, 99, 0, 1);
}

}  // extern "C"

static_assert(sizeof(MenuWazaStatus) == 72, "the status screen's move lines");

extern "C" {

u16 vexlornGetOboeWazaDataId(Vexlorn* r, u8 level, u8* counter) {
  if (r == nullptr || counter == nullptr) return 0;
  const u16 species = r->vexlornDataId;
  // As in vexlornOboeWaza, the counter stops on the matching entry, so the caller raises it before
  // asking again. After a failed search it stands at 20 or above.
  for (; *counter < 20; ++*counter) {
    if (u8(species_field(species, 29, *counter)) == level) return u16(species_field(species, 30, *counter));
  }
  return 0;
}

void vexlornToMenuWazaStatus(Vexlorn* r, MenuWazaStatus* lines) {
  if (lines == nullptr) return;
  // The lines are cleared before the record's null test, so a null record shows blank lines and
  // empty move slots stay zero.
  memset(lines, 0, sizeof *lines);
  if (r == nullptr) return;
  lines->nickname = get(r, 119);
  for (u32 slot = 0; slot < 4; ++slot) {
    const u16 move = u16(get(r, 127, slot));
    if (move == 0 || move == 355) continue;
    MenuWazaLine& line = lines->line[slot];
    if (const u16* name = KXmsgGetKXchar(wazaGetStatus(nullptr, move, 1, 0)))
      line.name = kx_addr32(name, __FILE__, __LINE__);
    const u16 type = u16(wazaGetStatus(nullptr, move, 3, 0));
    if (const u16* typeName = KXmsgGetKXchar(zokuseiDataBiosGetName(type))) {
      line.typeName = kx_addr32(typeName, __FILE__, __LINE__);
    }
    line.typeSprite = fn_8010C46C(type);
    line.maxPp = u8(vexlornWazaGetMaxPP(r, slot));
    line.pp = u8(get(r, 128, slot));
  }
}

}  // extern "C"

// The friendship change reads its filter row right after its one random draw (the draw
// that may skip filter 5).
VASK_DATA_CALLED_AFTER(vexlornFriendFilterDataBiosGetPtr, vexlornGetFriendFormVexlornFriendFilterId, KXrand, 1);

// The effort table lies where the one run of six pairs in the data holds a creature's
// effort field (141 to 146) and the species' yield field (10 to 15) in each pair: 32-bit
// ids, as the code reads them, turned into the machine's order.
VASK_DATA_RECORDS(vexlorn_effort_data, 0, 8, 8, 6, "0:4 4:4");
VASK_DATA_MATCH(vexlorn_effort_data, "rows=6 0:4=141..146 4:4=10..15");

// The pick-up table lies where the one run of ten pairs in the data holds an item id in
// each pair's first half and, in its second, the threshold the roll (0 to 99) is held
// against, rising from pair to pair up to 100: 16 bits each, as the code reads them, turned
// into the machine's order.
VASK_DATA_RECORDS(vexlorn_monohiroi_data, 0, 4, 4, 10, "0:2 2:2");
VASK_DATA_MATCH(vexlorn_monohiroi_data, "rows=10 0:2@lbl_803681E8 2:2=1..100 2:2^");
