// The PDA's snag list: the shadow creatures met, ordered by when they became active, a
// scrolling list with fast scroll and fades, and a detail page with a preview creature;
// and the detail page's name and status pieces.
#include <math.h>
#include "kx/data_decl.h"
#include "menu/menu_data.h"

#include <initializer_list>
#include <string.h>

#include "battle/fight_dark.h"
#include "battle/fight_data.h"
#include "battle/fight_trainer_data.h"
#include "field/floor.h"
#include "kx/kx_gfx.h"
#include "kx/kx_mem.h"
#include "menu/menu_items.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_sprite.h"
#include "kx/kx_texture.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/menu_draw.h"
#include "menu/menu_model.h"
#include "pda/pda.h"
#include "menu/win_msg.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"

using namespace menu;

extern "C" {
// This state ties the screen together: pdaSnagListRun sets targets and opens the menus, the key
// callbacks move the selection and ease the values, and the draw callbacks read the result. The
// rows from top up to, but not including, bottom are in view, and scrollTarget stays at -24 times
// top.
PdaSnagListState pdaSnagList;
s16 pdaSnagListClipRect[4];
}

namespace {

// Creature ids run from 1 to 96, so both the entry list and the sort scratch have room for every
// id.
constexpr s32 kCreatures = 96;
// One list row's height. Scroll, row drawing, cursor bar and scroll bar share it, so they stay in
// step when it changes.
constexpr s32 kRow = 24;
constexpr s32 kRows = 10;
// A lower limit for the preview creature's block: pdaSnagListBuild takes the larger of this and
// sizeof(Vexlorn).
constexpr u32 kCreatureBytes = 320;
constexpr f32 kPi = 3.1415927f;

// Carries species and id along with the key, so that the finished order can be copied straight
// back into the entry list.
struct SortRecord {
  s32 key;
  u16 species;
  u16 id;
};

// Set up and ended by pdaSnagListRun, requested through request_preview and rendered by
// pdaSnagListDrawStatus for item 3480.
MenuModel s_face;

PdaSnagListState& S() { return pdaSnagList; }

// The state holds addresses as 32-bit numbers, with 0 for a block that is not allocated, so
// callers must handle a null result.
Vexlorn* creature() { return S().creature != 0 ? kx_ptr<Vexlorn>(S().creature) : nullptr; }
PdaListEntry* entries() { return S().entries != 0 ? kx_ptr<PdaListEntry>(S().entries) : nullptr; }

// Returns 0 for an index outside the list. Real ids start at 1, so callers can take 0 as no entry.
u16 id_of(s32 index) {
  const PdaListEntry* e = pdaSnagListEntry(index);
  return e != nullptr ? e->id : 0;
}

// The caller must keep the handle, because release needs it to give the block back. A failed
// allocation leaves the handle at 0 and returns null.
void* block(u32 size, u16* handle) {
  *handle = KXmemAlloc(size, 32);
  return *handle != 0 ? KXmemLock(*handle) : nullptr;
}

// Clearing both handle and address makes a second call harmless and lets the next pdaSnagListBuild
// allocate the block again.
void release(u16* handle, u32* address) {
  if (*handle != 0) {
    fn_800E24B0(*handle);
    KXmemFree(*handle);
  }
  *handle = 0;
  *address = 0;
}

s16 item_y_of(s32 id) {
  const u8* r = menuItemBiosGetPtr(id);
  return r != nullptr ? item_y(r) : 0;
}

// Red goes into the top byte and alpha into the lowest: 224, 224, 24, 255 gives 0xE0E018FF.
s32 colour(u8 r, u8 g, u8 b, u8 a) { return s32((u32(r) << 24) | (u32(g) << 16) | (u32(b) << 8) | a); }

// The conversion relies on pdaSnagListFade keeping alpha between 0 and 1. The fraction is cut, so
// 0.5 gives 127.
u8 alpha_byte() { return u8(S().alpha * 255.0f); }

// Eases a value toward its target; snaps once the step reaches the rest.
void ease(f32& value, f32 target, f32 rate, f32 dt) {
  const f32 d = target - value;
  const f32 step = d * rate * dt;
  // Once rate times dt reaches 1 the step would cover the whole distance, so the value lands on
  // the target instead of passing it. At rate 10 and a sixtieth of a second a step covers a sixth
  // of the rest: with 24 to go it moves 4 and leaves 20.
  if (fabsf(step) >= fabsf(d)) {
    value = target;
  } else {
    value += step;
  }
}

void print_text_at(s32 x, s32 y, const u16* text, s32 rgba) {
  // Callers may pass null, as the name lookups do when they find nothing; message 1 is then
  // printed instead. The text itself travels as message value 55, which has to be set before
  // message 231 is printed.
  if (text == nullptr) text = KXmsgGetKXchar(1);
  if (text == nullptr) return;
  msgctrlSetValue(55, kx_addr32(text, __FILE__, __LINE__));
  KXmsgPrintColor(x, y, rgba, 231);
}

// The name of a shadow creature: its species' name for a creature of no trainer, else the
// nickname its trainer's record gives it (or the trainer's first creature's).
const u16* creature_name(u16 id) {
  const u16 side0 = fn_801EEFAC(id, 0);
  if (side0 == 9) {
    const u32 msg = vexlornDataBiosGetName(vexlornDataBiosGetPtr(darkVexlornSaveGet4A0(id)));
    return msg != 0 ? KXmsgGetKXchar(msg) : nullptr;
  }
  const void* trainer = fightTrainerDataBiosGetPtr(side0);
  if (trainer == nullptr) return nullptr;
  const u16 first = fn_801FCC3C(trainer);
  u32 fallback = 0;
  // Looks through up to six consecutive records for the one whose shadow id matches. The first
  // record's nickname is remembered as a fallback, also used when the matching record has a
  // nickname of 0.
  for (u16 k = 0; k < 6; ++k) {
    const void* rec = fightTrainerVexlornDataBiosGetPtr(u16(first + k));
    if (rec == nullptr) break;
    if (k == 0) fallback = fightTrainerVexlornDataBiosGetNickname(rec);
    if (fightTrainerVexlornDataBiosGetDarkVexlornFlag(rec) == id) {
      const u32 nick = fightTrainerVexlornDataBiosGetNickname(rec);
      if (nick != 0) return KXmsgGetKXchar(nick);
      break;
    }
  }
  return fallback != 0 ? KXmsgGetKXchar(fallback) : nullptr;
}

// The owner's name, only while the work creature exists.
const u16* owner_name(u16 id) {
  if (creature() == nullptr) return nullptr;
  u8 variant = 0;
  const u32 value = darkVexlornGetFlagListValue(id, &variant);
  // Variant 0 has a fixed message, and 1 and 2 lead to the trainer's name. For other variants the
  // flag list value is itself the message id, with 0 giving null.
  switch (variant) {
    case 0: return KXmsgGetKXchar(14111);
    case 1:
    case 2: {
      // Id 67 skips the trainer lookup and gets the same message that stands in for a missing name
      // below.
      if (id == 67) return KXmsgGetKXchar(4784);
      const u16 side0 = fn_801EEFAC(id, 0);
      if (side0 == 9) {
        const u16* stored = darkVexlornSaveGetName(id);
        // An empty stored name counts as missing, so the first character is tested as well as the
        // pointer.
        return stored != nullptr && stored[0] != 0 ? stored : KXmsgGetKXchar(4784);
      }
      const u32 msg = fightTrainerDataBiosGetNameMsgId(fightTrainerDataBiosGetPtr(side0));
      return KXmsgGetKXchar(msg != 0 ? msg : 4784);
    }
    default: return value != 0 ? KXmsgGetKXchar(value) : nullptr;
  }
}

void request_preview(s32 index) {
  // The creature has to be rebuilt for this entry first, since the model request is made from it.
  // A bad index leaves the previous creature in place, and that one is requested.
  pdaSnagListMakePreview(index);
  if (Vexlorn* c = creature()) menuVexlornModelRequest(&s_face, c);
}

void wait_alpha() {
  // The exact float comparison can end because pdaSnagListFade assigns the target itself when a
  // step would reach past it. The switch in the loop lets other threads run while the fade goes
  // on.
  while (S().alpha != S().alphaTarget) {
    _threadSwitch();
    pdaSnagListFade();
  }
}

void close_wait(u32 id) {
  menuClose(id);
  menuCloseSync(id, 1);
}

void draw_texture_quad(KXtextureHandle* tex, f32 w, f32 h) {
  gfxSetVtxDesc(menuVtxDesc);
  gfxSetTevStage(0, 0, 0, 0, 0);
  gfxLoadTexture(0, tex);
  gfxSetPrimitive(6);
  gfxBegin(4);
  // Each row is x, y and the texture coordinates, going round from the top left corner.
  // Coordinates from 0 to 1 stretch the whole texture over w by h.
  const f32 pts[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {w, h, 1, 1}, {0, h, 0, 1}};
  for (const auto& p : pts) {
    gfxVtxPos2f32(p[0], p[1]);
    gfxVtxColor4u8(0, 255, 255, 255, 255);
    for (u8 t = 0; t < 3; ++t) gfxVtxTexCoord(t, p[2], p[3]);
  }
  gfxEnd();
}

}  // namespace

