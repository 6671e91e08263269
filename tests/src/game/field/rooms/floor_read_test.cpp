/*
 * Runs the file-type callbacks of the field's reader against small archives built in memory, and
 * checks what they register, show, log or refuse. map_file builds the bytes; the fixture's read
 * hands them to a pre-callback for a block, copies them in and runs the post-callback. The results
 * are then looked up by group and resource id, or in g_fake_room, where the link's fakes record
 * what was set on them. The engine keeps its state in globals (current room, archive cache,
 * cameras, read table), so SetUp rebuilds what the tests count on, and tests that change other
 * globals put them back themselves.
 */
#include "field/floor_read.h"

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera_fakes.h"
#include "doredo/byte_order.hpp"
#include "field/camera.h"
#include "field/field.h"
#include "floor_fixture.h"
#include "floor_read_fakes.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kpl_archive_writer.h"
#include "battle/fight_grid.h"
#include "moves/waza_effect.h"
#include "pc_lowmem.h"

using floortest::Room;
using kxtest::addr32;
using kxtest::logged;

namespace {

// A map archive: three model descriptions (the second animated, the third failing), two
// light descriptions (the first animated, the second failing), a camera and a fog.
struct MapFile {
  kpltest::Bytes bytes;
  uint32_t fog = 0;  // data-block offset of the fog description
};

// NoTable leaves out the public name by which the table is found; ListOutside keeps the table but
// puts a raw word where the model list's pointer belongs. A wrong file size is not a case here:
// the test passes it to the callbacks itself.
enum class Broken { None, NoTable, ListOutside };

// Offsets returned by the helpers are relative to the data block. Words written with ptr are
// relocated when the archive is parsed, those written with u32 stay as they are, and the
// ListOutside case depends on that difference.
MapFile map_file(Broken broken = Broken::None) {
  using namespace fakedesc;
  kpltest::Archive a;
  auto desc = [&a](uint32_t tag, uint32_t flags) {
    const uint32_t at = a.reserve(8);
    a.u32(at, tag);
    a.u32(at + 4, flags);
    return at;
  };
  // Reserves one slot more than there are entries and leaves it unwritten as the list's end: three
  // models take 16 bytes.
  auto list = [&a](const std::vector<uint32_t>& entries) {
    const uint32_t at = a.reserve(4 * (entries.size() + 1));
    for (size_t i = 0; i < entries.size(); ++i) a.ptr(uint32_t(at + 4 * i), entries[i]);
    return at;
  };
  const uint32_t models = list({desc(10, 0), desc(11, kJointAnims | kTexAnims), desc(12, kFails)});
  const uint32_t lights = list({desc(20, kJointAnims), desc(21, kFails)});
  const uint32_t camera = desc(30, 0);
  MapFile f;
  f.fog = desc(40, 0);
  // The table reaches the fog through one more pointer than the camera: its last slot names this
  // word, and this word names the description.
  const uint32_t extra = a.reserve(4);
  a.ptr(extra, f.fog);
  // Four pointers, in the order models, camera, lights, fog.
  const uint32_t table = a.reserve(16);
  if (broken == Broken::ListOutside) {
    a.u32(table, 0x10);  // an address no relocation made: outside the archive
  } else {
    a.ptr(table, models);
  }
  a.ptr(table + 4, camera);
  a.ptr(table + 8, lights);
  a.ptr(table + 12, extra);
  if (broken != Broken::NoTable) a.add_public("scene_data", table);
  f.bytes = a.finish();
  return f;
}

// Callbacks hand out addresses as 32-bit numbers; widening through uintptr_t gives the host
// pointer back, which holds only for memory low enough to fit in 32 bits.
void* at(u32 address) { return reinterpret_cast<void*>(uintptr_t(address)); }

// Gives each test a fresh engine heap, a two-room table whose first room is the current one, and
// emptied fakes.
class FloorRead : public kxtest::EngineHeap {
 protected:
  static constexpr u32 kGroup = 7;
  // Ids of what a map holds keep the upper half of this one and replace the lower: models from
  // 0x00121000, lights from 0x00121600, camera 0x00121800, fog 0x00121A00. The 5 plays no part in
  // them.
  static constexpr u32 kMap = 0x00120005;

