/*
 * Stands up one field room of the small game inside the test process and takes it down again.
 * SetUp places the disc's pieces in placed_, makes a save current, and then starts messages,
 * scripts, threads, characters, menus and effects. A test that needs a fight calls install_battle
 * after that, because it reads the same pieces, and then steps the game with logic_frame. The
 * engine keeps its state in globals, several of which point into placed_, so TearDown resets those
 * before the fixture goes.
 */
#include "small_game/harness/small_game_room.h"

#include "battle/battle.h"
#include "battle/fight_action.h"
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "effect/fade.h"
#include "effect/kx_effect.h"
#include "field/camera.h"
#include "field/field.h"
#include "field/field_events.h"
#include "field/floor.h"
#include "field/hero_move.h"
#include "game/kx_gamedata.h"
#include "kx/kx_gfx.h"
#include "kx/kx_thread.h"
#include "kx/kx_vm.h"
#include "menu/menu.h"
#include "moves/fight_accuracy.h"
#include "moves/fight_added_effects.h"
#include "moves/fight_damage.h"
#include "moves/ws_damage_apply.h"
#include "msg/kx_font.h"
#include "msg/kx_msg_engine.h"
#include "pc_cms_natives.h"
#include "people/people.h"
#include "records/game_tables.h"
#include "records/savedata.h"
#include "sequence/waza_sequence.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/startup.h"