extern "C" {

// The bounds check for reads by list index. The returned pointer goes into the entries block, so
// it must not be kept past pdaSnagListRun's release, and a rebuild can put another creature behind
// it.
const PdaListEntry* pdaSnagListEntry(s32 index) {
  PdaListEntry* e = entries();
  if (e == nullptr || index < 0 || index >= S().count) return nullptr;
  return &e[index];
}

// Allocates the creature and entry blocks unless they already exist, gathers the listed ids and
// sorts them by key. If the list or the scratch block cannot be allocated, the result is an empty
// list.
s32 pdaSnagListBuild(void) {
  PdaSnagListState& s = S();
  s.count = kCreatures;
  if (s.creature == 0) {
    const u32 size = sizeof(Vexlorn) > kCreatureBytes ? u32(sizeof(Vexlorn)) : kCreatureBytes;
    void* c = block(size, &s.creatureHandle);
    s.creature = c != nullptr ? kx_addr32(c, __FILE__, __LINE__) : 0;
  }
  if (s.entries == 0) {
    void* e = block(kCreatures * sizeof(PdaListEntry), &s.entriesHandle);
    s.entries = e != nullptr ? kx_addr32(e, __FILE__, __LINE__) : 0;
  }
  u16 sortHandle = 0;
  auto* sort = static_cast<SortRecord*>(block(kCreatures * sizeof(SortRecord), &sortHandle));
  PdaListEntry* list = entries();
  s32 n = 0;
  for (u16 id = 1; id <= kCreatures && list != nullptr && sort != nullptr; ++id) {
    const u16 species = darkVexlornSaveGet4A0(id);
    // An id is listed if it has a species and either flag 16 is set or its 1C value is not zero.
    // Skipped ids leave no gaps, because n advances only for those kept.
    if (species == 0 || (!darkVexlornCheckFlag16(id) && darkVexlornGetFlag1C(id) == 0)) continue;
    list[n] = {species, id};
    sort[n] = {fn_801EE0BC(id), species, id};
    ++n;
  }
  s.count = n;
  // Each element moves down by the gap while its key is smaller than the one a gap before
  // it; equal keys never pass each other.
  for (s32 gap = n / 2; gap > 0; gap /= 2) {
    // With ten entries the gaps are 5, 2 and 1. The last pass compares direct neighbours, which
    // leaves the keys in rising order; the wider passes before it shorten the moves. With fewer
    // than two entries the gap starts at 0 and nothing runs.
    for (s32 i = gap; i < n; ++i) {
      for (s32 j = i; j >= gap && sort[j].key < sort[j - gap].key; j -= gap) {
        const SortRecord t = sort[j];
        sort[j] = sort[j - gap];
        sort[j - gap] = t;
      }
    }
  }
  // The list was filled in id order, so it is rewritten here in sorted order. When n is above 0
  // both blocks are known to exist.
  for (s32 i = 0; i < n; ++i) list[i] = {sort[i].species, sort[i].id};
  // The scratch block goes back at once, while the entries stay until the list is closed.
  if (sortHandle != 0) {
    fn_800E24B0(sortHandle);
    KXmemFree(sortHandle);
  }
  return n;
}

void pdaSnagListMakePreview(s32 index) {
  Vexlorn* c = creature();
  const PdaListEntry* e = pdaSnagListEntry(index);
  if (c == nullptr || e == nullptr) return;
  vexlornCreate(c, e->species, 10, kx_ptr<void>(gamedataGetStatus(nullptr, 1)));
  // The creation comes first, then the one personality drawn in pdaSnagListRun is put in, so that
  // previews share it whichever entry is chosen.
  vexlornBiosSetRnd(c, S().personality);
  // With both flags set the preview is made as an ordinary creature, with data id 0 and value 0.
  // One flag alone is not enough: it still gets 1 and 10.
  if (darkVexlornCheckFlag12(e->id) && darkVexlornCheckFlag14(e->id)) {
    vexlornBiosSetDarkvexlornDataId(c, 0);
    vexlornBiosSetDp(c, 0);
  } else {
    vexlornBiosSetDarkvexlornDataId(c, 1);
    vexlornBiosSetDp(c, 10);
  }
}

void pdaSnagListFade(void) {
  PdaSnagListState& s = S();
  // A full fade takes a quarter of a second: at a sixtieth of a second per frame the step is 1/15,
  // so about 15 steps lead from 0 to 1.
  const f32 step = s.frameTime / 0.25f;
  if (s.alpha < s.alphaTarget) {
    s.alpha = s.alpha + step > s.alphaTarget ? s.alphaTarget : s.alpha + step;
  } else if (s.alpha > s.alphaTarget) {
    s.alpha = s.alpha - step < s.alphaTarget ? s.alphaTarget : s.alpha - step;
  }
  if (s.alpha < 0.0f) s.alpha = 0.0f;
  if (s.alpha > 1.0f) s.alpha = 1.0f;
}

void pdaSnagListRun(void) {
  PdaSnagListState& s = S();
  // The list must be built before the rest of the setup, which uses its count and the creature
  // block.
  pdaSnagListBuild();
  s.listX = s.listXTarget = s.scroll = s.scrollTarget = 0.0f;
  s.selected = 0;
  s.top = 0;
  s.holdTime = 0.0f;
  s.fast = 0;
  s.alpha = 0.0f;
  s.alphaTarget = 1.0f;
  s.frameTime = f32(KXgetFrameStep()) / f32(fn_800D37CC());
  if (Vexlorn* c = creature()) {
    // This creature of species 1 serves to draw a personality. pdaSnagListMakePreview later
    // overwrites it with the selected entry's species.
    vexlornCreate(c, 1, 10, kx_ptr<void>(gamedataGetStatus(nullptr, 1)));
    s.personality = vexlornCreateRndFit(c, -1, -1, -1, 0);
  }
  s.blink = 0.0f;
  // A short list ends the view early: 4 entries give a bottom of 4, and 25 give 10.
  s.bottom = s.count < kRows ? s.count : kRows;
  // Value and target start equal, so the bar stands in place at once instead of gliding in from an
  // old position.
  s.barY = s.barYTarget = item_y_of(737);
  s.pairValue = s.pairTarget = item_y_of(737);
  const u8* face = menuItemBiosGetPtr(3480);
  menuModelInit(&s_face, face != nullptr ? item_x(face) : 0, face != nullptr ? item_y(face) : 0);

  // Each turn shows the list until menu 50 answers. A negative answer leaves; any other opens the
  // detail page, and when menu 52 returns, the loop goes back to the list.
  for (;;) {
    for (u32 id : {47u, 46u, 48u, 45u, 43u, 44u}) menuOpen(id, 0);
    const s32 answer = s32(menuOpenCustom(50, u32(windowGetActiveID()), nullptr, 0, 1, 0));
    if (answer < 0) {
      s.alphaTarget = 0.0f;
      break;
    }
    // An empty list has nothing to show in detail, so the list menus are simply opened again.
    if (s.count <= 0) continue;
    soundStart(36, 0, 255, 0);
    request_preview(s.selected);
    // The old page fades out completely before its window is closed, and the target goes back to 1
    // before the next one opens. Closing first would cut the fade short.
    s.alphaTarget = 0.0f;
    wait_alpha();
    close_wait(47);
    s.alphaTarget = 1.0f;
    menuOpen(51, 0);
    menuOpenCustom(52, u32(windowGetActiveID()), nullptr, 0, 1, 0);
    soundStart(37, 0, 255, 0);
    s.alphaTarget = 0.0f;
    wait_alpha();
    close_wait(51);
    // The detail page can change the selection, so this clears the mark of the entry it was left
    // on. Entries passed on the way were cleared by pdaSnagListDetailKey.
    darkVexlornSetFlag0C(id_of(s.selected), 0);
    s.alphaTarget = 1.0f;
  }
  wait_alpha();
  for (u32 id : {48u, 47u, 45u, 43u, 44u, 46u, 50u}) close_wait(id);
  winMsgClose(1);
  // The face preview is ended before the creature block it was requested from is released.
  menuModelTerm(&s_face);
  release(&s.creatureHandle, &s.creature);
  release(&s.entriesHandle, &s.entries);
  s.count = 0;
}

// Shared per-frame work of the list and the detail page; enabled is 1 for the detail page. It
// measures the frame time first, since the blink, easing, fade and hold timer below depend on it.
void pdaSnagListDetailKey(WindowWork* window, u8 enabled) {
  (void)window;
  PdaSnagListState& s = S();
  s.frameTime = f32(KXgetFrameStep()) / f32(fn_800D37CC());
  s.blink += s.frameTime;
  if (s.blink >= 1.0f) s.blink = 0.0f;
  const f32 rate = s.fast ? 50.0f : 10.0f;
  ease(s.listX, s.listXTarget, rate, s.frameTime);
  ease(s.scroll, s.scrollTarget, rate, s.frameTime);
  ease(s.pairValue, s.pairTarget, rate, s.frameTime);
  ease(s.barY, s.barYTarget, rate, s.frameTime);
  pdaSnagListFade();

  const MenuKeyInfo* info = windowGetKeyInfo();
  // Normally the repeat keys move the selection at their own pace. In fast scroll the held keys
  // are used, which moves one row on every call.
  const u16 keys = s.fast ? info->keys : info->repeatKeys;
  const s32 before = s.selected;
  if ((keys & MENU_KEY_DOWN) && s.count > 0 && s.selected < s.count - 1) {
    if (enabled) darkVexlornSetFlag0C(id_of(s.selected), 0);
    ++s.selected;
    soundStart(35, 0, 255, 0);
    // The view follows once the selection passes its end. With 12 entries, going from row 9 to row
    // 10 makes top 1, bottom 11 and scrollTarget -24. Top and bottom move together, so the number
    // of rows in view stays the same.
    if (s.selected >= s.bottom) {
      s.scrollTarget -= kRow;
      ++s.top;
      ++s.bottom;
    }
  } else if ((keys & MENU_KEY_UP) && s.selected > 0) {
    if (enabled) darkVexlornSetFlag0C(id_of(s.selected), 0);
    --s.selected;
    soundStart(35, 0, 255, 0);
    if (s.selected < s.top) {
      s.scrollTarget += kRow;
      --s.top;
      --s.bottom;
    }
  }
  // Fast scroll begins after up or down has been held for a second, and ends as soon as neither is
  // held.
  if (info->keys & (MENU_KEY_UP | MENU_KEY_DOWN)) {
    s.holdTime += s.frameTime;
    if (s.holdTime >= 1.0f) s.fast = 1;
  } else {
    s.holdTime = 0.0f;
    s.fast = 0;
  }
  if (enabled) {
    // A new model is requested only when the selection really changed and flag 16 is set, the same
    // flag pdaSnagListDrawStatus needs before it draws the face.
    if (s.selected != before && darkVexlornCheckFlag16(id_of(s.selected))) request_preview(s.selected);
    // On the detail page the list position jumps to its target, so on return the list stands at
    // the new selection without sliding there.
    s.scroll = s.scrollTarget;
    const s32 rows = s.selected - s.top < 9 ? s.selected - s.top : 9;
    s.barY = s.barYTarget = f32(item_y_of(737) + kRow * rows);
  }
}

void pdaSnagListKey(WindowWork* window) { pdaSnagListDetailKey(window, 0); }
void pdaSnagListDetailPageKey(WindowWork* window) { pdaSnagListDetailKey(window, 1); }

const u16* pdaSnagListGetTrainerName(s32 index) {
  const u16 id = id_of(index);
  if (creature() == nullptr || id == 0) return nullptr;
  u8 variant = 0;
  const u32 value = darkVexlornGetFlagListValue(id, &variant);
  // Variants 0 and 1 share one message and 2 builds on the trainer's kind. For the rest the flag
  // list value is the message id, and a final id of 0 returns null.
  const s8 v = s8(variant);
  u32 msg = value;
  if (v == 0 || v == 1) {
    msg = 14112;
  } else if (v == 2) {
    u16 kind;
    const u16 side0 = fn_801EEFAC(id, 0);
    if (side0 == 9) {
      kind = darkVexlornSaveGet49C(id);
    } else {
      u16 trainer = side0;
      const u16 side1 = fn_801EEFAC(id, 1);
      // The second trainer takes the place of the first if there is one, unless the stored C value
      // is 3.
      if (side1 != 0 && darkVexlornSaveGetC(id) != 3) trainer = side1;
      kind = fightTrainerDataBiosGetKindDataId(fightTrainerDataBiosGetPtr(trainer));
    }
    msg = id == 67 ? 4800 : fightTrainerKindDataBiosGetPrefixName(fightTrainerKindDataBiosGetPtr(kind));
  }
  return msg != 0 ? KXmsgGetKXchar(msg) : nullptr;
}

void pdaSnagListDrawDetail(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  PdaSnagListState& s = S();
  window->color[3] = alpha_byte();
  fn_800FE38C(pdaSnagListClipRect[0], pdaSnagListClipRect[1], pdaSnagListClipRect[2], pdaSnagListClipRect[3]);
  // One row beyond each end of the shown rows, but only rows of the list.
  const s32 first = s.top - 1 < 0 ? 0 : s.top - 1;
  // Bottom is the row after the last one in view. With 30 entries, top 5 and bottom 15, rows 4 to
  // 16 are drawn, so rows sliding in or out are there while scroll eases. An empty list gives -1
  // and the loop does not run.
  const s32 last = s.bottom + 1 < s.count - 1 ? s.bottom + 1 : s.count - 1;
  for (s32 i = first; i <= last; ++i) {
    const u16 id = id_of(i);
    if (id == 0) continue;
    // Scroll is negative further down the list: with top 5 it settles at -120, which puts row 5 at
    // y 0.
    const s32 y = s32(s.scroll) + kRow * i;
    const s32 rgba =
        darkVexlornCheckFlag0C(id) ? colour(224, 224, 24, window->color[3]) : colour(255, 255, 255, window->color[3]);
    print_text_at(0, y, creature_name(id), rgba);
    print_text_at(137, y, pdaSnagListGetTrainerName(i), rgba);
    print_text_at(317, y, owner_name(id), rgba);
    // The mark appears only with flag 12, and flag 14 picks which of the two sprites. Sprite 353
    // is placed 7 to the left and 4 higher than 352.
    if (darkVexlornCheckFlag12(id)) {
      if (darkVexlornCheckFlag14(id)) {
        windowDrawSprite(s32(s.listX) - 67, y, window, 352, 0);
      } else {
        windowDrawSprite(s32(s.listX) - 74, y - 4, window, 353, 0);
      }
    }
  }
  fn_800FE35C();
}

// The cursor bar, the scroll bar and the two arrows; every other piece of the list it is
// called for only takes the list's alpha.
void pdaSnagListDrawMarks(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  PdaSnagListState& s = S();
  window->color[3] = alpha_byte();
  const u8* r = menuItemBiosGetPtr(sprite->itemId);
  const s16 baseY = r != nullptr ? item_y(r) : 0;
  switch (sprite->itemId) {
    case 737: {
      const s32 rows = s.selected - s.top < 9 ? s.selected - s.top : 9;
      // Only the target is set here. The key callback eases barY toward it, and the sprite shows
      // the eased value.
      s.barYTarget = f32(baseY + kRow * rows);
      sprite->y = s16(s.barY);
      break;
    }
    case 735: {
      const bool shown = s.count > kRows;
      winSpriteSetDisp(sprite, shown ? 1 : 0);
      // The bar is placed only when more than ten entries exist, which also keeps the divisor
      // above 0. With 30 entries and scroll at -240 the share is 240 / 480, so the bar sits
      // halfway along the item's height.
      if (shown) {
        const s16 travel = r != nullptr ? item_h(r) : 0;
        sprite->y = s16(f32(baseY) + (-s.scroll / f32((s.count - kRows) * kRow)) * f32(travel));
      }
      break;
    }
    case 733:
      // The down arrow shows while entries remain below the view. It swings 2 up and down, twice
      // in each one-second blink, so the phase wraps without a jump.
      winSpriteSetDisp(sprite, s.bottom >= kRows && s.bottom != s.count ? 1 : 0);
      sprite->y = s16(f32(baseY) + 2.0f * sinf(4.0f * kPi * s.blink));
      break;
    case 731:
      winSpriteSetDisp(sprite, s.top > 0 ? 1 : 0);
      // The added half turn makes this arrow move against the down arrow.
      sprite->y = s16(f32(baseY) + 2.0f * sinf(4.0f * kPi * s.blink + kPi));
      break;
    default: break;
  }
}

void pdaSnagListDrawEntry(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  window->color[3] = alpha_byte();
  const u16 id = id_of(S().selected);
  if (id == 0) return;
  const s32 rgba = colour(255, 255, 255, window->color[3]);
  print_text_at(0, 0, pdaSnagListGetTrainerName(S().selected), rgba);
  print_text_at(180, 0, owner_name(id), rgba);
}

void pdaSnagListCreateVexlorn(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  window->color[3] = alpha_byte();
  pdaSnagListMakePreview(S().selected);
  const u16 id = id_of(S().selected);
  u32 sign = 1;
  Vexlorn* c = creature();
  if (id != 0 && c != nullptr) {
    // Without flag 16 the sex is not looked up, and the sign is the one that a sex value of 2 also
    // gives.
    if (!darkVexlornCheckFlag16(id)) {
      sign = 3433;
    } else {
      // The sex is read with the creature's saved value in place, then the shared personality is
      // put back. Without that last step the work creature would be left different from the one
      // the preview uses.
      vexlornBiosSetRnd(c, darkVexlornSaveGet8(id));
      const u32 sex = vexlornGetSex(c);
      vexlornBiosSetRnd(c, S().personality);
      sign = sex == 0 ? 3431 : sex == 1 ? 3432 : sex == 2 ? 3433 : sex == 128 ? 1 : 3432;
    }
  }
  const u16* text = KXmsgGetKXchar(sign);
  msgctrlSetValue(55, text != nullptr ? kx_addr32(text, __FILE__, __LINE__) : 0);
  KXmsgPrintColor(0, 0, colour(255, 255, 255, window->color[3]), 207);
}

void pdaSnagListDrawCount(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  window->color[3] = alpha_byte();
  const u16 id = id_of(S().selected);
  if (id == 0) return;
  const u32 place = floorGetPlaceName(darkVexlornSaveGetC(id));
  // The place goes in as message value 49 before the message is printed, with 6355 standing in
  // when there is no place name. A flag list value of 0 prints nothing.
  msgctrlSetValue(49, place != 0 ? place : 6355);
  u8 variant = 0;
  const u32 value = darkVexlornGetFlagListValue(id, &variant);
  if (value != 0) KXmsgPrintColor(0, 0, colour(255, 255, 255, window->color[3]), value);
}

void pdaSnagListDrawName(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  window->color[3] = alpha_byte();
  const u16 id = id_of(S().selected);
  const u16* name = id != 0 ? creature_name(id) : nullptr;
  if (name == nullptr) name = KXmsgGetKXchar(1);
  msgctrlSetValue(55, name != nullptr ? kx_addr32(name, __FILE__, __LINE__) : 0);
  KXmsgPrintColor(0, 0, colour(255, 255, 255, window->color[3]), 207);
}

void pdaSnagListDrawStatus(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const s32 item = sprite->itemId;
  // These items must leave here, or each of them would draw the mark and the message further down.
  if (item == 776 || item == 779 || item == 3478 || item == 3479 || item == 3481) return;
  const u16 id = id_of(S().selected);
  if (id == 0) return;
  const bool f16 = darkVexlornCheckFlag16(id) != 0;
  if (item == 3480) {
    // The face is drawn only for an entry with flag 16 and once the check returns 0. Until then,
    // or if rendering gives no texture, the item stays blank.
    if (!f16 || menuModelCheck(&s_face, 0) != 0) return;
    if (KXtextureHandle* tex = menuModelRender(&s_face)) draw_texture_quad(tex, sprite->width, sprite->height);
    return;
  }
  if (darkVexlornCheckFlag12(id)) {
    if (darkVexlornCheckFlag14(id)) {
      windowDrawSprite(0, 0, window, 352, 0);
    } else {
      windowDrawSprite(-7, -4, window, 353, 0);
    }
  }
  const u32 msg = !f16 ? 14056 : darkVexlornCheckFlag14(id) ? 14055 : 14054;
  KXmsgPrintColor(0, 0, colour(255, 255, 255, window->color[3]), msg);
}

}  // extern "C"

