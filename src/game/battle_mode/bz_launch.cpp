// From the battle-mode menus into the battle, the screen that frames every battle-mode
// battle (before: trainers, parties, the course's music and a wait; after: HP drain and the
// result marks), and the runner that takes a fight from the entry screen to its result.
#include "battle_mode/bz_launch.h"

#include <string.h>

#include "battle/battle_entry.h"
#include "battle/fight_data.h"
#include "battle/fight_main.h"
#include "battle_mode/bz_draw.h"
#include "battle_mode/bz_entry.h"
#include "battle_mode/bz_results.h"
#include "doredo/byte_order.hpp"
#include "kx/data_decl.h"
#include "kx/kx_gfx.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "field/floor.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_uses.h"
#include "kpl/class.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_draw.h"
#include "menu/menu_stack.h"
#include "menu/window.h"
#include "effect/fade.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"

extern "C" {
// One state serves the set-up, the tick, the picture loader and the drawing, so one start screen
// can run at a time. The set-up fills it, the tick moves it from state to state, and the drawing
// reads it whenever an item is drawn.
MenuBZBattleStartState lbl_803A9A60;
u32 lbl_80267AF8, lbl_80267B88, lbl_802ED958, lbl_802ED978;
u32 menu_bz_start_marker_data, menu_bz_start_title_data, menu_bz_start_bar_inset_data;
u8 kx_gamedata_bz_start_markers[12], kx_gamedata_bz_start_insets[8], kx_gamedata_bz_start_titles[24];
}

// The display orders (six rows of six slots for single and for double battles) and the
// music by wins (eight, then ten words), read big-endian at their console addresses.
VASK_DATA_COPY(0x80267AF8, 288, 0);
VASK_DATA_ADDRESS(lbl_80267AF8, 0x80267AF8);
// An order table is 36 words, or 144 bytes, so the second starts 0x90 after the first. The music
// words are split the same way: eight words take 0x20 bytes, then the ten follow.
VASK_DATA_ADDRESS(lbl_80267B88, 0x80267B88);
VASK_DATA_COPY(0x802ED958, 72, 0);
VASK_DATA_ADDRESS(lbl_802ED958, 0x802ED958);
VASK_DATA_ADDRESS(lbl_802ED978, 0x802ED978);