  void SetUp() override {
    EngineHeap::SetUp();
    ASSERT_EQ(KXthread(20), 1);
    KXresInit(64);
    fake_room_reset();
    // Has to come before cameraInit below, which makes the field camera: a later test counts that
    // one among the cameras made.
    g_fake_cameras = FakeCameras{};
    // Drops the archive cache's entries, so that a test's first archive lands in entry 0 whatever
    // ran before.
    wazaSequenceSysClearWork();
    ASSERT_NE(fn_800FF828(4, 16, 16, 16), nullptr);
    Room a;
    a.kind = 1, a.id = 11, a.group = kGroup;  // a room whose map textures animate apart
    // Shares the group of the current room but has another id, so lookups by room id can be told
    // from lookups of the current room.
    Room b;
    b.kind = 1, b.id = 500, b.group = kGroup;
    table_ = floortest::room_table({a, b}).place();
    fn_800FF81C(table_, 2);
    cameraInit();
    // Row 0 is room 11, which makes group 7 the current group.
    lbl_8047ACC8->floorDataEntry = pc_floor_room_at(0);
  }
  void TearDown() override {
    // The engine is made to let go of the room table before the heap is torn down, so no pointer
    // to it lasts into the next test.
    fn_800FF81C(nullptr, 0);
    fake_room_reset();
    EngineHeap::TearDown();
  }

  // Reads the file as the archive system does: pre-callback, copy, post-callback.
  u32 read(u32 (*pre)(u32, u32, u32), void (*post)(u32, u32, u32), u32 id, const kpltest::Bytes& file) {
    const u32 buffer = pre(kGroup, id, u32(file.size()));
    // Zero means the pre-callback refused the file: nothing is copied, the post-callback does not
    // run, and the caller gets the zero to check.
    if (buffer != 0) {
      memcpy(at(buffer), file.data(), file.size());
      if (post != nullptr) post(kGroup, id, u32(file.size()));
    }
    return buffer;
  }

