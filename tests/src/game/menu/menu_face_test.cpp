// The face cache: 24 slots with least-recently-requested replacement that reuse their
// buffers, one load at a time chained from the completion, a refused load queued again
// and retried, a bounded send-out wait, and the face's crop when drawn. The archive
// system's requests and the sprite drawing are recorded through link wraps; a test
// completes a load by registering the entry's data and calling the completion.
#include "menu/menu_face.h"

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "battle/fight_vexlorn.h"
#include "field/camera_list.h"
#include "kx/kx_log.h"
#include "kx/kx_res.h"
#include "kx/kx_texture.h"
#include "menu_fakes.h"

namespace {

struct Request {
  uint32_t id;
  uint32_t key;
};
std::vector<Request> g_requests;
int g_refuse = 0;
struct Drawn {
  uint32_t texture;
  int16_t cropX, cropY, width;
  void* standIn;
};
std::vector<Drawn> g_drawn;

constexpr uint32_t kFaces = 40;
constexpr uint32_t kResourceBase = 0x5A00;

}  // namespace

extern "C" {
s32 __wrap_fn_8017B000(u32 archive, u32 id, u32, u32, u32 key) {
  EXPECT_EQ(archive, 1472u);
  if (g_refuse > 0) {
    --g_refuse;
    return 0;
  }
  g_requests.push_back({id, key});
  return 1;
}
void __wrap_winSpriteDrawTexture(WindowWork*, WinSprite* sprite) {
  g_drawn.push_back({sprite->textureId, sprite->cropX, sprite->cropY, sprite->width, pc_win_sprite_stand_in});
}
}  // extern "C"

namespace {

class MenuFace : public rectest::Tables {
 protected:
  void SetUp() override {
    rectest::Tables::SetUp();
    KXresInit(128);
    KXtextureInit(64);
    // The face table: key k has resource kResourceBase + k; key 3 has the flag bit.
    kxtest::Bytes entries;
    for (uint32_t k = 0; k < kFaces; ++k) entries.u8(k == 3 ? 0x80 : 0).u8(0).u8(0).u8(0).u32(kResourceBase + k);
    lbl_80478E74 = entries.place();
    count_ = reinterpret_cast<uint32_t*>(kxtest::Bytes().u32(0).place());
    *count_ = kFaces;
    lbl_80478E70 = count_;
    // A fresh heap each test: the slot tables are made again.
    lbl_8047AD4C = nullptr;
    lbl_8047AD54 = nullptr;
    menuFaceInit(24);
    ASSERT_EQ(lbl_8047AD48, 24);
    g_requests.clear();
    g_drawn.clear();
    g_refuse = 0;
  }
  void TearDown() override {
    lbl_80478E70 = nullptr;
    lbl_80478E74 = nullptr;
    rectest::clear_species();
    rectest::Tables::TearDown();
  }

  // The face file as the archive hands it over: an 84 x 84 I8 texture header, big-endian.
  void complete(uint16_t key) {
    ASSERT_FALSE(g_requests.empty());
    ASSERT_EQ(g_requests.back().key, key);
    kxtest::Bytes b;
    b.u16(84).u16(84).u8(8).u8(1).u8(0).u8(1).u32(66).u32(0);
    while (b.size() < 40) b.u32(0);
    b.u32(128);
    while (b.size() < MENU_FACE_BUFFER_SIZE) b.u8(uint8_t(key));
    KXresRegisterResource(b.place(), MENU_FACE_ARCHIVE, kResourceBase + key, nullptr);
    _menuFaceLoad(3, 0, key);
  }
  uint32_t buffer_of(uint16_t key) {
    for (s32 i = 0; i < lbl_8047AD48; ++i) {
      if (lbl_8047AD4C[i].key == key && lbl_8047AD4C[i].data != 0) return lbl_8047AD54[lbl_8047AD4C[i].slot].address;
    }
    return 0;
  }

  // A battle creature whose species has face key 9.
  static FightVexlorn* battler_with_face_9() {
    rectest::SpeciesSpec empty;
    empty.name = 0;
    uint8_t* species = rectest::publish_species({empty, rectest::SpeciesSpec{}});
    species[284 + 270] = 0;
    species[284 + 271] = 9;
    species[284 + 278] = 0;
    species[284 + 279] = 9;
    FightVexlorn* battler = rectest::low_record<FightVexlorn>();
    vexlornInit(&battler->buff);
    battler->buff.vexlornDataId = 1;
    memcpy(battler->buff.attest, "\x0B\x03\x02\x02", 4);
    return battler;
  }

