// The small game's field: the field archive (the hero and the partner as object archives)
// and the field room's archive (its map of coloured boxes with a camera, its collision and
// its script image).
#include <math.h>

#include "support/colsys_file_writer.h"
#include "support/game_records_writer.h"
#include "support/fsys_test_writer.h"
#include "support/kpl_archive_writer.h"
#include "support/script_image_writer.h"
#include "support/small_game.h"
#include "support/studio_model_writer.h"

namespace smallgame {

namespace {

// The room is a square of 60 units a side around the origin; the hero enters at z = 20 and
// meets the encounter's wall at z = 5.
constexpr float kHalf = 30.0f;
constexpr float kPassZ = 5.0f;

modeltest::Box box(float w, float h, float d, uint32_t top, uint32_t side) {
  modeltest::Box b;
  b.size[0] = w, b.size[1] = h, b.size[2] = d;
  for (int f = 0; f < 6; ++f) b.colours[f] = f == 2 ? top : f == 3 ? 0x202020FF : side;
  return b;
}

}  // namespace

// The map: a green floor, a brown block and a grey block on it, seen from above and behind
// the entry point by the map's camera.
Bytes map_archive() {
  kpltest::Archive a;
  std::vector<uint32_t> sets;
  sets.push_back(modeltest::box(a, box(2 * kHalf, 0.5f, 2 * kHalf, 0x50A050FF, 0x306030FF)));
  sets.push_back(modeltest::box(a, box(6, 8, 6, 0xA07040FF, 0x704820FF)));
  sets.push_back(modeltest::box(a, box(4, 3, 10, 0xB0B0B8FF, 0x707078FF)));
  return scene_with_camera(a, sets, 45, 70);
}

Bytes scene_with_camera(kpltest::Archive& a, const std::vector<uint32_t>& sets, float eye_y, float eye_z) {
  kpltest::Camera c;
  c.eye = kpltest::wobj(a, 0, eye_y, eye_z);
  c.interest = kpltest::wobj(a, 0, 0, 0);
  c.near_plane = 1;
  c.far_plane = 1000;
  c.params[0] = 30;
  kpltest::scene(a, sets, kpltest::camera_set(a, kpltest::camera(a, c)));
  return a.finish();
}

// A character: a box the height of a person with four motions (idle, walk, run, and one
// more), which the people system picks by index.
Bytes object_archive(uint32_t top_colour, uint32_t side_colour) {
  kpltest::Archive a;
  modeltest::Box b = box(3, 9, 3, top_colour, side_colour);
  b.motions = 4;
  b.frames = 30;
  kpltest::scene(a, {modeltest::box(a, b)});
  return a.finish();
}

namespace {

// A vertical quad from (x0, z0) to (x1, z1), 20 high, as two triangles wound so that their
// front faces the room's middle.
std::vector<colwriter::Tri> wall(float x0, float z0, float x1, float z1) {
  const float h = 20.0f;
  colwriter::Tri a, b;
  a.v = {x0, 0, z0, x1, 0, z1, x1, h, z1};
  b.v = {x0, 0, z0, x1, h, z1, x0, h, z0};
  // The front of a (v1 - v0) x (v2 - v0); turned when it faces away from the middle.
  const float ux = x1 - x0, uz = z1 - z0;
  float nx = uz * h, nz = -ux * h;  // (ux, 0, uz) x (ux, h, uz)
  if (nx * -x0 + nz * -z0 < 0) {
    std::swap(a.v[3], a.v[6]), std::swap(a.v[4], a.v[7]), std::swap(a.v[5], a.v[8]);
    std::swap(b.v[3], b.v[6]), std::swap(b.v[4], b.v[7]), std::swap(b.v[5], b.v[8]);
    nx = -nx, nz = -nz;
  }
  const float len = sqrtf(nx * nx + nz * nz);
  a.n = b.n = {nx / len, 0.0f, nz / len};
  return {a, b};
}

}  // namespace

// The floor to walk on, split into a 2 x 2 grid, the walls round it, and across the path
// from the entry a wall one passes through (facing the entry) whose triangles carry the
// encounter's event.
Bytes collision() {
  colwriter::File f(1);
  const uint32_t floor = f.tris(colwriter::floor_square(-kHalf, -kHalf, kHalf, kHalf, 0.5f, 0x3F, 0xF2));
  const std::vector<std::vector<uint32_t>> cells(4, {0, 1});
  colwriter::Object o;
  o.models[0] = f.grid(floor, 2, 2, 2, kHalf, kHalf, -kHalf, -kHalf, cells);
  colwriter::Tri a, b;
  a.v = {-kHalf, 0, kPassZ, kHalf, 0, kPassZ, kHalf, 10, kPassZ};
  b.v = {-kHalf, 0, kPassZ, kHalf, 10, kPassZ, -kHalf, 10, kPassZ};
  a.n = b.n = {0.0f, 0.0f, 1.0f};
  a.id = b.id = uint16_t(kEncounterEvent);
  a.b48 = b.b48 = 0;
  o.models[2] = f.grid(f.tris({a, b}), 2, 2, 2, kHalf, kHalf, -kHalf, -kHalf, cells);
  std::vector<colwriter::Tri> walls;
  for (const auto& w : {wall(-kHalf, -kHalf, kHalf, -kHalf), wall(kHalf, -kHalf, kHalf, kHalf),
                        wall(kHalf, kHalf, -kHalf, kHalf), wall(-kHalf, kHalf, -kHalf, -kHalf)})
    walls.insert(walls.end(), w.begin(), w.end());
  const std::vector<std::vector<uint32_t>> every(4, {0, 1, 2, 3, 4, 5, 6, 7});
  o.models[1] = f.grid(f.tris(walls), 8, 2, 2, kHalf, kHalf, -kHalf, -kHalf, every);
  f.object(0, o);
  return f.bytes();
}

// The room's script image: function 1 starts the wild encounter and, once the field is
// back, saves the game to the card to come back to this room. The battle's end fades the
// field in (the no-fade flag: the script fades nothing in itself after it).
Bytes room_script() {
  scriptw::Image im;
  im.id = uint16_t(kRoomScriptId);
  scriptw::Code unused;
  unused.op(1);
  scriptw::Code encounter;
  encounter.push(0).push(kNativeFieldStartEncount).push(kWildEncounter).push(0).push(1).call_with(37, 4).pop(1);
  encounter.push(0).push(kNativeSetReturnRoom).push(kFieldRoom).push(0).push(0).call_with(37, 4).pop(1);
  encounter.push(0).push(kNativeSaveFromField).call_with(37, 1).pop(1);
  encounter.op(1);
  im.functions = {unused, encounter};
  return im.build();
}

namespace {

void be32(Bytes& b, uint32_t v) { gamerec::u32(b, v); }

// The colours of the room's four character models.
constexpr uint32_t kCharacterColours[kCharacterModels][2] = {
    {0xF08080FF, 0x904040FF}, {0x80F080FF, 0x409040FF}, {0x8080F0FF, 0x404090FF}, {0xF0F080FF, 0x909040FF}};

// A list the room data reaches through a slot: the slot (a native-order word the relocation
// leaves), the list record (the addresses of a count and of the first entry) and both, one
// after the other from `*at` in the copied data, which moves past them.
void slotted_list(Game& g, const std::string& name, const Bytes& entries, uint32_t count, uint32_t* at) {
  Piece slot{name + " slot", "", Bytes(4, 0), {{0, name, 0, true}}};
  Bytes c;
  be32(c, count);
  Piece list{name, "", Bytes(8, 0), {{0, name + " count", 0}, {4, name + " entries", 0}}};
  Piece counted{name + " count", "", c, {}};
  Piece rows{name + " entries", "", entries, {}};
  for (Piece* p : {&slot, &list, &counted, &rows}) {
    p->address = *at;
    *at = (*at + uint32_t(p->bytes.size()) + 3) & ~3u;
    g.pieces.push_back(*p);
  }
}

// The rooms of the small game's room table, with their entry positions and characters, and
// the character models' table.
void add_rooms(Game& g) {
  Bytes info;
  gamerec::PeopleInfo hero;
  hero.object = kHeroObject;
  gamerec::people_info(info, hero);
  gamerec::PeopleInfo partner;
  partner.object = kPartnerModel;
  gamerec::people_info(info, partner);
  for (uint32_t k = 0; k < kCharacterModels; ++k) {
    gamerec::PeopleInfo p;
    p.object = character_object(k);
    gamerec::people_info(info, p);
  }
  g.pieces.push_back({"character models", "peopleInfoData", info, {}, 2 + kCharacterModels});

  // The opening, which the title's new game links to, goes on to the field room.
  Bytes table;
  Piece rooms{"rooms", "kx_gamedata_room_table", {}, {}, 0};
  for (const uint32_t id : {kFieldRoom}) {
    gamerec::Room field;
    field.kind = 1;
    field.group = kFieldRoomArchive;
    field.id = id;
    // The game's first room shows itself: the boot sequence left the screen faded out, and
    // no room before it set the fade that a change of rooms brings.
    if (id == kFirstRoom) field.preScript = kCommonScriptId << 16 | kScriptFadeIn;
    const uint32_t at = uint32_t(table.size());
    gamerec::room(table, field);
    rooms.pointers.push_back({at + gamerec::kRoomPosSlot, "field room positions slot"});
    rooms.pointers.push_back({at + gamerec::kRoomCharSlot, "field room characters slot"});
    ++rooms.rows;
  }
  rooms.bytes = table;
  g.pieces.push_back(rooms);

  uint32_t lists = kFieldLists;
  Bytes positions;
  gamerec::entry_position(positions, 180, 0.0f, 0.5f, 20.0f);
  slotted_list(g, "field room positions", positions, 1, &lists);

  // The characters stand in a loose ring round the room's middle; every other one wanders.
  Bytes characters;
  for (uint32_t i = 0; i < kRoomCharacters; ++i) {
    gamerec::Character c;
    c.peopleInfo = uint16_t(2 + i % kCharacterModels);
    c.moveType = i % 2 == 0 ? 2 : 0;
    c.rotation = int16_t((i * 47) % 360);
    const float angle = 6.2831853f * float(i) / float(kRoomCharacters);
    const float r = 12.0f + 8.0f * float(i % 3);
    c.pos[0] = r * cosf(angle);
    c.pos[1] = 0.5f;
    c.pos[2] = r * sinf(angle);
    gamerec::character(characters, c);
  }
  slotted_list(g, "field room characters", characters, kRoomCharacters, &lists);
}

}  // namespace

void add_field(Game& g) {
  using fsys_test::Entry;
  g.files.push_back(
      {"field.fsys",
       fsys_test::build_archive(kFieldArchive, {Entry{kHeroObject, code_of(kTypeObject),
                                                      object_archive(0xE03030FF, 0x3030A0FF), true, "hero", ""},
                                                Entry{kPartnerObject, code_of(kTypeObject),
                                                      object_archive(0xF0D020FF, 0x806010FF), true, "partner", ""}})});
  g.files.push_back({"battle.fsys", fsys_test::build_archive(kBattleArchive, {})});
  std::vector<Entry> room = {Entry{kMapRes, code_of(kTypeMap), map_archive(), true, "map", ""},
                             Entry{kCollisionRes, code_of(kTypeCollision), collision(), false, "collision", ""},
                             Entry{kRoomScriptRes, code_of(kTypeScript), room_script(), false, "script", ""}};
  for (uint32_t k = 0; k < kCharacterModels; ++k)
    room.push_back(Entry{character_object(k), code_of(kTypeObject),
                         object_archive(kCharacterColours[k][0], kCharacterColours[k][1]), true,
                         "character_" + std::to_string(k), ""});
  g.files.push_back({"rooms/field_room.fsys", fsys_test::build_archive(kFieldRoomArchive, room)});
  add_rooms(g);
  // No room of the small game has a screen: its data gives the screen's room state no
  // restore function.
  g.pieces.push_back({"screen restore", "lbl_802727C8", Bytes(4, 0), {}, 0});
}

}  // namespace smallgame