  uint8_t* table_ = nullptr;
};

TEST_F(FloorRead, AMapArchiveRegistersItsModelsLightsCameraAndFogAndPlacesTheMap) {
  const MapFile file = map_file();
  const u32 buffer = read(floorReadMapPreFunc, floorReadMapPostFunc, kMap, file.bytes);
  ASSERT_NE(buffer, 0u);
  // The resource is the parsed archive record, and the file's own bytes start 128 bytes after it
  // in the same block.
  EXPECT_EQ(buffer, addr32(KXresGetResource(kGroup, kMap)) + 128);
  EXPECT_EQ(buffer % 32, 0u);
  EXPECT_EQ(floorDataBiosGetMapResID(floorDataBiosGetCurrentPtr()), kMap);

  // Models: registered as models, hidden; the failing one is logged and its id cleared.
  ASSERT_EQ(g_fake_room.models.size(), 2u);
  // The fake loader returns null for the failing description before recording anything, so the
  // vector holds list entries 0 and 1 only.
  FakeRoomModel* still = g_fake_room.models[0];
  FakeRoomModel* animated = g_fake_room.models[1];
  EXPECT_EQ(KXresGetResource(kGroup, 0x00121000), still);
  EXPECT_EQ(KXresGetResource(kGroup, 0x00121001), animated);
  EXPECT_EQ(KXresGetResource(kGroup, 0x00121002), nullptr);
  EXPECT_TRUE(logged("couldn't load model 2"));
  // A fake's visible and anim both start at -1: the 0 here proves that the loader hid the model,
  // and the -1 below that it set no animation on it.
  EXPECT_EQ(still->visible, 0);
  EXPECT_EQ(still->anim, -1);
  EXPECT_EQ(animated->visible, 0);
  EXPECT_EQ(animated->anim, 0);
  EXPECT_EQ(animated->rate, 0.5f);
  EXPECT_TRUE(animated->started);
  EXPECT_EQ(animated->texAnim, 0);
  EXPECT_TRUE(animated->texStarted);
  EXPECT_EQ(animated->texLink, 0);  // room 11 runs its map's texture animations apart
  EXPECT_EQ(animated->texRate, 0.35f);

  // Lights: the loaded one switched on and animated; the failing one logged.
  ASSERT_EQ(g_fake_room.lights.size(), 1u);
  FakeRoomLight* light = g_fake_room.lights[0];
  EXPECT_EQ(KXresGetResource(kGroup, 0x00121600), light);
  EXPECT_EQ(KXresGetResource(kGroup, 0x00121601), nullptr);
  EXPECT_EQ(light->active, 1);
  EXPECT_EQ(light->anim, 0);
  EXPECT_EQ(light->rate, 0.5f);
  EXPECT_TRUE(light->started);

  // Camera and fog.
  EXPECT_EQ(g_fake_room.cameraDescs.size(), 1u);
  EXPECT_NE(KXresGetResource(kGroup, 0x00121800), nullptr);
  const auto* archive = static_cast<const KPL_Archive*>(KXresGetResource(kGroup, kMap));
  // No object is made for the fog: the resource points straight at the description inside the
  // archive's data.
  EXPECT_EQ(KXresGetResource(kGroup, 0x00121A00), archive->data + file.fog);

  // Showing the map, then releasing the room's group frees what the room made.
  floorSetMapVisibility(1);
  EXPECT_EQ(still->visible, 1);
  EXPECT_EQ(animated->visible, 1);
  floorSetMapVisibility(0);
  EXPECT_EQ(still->visible, 0);
  // The light had been on since it was loaded, so this 0 shows that hiding the map switches its
  // lights off too.
  EXPECT_EQ(light->active, 0);
  // Removing the group runs each resource's release. The fake frees only set a mark, so the
  // pointers can still be read until fake_room_reset deletes them.
  fn_800F915C(kGroup);
  EXPECT_TRUE(still->freed);
  EXPECT_TRUE(animated->freed);
  EXPECT_TRUE(light->freed);
}

TEST_F(FloorRead, TheMapStateComesBackByResourceIdAndAShorterSaveLeavesTheRest) {
  read(floorReadMapPreFunc, floorReadMapPostFunc, kMap, map_file().bytes);
  ASSERT_EQ(g_fake_room.models.size(), 2u);
  ASSERT_EQ(g_fake_room.lights.size(), 1u);
  FakeRoomModel* m0 = g_fake_room.models[0];
  FakeRoomModel* m1 = g_fake_room.models[1];
  FakeRoomLight* l0 = g_fake_room.lights[0];
  m0->state = 5, m1->state = 6, l0->state = 7;

  const u32 size = _floorGetStateSize();
  // One record each for two models and one light, 348 bytes in all; the camera and the fog have
  // none. The fakes fill 108 bytes of each record with their state byte.
  ASSERT_EQ(size, 3u * 116u);
  std::vector<uint8_t> saved(size);
  _floorMakeStateData(saved.data(), size);
  FloorMapState first;
  memcpy(&first, saved.data(), sizeof first);
  EXPECT_EQ(first.resId, 0x00121000u);
  EXPECT_EQ(first.kind, 1u);

  // Cleared first, so the values checked next can only come from the saved bytes.
  m0->state = m1->state = l0->state = 0;
  _floorRestoreStateData(saved.data(), size);
  EXPECT_EQ(m0->state, 5);
  EXPECT_EQ(m1->state, 6);
  EXPECT_EQ(l0->state, 7);

  m0->state = m1->state = l0->state = 0;
  // 116 bytes are exactly one record. Reading on past the given size would bring back 6 and 7 as
  // well.
  _floorRestoreStateData(saved.data(), 116);
  EXPECT_EQ(m0->state, 5);
  EXPECT_EQ(m1->state, 0);
  EXPECT_EQ(l0->state, 0);
}

TEST_F(FloorRead, BrokenMapArchivesPlaceNothingTheyCannotReach) {
  struct Case {
    const char* name;
    Broken broken;
    bool badSize;
    // Whether the room takes over the map's id. With the list outside the archive it does, since
    // the table itself was found, but still no model is made.
    bool mapSet;
  };
  const Case cases[] = {
      {"size differs from the header", Broken::None, true, false},
      {"no public table", Broken::NoTable, false, false},
      {"model list outside the archive", Broken::ListOutside, false, true},
  };
  u32 n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_room_reset();
    floorDataBiosSetMapResID(floorDataBiosGetCurrentPtr(), 0);
    // A new upper half for each case, 0x0020, 0x0021 and 0x0022, because a pre-callback refuses a
    // group and id pair that is already registered.
    const u32 id = 0x00200000 + (n++ << 16);
    kpltest::Bytes bytes = map_file(c.broken).bytes;
    // Four bytes short in the pre-callback, the copy and the post-callback alike, while the header
    // still states the full size.
    const u32 size = u32(bytes.size()) - (c.badSize ? 4 : 0);
    const u32 buffer = floorReadMapPreFunc(kGroup, id, size);
    ASSERT_NE(buffer, 0u);
    memcpy(at(buffer), bytes.data(), size);
    floorReadMapPostFunc(kGroup, id, size);
    EXPECT_EQ(floorDataBiosGetMapResID(floorDataBiosGetCurrentPtr()), c.mapSet ? id : 0u);
    EXPECT_TRUE(g_fake_room.models.empty());
    EXPECT_EQ(KXresGetResource(kGroup, (id & 0x7FFF0000) | 0x1000), nullptr);
  }
}

