// The world map through the recorders of world_map_fakes.cpp, room_event_fakes.cpp and
// flare_fakes.cpp: where the cursor starts, which choice links where and with or without
// the ride, the ride's records, timing and capture overlay, the menu's callbacks (cursor
// moves, glide, bob, markers, pictures, texts), the exit, and the item-use refusals. The
// tables are written big-endian as the game data holds them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "doredo/byte_order.hpp"
#include "field/world_map.h"
#include "flare_fakes.h"
#include "kx/kx_math.h"
#include "menu/menu.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "room_event_fakes.h"
#include "world_map_fakes.h"

namespace {

using worldtest::count;
using worldtest::find;
using worldtest::w;

struct Destination {
  u32 flag, room, item, picture;
};

// Rooms 10, (20, disabled by flag 500), 102, 15 (flag 501, set), 122, 60.
const std::vector<Destination> kDestinations = {
    {0, 10, 300, 0xA0},   {500, 20, 301, 0xA1}, {0, 102, 302, 0xA2},
    {501, 15, 303, 0xA3}, {0, 122, 304, 0xA4},  {0, 60, 305, 0xA5},
};

struct Nav {
  u8 mask;
  u32 from, to;
};

class WorldMap : public ::testing::Test {
 protected:
  void SetUp() override {
    worldtest::reset();
    flaretest::reset();
    KXmathInitCosTable();
    roomtest::g.flags.insert(501);
    worldtest::item(300, 100, 100);
    worldtest::item(301, 150, 100);
    worldtest::item(302, 200, 120);
    worldtest::item(303, 60, 200);
    worldtest::item(304, 300, 80);
    worldtest::item(305, 250, 250);
    destinations(kDestinations);
    rides();
  }
  void TearDown() override {
    wmap_dest_list = nullptr;
    wmap_dest_list_number = 0;
    wmap_nav_list = nullptr;
    wmap_nav_list_number = 0;
    wmap_info_list = nullptr;
    wmap_info_list_number = 0;
    wmap_info_slots = nullptr;
    wmap_ride_list = nullptr;
    wmap_state.rides[0] = wmap_state.rides[1] = 0;
  }

  void destinations(const std::vector<Destination>& list) {
    dest_.assign(list.size() * WMAP_DEST_BYTES, 0);
    for (size_t i = 0; i < list.size(); ++i) {
      u8* r = &dest_[i * WMAP_DEST_BYTES];
      doredo::store_be32(r, list[i].flag);
      doredo::store_be32(r + 4, list[i].room);
      doredo::store_be32(r + 8, list[i].item);
      doredo::store_be32(r + 12, list[i].picture);
    }
    wmap_dest_list = dest_.data();
    wmap_dest_list_number = u32(list.size());
  }
  void navigation(const std::vector<Nav>& list) {
    nav_.assign(list.size() * WMAP_NAV_BYTES, 0);
    for (size_t i = 0; i < list.size(); ++i) {
      u8* r = &nav_[i * WMAP_NAV_BYTES];
      r[0] = list[i].mask;
      doredo::store_be32(r + 4, list[i].from);
      doredo::store_be32(r + 8, list[i].to);
    }
    wmap_nav_list = nav_.data();
    wmap_nav_list_number = u32(list.size());
  }
  // Ride record i: path animation 100 + i, camera animation 0x500 + i.
  void rides() {
    ride_.assign(2 * WMAP_RIDES_PER_WAY * WMAP_RIDE_BYTES, 0);
    for (u32 i = 0; i < 2 * WMAP_RIDES_PER_WAY; ++i) {
      doredo::store_be32(&ride_[i * WMAP_RIDE_BYTES + 4], 100 + i);
      doredo::store_be32(&ride_[i * WMAP_RIDE_BYTES + 8], 0x500 + i);
    }
    wmap_ride_list = ride_.data();
  }
  // Info record 0 (flag 600, clear): messages 1000-1008; record 1 (always): 2000-2008.
  void info() {
    info_.assign(2 * WMAP_INFO_BYTES, 0);
    doredo::store_be32(&info_[0], 600);
    for (u32 k = 0; k < WMAP_INFO_MESSAGES; ++k) {
      doredo::store_be32(&info_[4 + 4 * k], 1000 + k);
      doredo::store_be32(&info_[WMAP_INFO_BYTES + 4 + 4 * k], 2000 + k);
    }
    wmap_info_list = info_.data();
    wmap_info_list_number = 2;
    slots_ = {0, 0, 5, 8, 0, 0, 0, 0, 0, 0};
    wmap_info_slots = slots_.data();
  }
  // The map entered from `from` and left through the menu's answer.
  void run(u32 from, s32 answer) {
    w.previousRoom = from;
    w.menuResult = answer;
    worldMapPre();
    worldMapMain();
  }
  const std::string& last() { return roomtest::g.calls.back(); }