namespace {

constexpr const char* kFile = "menu_bz_battle.cpp";
constexpr u16 kCopyTrainer = 819;
constexpr u32 kFlagInBattleMode = 3589;
constexpr u32 kBackdrop = 223;
constexpr u32 kStartScreen = 186;
constexpr u32 kClosing = 454;
constexpr f32 kSlideIn = 640.0f;

MenuBZBattleStartState& st() { return lbl_803A9A60; }

s32 player_count() { return st().section != nullptr && st().section->m_eBattleType == 2 ? 4 : 2; }

// Frame step over rate, for instance 1 over 60 is about 0.0167. A rate of 0 gives 0, which avoids
// the division and leaves the timers still for that frame.
f32 frame_time() {
  const u32 rate = fn_800D37CC();
  return rate != 0 ? f32(KXgetFrameStep()) / f32(rate) : 0.0f;
}

// The side a trainer slides in from: +640 or -640.
f32 side_of(s32 player, s32 battleType) {
  if (battleType == 2) return player < 2 ? kSlideIn : -kSlideIn;
  return (player & 1) == 0 ? kSlideIn : -kSlideIn;
}

u32 table_word(u32 table, u32 index) { return table != 0 ? doredo::load_be32(kx_ptr<u8>(table) + index * 4) : 0; }

u32 valid_creatures(s32 player) {
  u32 n = 0;
  for (u16 slot = 0; slot < 6; ++slot) {
    Vexlorn* v = toolentryTaisenGetVexlornPtr(u32(player), slot);
    if (v != nullptr && vexlornCheckValid(v)) ++n;
  }
  return n;
}

void slide_setup() {
  MenuBZBattleStartState& s = st();
  const s32 type = s.section->m_eBattleType;
  for (s32 p = 0; p < 4; ++p) {
    MenuBZBattleStartPlayerLayout& l = s.parties[p];
    const f32 side = side_of(p, type);
    for (s32 slot = 0; slot < 6; ++slot) {
      // Before the battle a marker starts at 3 and is counted down by draw_face_part; 0 after the
      // battle means none is drawn.
      l.marker[slot] = s.status == 0 ? 3 : 0;
      l.markerTimer[slot] = 0;
      l.offset[slot] = side;
      l.target[slot] = 0;
    }
    for (u32 slot = 0; slot < 6; ++slot) {
      f32 delay;
      if (type == 2) {
        // With four trainers the delays run from 0.1 to 0.6 by slot, reversed for those coming
        // from the left. Otherwise they repeat after three slots, so slot 4 coming from the right
        // waits kRight[1], 0.2.
        delay = side > 0 ? 0.1f * f32(slot + 1) : 0.1f * f32(6 - slot);
      } else {
        static const f32 kRight[3] = {0.1f, 0.2f, 0.3f}, kLeft[3] = {0.3f, 0.2f, 0.1f};
        delay = side > 0 ? kRight[slot % 3] : kLeft[slot % 3];
      }
      // The delay of a party slot is kept at the place that shows it.
      for (u32 k = 0; k < 6; ++k) {
        // If place 3 shows slot 1, the delay worked out for slot 1 is stored in delay[3], since
        // sliding and drawing go by place. displayOrder must therefore be filled before this runs.
        if (s.displayOrder[p][k] == slot) l.delay[k] = delay;
      }
    }
    s.trainerPanels[p] = {0.7f, side, 0.0f};
  }
  s.header[0] = {0.0f, kSlideIn, 0.0f};
  s.header[1] = {0.0f, -kSlideIn, 0.0f};
  // Marks shrink from 2.0 to 1.0, and show_mark derives their opacity from the same number, so
  // they fade in as they shrink.
  for (auto& m : s.resultMark) m = {2.0f, 1.0f};
  s.settled = 0;
}

// One piece's step toward its target; true once it is there.
bool slide(MenuBZSlide& piece, f32 t) {
  if (piece.delay != 0) {
    piece.delay = piece.delay - t > 0 ? piece.delay - t : 0;
    return piece.offset == piece.target;
  }
  if (piece.offset != piece.target) {
    // Ten times the distance per unit of time, held to 20 a frame. At t = 1/60 a piece 640 away
    // would move 106.7 but moves 20; at 60 away it moves 10, so it slows toward the end.
    f32 step = (piece.target - piece.offset) * 10.0f * t;
    step = step < -20.0f ? -20.0f : step > 20.0f ? 20.0f : step;
    piece.offset += step;
    const f32 left = piece.target - piece.offset;
    const f32 distance = left < 0 ? -left : left;
    // Steps shrink with the distance and might not reach the target exactly. Within 1.0 the piece
    // is set on it, which makes the equality tests come true.
    if (distance < 1.0f || distance <= (step < 0 ? -step : step)) piece.offset = piece.target;
  }
  return piece.offset == piece.target;
}

bool slide_all(f32 t) {
  MenuBZBattleStartState& s = st();
  bool done = true;
  for (auto& l : s.parties) {
    for (s32 k = 0; k < 6; ++k) {
      MenuBZSlide piece{l.delay[k], l.offset[k], l.target[k]};
      // slide stands to the left of && so that it runs for each piece; with done first, one piece
      // still under way would stop those after it from moving.
      done = slide(piece, t) && done;
      l.delay[k] = piece.delay;
      l.offset[k] = piece.offset;
    }
  }
  for (auto& panel : s.trainerPanels) done = slide(panel, t) && done;
  for (auto& h : s.header) done = slide(h, t) && done;
  return done;
}

// Moves by twice the distance per unit of time, at most 2.0. With t below 0.5 the remaining
// distance exceeds the step, so the scale nears the target without being set to it; the tick
// allows a small difference for that reason.
void approach_mark(f32& scale, f32 target, f32 t) {
  f32 step = (target - scale) * 2.0f * t;
  step = step < -2.0f ? -2.0f : step > 2.0f ? 2.0f : step;
  const f32 left = target - scale;
  if ((left < 0 ? -left : left) <= (step < 0 ? -step : step)) {
    scale = target;
  } else {
    scale += step;
  }
}

void start_music(s32 id) {
  std104_soundSetBackgroundMusic(u32(id), 0, 255);
  st().musicId = id;
}

// Clearing twelve units and copying at most eleven keeps a terminator in place: a 15-unit name is
// cut to its first 11. A null source gives an empty name.
void copy_name(u16* dst, const u16* src) {
  memset(dst, 0, 12 * sizeof(u16));
  for (u32 i = 0; src != nullptr && i < 11 && src[i] != 0; ++i) dst[i] = src[i];
}

}  // namespace

namespace {

constexpr u32 kToolBattleRoom = 917;
constexpr u32 kToolBattleFlag = 2222;
constexpr u32 kToolBattleFadeScript = 0x05960009;

// After the tool battle: back to the battle-mode room, or, when the battle already asked for
// another room, the room's scripts end; in battle mode 1 the tool battle's flag is cleared
// and the room fades out with its own script.
void tool_battle_leave(const MenuBZBattle* s, s32 last) {
  if (fn_800FF52C() == 0) {
    floorRequestChange(kToolBattleRoom);
    return;
  }
  floorBattleEndTerminateScripts();
  if (s->m_eBattleMode == 1 && last != 209) {
    _flagSet(kToolBattleFlag, 0);
    floorSetFadeScript(0, kToolBattleFadeScript);
    fadeCheck(1);
  }
}

}  // namespace