TEST_F(FloorRead, ObjectsOpenFromTheirResourceOrArchive) {
  // Tag 50 with flags 3: both joint and texture animations.
  const kpltest::Bytes desc = {0, 0, 0, 50, 0, 0, 0, fakedesc::kJointAnims | fakedesc::kTexAnims};
  uint8_t* near = kxtest::Bytes{desc}.place();
  uint8_t* far = kxtest::Bytes{{0, 0, 0, 51, 0, 0, 0, 0}}.place();
  KXresRegisterResource(near, 1, 0xF71000, nullptr);
  KXresRegisterResource(far, 1, 0xF31000, nullptr);
  ASSERT_NE(read(floorReadObjPreFunc, floorReadObjPostFunc, 0x00300400, map_file().bytes), 0u);
  EXPECT_NE(KXresGetResource(kGroup, 0x00301000), nullptr);  // the object archive's models

  struct Case {
    u32 id;
    int tag;  // -1: no model
    const char* log;
  };
  // Small numbers stand for descriptions registered in group 1: 3 and 100 both reach tag 50, 4 and
  // 101 both tag 51. The archive's id opens its first model, tag 10. The failures differ by id:
  // 0x00777000 is missed as a plain resource, 0x00440400 as an archive.
  const Case cases[] = {
      {3, 50, nullptr},
      {100, 50, nullptr},
      {4, 51, nullptr},
      {101, 51, nullptr},
      {0x00300400, 10, nullptr},
      {0, -1, "objID is zero"},
      {0x00777000, -1, "no resource for id 0x777000"},
      {0x00440400, -1, "got NULL pointer archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto* model = static_cast<FakeRoomModel*>(floorOpenObject(c.id));
    if (c.tag < 0) {
      EXPECT_EQ(model, nullptr);
      EXPECT_TRUE(logged(c.log)) << c.log;
      continue;
    }
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->tag, u32(c.tag));
    EXPECT_EQ(model->visible, 1);
    if (c.tag == 50) {
      EXPECT_EQ(model->anim, 0);
      EXPECT_EQ(model->rate, 0.5f);
      EXPECT_TRUE(model->started);
      EXPECT_EQ(model->texAnim, 0);
      // An object's texture animation runs at 0.5 like its joints, where the map's runs at 0.35.
      EXPECT_EQ(model->texRate, 0.5f);
      EXPECT_TRUE(model->texStarted);
    } else {
      EXPECT_FALSE(model->started);
      EXPECT_FALSE(model->texStarted);
    }
  }
}