namespace smallgametest {

using namespace smallgame;

namespace {

// The argument is ignored: the hook that SetUp installs gives kFieldRoom on each call.
u32 first_room(u32) { return kFieldRoom; }

}  // namespace

void SmallGameRoom::SetUp() {
  SmallGameDisc::SetUp();
  // A fatal assertion leaves only the function it stands in, so a failure in the base's SetUp has
  // to be asked for here.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(load_archive(kCommonArchive));
  placed_ = place(game_.pieces);
  use_growth(placed_);
  // The draw task's colour-bar switch, as the fill copies it from the executable.
  memcpy(&lbl_80478820, placed_["colour-bar switch"], sizeof lbl_80478820);
  // The game thread's start-up, as far as the room system needs it.
  previous_ = savedataBiosGetNowSavedataPtr();
  // previous_ is read before this call replaces the pointer; the other way round TearDown would
  // put the buffer back instead of the earlier save.
  savedataBiosSetNowSavedataPtr(savedataBiosGetSavedataBufferPtr());
  hero_save();
  KXmsgInit(2, 5);
  KXmsgFontOpen(tableResBiosGetResPtr(kResFont));
  KXmsgOpen(static_cast<MessageGroup*>(tableResBiosGetResPtr(kResMessages)));
  ASSERT_EQ(cms_RegisterScript(static_cast<KXVMScript*>(tableResBiosGetResPtr(kResScript))), 0);
  install_natives();
  ASSERT_EQ(KXthread(20), 1);
  ASSERT_NE(fn_800FF828(4, 16, 16, 16), nullptr);
  fn_800FF81C(placed_["rooms"], placed_.rows.at("rooms"));
  peopleInfoData = placed_["character models"];
  peopleInfoData_number = placed_.rows.at("character models");
  menuInit(24);
  fadeInit();
  KXeffectInit(32);
  cameraInit();
  fn_8013024C();
  peopleSystemInit(48);
  VaskHook_FirstRoom = first_room;
  // The game counts its waits in the retraces a frame took, which the engine's retrace
  // wait sets; this harness runs no retrace wait: a frame of one retrace, as at 60 Hz.
  kxgfxState->frameRetraces = 1;
}

// GoogleTest runs this even when an assertion ended SetUp early, so the room may be only partly
// started here.
void SmallGameRoom::TearDown() {
  VaskHook_FirstRoom = nullptr;
  lbl_80478820 = 0;
  clear_battle();
  peopleInfoData = nullptr;
  peopleInfoData_number = 0;
  fn_800FF81C(nullptr, 0);
  cms_SetNativeTable(nullptr, 0);
  savedataBiosSetNowSavedataPtr(previous_);
  SmallGameDisc::TearDown();
}

// The natives table the scripts call through: each native the small game uses at its
// number, with the argument kinds the small game's executable gives it.
void SmallGameRoom::install_natives() {
  // Natives are numbered from 1 and rows from 0, so there is one row more than there are thunks
  // and row 0 stays zero. Native 5 has its row at byte 60 and its thunk at index 4.
  natives_.assign(12 * (pc_native_thunk_count + 1), 0);
  for (const Native& n : natives()) {
    u8* row = natives_.data() + 12 * n.number;
    doredo::store_be32(row, u32(uintptr_t(pc_native_thunks[n.number - 1].native)));
    // The kinds follow the four address bytes, which leaves room for eight in a 12-byte row; a
    // ninth would run into the next native's row.
    for (size_t k = 0; k < n.kinds.size(); ++k) row[4 + k] = n.kinds[k];
  }
  u8* table = static_cast<u8*>(pc_lowmem_alloc(natives_.size()));
  memcpy(table, natives_.data(), natives_.size());
  // placed_ takes over the low-memory block, so the table lives as long as placed_ does, past the
  // reset in TearDown.
  placed_.blocks.emplace_back(table, pc_lowmem_free);
  pc_cms_set_thunks(pc_native_thunks, pc_native_thunk_count);
  cms_SetNativeTable(table, u32(natives_.size() / 12));
}

void SmallGameRoom::install_battle() {
  use_fight_tables(placed_);
  for (const auto& [piece, holder] : {std::pair<const char*, u32*>{"opening phases", &lbl_80375CC8},
                                      {"turn phases", &lbl_80375D30},
                                      {"ending phases", &lbl_80375D80}}) {
    auto* list = reinterpret_cast<FightActionData*>(placed_[piece]);
    // The entries are turned in place, so a second pass over the same placed_ would turn them back
    // on a little-endian host. The list carries no count: an entry of kind 0 ends it, and that
    // entry is converted too.
    for (FightActionData* e = list;; ++e) {
      e->kind = doredo::load_be16(&e->kind);
      e->buff = doredo::load_be32(&e->buff);
      if (e->kind == 0) break;
    }
    *holder = u32(uintptr_t(list));
  }
  memcpy(lbl_80375D10, placed_["stage ratios"], sizeof lbl_80375D10);
  // The sequence owners' model tables, their words turned to host order.
  for (const auto& [piece, table, count] :
       {std::tuple<const char*, u8*, u32*>{"trainer models", lbl_80370840, &lbl_80478CC8},
        {"creature models", lbl_80370BD0, &lbl_80478CD0}}) {
    const u32 rows = placed_.rows.at(piece);
    // A row is three 32-bit words: 2 rows give words 0 to 5, bytes 0 to 23.
    for (u32 w = 0; w < rows * 3; ++w) {
      const u32 v = doredo::load_be32(placed_[piece] + 4 * w);
      memcpy(table + 4 * w, &v, 4);
    }
    *count = rows;
  }
  // The move rules' tables, their words turned to host order.
  const u8* kinds = placed_["effect conditions"];
  for (u32 k = 0; k < placed_.rows.at("effect conditions"); ++k) lbl_80279EF4[k] = doredo::load_be16(kinds + 2 * k);
  const u8* scripts = placed_["effect scripts"];
  for (u32 k = 0; k < placed_.rows.at("effect scripts"); ++k) lbl_80399F58[k] = doredo::load_be32(scripts + 4 * k);
  const u8* lines = placed_["result lines"];
  for (u32 k = 0; k < placed_.rows.at("result lines"); ++k) lbl_80279D18[k] = doredo::load_be32(lines + 4 * k);
  fight_waza_hit_kakuritu_data_number = placed_.rows.at("accuracy ratios");
  // Copied as bytes, two to a row, with no change of order; the count is set first because the
  // length comes from it.
  memcpy(fight_waza_hit_kakuritu_data, placed_["accuracy ratios"], 2 * fight_waza_hit_kakuritu_data_number);
  fight_waza_critical_data_number = placed_.rows.at("critical odds");
  memcpy(fight_waza_critical_data, placed_["critical odds"], fight_waza_critical_data_number);
  lbl_80478D68 = 16;
  fight_action_kind_data_number = 20;
  fight_encount_wipe_data_number = 11;
  // Unlike the tables copied above, this one is used where it lies in placed_, so clear_battle has
  // to drop the pointer.
  hero_event_list = placed_["hero events"];
  hero_event_list_number = placed_.rows.at("hero events");
  fn_801EF5C0();
}

// TearDown calls this whether or not install_battle ran, so it must also work on tables that were
// never filled.
void SmallGameRoom::clear_battle() {
  clear_fight_tables();
  lbl_80375CC8 = lbl_80375D30 = lbl_80375D80 = 0;
  memset(lbl_80370840, 0, sizeof lbl_80370840);
  memset(lbl_80370BD0, 0, sizeof lbl_80370BD0);
  lbl_80478CC8 = lbl_80478CD0 = 0;
  hero_event_list = nullptr;
  hero_event_list_number = 0;
}

// Messages come last, so KXmsgDaemon runs after the threads, characters and menus have had their
// turn in the same frame.
void SmallGameRoom::logic_frame() {
  frame();
  KXthreadExecuteAll();
  peopleMain(0, nullptr);
  menuDaemon();
  KXmsgDaemon();
}

}  // namespace smallgametest