  std::vector<u8> dest_, nav_, ride_, info_;
  std::vector<u8> slots_;
};

TEST_F(WorldMap, EnteredFromRoom123TheCursorStandsOnRoom102AndDisabledPlacesAreNotSelectable) {
  w.previousRoom = 123;
  EXPECT_EQ(worldMapPre(), 102u);
  for (const char* hidden : {"show C6A1000 0", "show C6A1001 0", "show C6A1002 0"}) {
    EXPECT_GE(find(hidden), 0) << hidden;
  }
  w.menuResult = -1;
  worldMapMain();
  // Room 102 is the third record, the second enabled one.
  EXPECT_EQ(w.cursorGiven, 1u);
  EXPECT_GE(find("menu 189 under 7 cursor 1 wait 1"), 0);
  EXPECT_GE(find("selectable 301 0"), 0);
  for (const char* on : {"selectable 300 1", "selectable 302 1", "selectable 303 1", "selectable 305 1"}) {
    EXPECT_GE(find(on), 0) << on;
  }
  EXPECT_EQ(wmap_state.originItem, 302u);
  // Cancelled: back to the room one came from, without a ride.
  EXPECT_EQ(last(), "link 123 0");
  EXPECT_EQ(count("capture"), 0);
}

TEST_F(WorldMap, EachChoiceLinksToItsRoomWithARideOnlyWhenOneIsDue) {
  struct Case {
    const char* name;
    u32 from;
    s32 answer;
    bool labOpen;  // flag 1117
    u32 room;
    bool ride;
  } cases[] = {
      {"a new place", 50, 300, false, 10, true},
      {"the place one came from", 10, 300, false, 10, false},
      {"122 from 15", 15, 304, false, 122, false},
      {"15 from 122", 122, 303, false, 15, false},
      {"the lab's place once it is open", 50, 302, true, 123, true},
      {"the lab's place from the lab", 123, 302, true, 123, false},
      {"room 102 while the lab is closed", 50, 302, false, 102, true},
      {"cancelled", 50, -1, false, 50, false},
      {"an item of no place reads the first", 50, 999, false, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    worldtest::reset();
    roomtest::g.flags.insert(501);
    if (c.labOpen) roomtest::g.flags.insert(1117);
    run(c.from, c.answer);
    EXPECT_EQ(last(), "link " + std::to_string(c.room) + " 0");
    EXPECT_EQ(count("link"), 1);
    EXPECT_EQ(count("capture") > 0, c.ride);
    EXPECT_EQ(count("camera") > 0, c.ride);
    if (!c.ride) continue;
    // The menu screen is captured before the ride's menu replaces the map's.
    const int retraces = find("retraces 2");
    const int captured = find("capture 1000");
    const int rideMenu = find("open menu 195");
    ASSERT_GE(retraces, 0);
    EXPECT_LT(retraces, captured);
    EXPECT_LT(find("yield", captured), rideMenu);
    EXPECT_LT(rideMenu, find("close menu 189"));
  }
}

TEST_F(WorldMap, ARefusedCaptureIsNotWaitedFor) {
  w.refuseCapture = true;
  run(50, 305);
  EXPECT_EQ(last(), "link 60 0");
  EXPECT_EQ(find("yield"), find("yield", find("camera")));  // no wait before the ride
  bool logged = false;
  for (const std::string& line : flaretest::g.log) logged |= line.find("capture refused") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(WorldMap, TheEleventhRideOneWayTakesThatWaysFirstRecordAgain) {
  for (const u8 way : {u8(1), u8(0)}) {
    SCOPED_TRACE(way);
    const u32 half = way != 0 ? 0 : WMAP_RIDES_PER_WAY;
    for (u32 n = 0; n < 11; ++n) {
      worldtest::reset();
      w.previousRoom = 50;
      worldMapPre();
      wmap_state.direction = way;
      worldMapBikeRide();
      const u32 record = half + n % WMAP_RIDES_PER_WAY;
      char camera[64], path[64];
      snprintf(camera, sizeof camera, "camera 9 %X 0 0", 0x500 + record);
      snprintf(path, sizeof path, "play C6A1000 %u 0 0", 100 + record);
      EXPECT_GE(find(camera), 0) << "ride " << n;
      EXPECT_GE(find(path), 0) << "ride " << n;
    }
  }
}

TEST_F(WorldMap, TheRideSetsUpTheVehicleAndWaitsItsFramesAtEitherRate) {
  struct Case {
    u32 rate;
    bool story;  // flag 997
    u32 vehicle;
    int yields;  // after the camera starts: one frame, then the ride
  } cases[] = {{60, false, 0x0C6C1000, 1 + 174}, {50, true, 0x0C6B1000, 1 + 145 + 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    worldtest::reset();
    roomtest::g.refresh = c.rate;
    if (c.story) roomtest::g.flags.insert(997);
    w.previousRoom = 50;
    worldMapPre();
    worldMapBikeRide();
    char opened[64];
    snprintf(opened, sizeof opened, "character 7FFE0000 of %X", c.vehicle);
    EXPECT_GE(find(opened), 0);
    const char* order[] = {"show C6A1000 1",
                           "show 7FFE0000 0",
                           "bound 7FFE0000 0",
                           "shadow flags 7FFE0000 2",
                           "shadow light 7FFE0000 C6A1603",
                           "shadow surface 7FFE0000 1 C6A1002",
                           "shadow size 640 480",
                           "particles 7FFE0000 C831400",
                           "show 7FFE0000 1",
                           "attach 7FFE0000 C6A1000 0",
                           "play 7FFE0000 0 0 1",
                           "music 1097 0 255",
                           "capture",
                           "camera 9",
                           "yield",
                           "play C6A1000"};
    int at = 0;
    for (const char* step : order) {
      const int next = find(step, at);
      EXPECT_GE(next, at) << step;
      at = next < 0 ? at : next;
    }
    EXPECT_EQ(count("yield"), c.yields);
    EXPECT_EQ(wmap_state.vehicle, 0x7FFE0000u);
    EXPECT_FLOAT_EQ(wmap_state.anchor.x, 320.0f);
    EXPECT_FLOAT_EQ(wmap_state.anchor.y, 240.0f);
  }
}

TEST_F(WorldMap, TheOverlayFadesTheLiveAndMenuCapturesOutOverFortyFrames) {
  run(50, 305);
  // Frame by frame: two quads each while either fade still shows (40 frames: 90 / 2.25).
  ASSERT_EQ(flaretest::g.quads.size(), 80u);
  const flaretest::Quad& live = flaretest::g.quads[0];
  const flaretest::Quad& menu = flaretest::g.quads[1];
  EXPECT_EQ(live.texture, 1001u);
  EXPECT_EQ(menu.texture, 1000u);
  EXPECT_EQ(live.blend, 1);
  ASSERT_EQ(live.vertices.size(), 4u);
  // Fade 90: the live capture at three times the screen, fully shown, about the centre.
  EXPECT_FLOAT_EQ(live.vertices[0].x, 320.0f - 960.0f);
  EXPECT_FLOAT_EQ(live.vertices[3].y, 240.0f + 720.0f);
  EXPECT_EQ(live.vertices[0].a, 255);
  // The menu capture at its size about the mirrored end point (0, 0 here).
  EXPECT_FLOAT_EQ(menu.vertices[0].x, 631.0f - 320.0f);
  EXPECT_FLOAT_EQ(menu.vertices[3].y, 471.0f + 240.0f);
  EXPECT_EQ(menu.vertices[1].a, 255);
  // Frame 20: the menu capture is gone (fade 0: alpha 0, twice its size).
  const flaretest::Quad& gone = flaretest::g.quads[2 * 20 + 1];
  EXPECT_EQ(gone.vertices[0].a, 0);
  EXPECT_FLOAT_EQ(gone.vertices[1].x - gone.vertices[0].x, 1280.0f);
  // Halfway through its fade the live capture is at cos 45 of the way.
  const flaretest::Quad& half = flaretest::g.quads[2 * 20];
  const f32 f = fn_800E0CA0(45.0f);
  EXPECT_EQ(half.vertices[0].a, u8(s32(255.0f * (1.0f - f))));
  EXPECT_FALSE(flaretest::g.overlay);
}

TEST_F(WorldMap, TheDirectionKeysFollowTheFirstFittingRecordToASelectablePlace) {
  navigation({{0x8, 300, 302}, {0x5, 302, 303}, {0x8, 302, 301}, {0x8, 302, 304}});
  run(10, -1);
  ASSERT_EQ(wmap_state.current, 0);
  WindowWork window{};
  struct Step {
    u16 keys;
    s32 current;  // where the cursor stands before
    s32 target;  // -1: no move
    u8 direction;
  } steps[] = {
      {0x0, 0, -1, 0},  // nothing held
      {0x8, 0, 1, 0},  // right: 300 -> 302
      {0x8, 1, 3, 0},  // right from 302: 301 is not selectable, 304 is
      {0x4, 1, 2, 1},  // left fits left|up: 303, left of where the map was entered
      {0x6, 1, -1, 0},  // left|down fits no record
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    wmap_state.current = s.current;
    wmap_state.moving = 0;
    roomtest::g.calls.clear();
    w.keys.repeatKeys = s.keys;
    wmapMenuUpdate(&window);
    if (s.target < 0) {
      EXPECT_EQ(wmap_state.moving, 0);
      EXPECT_EQ(count("music 1124"), 0);
      continue;
    }
    EXPECT_EQ(wmap_state.moving, 1);
    EXPECT_EQ(wmap_state.target, s.target);
    EXPECT_EQ(window.cursor.offset, s.target);
    EXPECT_FLOAT_EQ(wmap_state.travel, 90.0f);
    EXPECT_EQ(wmap_state.direction, s.direction);
    EXPECT_EQ(count("music 1124 0 255"), 1);
  }
  // No item under the cursor: the current place becomes the first.
  w.itemUnderCursor = false;
  wmap_state.moving = 0;
  wmapMenuUpdate(&window);
  EXPECT_EQ(wmap_state.current, 0);
}

TEST_F(WorldMap, AMoveGlidesTwentyFramesWhileConfirmWaitsAndCancelDoesNot) {
  navigation({{0x8, 300, 302}});
  run(10, -1);
  WindowWork window{};
  w.keys.repeatKeys = 0x8;
  wmapMenuUpdate(&window);
  w.keys.repeatKeys = 0;
  ASSERT_EQ(wmap_state.moving, 1);
  EXPECT_FLOAT_EQ(wmap_state.start.x, 100.0f);
  EXPECT_FLOAT_EQ(wmap_state.end.x, 200.0f);
  EXPECT_FLOAT_EQ(wmap_state.end.y, 120.0f);
  w.keys.pressedKeys = MENU_KEY_DECIDE;
  for (int frame = 1; frame <= 19; ++frame) wmapMenuInput(&window);
  EXPECT_EQ(wmap_state.moving, 1);
  EXPECT_EQ(window.close, 0);
  wmapMenuInput(&window);
  EXPECT_EQ(wmap_state.moving, 0);
  EXPECT_EQ(wmap_state.current, 1);
  EXPECT_FLOAT_EQ(wmap_state.travel, 0.0f);
  // Confirm counts once the cursor has arrived; cancel counts at any time.
  wmapMenuInput(&window);
  EXPECT_EQ(window.close, 1);
  EXPECT_EQ(window.back, 0);
  WindowWork other{};
  wmap_state.moving = 1;
  w.keys.pressedKeys = MENU_KEY_CANCEL;
  wmapMenuInput(&other);
  EXPECT_EQ(other.close, 1);
  EXPECT_EQ(other.back, 1);
}

TEST_F(WorldMap, TheMarkersBobBetweenTwelveAndTwentyAroundTheGlidingCursor) {
  run(10, -1);
  WindowWork window{};
  bool low = false, high = false;
  for (int frame = 0; frame < 60; ++frame) {
    wmapMenuInput(&window);
    EXPECT_GE(wmap_state.bob, 12.0f);
    EXPECT_LE(wmap_state.bob, 20.0f);
    low |= wmap_state.bob == 12.0f && frame > 2;
    high |= wmap_state.bob == 20.0f;
  }
  EXPECT_TRUE(low);
  EXPECT_TRUE(high);

  wmap_state.moving = 1;
  wmap_state.travel = 45.0f;
  wmap_state.start = KXvec{100.0f, 100.0f, 0.0f};
  wmap_state.end = KXvec{200.0f, 120.0f, 0.0f};
  wmap_state.bob = 14.0f;
  const f32 f = fn_800E0CA0(45.0f);
  const f32 x = 100.0f + 100.0f * f, y = 100.0f + 20.0f * f;
  struct Marker {
    void (*draw)(WindowWork*, WinSprite*);
    f32 sx, sy;
  } markers[] = {{fn_80024DBC, 1, 1}, {fn_80024F2C, 1, -1}, {fn_8002509C, -1, 1}, {fn_8002520C, -1, -1}};
  for (const Marker& m : markers) {
    WinSprite sprite{};
    m.draw(&window, &sprite);
    EXPECT_EQ(sprite.x, s16(s32(x + m.sx * 14.0f + 9.0f)));
    EXPECT_EQ(sprite.y, s16(s32(y + m.sy * 14.0f + 9.0f)));
  }
  WinSprite guide{};
  fn_8002537C(&window, &guide);
  fn_80025490(&window, &guide);
  EXPECT_EQ(guide.x, s16(s32(x + 15.0f)));
  EXPECT_EQ(guide.y, s16(s32(y + 15.0f)));
  // The origin cursor sits on the item the map was entered from, its alpha swinging.
  WinSprite origin{};
  origin.color[3] = 255;
  fn_80024CDC(&window, &origin);
  EXPECT_EQ(origin.x, 108);
  EXPECT_EQ(origin.y, 108);
  EXPECT_EQ(origin.color[3], 255);
  fn_80024CDC(&window, &origin);
  EXPECT_EQ(origin.color[3], 247);
}

TEST_F(WorldMap, PicturesFollowTheTargetAndTheCurrentPlace) {
  run(10, -1);
  WindowWork window{};
  WinSprite target{}, current{};
  wmap_state.current = 0;
  wmap_state.target = 1;  // room 102
  wmap_state.moving = 1;
  wmap_state.travel = 45.0f;
  fn_80024A2C(&window, &target);
  fn_80024BA4(&window, &current);
  EXPECT_EQ(target.textureId, 0xA2u);
  EXPECT_EQ(target.color[3], 127);
  EXPECT_EQ(current.textureId, 0xA0u);
  EXPECT_EQ(current.color[3], 255);
  roomtest::g.flags.insert(1117);
  wmap_state.moving = 0;
  fn_80024A2C(&window, &target);
  EXPECT_EQ(target.textureId, 0x0C5F1200u);
  EXPECT_EQ(target.color[3], 255);
}

TEST_F(WorldMap, TheInformationTextFadesFromTheCurrentPlaceToTheTarget) {
  info();
  run(10, -1);
  WindowWork window{};
  struct Case {
    u8 moving;
    f32 travel;
    u32 message;
    u8 alpha;
  } cases[] = {
      {0, 0.0f, 2005, 255},  // on room 102 (table index 2, slot 5)
      {1, 60.0f, 2005, 85},  // fading out the current place
      {1, 30.0f, 2008, 85},  // fading in the target (room 15: index 3, slot 8)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.travel);
    roomtest::g.calls.clear();
    wmap_state.current = 1;
    wmap_state.target = 2;
    wmap_state.moving = c.moving;
    wmap_state.travel = c.travel;
    WinSprite sprite{};
    wmapDrawInfo(&window, &sprite);
    EXPECT_EQ(sprite.color[3], c.alpha);
    EXPECT_EQ(last(), "value 55 " + std::to_string(worldtest::text_address(c.message)));
  }
  // No record whose flag reads true: message 1.
  doredo::store_be32(&info_[WMAP_INFO_BYTES], 601);
  WinSprite sprite{};
  wmapDrawInfo(&window, &sprite);
  EXPECT_EQ(last(), "value 55 " + std::to_string(worldtest::text_address(1)));
}

TEST_F(WorldMap, PlaceSpritesHideUnlessTheirFlagReadsTrue) {
  WindowWork window{};
  struct Case {
    u32 (*show)(WindowWork*, WinSprite*);
    u32 flag;
  } cases[] = {{fn_800245B4, 1}, {fn_8002464C, 0}, {fn_80024568, 0}, {fn_80024438, 0}};
  for (const Case& c : cases) {
    WinSprite sprite{};
    sprite.flags = 0x03;
    EXPECT_EQ(c.show(&window, &sprite), c.flag);
    EXPECT_EQ((sprite.flags & 0x02) != 0, c.flag != 0);
  }
  fn_8002469C(&window, nullptr);
  EXPECT_EQ(last(), "value 55 " + std::to_string(worldtest::text_address(15583)));
  fn_800246CC(&window, nullptr);
  EXPECT_EQ(last(), "value 55 " + std::to_string(worldtest::text_address(15588)));
}

TEST_F(WorldMap, LeavingFadesAndReleasesByWhetherARideTookPlace) {
  // Without a ride: a short fade and music fade.
  run(10, -1);
  roomtest::g.calls.clear();
  worldMapPost();
  EXPECT_EQ(roomtest::g.calls,
            (std::vector<std::string>{"fade 3 0.50", "music out 77 500 0", "fade wait 1", "close menu 189"}));

  // After a ride: the long fade, the ride's sound stopped, a second's wait, both captures freed.
  worldtest::reset();
  run(50, 305);
  roomtest::g.calls.clear();
  // A capture still running when the room is left is ended before its texture goes (the
  // overlay here is held on, as a slow frame rate would).
  ASSERT_EQ(w.captures.size(), 2u);
  roomtest::g.onYield = nullptr;
  w.captures[1].active = true;
  worldMapPost();
  const int ended = find("end capture 1001");
  ASSERT_GE(ended, 0);
  EXPECT_LT(ended, find("free texture 1001"));
  EXPECT_EQ(find("end capture 1000"), -1);
  EXPECT_EQ(find("fade 3 2.00"), 0);
  EXPECT_EQ(find("stop sound 1097"), 1);
  // A second of frame steps summed in single precision: 1/60 sixty times falls just short
  // of 1.0, so the wait takes one frame more.
  int frames = 0;
  for (f32 t = 0.0f; t < 1.0f; t += 1.0f / 60.0f) ++frames;
  EXPECT_EQ(frames, 61);
  EXPECT_EQ(count("yield"), frames);
  const int out = find("music out 77 2000 0");
  EXPECT_EQ(out, 2 + frames);
  EXPECT_EQ(find("fade wait 1"), out + 1);
  EXPECT_GE(find("close menu 195"), 0);
  EXPECT_EQ(w.freed.size(), 2u);
}

TEST(WorldMapItemUse, TheRefusalsShowTheirMessageAndAnswerOne) {
  struct Case {
    s32 (*use)(u16, s32*);
    u32 message;
  } cases[] = {{itemFieldUseForbidden, 17606}, {itemFieldUseMeaningless, 16993}, {itemFieldUseNotNow, 17002}};
  for (const Case& c : cases) {
    roomtest::reset();
    s32 count = 0;
    EXPECT_EQ(c.use(1, &count), 1);
    EXPECT_EQ(roomtest::g.messages, std::vector<u32>{c.message});
  }
  std018_nop18();
}

}  // namespace
