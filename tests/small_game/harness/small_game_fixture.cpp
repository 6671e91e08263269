#include "small_game/harness/small_game_fixture.h"

#include <string.h>

#include "doredo/byte_order.hpp"
#include "doredo/gx/fifo.hpp"

#include "battle/fight_data.h"
#include "kx/kx_camera.h"
#include "kx/kx_light.h"
#include "kx/kx_material.h"
#include "kx/kx_model.h"
#include "kx/kx_texture.h"
#include "kx/kx_uses.h"
#include "kx/kx_vm.h"
#include "menu/menu_data.h"
#include "menu/menu_fight_command.h"
#include "menu/menu_fight_info.h"
#include "menu/menu_fight_panel.h"
#include "menu/win_msg.h"
#include "records/game_tables.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "src/kpl/kpl_scene_env.h"
#include "records/vexlorn_data.h"
#include "records/waza_data.h"

namespace smallgametest {

Globals& globals() {
  static Globals g = [] {
    Globals x;
    x.native = {
        {"lbl_80478E08", &lbl_80478E08}, {"lbl_80478E0C", &lbl_80478E0C}, {"lbl_80478F90", &lbl_80478F90},
        {"lbl_80478F94", &lbl_80478F94}, {"waza_data", &waza_data},       {"waza_data_number", &waza_data_number},
        {"lbl_80478F20", &lbl_80478F20}, {"lbl_80478F24", &lbl_80478F24}, {"lbl_80478F10", &lbl_80478F10},
        {"lbl_80478F14", &lbl_80478F14}, {"lbl_80478F30", &lbl_80478F30}, {"lbl_80478F34", &lbl_80478F34}};
    return x;
  }();
  return g;
}

namespace {

u32 resolve(u32 console) { return globals().resolve(console); }

void set_env(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

int no_options(const char*) { return 0; }

void clear_published() {
  for (auto& [name, p] : globals().native) *p = 0;
}

}  // namespace

Placed place(const std::vector<smallgame::Piece>& pieces) {
  Placed p;
  for (const smallgame::Piece& piece : pieces) {
    auto* at = static_cast<u8*>(pc_lowmem_alloc(piece.bytes.size() + 32));
    p.blocks.emplace_back(at, pc_lowmem_free);
    memcpy(at, piece.bytes.data(), piece.bytes.size());
    p.at[piece.name] = at;
    p.rows[piece.name] = piece.rows;
  }
  // Pieces at console addresses lie in the data the start-up copies there.
  for (const smallgame::Piece& piece : pieces)
    if (piece.object.empty() && piece.address != 0)
      memcpy(reinterpret_cast<void*>(uintptr_t(piece.address)), piece.bytes.data(), piece.bytes.size());
  for (const smallgame::Piece& piece : pieces)
    for (const smallgame::Piece::Pointer& ptr : piece.pointers) {
      if (ptr.function) continue;  // the rooms of the title are not entered here
      const u32 target = u32(uintptr_t(p[ptr.target] + ptr.offset));
      u8* word = p[piece.name] + ptr.at;
      if (ptr.native_order) {
        memcpy(word, &target, 4);
      } else {
        doredo::store_be32(word, target);
      }
    }
  return p;
}

void use_growth(const Placed& p) {
  const u8* growth = p["growth curves"];
  for (u32 c = 0; c < 8; ++c)
    for (u32 n = 0; n <= 100; ++n) vexlorn_grow_data[c][n] = doredo::load_be32(growth + 4 * (101 * c + n));
  vexlorn_grow_data_number = 8;
}

void use_fight_tables(Placed& p) {
  struct Holder {
    const char* piece;
    u32* table;
    u32* count;
  };
  const Holder holders[] = {{"encounters", &fight_encount_data, &fight_encount_data_number},
                            {"fight types", &fight_type_data, &fight_type_data_number},
                            {"fight kinds", &fight_kind_data, &fight_kind_data_number},
                            {"battle floors", &fight_floor_data, &fight_floor_data_number},
                            {"battle sides", &fight_side_data, &fight_side_data_number},
                            {"battle targets", &fight_target_data, &fight_target_data_number},
                            {"trainer kinds", &fight_trainer_kind_data, &fight_trainer_kind_data_number}};
  for (const Holder& h : holders) {
    *h.table = u32(uintptr_t(p[h.piece]));
    auto* count = static_cast<u32*>(pc_lowmem_alloc(32));
    *count = p.rows.at(h.piece);
    p.blocks.emplace_back(count, pc_lowmem_free);
    *h.count = u32(uintptr_t(count));
  }
}

void clear_fight_tables() {
  fight_encount_data = fight_encount_data_number = fight_type_data = fight_type_data_number = 0;
  fight_kind_data = fight_kind_data_number = fight_floor_data = fight_floor_data_number = 0;
  fight_side_data = fight_side_data_number = fight_target_data = fight_target_data_number = 0;
  fight_trainer_kind_data = fight_trainer_kind_data_number = 0;
}

void use_battle_menus(const std::vector<smallgame::Piece>& pieces, bool message_window) {
  // The handlers the battle's menu rows name, as the executable's relocation gives them.
  const std::pair<const char*, const void*> handlers[] = {
      {"menuFightMainCtrl", reinterpret_cast<const void*>(&menuFightMainCtrl)},
      {"menuFightWazaCtrl", reinterpret_cast<const void*>(&menuFightWazaCtrl)},
      {"fn_800129A8", reinterpret_cast<const void*>(&fn_800129A8)},
      {"fn_80011EA4", reinterpret_cast<const void*>(&fn_80011EA4)},
      {"winMsgButton", reinterpret_cast<const void*>(&winMsgButton)},
      {"winMsgCtrl", reinterpret_cast<const void*>(&winMsgCtrl)},
      {"winMsgDraw", reinterpret_cast<const void*>(&winMsgDraw)}};
  // The sprite and sequence tables the windows, the panels' bars and the cursor draw from,
  // whole from their first row, with their counts.
  for (const smallgame::Piece& piece : pieces) {
    const bool sprites = piece.object == "kx_gamedata_menu_sprite", sequences = piece.object == "kx_gamedata_menu_seq";
    if (!sprites && !sequences) continue;
    u8* table = sprites ? kx_gamedata_menu_sprite : kx_gamedata_menu_seq;
    ASSERT_LE(piece.bytes.size(), sprites ? sizeof kx_gamedata_menu_sprite : sizeof kx_gamedata_menu_seq);
    memcpy(table, piece.bytes.data(), piece.bytes.size());
    (sprites ? _menu_sprite : _menu_seq) = u32(reinterpret_cast<uintptr_t>(table));
    (sprites ? _menu_sprite_number : _menu_seq_number) = piece.rows;
  }
  for (const smallgame::Piece& piece : pieces) {
    u8* table = piece.object == "kx_gamedata_menu_data"   ? kx_gamedata_menu_data
                : piece.object == "kx_gamedata_menu_item" ? kx_gamedata_menu_item
                                                          : nullptr;
    if (table == nullptr || !piece.over) continue;
    // The battle's message window stays up until its line has been drawn to its end: where
    // nothing draws, its record is left out, and the window closes as soon as it opens.
    if (!message_window && piece.name == "menu " + std::to_string(smallgame::kBattleMessageWindow)) continue;
    memcpy(table + piece.offset, piece.bytes.data(), piece.bytes.size());
    for (const smallgame::Piece::Pointer& ptr : piece.pointers)
      for (const auto& [name, handler] : handlers)
        if (ptr.function && ptr.target == name)
          doredo::store_be32(table + piece.offset + ptr.at, u32(reinterpret_cast<uintptr_t>(handler)));
  }
  _menu_data = u32(reinterpret_cast<uintptr_t>(kx_gamedata_menu_data));
  _menu_data_number = MENU_DATA_MAX;
  _menu_item = u32(reinterpret_cast<uintptr_t>(kx_gamedata_menu_item));
  _menu_item_number = MENU_ITEM_MAX;
}

void clear_battle_menus() {
  memset(kx_gamedata_menu_data, 0, sizeof kx_gamedata_menu_data);
  memset(kx_gamedata_menu_item, 0, sizeof kx_gamedata_menu_item);
  memset(kx_gamedata_menu_sprite, 0, sizeof kx_gamedata_menu_sprite);
  memset(kx_gamedata_menu_seq, 0, sizeof kx_gamedata_menu_seq);
  _menu_data = _menu_data_number = _menu_item = _menu_item_number = 0;
  _menu_sprite = _menu_sprite_number = _menu_seq = _menu_seq_number = 0;
}

std::vector<uint8_t> hero_save() {
  u8* body = static_cast<u8*>(savedataBiosGetNowSavedataPtr());
  u16 name[11] = {};  // big-endian units, as the game keeps its texts
  for (size_t i = 0; smallgame::kHeroName[i] != 0 && i < 10; ++i)
    doredo::store_be16(&name[i], u16(smallgame::kHeroName[i]));
  savedataCreate(body, name);
  // The game-data record opens the body; its accessors take the record itself.
  void* game = kx_ptr<void>(savedataGetStatus(body, 1));
  gamedatasaveBiosSetFloorid(game, smallgame::kFieldRoom);
  gamedatasaveBiosSetFloorposindex(game, 0);
  gamedatasaveBiosSetPlaytime(game, smallgame::kHeroPlaySeconds);
  // The hero carries the LEAFLET alone: the creatures a new game gives are let go.
  for (u32 slot = 0; slot < 6; ++slot) vexlornInit(heroBiosGetVexlornPtr(savedataBiosGetHeroPtr(body), slot));
  Vexlorn leaf;
  vexlornCreate(&leaf, smallgame::kSpeciesLeaf, smallgame::kHeroCreatureLevel,
                reinterpret_cast<const void*>(uintptr_t(gamedataGetStatus(nullptr, 1))));
  vexlornWazaCreate(&leaf, 0, smallgame::kMoveTackle);
  heroCatchVexlorn(savedataBiosGetHeroPtr(body), &leaf, smallgame::kFieldRoom, 4, 0);
  return std::vector<uint8_t>(body, body + SAVEDATA_SIZE);
}

void SmallGameDisc::SetUp() {
  OSGetCurrentThread();  // the game thread
  // Console main memory at its own addresses, as the program maps it at start-up: the
  // battle's work variables and the move scripts live there.
  if (pc_mem_committed() == 0) ASSERT_EQ(pc_mem_reserve(0x1800000), 1);
  set_env("VASK_VIRTUAL_CLOCK", "1");
  set_env("VASK_REPLAY_SPEED", "max");
  pc_vi_reset();
  pc_dvd_reset();
  pc_dvd_set_option_reader(no_options);
  pc_dvd_install();
  saved_mem2_ = doredo::g_config.mem2Size;
  doredo::g_config.mem2Size = 0x1000000;
  ASSERT_NE(ARInit(block_lengths_, 8), 0u);
  pc_ar_set_main_memory_check(pc_mem_console_range_ok);  // the heap lies in the low-memory area

  heap_ = static_cast<u8*>(pc_lowmem_alloc(kHeap));
  ASSERT_NE(heap_, nullptr);
  KXmemInit(0, heap_, heap_ + kHeap);
  KXresInit(300);
  KXgappInit(16, 4);
  if (drawing.start != nullptr) drawing.start();
  pc_rel_reset();
  pc_rel_set_resolver(resolve);
  clear_published();

  game_ = smallgame::make([](const std::string& name) { return globals().address_of(name); });
  ASSERT_TRUE(game_.missing.empty()) << game_.missing.front();
  nodtest::ImageOptions o;
  o.game_id = "RQ4E01";
  o.files = game_.files;
  disc_ = nodtest::write_temp(nodtest::build_image(o).flat(), ".iso");
  ASSERT_TRUE(doredo_dvd_open(disc_.c_str()));

  pc_fsys_reset();
  pc_kxdvd_reset();
  fsysTocPath = smallgame::kTocPath;
  const std::vector<u32> codes = smallgame::file_type_codes();
  pc_floor_read_table_fill(codes.data());
  // The counts the common module keeps big-endian are turned native through these slots.
  memset(pc_common_rel_count_slots, 0, sizeof pc_common_rel_count_slots);
  size_t slot = 0;
  for (const smallgame::Publication& p : game_.published)
    if (p.count) pc_common_rel_count_slots[slot++] = u32(uintptr_t(globals().native.at(p.global)));
  ASSERT_EQ(_fsysInitTOC(64, nullptr, 0, 0), 1);

  // The engine's pools the room and battle loaders put models, cameras and scripts in.
  // The graphics layer's start sets the scene graph's library up itself, over the OS heap.
  if (drawing.start == nullptr) kpltest::init_library();
  KXtextureInit(16);
  KXmodelInit(64);
  KXpartInit(8);
  KXmaterialInit(1024);
  fn_800D2AD4(32);
  KXlightInit(32);
  cms_InitThreadPool(16);
}

void SmallGameDisc::TearDown() {
  for (u32 i = 0; fsysSlots != nullptr && i < fsysManager.maxSlots; ++i) {
    if (fsysSlots[i].fileInfo0 != 0) KXdvdClose(reinterpret_cast<KXDVDWork*>(uintptr_t(fsysSlots[i].fileInfo0)));
  }
  pc_fsys_reset();
  pc_kxdvd_reset();
  fsysTocPath = nullptr;
  memset(pc_common_rel_count_slots, 0, sizeof pc_common_rel_count_slots);
  clear_published();
  memset(vexlorn_grow_data, 0, sizeof vexlorn_grow_data);
  vexlorn_grow_data_number = 0;
  pc_rel_reset();
  pc_rel_set_resolver(nullptr);
  doredo_dvd_close();
  pc_dvd_set_option_reader(nullptr);
  pc_dvd_reset();
  pc_ar_reset();
  pc_ar_set_main_memory_check(nullptr);
  doredo::g_config.mem2Size = saved_mem2_;
  for (const char* n : {"VASK_VIRTUAL_CLOCK", "VASK_REPLAY_SPEED"}) set_env(n, nullptr);
  pc_vi_reset();
  remove(disc_.c_str());
  pc_lowmem_free(heap_);
}

void SmallGameDisc::frame() {
  // Where nothing draws the frames, the command stream the last frame wrote is thrown
  // away as the program's frame end would hand it over: kept, it grew by a hundred
  // megabytes a second over a long battle, and every frame paid for fresh pages.
  if (drawing.end != nullptr) {
    drawing.end();
  } else {
    doredo::gx::fifo::clear_buffer();
  }
  fsysUpdateTask();
  KXgappUpdate();
  pc_vi_request_retrace();
  OSRestoreInterrupts(OSDisableInterrupts());
}

bool SmallGameDisc::load_archive(uint32_t archive) {
  if (fn_8017B370(archive) < 0) {
    ADD_FAILURE() << "archive " << archive << " was refused";
    return false;
  }
  // Not requested (negative) means the load will never come: fail at once.
  return frames_until(
             [&] {
               const s32 state = fn_8017B2CC(archive);
               if (state < 0) ADD_FAILURE() << "archive " << archive << " is not being loaded";
               return state <= 0;
             },
             "the archive's load") &&
         fn_8017B2CC(archive) == 0;
}

}  // namespace smallgametest