extern "C" {

// Starts the encounter that fits the battle type and returns its result. For modes 0 and 1 the
// chosen trainer's 52-byte record is copied into record 819 and the encounter is pointed there, so
// one encounter serves different trainers. ready is 1 while this runs.
u16 menuBZ_Battle(MenuBZBattle* s) {
  s->ready = 1;
  const bool course = s->m_eBattleMode == 0 || s->m_eBattleMode == 1;
  if (course) {
    if (s->m_eBattleType == 2) {
      KPL_Assert(kFile, 727, "0");
      KPL_Assert(kFile, 730, "FIGHT_ENCOUNT_DATA_null != nFightEncountID");
    }
    const u16 encounter = s->m_eBattleType == 0 ? 522 : 523;
    // A trainer id from the card is checked on entry; one outside the trainer data still
    // copies nothing here.
    const void* from = fightTrainerDataBiosGetPtr(s->players[0].trainerId);
    u8* to = static_cast<u8*>(fightTrainerDataBiosGetPtr(kCopyTrainer));
    if (from != nullptr && to != nullptr) memcpy(to, from, 52);
    fightTrainerDataBiosSetKindDataId(to, 1);
    // The section names the copy while the fight runs; the chosen trainer's own id goes back in
    // afterwards.
    s->trainers[0].trainerId = kCopyTrainer;
    fightEncountDataBiosSetFightTrainerDataId(fightEncountDataBiosGetPtr(encounter), 0, kCopyTrainer);
  }
  _flagSet(kFlagInBattleMode, 1);
  const u16 encounter = s->m_eBattleType == 0 ? 522 : s->m_eBattleType == 2 ? 524 : 523;
  const u16 result = fightStartEncount(encounter);
  if (course) s->trainers[0].trainerId = s->players[0].trainerId;
  s->ready = 0;
  return result;
}

// Places start out showing their own slot, and four-trainer battles keep that. For types 0 and 1
// the row for the party's size replaces it: with 3 creatures, place 1 reads word (3 - 1) * 6 + 1 =
// 13. A size outside 1 to 6, or no table, keeps the plain order.
void menuBZBattleStartSetIndex(void) {
  MenuBZBattleStartState& s = st();
  const s32 type = s.section->m_eBattleType;
  for (s32 p = 0; p < 4; ++p) {
    for (u32 k = 0; k < 6; ++k) s.displayOrder[p][k] = k;
  }
  if (type != 0 && type != 1) return;
  const u32 table = type == 0 ? lbl_80267AF8 : lbl_80267B88;
  for (s32 p = 0; p < 2; ++p) {
    // Before the battle the size counts valid creatures, afterwards the number entered. layout_of
    // counts the same way, and the two must agree for the order to fit the rows on screen.
    const u32 n = s.status == 0 ? valid_creatures(p) : toolentryTaisenGetEntryVexlornNum(u32(p));
    if (n < 1 || n > 6 || table == 0) continue;
    for (u32 k = 0; k < 6; ++k) {
      const u32 slot = table_word(table, (n - 1) * 6 + k);
      // The table is game data: a slot outside the party shows the place's own slot.
      s.displayOrder[p][k] = slot < 6 ? slot : k;
    }
  }
}

// Prepares the screen for status 0, before the battle, or 1, after it. Section and status are
// stored first because the order and the slides are set up from them, and the order comes before
// the slides, which place their delays by it.
void menuBZBattleStartInit(MenuBZBattle* section, s32 status) {
  MenuBZBattleStartState& s = st();
  s.section = section;
  s.status = status;
  s.menuId = kStartScreen;
  copy_name(s.opponentName, heroBiosGetNamePtr(toolentryTaisenGetHeroPtr(1)));
  const void* trainer = fightTrainerDataBiosGetPtr(toolentryTaisenGetTrainerDataID(1));
  s.opponentPrefix =
      fightTrainerKindDataBiosGetPrefixName(fightTrainerKindDataBiosGetPtr(fightTrainerDataBiosGetKindDataId(trainer)));
  s.wins = section->m_nBattleCount;
  s.state = 0;
  menuBZBattleStartSetIndex();
  slide_setup();
  s.timerA = 0;
  menuBZVexlornEntryTexWorkInit();
  menuBZVexlornEntryLoadTex();
  if (status == 1) {
    for (s32 p = 0; p < 4; ++p) {
      MenuBZBattleStartPlayerLayout& l = s.parties[p];
      for (u16 slot = 0; slot < 6; ++slot) {
        Vexlorn* v = toolentryTaisenGetEntryVexlornPtr(u32(p), slot);
        if (v == nullptr || vexlornBiosGetVexlornDataId(v) == 0) {
          l.shownHp[slot] = l.remainingHp[slot] = 0;
          // An empty slot gets a maximum of 100 with 0 HP, so the bar's division has a nonzero
          // divisor and the drain finds nothing to do.
          l.maximumHp[slot] = 100;
          continue;
        }
        l.maximumHp[slot] = l.shownHp[slot] = f32(vexlornGetStatus(v, 0, 135, 0));
        l.remainingHp[slot] = f32(vexlornGetStatus(v, 0, 131, 0));
      }
    }
    start_music(30);
    return;
  }
  const s32 wins = section->m_nBattleCount;
  if (section->m_eBattleMode == 0) {
    // Wins past 7 stay on the eighth entry. Mode 1 goes round its ten entries instead: 13 wins
    // pick entry 3.
    start_music(s32(table_word(lbl_802ED958, u32(wins) < 8 ? u32(wins) : 7)));
  } else if (section->m_eBattleMode == 1) {
    start_music(s32(table_word(lbl_802ED978, u32(wins >= 0 ? wins : 0) % 10)));
  } else {
    start_music(973);
  }
}

s32 menuBZBattleStartGetStatus(void) { return st().status; }

void fn_80061028(s32 status) {
  if (menuIsCheck(kStartScreen)) menuCloseCustom(kStartScreen, 0, 1);
  st().status = status;
}

s32 fn_8005E750(MenuBZBattle* section) {
  menuBZBattleStartInit(section, 0);
  st().menuId = kStartScreen;
  const u8 ports = menuSetEnablePort(0);
  menuOpenCustom(kBackdrop, 0, nullptr, 0x10, 0, 0);
  menuOpenCustom(kStartScreen, 0, nullptr, 0x10, 1, 0);
  menuSetEnablePort(ports);
  fn_80061028(0);
  return section->m_eBattleType == 2 ? 198 : 196;
}

void menuBZBattleStartDispTrainerTexCallBack(s32, u32, u32) {
  MenuBZBattleStartState& s = st();
  const bool multi = s.section != nullptr && s.section->m_eBattleType == 2;
  const u32 group = multi ? 1476 : 1475;
  // Called again once a requested picture has arrived: keep it first.
  if (s.pictureIndex > 0 && s.pictureIndex <= 4) {
    auto& last = s.trainerPicture[s.pictureIndex - 1];
    if (last.texture == 0 && last.resource != 0) {
      if (const void* loaded = KXresFindById(last.resource))
        last.texture = kx_addr32(loaded, "src/game/menu", __LINE__);
    }
  }
  while (s.pictureIndex < s.pictureCount && s.pictureIndex < 4) {
    const s32 i = s.pictureIndex;
    const u32 id = multi ? toolentryGetTrainerSamllFaceResID(u32(i), i < 2 ? 1u : 0u)
                         : toolentryGetTrainerBicFaceResID(u32(i & 1), 0);
    s.trainerPicture[i].resource = id;
    // Advanced before the request goes out, since the callback relies on it to find the picture
    // and to continue with the next.
    s.pictureIndex += 1;
    if (id == 0) continue;
    if (const void* loaded = KXresFindById(id)) {
      s.trainerPicture[i].texture = kx_addr32(loaded, "src/game/menu", __LINE__);
      continue;
    }
    // The loader calls back when the picture is in; a refused request leaves it without
    // one (the picture item then draws nothing) and goes on with the next.
    const u32 self =
        kx_addr32(reinterpret_cast<const void*>(&menuBZBattleStartDispTrainerTexCallBack), "src/game/menu", __LINE__);
    if (fn_8017B000(group, id, self, 0, 0) != 0) return;
  }
}

void menuBZBattleStartTrainerFaceFree(void) {
  MenuBZBattleStartState& s = st();
  const u32 group = s.section != nullptr && s.section->m_eBattleType == 2 ? 1476 : 1475;
  KXresReleaseById(group);
  for (auto& p : s.trainerPicture) {
    if (p.resource != 0) fn_800F9210(group, p.resource);
    p = {0, 0};
  }
  s.picturesRequested = 0;
  s.pictureIndex = 0;
}

// Advances the screen by one frame. Before a battle the states run 0, 1, 2, 3, 10, 11, 100: load,
// slide in, count down, wait for the music, close. After it they run 0, 1, 2, 4, 5, 6, 7, 8, 9:
// drain the HP, pause, shrink the marks, pause, close. State 1 is skipped if the pictures were
// requested earlier.
void menuBZBattleStartTick(WindowWork* window) {
  MenuBZBattleStartState& s = st();
  s.frameTime = frame_time();
  const f32 t = s.frameTime;
  switch (s.state) {
    case 0:
      if (!menuBZVexlornEntryGetReadFlag()) break;
      if (s.picturesRequested) {
        s.state = 2;
        break;
      }
      s.pictureIndex = 0;
      s.pictureCount = player_count();
      for (auto& p : s.trainerPicture) p = {0, 0};
      s.picturesRequested = 1;
      // Called directly to start the chain; later calls come from the loader. State 1 waits for
      // the creatures' textures, not for these pictures, and draw_picture draws nothing until one
      // is there.
      menuBZBattleStartDispTrainerTexCallBack(0, 0, 0);
      s.state = 1;
      break;
    case 1:
      if (menuBZVexlornEntryGetReadFlag() && s.picturesRequested) s.state = 2;
      break;
    case 2:
      if (slide_all(t)) {
        s.settled = 1;
        if (s.status == 0) {
          s.state = 3;
          s.timerB = 0;
        } else {
          s.state = 4;
        }
      }
      break;
    case 3:
      s.timerB += t;
      if (s.timerB >= 4.0f) s.state = 10;
      break;
    case 10:
      if (KXsndGetStatus(u32(s.musicId)) == 0) s.state = 11;
      break;
    case 11:
      s.state = 100;
      if (window != nullptr) {
        winSetSequence(&window->menuSequence, kClosing);
        window->phaseFrame = 1;
      }
      break;
    case 4: {
      bool any = false;
      for (auto& l : s.parties) {
        for (s32 k = 0; k < 6; ++k) {
          if (l.shownHp[k] == l.remainingHp[k]) continue;
          any = true;
          // Half the maximum per unit of time, so a full bar empties in 2.0 whatever its size;
          // with a maximum of 200 and t = 1/60 that is about 1.67 a frame. The remaining HP is the
          // lower bound.
          const f32 next = l.shownHp[k] - t * l.maximumHp[k] * 0.5f;
          l.shownHp[k] = next < l.remainingHp[k] ? l.remainingHp[k] : next;
        }
      }
      if (!any) s.state = 5;
      break;
    }
    case 5:
      s.timerA += t;
      if (s.timerA >= 1.3f) s.state = 6;
      break;
    case 6:
      for (auto& m : s.resultMark) approach_mark(m.scale, m.target, t);
      // approach_mark need not land on the target, so less than 0.01 either way counts as there.
      // The first mark decides for both, as they start alike and move alike.
      if (s.resultMark[0].scale - s.resultMark[0].target < 0.01f &&
          s.resultMark[0].target - s.resultMark[0].scale < 0.01f) {
        s.state = 7;
        s.timerB = 0;
      }
      break;
    case 7:
      s.timerB += t;
      if (s.timerB >= 6.0f) s.state = 8;
      break;
    case 8: s.state = 9; break;
    default: break;
  }
}

// Buttons are handled from state 3 before a battle and from state 7 after it; the window is told
// to close at 100 or 9.
void menuBZBattleStartButton(WindowWork* window) {
  const MenuBZBattleStartState& s = st();
  const s32 from = s.status == 0 ? 2 : 6;
  const s32 closeAt = s.status == 0 ? 100 : 9;
  if (s.state > from) menuButtonNormal(window);
  if (s.state == closeAt && window != nullptr) window->close = 1;
}

// Goes round start screen, set-up, fight and result. Menu 209 starts another round unless mode 1
// has just stored result 2; other answers adjust the menu stack and leave the loop. The return
// value is then the menu on top of the stack, except that 261 is returned as it is.
s32 menuToolBattleRun(MenuBZBattle* s) {
  s32 next = 0;
  for (;;) {
    fn_8005E750(s);
    if (menuTaisenSetupBattle(s) == 179) {
      _menuPop_80071398(179);
      next = 179;
      break;
    }
    s->battleResult = s32(menuBZ_Battle(s));
    next = menuTaisenRun(s);
    if (next == 209) {
      // In battle mode 1 a battle stored with result 2 is the last one; otherwise the tool
      // battle goes round again.
      if (s->m_eBattleMode == 1 && s->battleResult == 2) break;
      continue;
    }
    if (next == 261) {
      _menuPush(261);
      break;
    }
    if (next == 172 && s->m_eBattleMode == 0) next = 174;
    if (next < 0) {
      _menuPop();
    } else {
      _menuPop_80071398(next);
    }
    break;
  }
  tool_battle_leave(s, next);
  return next == 261 ? 261 : menuBZ_CurrentMenuID();
}

}  // extern "C"

