// The message value slots that insert a move's, a type's or an item's name into a battle
// message, on FakeBattle: every place that fills one — the turn end's side passes, its
// delayed attack and its trapping move, the hyper-mode roll's other move, and the opcodes
// that learn, free, retype, call, copy, spite and swap — leaves the text of the name in the
// slot, not its message key, which the message would read as the address of a text.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "moves/fight_start_checks.h"
#include "moves/move_scripts.h"
#include "moves_fixture.h"
#include "msg/kx_msg_text.h"
#include "msg/msgctrl.h"
#include "records/game_tables.h"
#include "records/vexlorn_data.h"
#include "records/waza_data.h"

namespace wstest {
namespace ws_message_slots_test {
namespace {

// Each name is a message of its own: move m is named by message 20000 + m, type t by
// 21000 + t, item i by 22000 + i.
constexpr uint32_t move_key(uint16_t m) { return 20000u + m; }
constexpr uint32_t type_key(uint16_t t) { return 21000u + t; }
constexpr uint32_t item_key(uint16_t i) { return 22000u + i; }

// The fixed scripts these paths run; each only returns.
const uint32_t kFixedScripts[] = {0x80378B30u,
                                  0x80378B5Bu,
                                  0x80378F39u,
                                  0x803793A5u,
                                  0x803793C3u,
                                  WS_END_OF_ACTION_SCRIPT,
                                  WS_FAINT_SCRIPT,
                                  WS_SPIN_FREED_SCRIPT,
                                  WS_TERRAIN_MOVE_SCRIPT,
                                  WS_SCRIPT_HYPER_OTHER_MOVE};

class MessageSlots : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({{1}, {2}, {33}, {54}, {113}, {115}, {356}});
    for (uint16_t m : {1, 2, 33, 54, 113, 115, 356}) wazaSetStatus(nullptr, m, 1, 0, move_key(m));
    for (uint16_t t = 0; t < 18; ++t) {
      const uint32_t key = type_key(t);
      memcpy(type_block_ + t * 44 + 4, &key, 4);
    }
    std::vector<rectest::ItemSpec> items(8);
    for (uint16_t i = 0; i < 8; ++i) items[i].name = i == 0 ? 0 : item_key(i);
    rectest::publish_items(items);
    for (uint32_t at : kFixedScripts) Asm(at).op("WS_SEQRET").place();
    // Every move's sequence id is 1: the script a called move goes on with.
    set_script(1, Asm(0x80378600u).op("WS_SEQRET").place());
    share_slot(14, 57);  // the trap has no slot of its own in the fixture
    saved_terrain_count_ = tikei_data_number;
    memcpy(saved_terrain_, tikei_data[terrain()], sizeof saved_terrain_);
    tikei_data_number = 9;
  }
  void TearDown() override {
    memcpy(tikei_data[terrain()], saved_terrain_, sizeof saved_terrain_);
    tikei_data_number = saved_terrain_count_;
    FakeBattle::TearDown();
  }
  static uint16_t terrain() { return u16(fightFloorGetStatus(nullptr, 0, 15, 0)); }
  static void counts(void* owner, uint16_t id, int32_t limit, int32_t now) {
    joutaiSetKaisuuJoutaiDataId(owner, id, limit);
    joutaiSetNowKaisuuJoutaiDataId(owner, id, now);
  }
  // One turn end, on a KX thread as the battle runs it, with its first-attack draw.
  static void turn_end() {
    ScriptedRand::arm({0x1234});
    EXPECT_TRUE(on_battle_thread(fightSeqPost)) << "the turn end did not finish on its thread within 100 frames";
    ScriptedRand::disarm();
  }
  static void learn(FightOutVexlorn* fo, uint32_t slot, uint16_t move) { vexlornWazaCreate(record(fo), slot, move); }