TEST_F(FloorRead, MusicLargerThanTheStreamBufferIsSkipped) {
  // These globals outlive the test's heap, so they are put back at the end. The checks between are
  // all EXPECTs, which do not leave the test early and so cannot skip that.
  void* const keptTarget = _sndLoadTarget;
  const u32 keptSize = _sndLoadTargetSize;
  _sndLoadTarget = kxtest::Bytes{std::vector<uint8_t>(64)}.place();
  _sndLoadTargetSize = 64;
  EXPECT_EQ(floorReadBGMPreFunc(kGroup, 0x900, 64), addr32(_sndLoadTarget));
  // Rounded up to whole 32-byte blocks, 33 is 64 and still fits; 65 does not.
  EXPECT_EQ(floorReadBGMPreFunc(kGroup, 0x900, 33), addr32(_sndLoadTarget));
  EXPECT_EQ(floorReadBGMPreFunc(kGroup, 0x901, 65), 0u);
  EXPECT_TRUE(logged("music 0x901 of 0x41 bytes does not fit"));
  _sndLoadTarget = nullptr;
  EXPECT_EQ(floorReadBGMPreFunc(kGroup, 0x902, 1), 0u);
  _sndLoadTarget = keptTarget;
  _sndLoadTargetSize = keptSize;
}

TEST_F(FloorRead, AResumedRoomSkipsItsScriptsFontsAndMessagesAndAPushKeepsThem) {
  using Pre = u32 (*)(u32, u32, u32);
  struct Case {
    const char* name;
    Pre pre;
  };
  const Case cases[] = {
      {"script", floorReadScriptPreFunc}, {"font", floorReadFontPreFunc}, {"message", floorReadMsgPreFunc}};
  u32 id = 0x700;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // While this flag is set the room counts as resumed: the pre-callback returns 0 and registers
    // nothing.
    lbl_8047ACC8->doFadeOut = 1;
    EXPECT_EQ(c.pre(kGroup, id, 40), 0u);
    EXPECT_EQ(KXresGetResource(kGroup, id), nullptr);
    lbl_8047ACC8->doFadeOut = 0;
    const u32 buffer = c.pre(kGroup, id, 40);
    ASSERT_NE(buffer, 0u);
    EXPECT_EQ(KXresGetResource(kGroup, id), at(buffer));
    if (c.pre != floorReadScriptPreFunc) {
      // While this flag is set, removing a font or a message leaves it registered; once it is
      // cleared the same call removes it.
      lbl_8047ACC8->doFadeIn = 1;
      fn_800F9210(kGroup, id);
      EXPECT_EQ(KXresGetResource(kGroup, id), at(buffer));
      lbl_8047ACC8->doFadeIn = 0;
      fn_800F9210(kGroup, id);
      EXPECT_EQ(KXresGetResource(kGroup, id), nullptr);
    }
    // The script's resource stays registered after its turn, so the next case needs an id of its
    // own.
    ++id;
  }
}

