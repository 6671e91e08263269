// The small game's battle: one wild encounter in the field room (a pass event across the
// path starts it), the battle's tables of the main executable (encounter, fight type and
// kind, battle floor, sides, targets, trainer kinds, the phase lists), the trainers, their
// creatures and AI data that the common module publishes, and the battle room with its
// archive (an arena under its camera).
#include "support/fsys_test_writer.h"
#include "support/game_disc_writer.h"
#include "support/game_records_writer.h"
#include "support/kpl_archive_writer.h"
#include "support/move_script_writer.h"
#include "support/small_game.h"
#include "support/studio_model_writer.h"
#include "support/wzx_writer.h"

#include <map>

namespace smallgame {

namespace {

using gamerec::u16;
using gamerec::u32;

Piece plain(const std::string& name, const std::string& object, const Bytes& bytes, uint32_t rows = 0) {
  return Piece{name, object, bytes, {}, rows};
}

Bytes word(uint32_t v) {
  Bytes b;
  u32(b, v);
  return b;
}

// A phase list of the battle: (kind, buffer) entries ended by kind 0, in host order once
// the fill has turned them (the same bytes a big-endian disc gives).
// A phase list, ended by a kind 0 row unless it fills its room on the disc (the end list).
Bytes phase_list(std::initializer_list<std::pair<uint16_t, uint32_t>> entries, bool ended = true) {
  Bytes b;
  for (const auto& [kind, buff] : entries) u16(b, kind), u16(b, 0), u32(b, buff);
  if (ended) u16(b, 0), u16(b, 0), u32(b, 0);
  return b;
}

}  // namespace

// The arena's floor reaches past where the grid stands the creatures and their trainers
// (the creatures' size class spreads them to 72 either side of the middle).
Bytes arena_archive() {
  kpltest::Archive a;
  modeltest::Box floor;
  floor.size[0] = floor.size[2] = 240;
  floor.size[1] = 0.5f;
  for (uint32_t& c : floor.colours) c = 0x8A7A5AFF;
  floor.colours[2] = 0xC8B888FF;
  const uint32_t set = modeltest::box(a, floor);
  kpltest::Camera c;
  c.eye = kpltest::wobj(a, 0, 30, 80);
  c.interest = kpltest::wobj(a, 0, 5, 0);
  c.near_plane = 1;
  c.far_plane = 1000;
  c.params[0] = 35;
  kpltest::scene(a, {set}, kpltest::camera_set(a, kpltest::camera(a, c)));
  return a.finish();
}

namespace {

// The battle's overview: from in front of the floor, a little above, the two creatures in
// one shot, each in its half (the host side's at +x on the right). The battle scales its
// camera by the floor scale of the creatures' size class (1.2) as it plays it; a move's
// sequence plays its own camera unscaled, so each is written for the scale it gets and
// both show the same shot.
constexpr float kFloorScale = 1.2f;

Bytes overview_camera(float scale) {
  kpltest::Archive a;
  kpltest::Camera c;
  c.eye = kpltest::wobj(a, 0, 48 / scale, 200 / scale);
  c.interest = kpltest::wobj(a, 0, 7 / scale, 0);
  c.near_plane = 1;
  c.far_plane = 1000;
  c.params[0] = 35;
  kpltest::scene(a, {}, kpltest::camera_set(a, kpltest::camera(a, c)));
  return a.finish();
}

// The move camera's patterns for a shot of an owner (a random cut, a send-out, a move
// without a camera of its own): each row equally likely, its field of view held through
// the shot, framed from the middle of its band; the rows the close, middle and far shots
// take by their flags frame tight, middling and wide.
Bytes camera_patterns(uint32_t rows, uint32_t close_row) {
  Bytes b;
  for (uint32_t r = 0; r < rows; ++r) {
    const uint32_t mix = r == close_row ? 1 : r == close_row + 2 ? 4 : 2;
    gamerec::f32(b, 1.0f / float(rows));
    for (int segment = 0; segment < 2; ++segment) {
      u32(b, 0), u32(b, 1);  // the view held, over 12 ticks when it moves
      for (int t = 0; t < 3; ++t) gamerec::f32(b, 0.5f);
      u32(b, 0), u32(b, segment == 0 ? mix : 0), u32(b, 0), u32(b, 0);
    }
  }
  return b;
}

// How long a script's own line stands before the script closes it (its text then waits for
// the key as every battle line does).
constexpr uint16_t kLineWait = 30;
constexpr uint8_t kAttacker = 17, kDefender = 18;
// The pending added effect the scripts write before they apply it.
constexpr uint32_t kPendingEffect = 0x80478D7B;
constexpr uint8_t kOnUser = 0x40;
// The species' and moves' types the type table sets against each other.
constexpr uint32_t kTypeFire = 10, kTypeGrass = 12;

}  // namespace

// The small game's move scripts, one block at kHitScript.
// - The hit: the start checks, accuracy (a miss goes to the miss below), the announcement,
//   PP, the critical hit, damage, type, variance, the animation, HP, the critical hit's
//   line, the result line, the faint check and the move's end. Sequence 43 runs it too:
//   the critical roll reads the sequence id.
// - The miss: the announcement, PP and the result line (the miss), then the move's end.
// - The paralysing move: after accuracy, a target already under a major status gets the
//   failure line; otherwise paralysis is written as the move's own effect, and the line of
//   its taking hold comes from the effect's announcement script (the last one here).
// - The two-turn move: on its first turn the user flies up (the charge, which keeps the
//   move for the next turn) and the action ends; on the second the charge is lifted and the
//   move strikes as the hit does, without paying PP again.
namespace {

wstest::Asm script_block() {
  wstest::Asm a(kHitScript);
  a.label("hit").op("WS_HITCHECK").op("fightCheckAccuracy").to("miss").u16(0);
  a.op("wsCmd02").op("wsCmd03");
  a.label("damage").op("WS_CRITICAL_CHECK").op("wsCmd05").op("WS_TYPE_CHECK").op("WS_DAMAGE_LOSS");
  a.op("wsCmd09").op("wsCmd0A").u8(1).op("wsCmd0B").u8(kDefender).op("wsCmd0C").u8(kDefender);
  a.op("wsCmd0D").op("wsCmd12").u16(kLineWait).op("wsCmd0F").op("wsCmd12").u16(kLineWait);
  a.op("wsCmd19").u8(kDefender).u8(0).u32(0).op("WS_WAZAEND");
  a.label("miss").op("wsCmd02").op("wsCmd03");
  a.label("missed").op("wsCmd0F").op("wsCmd12").u16(kLineWait).op("WS_WAZAEND");

  a.label("paralyse").op("WS_HITCHECK").op("fightCheckAccuracy").to("miss").u16(0);
  a.op("wsCmd02").op("wsCmd03");
  a.op("WS_CONDITION_CHECK").u8(kDefender).u32(1).to("failed");
  a.op("wsCmd2E").u32(kPendingEffect).u8(kEffectParalysis).op("WS_TSUIKA_DIRECT_ACT").op("WS_WAZAEND");
  a.label("failed").op("wsCmd10").u32(kMsgFailed).op("wsCmd12").u16(kLineWait).op("WS_WAZAEND");

  a.label("charge").op("WS_CONDITION_CHECK").u8(kAttacker).u32(kConditionMoveKeep).to("strike");
  a.op("WS_HITCHECK").op("wsCmd02").op("wsCmd03");
  a.op("wsCmd2E").u32(kPendingEffect).u8(kOnUser | kEffectCharge).op("WS_TSUIKA_DIRECT_ACT");
  a.op("wsCmd10").u32(kMsgCharging).op("wsCmd12").u16(kLineWait).op("WS_SEQEND");
  a.label("strike").op("WS_HITCHECK");
  a.op("wsCmd2E").u32(kPendingEffect).u8(kEffectCharge).op("wsCmd18").u8(kAttacker);
  a.op("fightCheckAccuracy").to("struck_out").u16(0).op("wsCmd02").op("wsCmd28").to("damage");
  a.label("struck_out").op("wsCmd02").op("wsCmd28").to("missed");

  a.label("paralysed").op("wsCmd10").u32(kMsgParalysed).op("wsCmd12").u16(kLineWait).op("WS_SEQRET");
  return a;
}

// Where a script of the block lies.
uint32_t script_at(const std::string& label) {
  static const wstest::Asm block = script_block();
  return block.at(label);
}

}  // namespace

Bytes move_scripts() { return script_block().finish(); }

namespace {

// The send-out's scene: it stands ten frames and shows its owner's model.
Bytes send_out_scene() {
  wzxw::File f;
  wzxw::Entry length;
  length.type = 1;
  length.key = 1;
  length.payload = wzxw::value(0, 10);
  wzxw::Entry show;
  show.type = 6;
  show.key = 2;
  show.payload = wzxw::control(3);
  f.entries = {length, show};
  return wzxw::write(f);
}

Bytes fixed_scripts() {
  Bytes out(kMoveScriptTable - kFixedScripts, wstest::opcode("WS_SEQRET"));
  auto put = [&](uint32_t address, const wstest::Asm& a) {
    const Bytes b = a.finish();
    std::copy(b.begin(), b.end(), out.begin() + (address - kFixedScripts));
  };
  constexpr uint8_t kFainting = 21, kAppointed = 25;
  // Each announcement starts the appointed creature's fall, says that it fainted while it
  // falls and hands out its experience; the faint run waits for the fall to end.
  for (uint32_t announce : {kFaintAttackerScript, kFaintDefenderScript, kFaintFaintingScript}) {
    wstest::Asm a(announce);
    a.op("wsCmd1A").u8(kAppointed).op("wsCmd10").u32(kMsgFainted).op("wsCmd12").u16(kLineWait);
    a.op("wsCmd23").u8(kAppointed).op("WS_SEQRET");
    put(announce, a);
  }
  wstest::Asm faint(kFaintScript);
  faint.op("wsCmd1B").u8(kFainting).op("WS_SEQRET");
  put(kFaintScript, faint);
  wstest::Asm end(kEndOfActionScript);
  end.op("wsCmd24").u32(1).op("WS_SEQRET");
  put(kEndOfActionScript, end);
  wstest::Asm paralysed(kFullyParalysedScript);
  paralysed.op("wsCmd10").u32(kMsgFullyParalysed).op("wsCmd12").u16(kLineWait).op("WS_SEQEND");
  put(kFullyParalysedScript, paralysed);
  return out;
}

// The tables the move rules read: the condition each added-effect kind writes (the major
// statuses, and the charge's move-keep), the script announcing each kind that took hold,
// the result lines by index (the miss first), the accuracy ratio of each stage (the
// neutral stage 6 a ratio of 1) and the critical hit's odds by stage.
Bytes effect_conditions() {
  Bytes b;
  const std::map<uint8_t, uint16_t> kinds = {{1, 8},
                                             {2, 3},
                                             {3, 6},
                                             {4, 7},
                                             {kEffectParalysis, kConditionParalysis},
                                             {6, 4},
                                             {kEffectCharge, kConditionMoveKeep}};
  for (uint8_t k = 0; k < 60; ++k) u16(b, kinds.count(k) != 0 ? kinds.at(k) : 0);
  return b;
}

Bytes effect_scripts() {
  Bytes b;
  for (uint32_t k = 0; k < 39; ++k) u32(b, k == kEffectParalysis ? script_at("paralysed") : 0);
  return b;
}

Bytes result_lines() {
  Bytes b;
  for (uint32_t i = 0; i < 6; ++i) u32(b, i == 0 || i == 2 ? uint32_t(kMsgMissed) : 0);
  return b;
}

Bytes accuracy_ratios() {
  const uint8_t ratios[13][2] = {{33, 100},  {36, 100},  {43, 100}, {50, 100},  {60, 100}, {75, 100}, {1, 1},
                                 {133, 100}, {166, 100}, {2, 1},    {233, 100}, {133, 50}, {3, 1}};
  Bytes b;
  for (const auto& r : ratios) b.push_back(r[0]), b.push_back(r[1]);
  return b;
}

Bytes critical_odds() { return Bytes{16, 8, 4, 3, 2, 0, 0, 0}; }

gamerec::Move battle_move(uint16_t id) {
  gamerec::Move m;
  m.pp = 20, m.power = 50, m.accuracy = 100, m.seq = kHitSequence;
  switch (id) {
    case kMoveSlash: m.power = 70, m.seq = kKeenHitSequence, m.name = kMsgMoveSlash, m.dageki = 1; break;
    case kMoveMudToss: m.type = 4, m.accuracy = 50, m.name = kMsgMoveMudToss; break;
    case kMoveStunWave:
      m.type = 13, m.power = 0, m.accuracy = 90, m.seq = kParalyseSequence, m.name = kMsgMoveStunWave;
      break;
    case kMoveSkyDive:
      m.type = 2, m.power = 90, m.accuracy = 95, m.seq = kChargeSequence, m.name = kMsgMoveSkyDive, m.dageki = 1;
      break;
  }
  return m;
}

}  // namespace

Bytes battle_move_row(uint16_t id) {
  if (id < kMoveSlash || id > kMoveSkyDive) return {};
  Bytes b;
  gamerec::move(b, battle_move(id));
  return b;
}

// The motions of a battle model: the two lifts, the lunge at the other side (the model
// faces it along +z) and the flinch back from it; and the motion records a move's
// sequences play: the attack (slot 1) and the hit (slot 8), with their key times in
// frames: the attack's contact (its third) and end (its fourth), the hit's point (its
// second) and end (its third).
enum : int32_t { kLunge = 2, kFlinch = 3, kFall = 4, kAttackSlot = 1, kHitSlot = 8, kMotionFrames = 40 };
// The fall sinks the model through the floor and on under it: its sway goes down by ten
// times the depth that takes the box out of sight, over its first third, so the box is gone
// a tenth of the way down, where the faint scene ends, and stays under the floor long past
// the creature's release (the sway would bring it back up only in its second third).
enum : int32_t { kFallSlot = 5, kFallFrames = 450, kFallSceneFrames = kFallFrames / 30 };

// A model that a move sequence's owner shows: a box in a species model file whose 17 motion
// records (the idle 0, the entry 10, the alternate idle 16 among them, as many as a real
// disc's files bring) play the box's first animation, a lift and a set-down, in a loop,
// but for the attack's, which lunges, and the hit's, which flinches.
Bytes owner_file(float height, uint32_t top, uint32_t side) {
  kpltest::Archive a;
  modeltest::Box b;
  b.size[0] = b.size[2] = height * 0.6f;
  b.size[1] = height;
  for (int f = 0; f < 6; ++f) b.colours[f] = f == 2 ? top : side;
  b.motions = 2;
  b.lift = height * 0.5f;
  // The motions play at the battle's half rate: a sway of half the motion's frames.
  b.sways = {{7, height * 2.5f, kMotionFrames / 2.0f},
             {7, -height * 0.8f, kMotionFrames / 2.0f},
             {6, -height * 12.0f, float(kFallFrames)}};
  b.under_root = true;
  kpltest::scene(a, {modeltest::box(a, b)});
  modeltest::SpeciesFile f;
  f.model = a.finish();
  f.size_class = 2;
  f.slots.resize(17);
  for (modeltest::Slot& slot : f.slots) slot.pairs = {{0, 0}};
  modeltest::Slot& attack = f.slots[kAttackSlot];
  attack.pairs = {{0, kLunge}};
  attack.times = 4;
  const int32_t attack_times[4] = {0, kMotionFrames / 4, kMotionFrames / 2, kMotionFrames};
  std::copy(attack_times, attack_times + 4, attack.time);
  modeltest::Slot& hit = f.slots[kHitSlot];
  hit.pairs = {{0, kFlinch}};
  hit.times = 3;
  const int32_t hit_times[3] = {0, kMotionFrames / 4, kMotionFrames};
  std::copy(hit_times, hit_times + 3, hit.time);
  modeltest::Slot& fall = f.slots[kFallSlot];
  fall.pairs = {{0, kFall}};
  fall.times = 2;
  fall.time[1] = kFallSceneFrames;
  return modeltest::species_file(f);
}

namespace {

// A part of the hit's presentation: the owner's motion of its slot, for as long as that
// motion lasts, under the battle's overview (the sequence's camera, placed in the world and
// not turned round for an owner of the far side).
Bytes hit_part(int32_t slot) {
  wzxw::File f;
  f.slot = slot;
  f.mode = 4;
  f.flags = 0x4 | 0x80;
  f.camera = overview_camera(1.0f);
  wzxw::Entry length;
  length.type = 1;
  length.key = 1;
  length.payload = wzxw::value(0, kMotionFrames);
  f.entries = {length};
  return wzxw::write(f);
}

// The faint's scene: the owner's fall, as long as it takes to reach the bottom.
Bytes faint_scene() {
  wzxw::File f;
  f.slot = kFallSlot;
  wzxw::Entry length;
  length.type = 1;
  length.key = 1;
  length.payload = wzxw::value(0, kFallSceneFrames);
  f.entries = {length};
  return wzxw::write(f);
}

}  // namespace

std::vector<ModuleTable> battle_module_tables() {
  // Trainers: none, the hero (the console pad's, with the save's own party) and the wild
  // creature's (the computer, AI data 1, its party from trainer creature 1).
  Bytes trainers;
  gamerec::trainer(trainers, {});
  gamerec::Trainer hero;
  hero.kind = 1;
  hero.model = kHeroTrainerModel;
  gamerec::trainer(trainers, hero);
  gamerec::Trainer wild;
  wild.kind = 2;
  wild.ai = 1;
  wild.firstCreature = 1;
  wild.name = kMsgWild;
  wild.model = kWildTrainerModel;
  gamerec::trainer(trainers, wild);
  gamerec::Trainer computer = wild;
  computer.firstCreature = 3;
  computer.model = kHeroTrainerModel;
  gamerec::trainer(trainers, computer);
  // The double battle's two computer trainers, each with the pair of creatures from trainer
  // creature 5.
  gamerec::Trainer pair = computer;
  pair.firstCreature = 5;
  gamerec::trainer(trainers, pair);
  pair.model = kWildTrainerModel;
  gamerec::trainer(trainers, pair);
  // Trainer creatures: none, the wild SPARKIT, and the end of its party.
  Bytes creatures;
  gamerec::TrainerCreature end;
  end.moves[0] = -1;
  gamerec::trainer_creature(creatures, end);
  gamerec::TrainerCreature spark;
  spark.species = kSpeciesSpark;
  spark.level = kWildLevel;
  spark.moves[0] = kMoveTackle;
  spark.moves[1] = kMoveEmber;
  gamerec::trainer_creature(creatures, spark);
  gamerec::trainer_creature(creatures, end);
  gamerec::TrainerCreature leaf = spark;
  leaf.species = kSpeciesLeaf;
  leaf.moves[1] = -1;
  gamerec::trainer_creature(creatures, leaf);
  gamerec::trainer_creature(creatures, end);
  // The double battle's pair: a LEAFLET and a SPARKIT that know every kind of move the
  // small game's scripts have between them.
  gamerec::TrainerCreature keen = leaf;
  keen.level = kDoubleLevel;
  keen.moves[0] = kMoveSlash, keen.moves[1] = kMoveStunWave, keen.moves[2] = kMoveSkyDive, keen.moves[3] = kMoveTackle;
  gamerec::trainer_creature(creatures, keen);
  gamerec::TrainerCreature wide = spark;
  wide.level = kDoubleLevel;
  wide.moves[0] = kMoveMudToss, wide.moves[1] = kMoveEmber, wide.moves[2] = kMoveSlash, wide.moves[3] = kMoveSkyDive;
  gamerec::trainer_creature(creatures, wide);
  gamerec::trainer_creature(creatures, end);
  Bytes ai(2 * gamerec::kAiDataBytes, 0);
  return {{"lbl_80478F20", "lbl_80478F24", trainers, 6},
          {"lbl_80478F10", "lbl_80478F14", creatures, 8},
          {"lbl_80478F30", "lbl_80478F34", ai, 2}};
}

// The hero's command menus: the top menu (fight, bag, switch, run) and the move menu (the
// four move rows), each decided by A and left by B, whose per-frame functions (bound by
// the game's declarations) turn the item under the cursor into the menu's answer.
void add_battle_menus(Game& g) {
  constexpr uint8_t kCursorNormal = 1u << 5, kDecideCloses = 1u << 2, kSelectable = 0x80, kResultValue = 2;
  const std::pair<uint32_t, const uint16_t*> menus[] = {{kBattleTopMenu, kTopMenuItems},
                                                        {kBattleMoveMenu, kMoveMenuItems}};
  for (const auto& [id, items] : menus) {
    menu(g, id, kCursorNormal | kDecideCloses, items[0], 0, kResultValue);
    g.pieces.back().pointers.push_back(
        {20, id == kBattleTopMenu ? "menuFightMainCtrl" : "menuFightWazaCtrl", 0, false, true});
    if (id == kBattleMoveMenu) g.pieces.back().pointers.push_back({16, "menuFightWazaButton", 0, false, true});
    for (size_t i = 0; i < 4; ++i) {
      item(g, items[i], kSelectable, 0, i < 3 ? items[i + 1] : 0);
      // Each row shows the menus' cursor while the cursor stands on it.
      g.pieces.back().bytes[12] = uint8_t(kCursorSprite >> 8), g.pieces.back().bytes[13] = uint8_t(kCursorSprite);
      // The top menu's rows print their commands; the move rows draw their moves, as the
      // game's rows do.
      if (id == kBattleTopMenu) print_in(g.pieces.back(), top_menu_row(int(i)), kMsgFight + uint32_t(i));
      if (id == kBattleMoveMenu) {
        place_in(g.pieces.back(), move_row(int(i)));
        g.pieces.back().pointers.push_back({20, "menuFightDrawWaza", 0, false, true});
      }
    }
  }
}

// The two status panels: each window's per-frame function (bound by the game's
// declarations) keeps the record it was opened with and counts its bar's animation, and its
// two items, the name over the bar, are drawn by the panels' callback.
void add_battle_panels(Game& g) {
  const struct {
    uint32_t menu;
    const uint16_t* items;
    TextBox name, bar;
  } panels[] = {{kHeroPanel, kHeroPanelItems, kHeroPanelName, kHeroBar},
                {kWildPanel, kWildPanelItems, kWildPanelName, kWildBar}};
  constexpr uint8_t kNoInput = 2u << 2;
  for (const auto& p : panels) {
    menu(g, p.menu, kNoInput, p.items[0], 0);
    g.pieces.back().pointers.push_back({20, "fn_800129A8", 0, false, true});
    for (size_t i = 0; i < 2; ++i) {
      item(g, p.items[i], 0, 0, i == 0 ? p.items[1] : 0);
      place_in(g.pieces.back(), i == 0 ? p.name : p.bar);
      g.pieces.back().pointers.push_back({20, "fn_80011EA4", 0, false, true});
    }
  }
}

// The HP bar's three sprites, each a flat box of its colour (the primitive that tints the
// window's colour by its record's three crop words), in rows past the title's table, which
// grows to hold them.
void add_panel_sprites(Game& g) {
  for (Piece& p : g.pieces) {
    if (p.object != "kx_gamedata_menu_sprite") continue;
    if (p.rows < kPanelSprites) {
      p.bytes.resize(size_t(kPanelSprites) * 24, 0);
      p.rows = kPanelSprites;
    }
    constexpr uint16_t kPrimitive = 2u << 12;
    constexpr uint32_t kTintedBox = 0x10002;
    for (const auto& [id, c] :
         {std::pair<uint32_t, Rgb>{kBarLowSprite, kBarLow}, {kBarHalfSprite, kBarHalf}, {kBarFullSprite, kBarFull}}) {
      Bytes r;
      u16(r, kPrimitive), u16(r, 0), u16(r, 0), u16(r, 0x00FF), u16(r, c.r), u16(r, c.g), u16(r, c.b), u16(r, 0),
          u32(r, kTintedBox);
      std::copy(r.begin(), r.end(), p.bytes.begin() + size_t(id) * 24);
    }
    // The command menu's rows the game gives its bag and run items by the battle's commands:
    // each shows its item whole (no picture, full alpha), as the row's own text prints it.
    for (const uint32_t id : kCommandRowSprites) p.bytes[size_t(id) * 24 + 7] = 0xFF;
  }
}

void add_battle(Game& g) {
  add_battle_menus(g);
  add_battle_panels(g);
  Bytes encounters(56, 0);  // encounter 0: none
  gamerec::Encounter wild;
  wild.kind = 1;
  wild.type = 1;
  wild.floor = 1;
  wild.trainers[0] = 1;
  wild.devices[0] = 1;  // pad 1
  wild.trainers[1] = 2;
  gamerec::encounter(encounters, wild);
  gamerec::Encounter ai = wild;
  ai.kind = 2;
  ai.trainers[0] = 3;
  ai.devices[0] = 0;
  gamerec::encounter(encounters, ai);
  gamerec::Encounter doubles = ai;
  doubles.kind = 3;
  doubles.type = 2;
  doubles.trainers[0] = 4;
  doubles.trainers[1] = 5;
  gamerec::encounter(encounters, doubles);
  g.pieces.push_back(plain("encounters", "fight_encount_data", encounters, 4));

  Bytes types;
  gamerec::fight_type(types, 0, 0, 0);
  gamerec::fight_type(types, 1, 1, 1);
  gamerec::fight_type(types, 1, 2, 2);  // two creatures out a side
  g.pieces.push_back(plain("fight types", "fight_type_data", types, 3));
  Bytes kinds;
  const uint8_t none[25] = {};
  gamerec::fight_kind(kinds, none);
  uint8_t flags[25] = {};
  flags[4] = flags[6] = flags[8] = 1;  // items, running away, experience
  gamerec::fight_kind(kinds, flags);
  const uint8_t watched[25] = {};  // no rewards: a battle to watch
  gamerec::fight_kind(kinds, watched);
  uint8_t keen[25] = {};  // a battle to watch, with critical hits
  keen[13] = 1;
  gamerec::fight_kind(kinds, keen);
  g.pieces.push_back(plain("fight kinds", "fight_kind_data", kinds, 4));

  Bytes floors(24, 0);
  gamerec::BattleFloor arena;
  arena.room = uint16_t(kBattleRoom);
  gamerec::battle_floor(floors, arena);
  g.pieces.push_back(plain("battle floors", "fight_floor_data", floors, 2));
  Bytes sides(20, 0);
  // The host side's first creature shows in the hero's panel, the other side's in the wild one's.
  gamerec::fight_side(sides, 0, {0, 0}, {kHeroPanel, 0});
  gamerec::fight_side(sides, 1, {0, 0}, {kWildPanel, 0});
  g.pieces.push_back(plain("battle sides", "fight_side_data", sides, 3));
  Bytes targets;
  gamerec::fight_targets(targets);
  g.pieces.push_back(plain("battle targets", "fight_target_data", targets, 30));
  Bytes kinds_of_trainers;
  for (int k = 0; k < 3; ++k) gamerec::trainer_kind(kinds_of_trainers);
  g.pieces.push_back(plain("trainer kinds", "fight_trainer_kind_data", kinds_of_trainers, 3));

  // The phases of a battle: its opening (kinds 1 to 6, trainers and creatures of both
  // sides), each turn (7 to 13) and its end (14 to 17, its ten rows reaching the next
  // table).
  g.pieces.push_back(plain("opening phases", "lbl_80375CC8",
                           phase_list({{1, 0}, {2, 0}, {3, 4}, {3, 5}, {4, 4}, {4, 5}, {5, 0}, {6, 0}})));
  g.pieces.push_back(
      plain("turn phases", "lbl_80375D30", phase_list({{7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}})));
  g.pieces.push_back(plain(
      "ending phases", "lbl_80375D80",
      phase_list({{14, 0}, {15, 1}, {15, 2}, {15, 3}, {15, 4}, {15, 5}, {15, 6}, {15, 7}, {16, 0}, {17, 0}}, false)));
  // The types: the nine before the typeless type 9 strike with the attack stats, those
  // after it with the special ones; fire strikes grass twice as hard and grass fire half as
  // hard, every other pair as it is (0: no entry).
  Bytes types_table;
  for (uint32_t t = 0; t < 18; ++t) {
    gamerec::u8(types_table, t < 9 ? 1 : t == 9 ? 0 : 2), gamerec::u8(types_table, 0), u16(types_table, 0);
    u32(types_table, 0);
    for (uint32_t against = 0; against < 18; ++against)
      u16(types_table, t == kTypeFire && against == kTypeGrass ? 65 : t == kTypeGrass && against == kTypeFire ? 66 : 0);
  }
  g.pieces.push_back(plain("types", "lbl_8035B500", types_table, 18));
  Bytes ratios;
  for (int i = 0; i < 16; ++i) ratios.push_back(1), ratios.push_back(1);
  g.pieces.push_back(plain("stage ratios", "lbl_80375D10", ratios, 16));
  g.pieces.push_back(plain("action kinds", "fight_action_kind_data_number", word(20)));
  // Every growth curve the cube of the level (101 levels a curve).
  Bytes growth;
  for (uint32_t curve = 0; curve < 8; ++curve)
    for (uint32_t n = 0; n <= 100; ++n) u32(growth, n * n * n);
  g.pieces.push_back(plain("growth curves", "vexlorn_grow_data", growth, 8));
  // The three fixed sex ratios, in byte 0 of their rows: 0 (never below the personality's
  // low byte: always the first sex), 254 (nearly always below it: the second) and 255 (no
  // sex). The species' own 127 is none of them, so a new game's partner draws its personality
  // until it is of the first sex. Left unwritten, the table would hold whatever bytes lie
  // where it lands, and the play's draws would move with every table placed before it.
  Bytes sexes(24, 0);
  sexes[8] = 254;
  sexes[16] = 255;
  g.pieces.push_back(plain("fixed sex ratios", "sex_data", sexes, 3));
  g.pieces.push_back(plain("start wipes", "fight_encount_wipe_data_number", word(11)));

  // The battle room and its arena.
  for (Piece& p : g.pieces)
    if (p.name == "rooms") {
      gamerec::Room battle;
      battle.kind = 2;
      battle.group = kBattleRoomArchive;
      battle.id = kBattleRoom;
      gamerec::room(p.bytes, battle);
      ++p.rows;
    }
  // The battle's camera: its shot (below, in the battle room's archive) placed and turned
  // by the fixed offset the executable holds, none here.
  g.pieces.push_back(plain("battle camera offset", "lbl_802757F0", Bytes(12, 0)));
  g.pieces.push_back(plain("short camera patterns", "lbl_80371F60", camera_patterns(8, 4)));
  g.pieces.push_back(plain("long camera patterns", "lbl_803721C0", camera_patterns(13, 9)));
  using fsys_test::Entry;
  g.files.push_back({"rooms/battle_room.fsys",
                     fsys_test::build_archive(kBattleRoomArchive,
                                              {Entry{kArenaRes, code_of(kTypeMap), arena_archive(), true, "map", ""},
                                               Entry{kBattleCamera, code_of(kTypeCamera), overview_camera(kFloorScale),
                                                     true, "camera", ""}})});

  // The move scripts: the paralysing and the two-turn sequence ids run their own, every
  // other the hit. The fixed scripts return at once but for the faint's (the announcement
  // plays the appointed creature's faint and hands out its experience, the faint run clears
  // the fainted creature, and the end of every action decides the battle and lets the
  // trainers send in replacements) and the paralysed creature's that cannot move.
  g.pieces.push_back({"fixed move scripts", "", fixed_scripts(), {}, 0, false, 0, kFixedScripts});
  Bytes table;
  for (uint32_t id = 0; id < kMoveScriptIds; ++id)
    u32(table, id == kParalyseSequence ? script_at("paralyse")
               : id == kChargeSequence ? script_at("charge")
                                       : kHitScript);
  g.pieces.push_back({"move script table", "", table, {}, 0, false, 0, kMoveScriptTable});
  g.pieces.push_back({"move scripts", "", move_scripts(), {}, 0, false, 0, kHitScript});
  g.pieces.push_back(plain("effect conditions", "lbl_80279EF4", effect_conditions(), 60));
  g.pieces.push_back(plain("effect scripts", "lbl_80399F58", effect_scripts(), 39));
  g.pieces.push_back(plain("result lines", "lbl_80279D18", result_lines(), 6));
  g.pieces.push_back(plain("accuracy ratios", "fight_waza_hit_kakuritu_data", accuracy_ratios(), 13));
  g.pieces.push_back(plain("critical odds", "fight_waza_critical_data", critical_odds(), 5));
  g.pieces.push_back(plain("critical stages", "fight_waza_critical_data_number", word(5)));

  // The models the battle's sequence owners show: the trainers' table, the creatures' table
  // by species (with the fallback row the owners use for a species without one), and their
  // archive.
  auto model_rows = [](uint32_t rows, std::initializer_list<std::pair<uint32_t, uint32_t>> files) {
    Bytes table(12 * rows, 0);
    for (const auto& [row, file] : files) {
      Bytes r;
      u32(r, kBattleModels), u32(r, file), u32(r, 0);
      std::copy(r.begin(), r.end(), table.begin() + 12 * row);
    }
    return table;
  };
  const Bytes trainer_models =
      model_rows(3, {{kHeroTrainerModel, kHeroTrainerFile}, {kWildTrainerModel, kWildTrainerFile}});
  g.pieces.push_back(plain("trainer models", "lbl_80370840", trainer_models, 3));
  const Bytes creature_models =
      model_rows(kFallbackCreatureModel + 1,
                 {{kSpeciesLeaf, kLeafFile}, {kSpeciesSpark, kSparkFile}, {kFallbackCreatureModel, kLeafFile}});
  g.pieces.push_back(plain("creature models", "lbl_80370BD0", creature_models, kFallbackCreatureModel + 1));
  g.files.push_back(
      {"battle/models.fsys",
       fsys_test::build_archive(kBattleModels, {Entry{kHeroTrainerFile, code_of(kTypeCreatureModel),
                                                      owner_file(9, 0xE03030FF, 0x3030A0FF), true, "hero", ""},
                                                Entry{kWildTrainerFile, code_of(kTypeCreatureModel),
                                                      owner_file(1, 0x00000000, 0x00000000), true, "wild", ""},
                                                Entry{kLeafFile, code_of(kTypeCreatureModel),
                                                      owner_file(10, 0x60E060FF, 0x309030FF), true, "leaflet", ""},
                                                Entry{kSparkFile, code_of(kTypeCreatureModel),
                                                      owner_file(10, 0xF0A020FF, 0xC05010FF), true, "sparkit", ""}})});

  // The tables that name the files of the move and scene sequences played on the
  // creatures: the hit's two parts (the user's and the target's) by its effect, and no
  // creature's own sequences, so that the send-out, the moves and the faint play the
  // sequences every creature shares.
  Bytes sequence_kinds(28 * (kHitEffect + 1), 0);
  {
    Bytes row;
    u32(row, kHitEffect);
    u32(row, kMoveSequences), u32(row, kHitUserFile);
    u32(row, kMoveSequences), u32(row, kHitTargetFile);
    u32(row, 0), u32(row, 0);
    std::copy(row.begin(), row.end(), sequence_kinds.begin() + 28 * kHitEffect);
  }
  g.pieces.push_back(plain("sequence kinds", "lbl_8036E150", sequence_kinds, kHitEffect + 1));
  g.pieces.push_back(plain("sequence variants", "lbl_80373210", Bytes(32, 0), 1));
  Bytes scenes(12, 0);
  u32(scenes, kSceneSequences), u32(scenes, kSendOutFile), u32(scenes, 0);
  u32(scenes, kSceneSequences), u32(scenes, kFaintFile), u32(scenes, 0);
  g.pieces.push_back(plain("scene sequences", "lbl_803727C8", scenes, 3));
  g.pieces.push_back(plain("creatures' own sequences", "lbl_80373750", Bytes(367 * 16, 0)));
  // The balls' scenes: the opening of a send-out is the scene that shows the model, the
  // faint the one of the fall; no recall or capture scenes.
  Bytes balls(13 * 48, 0);
  for (const uint8_t ball : kSendOutBalls) {
    Bytes open;
    u32(open, kSendOutScene);
    std::copy(open.begin(), open.end(), balls.begin() + size_t(ball) * 48 + 8);
    Bytes faint;
    u32(faint, kFaintScene);
    std::copy(faint.begin(), faint.end(), balls.begin() + size_t(ball) * 48 + 16);
  }
  g.pieces.push_back(plain("ball scenes", "lbl_80367AF0", balls));
  g.files.push_back(
      {"effect/move_sequences.fsys",
       fsys_test::build_archive(
           kMoveSequences, {Entry{kHitUserFile, code_of(kTypeSequence), hit_part(kAttackSlot), true, "lunge", ""},
                            Entry{kHitTargetFile, code_of(kTypeSequence), hit_part(kHitSlot), true, "flinch", ""}})});
  g.files.push_back(
      {"effect/scene_sequences.fsys",
       fsys_test::build_archive(kSceneSequences,
                                {Entry{kSendOutFile, code_of(kTypeSequence), send_out_scene(), true, "send_out", ""},
                                 Entry{kFaintFile, code_of(kTypeSequence), faint_scene(), true, "faint", ""}})});

  // The move sequences' particle group: two banks of one emitter each.
  const Bytes bank = gamedisc::particle_file(67, 0, {gamedisc::emitter_record(1, 0, {})}, {});
  g.files.push_back(
      {"effect/sequence_particles.fsys",
       fsys_test::build_archive(kSequenceParticles,
                                {Entry{kStopBank, code_of(kTypeParticlesApart), bank, true, "stop", ""},
                                 Entry{kAuraBank, code_of(kTypeParticlesApart), bank, true, "aura", ""}})});

  // The pass event across the field room's path starts the encounter.
  Bytes events;
  gamerec::u8(events, 1), gamerec::u8(events, 0), u16(events, uint16_t(kFieldRoom)), u32(events, kEncounterEvent);
  u32(events, kRoomScriptId << 16 | kRoomScriptEncounter);
  for (int i = 0; i < 4; ++i) u32(events, 0);
  g.pieces.push_back(plain("hero events", "hero_event_list", events, 1));
}

}  // namespace smallgame