  uint32_t saved_terrain_count_ = 0;
  uint8_t saved_terrain_[12] = {};
};

TEST_F(MessageSlots, NamesAreFilledInAsTheirTextsNotTheirMessageKeys) {
  struct Case {
    const char* name;
    std::function<void(MessageSlots&)> run;
    uint32_t slot;
    uint32_t key;  // the message whose text the slot holds afterwards
  };
  const Case cases[] = {
      {"turn end: a side's screen ends and names its move",
       [](MessageSlots&) {
         joutaiWriteJoutaiDataId(side(1), 72, 0);
         counts(side(1), 72, 1, 0);
         turn_end();
       },
       13, move_key(115)},
      {"turn end: the delayed attack lands and names its move",
       [](MessageSlots&) {
         const uint32_t type = fightFloorGetStatus(nullptr, 0, 20, 0);
         joutaiWriteJoutaiDataId(out(1), 52,
                                 uint16_t(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(out(0), type)));
         counts(out(1), 52, 1, 1);
         joutaiSetBuff(out(1), 52, 40);
         joutaiSetIdBuff(out(1), 52, 2);
         turn_end();
       },
       13, move_key(2)},
      {"turn end: a trapped creature's trap names its move",
       [](MessageSlots&) {
         fightOutVexlornWriteVexlornJoutaiDataId(out(0), 14, u16(relative(out(1))));
         fightOutVexlornSetVexlornJoutai0C(out(0), 14, 33);
         counts(out(0), 14, 5, 0);
         turn_end();
       },
       13, move_key(33)},
      {"hyper mode: the other move it uses instead is named",
       [](MessageSlots&) {
         uint8_t* natures = static_cast<uint8_t*>(pc_lowmem_alloc(25 * VEXLORN_SEIKAKU_SIZE));
         memset(natures, 0, 25 * VEXLORN_SEIKAKU_SIZE);
         for (uint32_t n = 0; n < 25; ++n) memset(natures + n * VEXLORN_SEIKAKU_SIZE + 11, 10, 7);
         vexlorn_seikaku_data = kxtest::addr32(natures);
         vexlorn_seikaku_data_number = battletest::count_word(25);
         reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[21] = 1;  // hyper mode acts here
         Creature a;
         a.conditions = {62};
         set_creature(out(0), a);
         vexlornSetStatus(record(out(0)), 0, 127, 0, 2);
         vexlornSetStatus(record(out(0)), 0, 128, 0, 10);
         engage(2);
         Vexlorn* v = record(out(0));
         const uint16_t dark = v->darkvexlornDataId;
         const auto dp = v->dp;
         v->darkvexlornDataId = 1;  // its first slot reads as its dark move, 356
         v->dp = 0;
         lbl_8047B610 = 0x80378000u;
         ScriptedRand::arm({5, 0, 0});  // the roll, the move among the usable, the opponent
         EXPECT_EQ(_wsHitCheckSub(kxtest::addr32(out(0))), 2u);
         ScriptedRand::disarm();
         v->darkvexlornDataId = dark;
         v->dp = dp;
         lbl_8047B610 = 0;
       },
       40, move_key(356)},
      {"0xA8: the move learnt for good from the target",
       [](MessageSlots&) {
         Vexlorn* kept = &reinterpret_cast<FightVexlorn*>(uintptr_t(out(0)->moto))->buff;
         vexlornWazaCreate(kept, 0, 1);
         wazaSetStatus(move_record(out(0)), 0, 38, 0, 2);
         vexlornSetStatus(out(1), 0, 239, 0, 33);
         EXPECT_EQ(run_one("wsCmdA8", {}, true), 1);
       },
       13, move_key(33)},
      {"0xBE: the trap the spin frees the attacker from",
       [](MessageSlots&) {
         fightOutVexlornWriteVexlornJoutaiDataId(out(0), 14, u16(relative(out(1))));
         fightOutVexlornSetVexlornJoutai0C(out(0), 14, 1);
         EXPECT_EQ(run_one("wsCmdBE"), 1);
       },
       13, move_key(1)},
      {"0xEB: the terrain's type the attacker takes",
       [](MessageSlots&) {
         tikei_data[terrain()][0] = 12;
         EXPECT_EQ(run_one("wsCmdEB", {}, true), 1);
       },
       13, type_key(12)},
      {"0xCC: the terrain's move",
       [](MessageSlots&) {
         const u16 move = 33;
         memcpy(&tikei_data[terrain()][4], &move, 2);
         run_one("wsCmdCC");
       },
       40, move_key(33)},
      {"0x9D: the move copied from the target",
       [](MessageSlots&) {
         vexlornSetStatus(out(1), 0, 240, 0, 33);
         wazaSetStatus(move_record(out(0)), 0, 38, 0, 1);
         EXPECT_EQ(run_one("wsCmd9D", {}, true), 1);
       },
       13, move_key(33)},
      {"0xAD: the move spite takes PP from",
       [](MessageSlots&) {
         learn(out(1), 0, 33);
         vexlornSetStatus(out(1), 0, 240, 0, 33);
         vexlornSetStatus(record(out(1)), 0, 128, 0, 10);
         ScriptedRand::arm({1});
         EXPECT_EQ(run_one("wsCmdAD", {}, true), 1);
         ScriptedRand::disarm();
       },
       13, move_key(33)},
      {"0x90: the type taken from the attacker's own moves",
       [](MessageSlots&) {
         wazaDataBiosSetZokuseiDataId(wazaDataBiosGetPtr(1), 3);
         for (uint32_t slot = 0; slot < 4; ++slot) learn(out(0), slot, 1);
         ScriptedRand::arm({0});
         EXPECT_EQ(run_one("wsCmd90", {}, true), 1);
         ScriptedRand::disarm();
       },
       13, type_key(3)},
      {"0xD2: the item the attacker hands over",
       [](MessageSlots&) {
         vexlornSetStatus(record(out(0)), 0, 130, 0, 2);
         EXPECT_EQ(run_one("wsCmdD2", {}, true), 1);
       },
       14, item_key(2)},
      {"0xD2: the item the attacker takes",
       [](MessageSlots&) {
         vexlornSetStatus(record(out(0)), 0, 130, 0, 2);
         vexlornSetStatus(record(out(1)), 0, 130, 0, 3);
         EXPECT_EQ(run_one("wsCmdD2", {}, true), 1);
       },
       13, item_key(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from plain creatures that know no move and are not transformed, and
    // from sides and a floor without conditions.
    for (FightOutVexlorn* fo : {out(0), out(1)}) {
      fo->current = fo->moto;
      for (uint32_t slot = 0; slot < 4; ++slot) learn(fo, slot, 0);
    }
    fresh();
    for (uint32_t s = 0; s < 2; ++s) joutaiInitAry(side(s)->joutai, 6);
    joutaiInitAry(&lbl_8046DD90.joutai, 1);
    record(out(0))->status[VEXLORN_STAT_SPEED] = 120;  // speeds that differ: the order draws nothing
    msgctrlSetValue(c.slot, 0);
    c.run(*this);
    EXPECT_EQ(msgctrlGetValue(c.slot), kxtest::addr32(KXmsgGetKXchar(c.key)))
        << "the name's text, not message " << c.key;
  }
}

}  // namespace
}  // namespace ws_message_slots_test
}  // namespace wstest