TEST_F(FloorRead, PlainFilesGetRoundedBlocksAndParticleAndCameraFilesTheirArchiveId) {
  const u32 plain = floorReadNormalPreFunc(kGroup, 0x00500001, 33);
  ASSERT_NE(plain, 0u);
  EXPECT_EQ(plain % 32, 0u);
  EXPECT_GE(KXmemPcBlockExtent(at(plain)), 64u);
  EXPECT_EQ(floorReadNormalPreFunc(kGroup, 0x00500001, 8), 0u);  // the pair exists
  EXPECT_TRUE(logged("floorReadNormalPreFunc: no memory for 0x20 bytes"));
  // A map archive's block holds the parsed archive in front of the file: its size is named.
  ASSERT_NE(floorReadMapPreFunc(kGroup, 0x00500002, 8), 0u);
  // 8 bytes round up to 32, and the 128 for the archive record make 160, the 0xA0 in the message.
  EXPECT_EQ(floorReadMapPreFunc(kGroup, 0x00500002, 8), 0u);
  EXPECT_TRUE(logged("floorReadMapPreFunc: no memory for 0xA0 bytes"));

  // The file's lower half, 0007, gives way to 0400, the archive's place within its upper half.
  const u32 particles = floorReadParticlePreFunc(kGroup, 0x00510007, 16);
  EXPECT_EQ(KXresGetResource(kGroup, 0x00510400), at(particles));

  const u32 camera = read(floorReadCameraPreFunc, floorReadCameraPostFunc, 0x00520009, map_file().bytes);
  EXPECT_EQ(camera, addr32(KXresGetResource(kGroup, 0x00520400)) + 128);
  EXPECT_EQ(g_fake_cameras.made.size(), 2u);  // the field camera's own and the archive's
  EXPECT_NE(KXresGetResource(kGroup, 0x00520009), nullptr);

  // Rounding this size up to 32 in 32-bit arithmetic would wrap to 0, so the refusal must not
  // depend on the rounded value alone.
  EXPECT_EQ(floorReadTexPreFunc(kGroup, 0x00530000, 0xFFFFFFF0u), 0u);  // beyond any heap
}

TEST_F(FloorRead, TheArchiveCacheParsesOnceAndCountsItsUsers) {
  kpltest::Bytes file = map_file().bytes;
  uint8_t* data = kxtest::Bytes{file}.place();
  // Both loads name the same data, so the second has to find the first one's cache entry and count
  // itself there; relocating the bytes again would spoil their pointers.
  loadArchivePtr(data, u32(file.size()), kGroup, 0x800);
  loadArchivePtr(data, u32(file.size()), kGroup, 0x801);
  const auto* first = static_cast<const KPL_Archive*>(KXresGetResource(kGroup, 0x800));
  const auto* second = static_cast<const KPL_Archive*>(KXresGetResource(kGroup, 0x801));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(memcmp(first, second, sizeof *first), 0);
  EXPECT_EQ(floorArchiveCache[0].refs, 2);
  EXPECT_EQ(floorArchiveCache[1].refs, 0);
  EXPECT_TRUE(logged("3 models, 2 animations"));

  // The second record still reaches the descriptions: the data was relocated once.
  loadModel(second, kGroup, 1, 0x810);
  auto* model = static_cast<FakeRoomModel*>(KXresGetResource(kGroup, 0x810));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->tag, 11u);
  // Index 7 lies past the three entries of the list, so nothing is registered.
  loadModel(second, kGroup, 7, 0x811);
  EXPECT_EQ(KXresGetResource(kGroup, 0x811), nullptr);
  loadCamera(second, kGroup, 0x812);
  EXPECT_NE(KXresGetResource(kGroup, 0x812), nullptr);
  loadCamera(nullptr, kGroup, 0x813);
  EXPECT_TRUE(logged("loadCamera: no archive for 0x813"));

  fn_800F9210(kGroup, 0x800);
  EXPECT_EQ(floorArchiveCache[0].refs, 1);
  fn_800F9210(kGroup, 0x810);
  EXPECT_TRUE(model->freed);

  // A file that is no archive leaves no resource and no cache entry.
  uint8_t* junk = kxtest::Bytes{std::vector<uint8_t>(64, 0xEE)}.place();
  loadArchivePtr(junk, 64, kGroup, 0x820);
  EXPECT_EQ(KXresGetResource(kGroup, 0x820), nullptr);
  EXPECT_EQ(floorArchiveCache[1].refs, 0);
  // Resource 0x801 still counts as a user of entry 0 here, so the 0 below comes from the clearing,
  // not from a release.
  wazaSequenceSysClearWork();
  EXPECT_EQ(floorArchiveCache[0].refs, 0);
}