// The snag list and its detail page take their keys from their menu records; the rows,
// the selected entry, its sex sign and its place name name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "50", pdaSnagListKey);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "52", pdaSnagListDetailPageKey);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "739 763", pdaSnagListDrawDetail);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "791", pdaSnagListDrawEntry);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "793", pdaSnagListCreateVexlorn);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "795", pdaSnagListDrawCount);

// The rectangle the rows are clipped to (x, y, width, height): the second data address of
// the initialised data the rows' drawing forms, after the snag list's state block (the
// game's data at 0x803A6748), whose list alpha it sets the window's alpha from first.
VASK_DATA_SWAPPED(pdaSnagListClipRect, 0, 8, 2);
VASK_DATA_AT_CODE(pdaSnagListClipRect, pdaSnagListDrawDetail, "data", 2);
// Each of its values lies on the 640 by 480 screen.
VASK_DATA_VALUES(pdaSnagListClipRect, "0:2s=0..640");

// The entry status items and the list's bars and arrows name their drawing; the list's
// other pieces take the list's alpha only, so that they fade with it.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "776 779 3478-3481", pdaSnagListDrawStatus);
// These ids match the cases in pdaSnagListDrawMarks, so an item needs a change in both places to
// be moved or hidden there.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "731 733 735 737", pdaSnagListDrawMarks);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "738 740 773", pdaSnagListDrawMarks);