  uint32_t* count_ = nullptr;
};

TEST_F(MenuFace, ANewFaceEvictsTheLeastRecentAndReusesItsBuffer) {
  for (uint16_t k = 1; k <= 24; ++k) EXPECT_EQ(menuFaceRequestVexlorn(k, nullptr, 0), 1);
  // One load at a time; each completion starts the next queued face.
  ASSERT_EQ(g_requests.size(), 1u);
  for (uint16_t k = 1; k <= 24; ++k) {
    EXPECT_EQ(fn_8010B560(), 1);
    complete(k);
  }
  EXPECT_EQ(g_requests.size(), 24u);
  for (uint16_t k = 1; k <= 24; ++k) EXPECT_EQ(menuFaceIsReady(k), 1) << k;
  EXPECT_NE(KXresFindById(kResourceBase + 2), nullptr);
  const uint32_t buffer2 = buffer_of(2);
  ASSERT_NE(buffer2, 0u);

  // A loaded face asked again only becomes the most recent.
  menuFaceRequestVexlorn(1, nullptr, 0);
  EXPECT_EQ(g_requests.size(), 24u);
  EXPECT_EQ(lbl_8047AD4C[23].key, 1);

  menuFaceRequestVexlorn(25, nullptr, 0);
  EXPECT_EQ(menuFaceIsReady(2), -1) << "the least recent face went";
  EXPECT_EQ(KXresFindById(kResourceBase + 2), nullptr) << "and its texture with it";
  EXPECT_EQ(menuFaceIsReady(1), 1);
  EXPECT_EQ(buffer_of(25), buffer2);
  complete(25);
  EXPECT_EQ(menuFaceIsReady(25), 1);
  const uint8_t* pixels = reinterpret_cast<const uint8_t*>(uintptr_t(buffer2)) + 200;
  EXPECT_EQ(*pixels, 25);
}

TEST_F(MenuFace, ARefusedLoadIsQueuedAgainAndTriedAgain) {
  g_refuse = 1;
  EXPECT_EQ(menuFaceRequestVexlorn(5, nullptr, 0), 1);
  EXPECT_TRUE(g_requests.empty());
  EXPECT_EQ(menuFaceIsReady(5), 0);
  EXPECT_EQ(fn_8010B560(), 0) << "a refused load is not left loading";
  // Later faces are not held up behind it.
  EXPECT_EQ(menuFaceRequestVexlorn(6, nullptr, 0), 1);
  ASSERT_EQ(g_requests.size(), 1u);
  EXPECT_EQ(g_requests[0].key, 6u);
  complete(6);  // the chain takes the queued face next
  ASSERT_EQ(g_requests.size(), 2u);
  EXPECT_EQ(g_requests[1].key, 5u);
  complete(5);
  EXPECT_EQ(menuFaceIsReady(5), 1);

  // Refused again: drawing the face starts it once nothing loads.
  g_refuse = 1;
  menuFaceRequestVexlorn(7, nullptr, 0);
  EXPECT_EQ(menuFaceIsReady(7), 0);
  WinSprite sprite{};
  sprite.width = 42;
  EXPECT_EQ(fn_8010B9E8(nullptr, &sprite, 7), 0) << "nothing to draw yet";
  ASSERT_EQ(g_requests.size(), 3u);
  EXPECT_EQ(g_requests[2].key, 7u);
  complete(7);
  EXPECT_EQ(fn_8010B9E8(nullptr, &sprite, 7), 1);
}

// A chain whose callback keeps naming a face already held never reaches its end: the
// request stops after its bound of passes with its line instead of spinning for ever.
TEST_F(MenuFace, AChainThatKeepsNamingAHeldFaceIsStopped) {
  static Vexlorn* s_record;
  s_record = &battler_with_face_9()->buff;
  ASSERT_EQ(vexlornGetFaceSpriteId(s_record), 9);
  EXPECT_EQ(menuFaceRequestVexlorn(9, nullptr, 0), 1);
  complete(9);
  ASSERT_EQ(menuFaceIsReady(9), 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(menuFaceRequestVexlorn(
                0, [](u32) -> Vexlorn* { return s_record; }, 0),
            0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[face] menuFaceRequestVexlorn: the chain keeps naming faces; stopped"), std::string::npos) << out;
  EXPECT_EQ(menuFaceIsReady(9), 1) << "the held face stays";
}

TEST_F(MenuFace, TheSendOutWaitEndsWhenTheFaceNeverLoads) {
  FightVexlorn* battler = battler_with_face_9();
  g_refuse = 1000000;
  testing::internal::CaptureStdout();
  EXPECT_EQ(fightVexlornGetFaceSpriteId(battler, nullptr, 0), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[face] send-out waiting for key 0x0009"), std::string::npos) << out;
  EXPECT_NE(out.find("[face] send-out goes on without key 0x0009"), std::string::npos) << out;
  g_refuse = 0;
}

TEST_F(MenuFace, TheSendOutWaitWritesItsFrameTimeLinesOnlyWhenTheLogCoversTheFrame) {
  FightVexlorn* battler = battler_with_face_9();
  menuFaceRequestVexlorn(9, nullptr, 0);
  complete(9);
  for (const int active : {1, 0}) {
    menu_fakes().frameTimes = active;
    testing::internal::CaptureStdout();
    EXPECT_EQ(fightVexlornGetFaceSpriteId(battler, nullptr, 0), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    if (active) {
      EXPECT_NE(out.find("[frametime] portrait key 0x0009 requested (send-out waits for it)\n"), std::string::npos)
          << out;
      EXPECT_NE(out.find("[frametime] portrait key 0x0009 ready after 0 thread switches\n"), std::string::npos) << out;
    } else {
      EXPECT_EQ(out.find("[frametime]"), std::string::npos) << out;
    }
  }
  menu_fakes().frameTimes = 0;
}

TEST_F(MenuFace, DrawnFacesTakeTheirHalfOfTheTexture) {
  struct Case {
    uint16_t key;
    int16_t width;
    int16_t cropX, cropY, drawnWidth;
  };
  const Case cases[] = {
      {2, 42, 0, 0, 42},  // plain
      {3, 42, 0, 42, 42},  // flag bit: the lower half
      {2, -42, 42, 0, 42},  // mirrored: the right half, drawn unmirrored
  };
  for (const Case& c : cases) {
    if (menuFaceIsReady(c.key) != 1) {
      menuFaceRequestVexlorn(c.key, nullptr, 0);
      complete(c.key);
    }
    WinSprite sprite{};
    sprite.x = 100;
    sprite.width = c.width;
    g_drawn.clear();
    EXPECT_EQ(fn_8010B9E8(nullptr, &sprite, c.key), 1);
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].texture, kResourceBase + c.key);
    EXPECT_EQ(g_drawn[0].cropX, c.cropX) << c.key;
    EXPECT_EQ(g_drawn[0].cropY, c.cropY) << c.key;
    EXPECT_EQ(g_drawn[0].width, c.drawnWidth) << c.key;
    EXPECT_EQ(g_drawn[0].standIn, nullptr);
  }
  EXPECT_EQ(vexlornGetFaceSpriteId(nullptr), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(_menuFaceBiosGetPtr(kFaces), 0u);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("[face] key 0x0028 out of range (count 40)"),
            std::string::npos);

  // The flag's lookup of a key out of range writes the engine line at its console address
  // with the name at its own, or its own words where the disc gives none, one that reads
  // another argument or one that runs past its room.
  if (KXlogGetLineCount() == 0 && KXlogGetLine(0) == nullptr) ASSERT_EQ(KXlogInit(65536, 0), 1u);
  struct Miss {
    const char* format;
    const char* name;
    const char* line;
  };
  const Miss misses[] = {
      {"%s: no face there\n", "faceFlag", "faceFlag: no face there\n"},
      {"%s: no face there\n", "", "fn_8010C388: no face there\n"},
      {"", "faceFlag", "faceFlag: face out of the table\n"},
      {"", "", "fn_8010C388: face out of the table\n"},
      {"%d: no face there\n", "faceFlag", "faceFlag: face out of the table\n"},
      {nullptr, "faceFlag", "faceFlag: face out of the table\n"},
  };
  for (const Miss& c : misses) {
    SCOPED_TRACE(c.line);
    memset(lbl_80272000, 0, sizeof lbl_80272000);
    memset(lbl_8035B4E8, 0, sizeof lbl_8035B4E8);
    if (c.format != nullptr) strcpy(lbl_80272000, c.format);
    else memset(lbl_80272000, '%', sizeof lbl_80272000);  // no end inside its room
    strcpy(lbl_8035B4E8, c.name);
    const u32 before = KXlogGetLineCount();
    EXPECT_EQ(fn_8010C388(kFaces), 0u);
    ASSERT_EQ(KXlogGetLineCount(), before + 1);
    EXPECT_STREQ(KXlogGetLine(before), c.line);
  }
  memset(lbl_80272000, 0, sizeof lbl_80272000);
  memset(lbl_8035B4E8, 0, sizeof lbl_8035B4E8);

  // So does the resource id's lookup, after its console report, and the face request that
  // asks for such a key gets nothing.
  const char* idMisses[][2] = {
      {"_menuFaceBiosGetPtr: key %d over\n", "_menuFaceBiosGetPtr: key 40 over\n"},
      {nullptr, "menuFace: key 40 out of range\n"},
      {"_menuFaceBiosGetPtr: key %s over\n", "menuFace: key 40 out of range\n"},
  };
  for (const auto& c : idMisses) {
    SCOPED_TRACE(c[1]);
    menuFaceTexts.keyOutOfRange = c[0];
    testing::internal::CaptureStdout();
    const u32 before = KXlogGetLineCount();
    EXPECT_EQ(fn_8010BD6C(kFaces, nullptr, 0), -2);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(KXlogGetLineCount(), before + 1);
    EXPECT_STREQ(KXlogGetLine(before), c[1]);
  }
  menuFaceTexts = MenuFaceTexts{};
}

}  // namespace

#include "menu/menu_fight_panel.h"
#include "menu/party_menu.h"
#include "menu/window.h"

namespace {

// The texture of the one face that an item's draw callback drew on a 42 x 42 sprite, 0 when
// it drew none or more than one.
uint32_t face_drawn(WindowWork* w, int16_t item, void (*draw)(WindowWork*, WinSprite*)) {
  g_drawn.clear();
  WinSprite s{};
  s.itemId = item;
  s.flags = 0x03;
  s.width = 42;
  s.height = 42;
  draw(w, &s);
  return g_drawn.size() == 1 ? g_drawn[0].texture : 0;
}

// The battle panels' face items show the face their creature's record names.
TEST_F(MenuFace, TheBattlePanelsFaceItemsDrawTheRecordsFace) {
  menuFaceRequestVexlorn(11, nullptr, 0);
  complete(11);
  windowInit(24);
  WindowWork* w = reinterpret_cast<WindowWork*>(uintptr_t(winSysWork.works));
  w->state = 0x07;
  w->phase = 2;
  w->id = 69;
  winSysWork.windows = kxtest::addr32(w);
  uint8_t* r = static_cast<uint8_t*>(windowAllocMemory(w, 48));
  ASSERT_NE(r, nullptr);
  memset(r, 0, 48);
  const uint16_t key = 11;
  memcpy(r + 38, &key, 2);  // the record's face key
  for (const int16_t item : {int16_t(154), int16_t(165)}) {
    for (const uint8_t dark : {uint8_t(0), uint8_t(1)}) {
      r[41] = dark;
      EXPECT_EQ(face_drawn(w, item, &fn_80011EA4), kResourceBase + key) << item << " dark " << int(dark);
    }
  }
}

// The party panes' face items show the face of their slot's status record.
TEST_F(MenuFace, ThePartyPanesFaceItemsDrawTheRecordsFace) {
  menuFaceRequestVexlorn(12, nullptr, 0);
  complete(12);
  static MenuVexlornStatus record;
  record = MenuVexlornStatus{};
  record.name[1] = 'A';
  record.hp = 10;
  record.maxHp = 20;
  record.displayValue = 12;
  WindowWork w{};
  w.params[0] = kxtest::addr32(&record);
  w.params[1] = 0;
  w.color[3] = 255;
  for (const int16_t item : {int16_t(964), int16_t(4768)}) {
    EXPECT_EQ(face_drawn(&w, item, &menuVexlornDrawItem), kResourceBase + 12) << item;
  }
}

}  // namespace