namespace {

// Where a party item of the screen belongs: its trainer, display place, part (0 face,
// 1 hidden, 2 HP bar, 3 fainted mark) and layout (0 one row, 1 two rows, 2 four trainers).
struct PartyItem {
  s32 player, place, part, layout;
};

bool party_item(s32 id, PartyItem& out) {
  // Items come 38 to a trainer, the first 24 in four parts of six places. Item 3124 is 51 past
  // 3073: trainer 1 with 13 left over, so place 1 of part 2, the HP bar.
  if (id >= 3073 && id < 3073 + 38 * 4) {
    const s32 p = (id - 3073) / 38, r = (id - 3073) % 38;
    if (r < 24) {
      out = {p, r % 6, r / 6, 2};
      return true;
    }
  }
  if (id >= 3510 && id <= 3533) {
    const s32 p = (id - 3510) / 12, r = (id - 3510) % 12;
    out = {p, r % 3, r / 3, 0};
    return true;
  }
  // Here there are 24 to a trainer, in two rows of twelve. Item 3563 is 19 past 3544: second row,
  // place 3 + 1 = 4, and (19 % 12) / 3 = 2, the HP bar.
  if (id >= 3544 && id <= 3591) {
    const s32 p = (id - 3544) / 24, r = (id - 3544) % 24;
    out = {p, (r / 12) * 3 + r % 3, (r % 12) / 3, 1};
    return true;
  }
  return false;
}

s32 layout_of(s32 player) {
  const MenuBZBattleStartState& s = st();
  if (s.section->m_eBattleType == 2) return 2;
  const u32 n = s.status == 0 ? valid_creatures(player) : toolentryTaisenGetEntryVexlornNum(u32(player));
  return n <= 3 ? 0 : 1;
}

// Returns -2 for an item outside the header, because -1 is itself a piece: item 3061, which
// header_visible shows in mode 1 or when the course is -1.
s32 header_index(s32 id) {
  static const s32 kIndex[10] = {-1, 3, 3, 4, 4, 2, 2, 1, 1, 0};
  if (id >= 3061 && id <= 3070) return kIndex[id - 3061];
  if (id >= 3057 && id <= 3060) return 6;
  return -2;
}

bool header_visible(const MenuBZBattle* b, s32 i) {
  if (i == -1) return b->m_eBattleMode == 1 || b->m_eBrekkaton == -1;
  const s32 course = b->m_eBrekkaton == 5 ? 3 : b->m_eBrekkaton;
  return b->m_eBattleMode != 1 && i == course;
}

// The result kind a player's marks show: 0 win, 1 lose, 2 draw.
s32 result_kind(s32 player) {
  // Results 2 and 5 are a win for player 0, 3 and 4 a loss, mirrored for player 1; any other value
  // counts as a draw.
  const u16 r = u16(st().section->battleResult);
  if (r == 2 || r == 5) return player == 0 ? 0 : 1;
  if (r == 3 || r == 4) return player == 0 ? 1 : 0;
  return 2;
}

void show_mark(WinSprite* item, bool on, f32 scale) {
  winSpriteSetDisp(item, on ? 1 : 0);
  if (!on) return;
  item->scaleX = item->scaleY = scale;
  // Scale 2.0 gives alpha 0, 1.5 gives 127 and 1.0 gives 255.
  const f32 alpha = (2.0f - scale) * 255.0f;
  item->color[3] = u8(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
}

u8 alpha_of(const WindowWork* window) { return window != nullptr ? window->color[3] : 255; }
s32 white(const WindowWork* window) { return s32(0xFFFFFF00u | alpha_of(window)); }

// Sliding items start from this table position on each draw; adding the offset to the item's own x
// would pile up from frame to frame.
s16 table_x(s32 id) {
  const u8* record = menuItemBiosGetPtr(id);
  return record != nullptr ? s16(doredo::load_be16(record + 2)) : 0;
}

// A word of a small game-data table read against its length; 0 past it or without it.
u32 data_word(u32 table, u32 index, u32 count) { return index < count ? table_word(table, index) : 0; }

u32 text_address(const u16* text) { return text != nullptr ? kx_addr32(text, "src/game/menu", __LINE__) : 0; }

void set_name(const u16* text) {
  const u32 a = text_address(text != nullptr && text[0] != 0 ? text : KXmsgGetKXchar(1));
  msgctrlSetValue(55, a);
  msgctrlSetValue(77, a);
}

s32 text_width(u32 key) { return s32(KXmsgGetRect(key) >> 16); }

void draw_face_part(WindowWork* window, WinSprite* item, const PartyItem& p, u32 slot) {
  MenuBZBattleStartState& s = st();
  MenuBZBattleStartPlayerLayout& l = s.parties[p.player];
  item->x = s16(s32(table_x(item->itemId)) + s32(l.offset[p.place]));
  menuBZVexlornEntryDispVexlornFace(window, item, p.player, s32(slot));
  u16& marker = l.marker[p.place];
  if (marker != 0) {
    const u32 sprite = data_word(menu_bz_start_marker_data, u32(marker - 1), 3);
    if (sprite != 0) windowDrawSprite(0, 0, window, u16(sprite), 0);
    if (s.state == 3) {
      l.markerTimer[p.place] += s.frameTime;
      // The marker falls by one for each 0.1 spent in state 3, and the rest carries over: 0.25 on
      // the timer takes two steps and leaves 0.05.
      while (marker != 0 && l.markerTimer[p.place] >= 0.1f) {
        l.markerTimer[p.place] -= 0.1f;
        marker -= 1;
      }
    }
  }
  windowDrawSprite(-8, -8, window, 64, 0);
}

void draw_hp_bar(WindowWork* window, const WinSprite* item, const MenuBZBattleStartPlayerLayout& l, u32 slot) {
  windowDrawSprite(0, 0, window, 788, 0);
  if (slot >= 6 || l.maximumHp[slot] <= 0.0f) return;
  const f32 ratio = l.shownHp[slot] / l.maximumHp[slot];
  if (ratio <= 0.0f) return;
  u8 c[3] = {5, 179, 17};
  // The share of HP left decides the colour: 30 of 200 is 0.15 and red, 80 of 200 is 0.4 and
  // yellow, 150 of 200 stays green.
  if (ratio <= 0.2f) {
    c[0] = 167, c[1] = 35, c[2] = 19;
  } else if (ratio <= 0.5f) {
    c[0] = 193, c[1] = 189, c[2] = 22;
  }
  const u8 a = alpha_of(window);
  // The top is 2 darker in each channel; the smallest channel value used is 5, so the subtraction
  // does not wrap round.
  const u8 top[4] = {u8(c[0] - 2), u8(c[1] - 2), u8(c[2] - 2), a}, bottom[4] = {c[0], c[1], c[2], a};
  const f32 x0 = f32(s32(data_word(menu_bz_start_bar_inset_data, 0, 2)));
  const f32 y0 = f32(s32(data_word(menu_bz_start_bar_inset_data, 1, 2)));
  // The ratio scales the width that remains after the inset: an item 60 wide with an inset of 2 at
  // half HP is filled up to 2 + 58 * 0.5 = 31.
  menuDrawGradient(x0, y0, x0 + (f32(item->width) - x0) * ratio, f32(item->height) - y0, top, bottom);
}

void draw_picture(WindowWork* window, const WinSprite* item, s32 player) {
  const MenuBZBattleStartState& s = st();
  const u32 texture = s.trainerPicture[player].texture;
  if (texture == 0) return;
  const f32 x = f32(table_x(item->itemId)) + s.trainerPanels[player].offset - f32(item->x);
  menuBZDrawPicture(kx_ptr<void>(texture), x, 0, f32(item->width), f32(item->height), alpha_of(window));
}

// The trainer-class line of the two-trainer screen.
void draw_class_line(WindowWork* window, const WinSprite* item, s32 p) {
  const MenuBZBattleStartState& s = st();
  if (s.section->cpuRank == 4) {
    msgctrlSetValue(52, u32(s.section->trainers[p].playerId) + 1);
    if (p != 0) {
      KXmsgPrintColor(0, 0, white(window), 12517);
    } else {
      KXmsgPrintRect(0, 0, item->width, item->height, white(window), 12521);
    }
    return;
  }
  if (p == 0) return;
  const bool none = toolentryTaisenGetTrainerDataID(u32(p)) == 0 || s.opponentPrefix == 0;
  const u32 a = text_address(KXmsgGetKXchar(none ? 1 : s.opponentPrefix));
  msgctrlSetValue(55, a);
  msgctrlSetValue(77, a);
  KXmsgPrintColor(0, 0, white(window), 207);
}

void draw_name_line(WindowWork* window, const WinSprite* item, s32 p, bool four) {
  const MenuBZBattleStartState& s = st();
  const u16* name = heroBiosGetNamePtr(toolentryTaisenGetHeroPtr(u32(p)));
  if (s.section->cpuRank != 4 && p != 0) name = s.opponentName;
  set_name(name);
  if (!four) {
    if (p != 0) {
      KXmsgPrintColor(0, 0, white(window), 206);
    } else {
      KXmsgPrintRect(0, 0, item->width, item->height, white(window), 12514);
    }
    return;
  }
  msgctrlSetValue(52, u32(s.section->trainers[p].playerId) + 1);
  if (p < 2) {
    KXmsgPrintRect(0, 0, item->width, item->height, white(window), 12521);
    KXmsgPrintRect(0, 22, item->width, item->height, white(window), 12520);
  } else {
    KXmsgPrintRect(0, 0, item->width, item->height, white(window), 12519);
  }
}

void draw_title(WindowWork* window, const WinSprite* item) {
  const MenuBZBattleStartState& s = st();
  const s32 mode = s.section->m_eBattleMode;
  u32 key;
  // Counts the battle about to be fought: 4 wins announce battle 5. In modes other than 0 and 1
  // the screen after the battle shows the wins themselves.
  s32 count = s.wins + 1;
  if (mode == 0) {
    key = s.wins == 6 ? 16186 : s.wins == 7 ? 16187 : 16185;
  } else if (mode == 1) {
    key = 16188;
  } else {
    key = data_word(menu_bz_start_title_data, u32(s.section->ruleType), 6);
    if (s.status == 1) count = s.wins;
  }
  if (key == 0) return;
  msgctrlSetValue(47, u32(count));
  const s32 first = text_width(key);
  if (s.status != 1) {
    KXmsgPrintColor((item->width - first) / 2, 0, white(window), key);
    return;
  }
  const s32 gap = key == 16186 || key == 16187 ? 9 : 11;
  // Both texts are centred as one line. In an item 400 wide, with texts of 120 and 60 and a gap of
  // 11, the first starts at (400 - 191) / 2 = 104 and the second at 235.
  const s32 x = (item->width - (first + gap + text_width(16189))) / 2;
  KXmsgPrintColor(x, 0, white(window), key);
  KXmsgPrintColor(x + first + gap, 0, white(window), 16189);
}

}  // namespace

extern "C" {

// For a visible piece an installed hook receives pointers to the item's place and size, so it can
// change them before the item is drawn.
void menuBZHeaderPiece(WinSprite* item, s32 index, const MenuBZBattle* section) {
  if (item == nullptr || section == nullptr) return;
  const bool on = header_visible(section, index);
  winSpriteSetDisp(item, on ? 1 : 0);
  if (on && VaskHook_StadiumHeader != nullptr) {
    VaskHook_StadiumHeader(item->itemId, index, &item->x, &item->y, &item->width, &item->height);
  }
}

// Decides by item id what is shown and drawn. Party items are tested first; the later ranges share
// their stride of 38, so 3103 to 3107 and 3108 to 3110 are positions 30 to 34 and 35 to 37 of
// trainer 0, behind the 24 party items.
void menuBZBattleStartDraw(WindowWork* window, WinSprite* item) {
  MenuBZBattleStartState& s = st();
  if (item == nullptr || s.section == nullptr) return;
  const s32 id = item->itemId;
  const bool multi = s.section->m_eBattleType == 2;
  PartyItem p{};
  if (party_item(id, p)) {
    bool on = p.layout == layout_of(p.player) && p.player < player_count();
    const u32 slot = s.displayOrder[p.player][p.place];
    if (on && s.status == 1) on = slot < toolentryTaisenGetEntryVexlornNum(u32(p.player));
    if (p.part == 1) on = false;
    if (p.part == 2) {
      // The bar is drawn here; the item's own picture stays hidden.
      winSpriteSetDisp(item, 0);
      if (on && s.status == 1) draw_hp_bar(window, item, s.parties[p.player], slot);
      return;
    }
    // The fainted mark waits until the drain is over, state 5 or later, so it does not appear on a
    // bar that is still falling.
    if (p.part == 3) on = on && s.status == 1 && s.state > 4 && s.parties[p.player].remainingHp[slot] == 0.0f;
    winSpriteSetDisp(item, on ? 1 : 0);
    if (on && p.part == 0) draw_face_part(window, item, p, slot);
    return;
  }
  const bool after = s.status == 1 && s.state > 5;
  if (id >= 3540 && id <= 3543) {
    const s32 player = (id - 3540) / 2, kind = (id - 3540) % 2;
    show_mark(item, after && result_kind(player) == kind, s.resultMark[player].scale);
    return;
  }
  if (id == 4140 || id == 4141) {
    show_mark(item, after && result_kind(0) == 2, s.resultMark[1].scale);
    return;
  }
  const s32 header = header_index(id);
  if (header != -2) {
    menuBZHeaderPiece(item, header, s.section);
    return;
  }
  if ((id >= 3103 && id < 3103 + 38 * 4 && (id - 3103) % 38 < 5) || id == 3509 || id == 3508 || id == 3503 ||
      id == 3507) {
    winSpriteSetDisp(item, 0);
    return;
  }
  // The trainers: the four-trainer screen's pictures, class and name lines, and the
  // two-trainer screen's.
  if (id >= 3108 && id < 3108 + 38 * 4 && (id - 3108) % 38 < 3) {
    const s32 player = (id - 3108) / 38, part = (id - 3108) % 38;
    if (!multi) {
      winSpriteSetDisp(item, 0);
      return;
    }
    if (part == 0) draw_picture(window, item, player);
    if (part == 2) draw_name_line(window, item, player, true);
    return;
  }
  if (id >= 3534 && id <= 3539) {
    if (multi) {
      winSpriteSetDisp(item, 0);
      return;
    }
    const s32 player = id == 3534 || id == 3537 || id == 3538 ? 1 : 0;
    if (id <= 3535) draw_class_line(window, item, player);
    if (id == 3536 || id == 3537) draw_name_line(window, item, player, false);
    if (id >= 3538) draw_picture(window, item, player);
    return;
  }
  if (id == 3071 || id == 3072) {
    item->x = s16(s32(table_x(id)) + s32(s.header[id - 3071].offset));
    return;
  }
  if (id == 4246) {
    draw_title(window, item);
    return;
  }
  if (id == 2214) {
    if (KXtextureHandle* picture = menuModelRender(&s.model)) {
      menuBZDrawPicture(picture, 0, 0, f32(item->width), f32(item->height), alpha_of(window));
    }
  }
}

}  // extern "C"

// The battle-start screen's menus name its tick (menus 186, 209 and 210) and button
// (menu 186), and menu 186's items its drawing.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "186 209-210", menuBZBattleStartTick);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "186", menuBZBattleStartButton);
// An id that menuBZBattleStartDraw is to handle must be listed here. The gaps, such as 3079 to
// 3084 and 3117 to 3122, are positions 6 to 11 of a trainer's 38, the part that is not shown.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20,
               "2214 3057-3078 3085-3116 3123-3154 3161-3192 3199-3224 3503 3507-3591 4140-4141 4246",
               menuBZBattleStartDraw);

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_803A9A60, 0x803A9A60);