TEST_F(FloorRead, TheTableFillGivesEachFileTypeItsCallbacks) {
  u32 types[FLOOR_READ_ROWS];
  // Each type number carries its row, so 0x101 can only have come from row 1.
  for (u32 i = 0; i < FLOOR_READ_ROWS; ++i) types[i] = 0x100 + i;
  pc_floor_read_table_fill(types);
  EXPECT_EQ(fsysGroupCount, u32(FLOOR_READ_ROWS));
  auto fn = [](auto f) { return u32(uintptr_t(f)); };
  EXPECT_EQ(fsysGroupTable[1].groupID, 0x101u);
  EXPECT_EQ(fsysGroupTable[1].alloc, fn(&floorReadMapPreFunc));
  EXPECT_EQ(fsysGroupTable[1].done, fn(&floorReadMapPostFunc));
  EXPECT_EQ(fsysGroupTable[0].done, 0u);
  EXPECT_EQ(fsysGroupTable[8].alloc, 0u);
  EXPECT_EQ(fsysGroupTable[14].alloc, fn(&fn_8017F3F8));
  EXPECT_EQ(fsysGroupTable[4].alloc, fn(&floorReadBGMPreFunc));
  EXPECT_EQ(fsysGroupTable[19].done, fn(&floorReadRelModulePostFunc));
  // The table is global; its rows would otherwise still be there for the next test.
  memset(fsysGroupTable, 0, sizeof fsysGroupTable);
  fsysGroupCount = 0;
}

TEST_F(FloorRead, GroupsAndResourcesAreFoundByRoom) {
  EXPECT_EQ(std093_getCurrentGroupID(), kGroup);
  EXPECT_EQ(fn_80113FB4(500), kGroup);
  EXPECT_EQ(fn_80113FB4(4242), 0u);
  uint8_t* data = kxtest::Bytes{{1, 2, 3, 4}}.place();
  KXresRegisterResource(data, kGroup, 0x55, nullptr);
  // The room id is turned into its group first, and the resource is then looked up there; an
  // unknown room gives null.
  EXPECT_EQ(floorGetResource(500, 0x55), data);
  EXPECT_EQ(floorGetResource(4242, 0x55), nullptr);
}

}  // namespace

