// Writers of the game's fixed-size data records, big-endian as the disc holds them, for the
// record tests' tables and the small game's disc: the species record (284 bytes) and the
// move record (56 bytes), the room record (76 bytes) and its character (36 bytes) and entry
// position (16 bytes) records. Address fields are written as given: console addresses on a
// disc, native ones (below 4 GB) where a test places the records itself. The product reads
// these records; it never writes them.
#pragma once

#include <stdint.h>
#include <string.h>

#include <vector>

namespace gamerec {

using Bytes = std::vector<uint8_t>;

inline void u8(Bytes& b, uint8_t v) { b.push_back(v); }
inline void u16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
inline void u32(Bytes& b, uint32_t v) {
  u16(b, uint16_t(v >> 16));
  u16(b, uint16_t(v));
}

// A species: growth curve, sex ratio, friendship, name message, types, abilities,
// machines, base stats, the level-up moves and the two face colours.
struct Species {
  uint8_t grow = 0;
  uint8_t sexRatio = 127;
  uint16_t initFriend = 70;
  uint32_t name = 100;
  uint8_t types[2] = {1, 1};
  uint8_t abilities[2] = {1, 0};
  uint8_t machines[58] = {};
  uint16_t basis[6] = {50, 50, 50, 50, 50, 50};
  struct Learn {
    uint8_t level;
    uint16_t move;
  } learn[20] = {};
  uint8_t faceColor[2] = {0, 0};
  // The battle model's row of the creature models' table (0 for none: the creature shows no
  // model in a battle).
  uint32_t model = 0;
};

inline void species(Bytes& b, const Species& s) {
  u8(b, s.grow), u8(b, 45), u8(b, s.sexRatio), u8(b, 3), u8(b, 4), u8(b, 0);
  u16(b, 64), u16(b, s.initFriend), u16(b, 10), u16(b, 20), u16(b, 7), u16(b, 0), u16(b, 1), u16(b, 2);
  u16(b, 0x2223);
  u32(b, s.name);
  for (int i = 0; i < 4; ++i) u32(b, 0);
  u32(b, s.model);
  u8(b, s.types[0]), u8(b, s.types[1]), u8(b, s.abilities[0]), u8(b, s.abilities[1]);
  for (uint8_t m : s.machines) u8(b, m);
  u8(b, 0), u8(b, 0);
  u16(b, 0), u16(b, 0);
  for (int i = 0; i < 8; ++i) u16(b, 0);
  for (uint16_t v : s.basis) u16(b, v);
  for (int i = 0; i < 6; ++i) u16(b, 1);
  for (int i = 0; i < 5; ++i) u8(b, 0), u8(b, 0), u16(b, 0), u16(b, 0);
  for (const auto& l : s.learn) u8(b, l.level), u8(b, 0), u16(b, l.move);
  u16(b, 0);
  for (int i = 0; i < 2; ++i) u8(b, s.faceColor[i]), u8(b, 0), u16(b, 0), u32(b, 0);
}
constexpr uint32_t kSpeciesBytes = 284;

// A move: priority, PP, type, accuracy, the hidden flag, power, the handler row, the
// sequence id, the name message and the three kinds.
struct Move {
  int8_t pri = 0;
  uint8_t pp = 10;
  uint8_t type = 0;
  uint8_t range = 0;
  uint8_t accuracy = 100;
  int16_t power = 0;
  uint16_t funcRow = 0;
  uint16_t seq = 0;
  uint32_t name = 0;
  uint32_t attackMsg = 0;
  uint8_t dageki = 0;  // touches the target
  uint8_t kinds[3] = {0, 0, 0};
  uint8_t hidden = 0;  // may not be forgotten
  uint32_t effect = 0;  // the move's effect sequences, by their row of the sequence kinds
};

inline void move(Bytes& b, const Move& m) {
  u8(b, uint8_t(m.pri)), u8(b, m.pp), u8(b, m.type), u8(b, m.range), u8(b, m.accuracy), u8(b, 0);
  for (int i = 6; i < 22; ++i) u8(b, i == 18 ? m.hidden : i == 6 ? m.dageki : 0);
  u16(b, uint16_t(m.power)), u16(b, 0), u16(b, m.seq), u16(b, m.funcRow), u16(b, 0);
  u32(b, m.name), u32(b, 0), u32(b, m.attackMsg), u32(b, 0), u32(b, m.effect);
  u8(b, m.kinds[0]), u8(b, m.kinds[1]), u8(b, m.kinds[2]), u8(b, 0);
}
constexpr uint32_t kMoveBytes = 56;

inline void f32(Bytes& b, float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  u32(b, v);
}

// A room: kind, area, group, id, the addresses of its slots (shadow, characters, entry
// positions, camera list, screen), its place name, scripts and functions.
struct Room {
  uint8_t kind = 1;
  uint8_t area = 0;
  uint32_t group = 0;
  uint32_t map = 0;
  uint32_t id = 0;
  uint32_t shadowSlot = 0, charSlot = 0, posSlot = 0, cameraSlot = 0, screenSlot = 0;
  uint32_t placeName = 0;
  uint32_t soundScript = 0, modifyScript = 0;
  uint32_t preScript = 0, mainScript = 0, postScript = 0;
  uint32_t preFunc = 0, mainFunc = 0, postFunc = 0;
};
constexpr uint32_t kRoomBytes = 76;
// Offsets of the room record's address fields.
enum : uint32_t {
  kRoomShadowSlot = 0x10,
  kRoomCharSlot = 0x14,
  kRoomPosSlot = 0x18,
  kRoomCameraSlot = 0x1C,
  kRoomPreFunc = 0x3C,
  kRoomMainFunc = 0x40,
  kRoomPostFunc = 0x44,
  kRoomScreenSlot = 0x48,
};

inline void room(Bytes& b, const Room& r) {
  u8(b, uint8_t(r.kind << 5)), u8(b, r.area), u16(b, 0), u32(b, r.group), u32(b, r.map), u32(b, r.id);
  u32(b, r.shadowSlot), u32(b, r.charSlot), u32(b, r.posSlot), u32(b, r.cameraSlot), u32(b, 0);
  u32(b, r.placeName), u32(b, r.soundScript), u32(b, r.modifyScript);
  u32(b, r.preScript), u32(b, r.mainScript), u32(b, r.postScript), u32(b, r.preFunc), u32(b, r.mainFunc);
  u32(b, r.postFunc), u32(b, r.screenSlot);
}

// A room character: flags, its turn, the people-info index, name, scripts and position.
struct Character {
  bool visible = true;
  uint8_t moveType = 0;
  uint8_t talkStart = 0, talkEnd = 0;
  int16_t rotation = 0;
  uint16_t peopleInfo = 0;
  uint16_t name = 0;
  uint32_t moveScript = 0, talkScript = 0;
  float pos[3] = {0, 0, 0};
};
constexpr uint32_t kCharacterBytes = 36;

inline void character(Bytes& b, const Character& c) {
  u8(b, uint8_t((c.visible ? 0x80 : 0) | (c.moveType & 7))), u8(b, uint8_t(c.talkStart << 6 | c.talkEnd << 4));
  u16(b, 0), u16(b, uint16_t(c.rotation)), u16(b, c.peopleInfo), u16(b, c.name);
  for (int i = 0; i < 6; ++i) u8(b, 0);
  u32(b, c.moveScript), u32(b, c.talkScript);
  for (float v : c.pos) f32(b, v);
}

// A character model's record (44 bytes): flags, the animation of each motion kind, the head
// joint, the model object's id, the strides, radius and head limits.
struct PeopleInfo {
  uint8_t flags = 1 << 2;  // a human collision
  int8_t motions[8] = {0, 1, 2, 3, -1, 0, -1, -1};
  int8_t headPart = -1;
  uint32_t object = 0;
  float walkStride = 6, runStride = 12, radius = 3, headMin = -30, headMax = 30;
};
constexpr uint32_t kPeopleInfoBytes = 44;

inline void people_info(Bytes& b, const PeopleInfo& p) {
  u8(b, p.flags);
  for (int8_t m : p.motions) u8(b, uint8_t(m));
  u8(b, uint8_t(p.headPart)), u16(b, 0), u32(b, p.object);
  f32(b, p.walkStride), f32(b, p.runStride), f32(b, p.radius), f32(b, p.headMin), f32(b, p.headMax);
  u32(b, 0), u32(b, 0);
}

// ---- The battle's tables

// An encounter (56 bytes): fight kind and type, the wipe-out flag, the battle floor, name,
// music, wipe and introduction, and the four trainer places (trainer id, input device).
struct Encounter {
  uint8_t kind = 0;
  uint8_t type = 1;
  uint8_t zenmetu = 0;
  uint16_t floor = 1;
  uint32_t name = 0, bgm = 0, wipe = 0, intro = 0;
  uint16_t trainers[4] = {0, 0, 0, 0};
  uint32_t devices[4] = {0, 0, 0, 0};
};
inline void encounter(Bytes& b, const Encounter& e) {
  u8(b, e.kind), u8(b, e.type), u8(b, e.zenmetu), u8(b, 0), u16(b, e.floor), u16(b, 0);
  u32(b, e.name), u32(b, e.bgm), u32(b, e.wipe), u32(b, e.intro);
  for (int s = 0; s < 4; ++s) u16(b, e.trainers[s]), u16(b, 0), u32(b, e.devices[s]);
}

// A fight type (8 bytes): trainers a side, creatures each enters, creatures out at once.
inline void fight_type(Bytes& b, uint8_t trainers, uint8_t entries, uint8_t out, uint32_t name = 0) {
  u8(b, trainers), u8(b, entries), u8(b, out), u8(b, 0), u32(b, name);
}

// A fight kind (32 bytes): 25 flag bytes (byte i of `flags`), then its name.
inline void fight_kind(Bytes& b, const uint8_t flags[25], uint32_t name = 0) {
  for (int i = 0; i < 25; ++i) u8(b, flags[i]);
  u8(b, 0), u8(b, 0), u8(b, 0), u32(b, name);
}

// A battle floor (24 bytes): terrain, the battle room, name, introduction, music, sound,
// and the side data of its two sides.
struct BattleFloor {
  uint8_t terrain = 0;
  uint16_t room = 0;
  uint32_t name = 0, intro = 0, bgm = 0, env = 0;
  uint16_t sides[2] = {1, 2};
};
inline void battle_floor(Bytes& b, const BattleFloor& f) {
  u8(b, f.terrain), u8(b, 0), u16(b, f.room), u32(b, f.name), u32(b, f.intro), u32(b, f.bgm), u32(b, f.env);
  u16(b, f.sides[0]), u16(b, f.sides[1]);
}

// A side's data (20 bytes: its facing, the status windows of its two trainer slots and of
// its two creatures on the field, 0 for none) and a target (8 bytes: kind, flag, none, its
// parameter: the slot of its side whose status window it shows, or none).
inline void fight_side(Bytes& b, uint16_t first, const uint32_t (&trainer_windows)[2] = {0, 0},
                       const uint32_t (&creature_windows)[2] = {0, 0}) {
  u16(b, first), u16(b, 0), u32(b, trainer_windows[0]), u32(b, trainer_windows[1]);
  u32(b, creature_windows[0]), u32(b, creature_windows[1]);
}
inline void fight_target(Bytes& b, uint8_t kind, uint8_t flag, uint32_t parameter = 0xFFFFFFFFu) {
  u8(b, kind), u8(b, flag), u8(b, 0), u8(b, 0), u32(b, parameter);
}
// The target table the battle reads its target ids through: 30 ids of the kinds the move
// scripts name (1 the floor, 2 to 5 sides, 6 to 11 trainers, the rest creatures). The
// creatures on the field by their place (12 and 13 the host side's, 15 and 16 the other's)
// name their slot, whose status window their side's data gives.
inline void fight_targets(Bytes& b) {
  for (uint32_t id = 0; id < 30; ++id) {
    const uint8_t kind = id == 1 ? 7 : (id >= 2 && id <= 5) ? 8 : (id >= 6 && id <= 11) ? 9 : 5;
    const uint32_t slot = id == 12 || id == 15 ? 0 : id == 13 || id == 16 ? 1 : 0xFFFFFFFFu;
    fight_target(b, kind, id >= 2 && id <= 16 ? 1 : 0, slot);
  }
}
// A trainer kind (12 bytes): prize multiplier, class title, music.
inline void trainer_kind(Bytes& b, uint16_t prize = 1, uint32_t title = 0, uint32_t bgm = 0) {
  u16(b, prize), u16(b, 0), u32(b, title), u32(b, bgm);
}

// A trainer (52 bytes): sex, kind, first creature, AI data, name, entrance, model, items
// and lines.
struct Trainer {
  uint8_t sex = 0;
  uint16_t kind = 0;
  uint16_t firstCreature = 0;
  uint16_t ai = 0;
  uint32_t name = 0;
  uint32_t model = 0;
  uint32_t entrance = 0;
};
inline void trainer(Bytes& b, const Trainer& t) {
  u8(b, t.sex), u8(b, 0), u16(b, t.kind), u16(b, t.firstCreature), u16(b, t.ai), u32(b, t.name), u32(b, t.entrance);
  u32(b, t.model);
  for (int i = 0; i < 8; ++i) u16(b, 0);
  for (int i = 0; i < 4; ++i) u32(b, 0);
}

// A trainer's creature (80 bytes): the ability kept, sex and nature fixed, its shadow id,
// level, species and moves; every individual value `iv` (negative keeps the random
// ones), effort values 0.
struct TrainerCreature {
  uint16_t species = 0;
  uint8_t level = 50;
  int32_t moves[4] = {1, -1, -1, -1};
  uint8_t shadow = 0;
  int8_t iv = 31;
};
inline void trainer_creature(Bytes& b, const TrainerCreature& c) {
  u8(b, 0x80), u8(b, 0), u8(b, 0), u8(b, c.shadow), u8(b, c.level), u8(b, 0), u8(b, 0), u8(b, 0);
  u16(b, 0xFFFF), u16(b, c.species), u16(b, 4), u16(b, 0), u32(b, 0xFFFFFFFFu), u32(b, 0), u32(b, 0);
  for (int i = 0; i < 6; ++i) u8(b, uint8_t(c.iv));
  for (int i = 0; i < 6; ++i) u16(b, 0);
  u16(b, 0);
  for (int32_t m : c.moves) u8(b, 0), u8(b, 0), u8(b, 0), u8(b, 0), u32(b, uint32_t(m));
}
constexpr uint32_t kAiDataBytes = 40;

// An entry position: the facing in degrees and where.
inline void entry_position(Bytes& b, int16_t direction, float x, float y, float z) {
  u16(b, uint16_t(direction)), u16(b, 0), f32(b, x), f32(b, y), f32(b, z);
}

}  // namespace gamerec