// The item drawing reads three tables of the initialised data, in the order its items come:
// the faces' marker sprites, the HP bars' two insets, the title line's rule titles (the
// screen's state is zero-initialised and the display orders are read by the set-up). Words,
// as the drawing reads them.
VASK_DATA_PLAIN(kx_gamedata_bz_start_markers, 0, 12);
// The sizes match the counts passed to data_word: 12 bytes for 3 words, 8 for 2 and 24 for 6.
// Without a table data_word returns 0, and the drawing goes on as the optional lines state.
VASK_DATA_AT_CODE(kx_gamedata_bz_start_markers, menuBZBattleStartDraw, "data", 1);
VASK_DATA_HOLDER(menu_bz_start_marker_data, kx_gamedata_bz_start_markers);
VASK_DATA_OPTIONAL(kx_gamedata_bz_start_markers, "a face's order marker is not drawn");
VASK_DATA_PLAIN(kx_gamedata_bz_start_insets, 0, 8);
VASK_DATA_AT_CODE(kx_gamedata_bz_start_insets, menuBZBattleStartDraw, "data", 2);
VASK_DATA_HOLDER(menu_bz_start_bar_inset_data, kx_gamedata_bz_start_insets);
VASK_DATA_OPTIONAL(kx_gamedata_bz_start_insets, "an HP bar starts at its item's corner");
VASK_DATA_PLAIN(kx_gamedata_bz_start_titles, 0, 24);
VASK_DATA_AT_CODE(kx_gamedata_bz_start_titles, menuBZBattleStartDraw, "data", 3);
VASK_DATA_HOLDER(menu_bz_start_title_data, kx_gamedata_bz_start_titles);
VASK_DATA_OPTIONAL(kx_gamedata_bz_start_titles, "a rule battle's start screen has no title line");