namespace {

// The battle grid's floor scale over the room's map: every model the map lists and the room
// still holds takes the scale of the largest creature on the grid, and the field camera's
// offset takes it too, with or without a map.
TEST_F(FloorRead, TheBattleFloorScaleReachesTheMapModelsAndTheCameraOffset) {
  auto* owners = static_cast<WazaEffect*>(pc_lowmem_alloc(2 * sizeof(WazaEffect)));
  memset(owners, 0, 2 * sizeof(WazaEffect));
  WazaEffect* trainer = &owners[0];
  WazaEffect* creature = &owners[1];
  // Turns a vector into a list so that one comparison covers x, y and z.
  auto scale_of = [](const KXvec& v) { return std::vector<float>{v.x, v.y, v.z}; };
  const std::vector<float> one{1.0f, 1.0f, 1.0f};

  // No map yet: only the camera's offset.
  battleGridInit();
  battleGridAddTrainer(trainer, 0, 0);
  creature->sizeClass = 3;
  battleGridAddVexlorn(trainer, creature);
  battleGridApplyFloorScale();
  EXPECT_EQ(scale_of(lbl_80452EC8.offsetScale), std::vector<float>(3, 1.4f));

  read(floorReadMapPreFunc, floorReadMapPostFunc, kMap, map_file().bytes);
  ASSERT_EQ(g_fake_room.models.size(), 2u);
  // Classes 1, 2 and 3 enlarge the floor; 0, -1 and 7 lie outside that range and give 1. The 0
  // follows the 1.4 of class 3, so it also shows the scale being set back.
  struct Case {
    int32_t sizeClass;
    float s;
  } cases[] = {{1, 1.1f}, {2, 1.2f}, {3, 1.4f}, {0, 1.0f}, {-1, 1.0f}, {7, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeClass);
    // Changed without adding the creature again: the grid reads the class anew at each call.
    creature->sizeClass = c.sizeClass;
    battleGridApplyFloorScale();
    const std::vector<float> want(3, c.s);
    for (FakeRoomModel* m : g_fake_room.models) EXPECT_EQ(scale_of(m->scale), want);
    EXPECT_EQ(scale_of(lbl_80452EC8.offsetScale), want);
  }
  // A model the room no longer holds is skipped; the others and the camera still follow.
  creature->sizeClass = 2;
  // The fake is only marked freed and keeps the 1.0 of the last case, so a scale of 1.2 on it
  // would show that it had still been reached.
  fn_800F9210(kGroup, 0x00121001);
  battleGridApplyFloorScale();
  EXPECT_EQ(scale_of(g_fake_room.models[0]->scale), std::vector<float>(3, 1.2f));
  EXPECT_EQ(scale_of(g_fake_room.models[1]->scale), one);
  // An empty grid (the battle's end) gives everything back its own size.
  battleGridInit();
  EXPECT_EQ(scale_of(g_fake_room.models[0]->scale), one);
  EXPECT_EQ(scale_of(lbl_80452EC8.offsetScale), one);
}

}  // namespace

// A room's script image is checked against its file's size: a relocation that names a
// word past the file (in the engine heap behind it) refuses the image, and that word
// stays as it was.
TEST_F(FloorRead, AScriptFileIsCheckedAgainstItsOwnSize) {
  pc_kxvm_reset();
  ASSERT_EQ(cms_InitThreadPool(4), 0);
  kxtest::Bytes file;
  // A 24-byte header, the word 28 at offset 24, one byte at 28 and the word 0x100 at 29, 33 bytes
  // in all. The header's 29 locates the relocation, and the halfword at offset 6 counts it, which
  // is why clearing byte 7 later removes it.
  file.u16(0x0044).u16(0).u16(1).u16(1).u16(0).u8(0).u8(0).u32(29).u32(28).u32(0);
  file.u32(28).u8(1).u32(0x100);
  const u32 buffer = floorReadScriptPreFunc(kGroup, 0x00440000, u32(file.size()));
  ASSERT_NE(buffer, 0u);
  // Offset 256 is far behind the 33 bytes of the file, so copying the image in cannot touch this
  // word; only applying the relocation could.
  u8* word = static_cast<u8*>(at(buffer)) + 0x100;
  const uint32_t before = doredo::load_be32(word);
  memcpy(at(buffer), file.data.data(), file.size());
  floorReadScriptPostFunc(kGroup, 0x00440000, u32(file.size()));
  EXPECT_EQ(doredo::load_be32(word), before);
  EXPECT_EQ(cms_ScriptCreateThread(0x00440000u, 0, nullptr), nullptr);
  // The same image without that relocation registers.
  file.data[7] = 0;
  const u32 sound = floorReadScriptPreFunc(kGroup, 0x00440001, u32(file.size()));
  ASSERT_NE(sound, 0u);
  memcpy(at(sound), file.data.data(), file.size());
  floorReadScriptPostFunc(kGroup, 0x00440001, u32(file.size()));
  // This file's id ends in 1, yet the thread id is the same as before: the script is found by
  // 0x0044, the number in the image's first halfword.
  EXPECT_NE(cms_ScriptCreateThread(0x00440000u, 0, nullptr), nullptr);
  pc_kxvm_reset();
}
