// The world map room: the destination menu over the map picture, the cursor gliding from
// place to place, the information texts fading between places, and the vehicle's ride
// under the captured menu screen before the link to the chosen room. The tables come from
// the game data, big-endian, and are read by index against their counts.
#include "field/world_map.h"

#include <initializer_list>

#include "doredo/byte_order.hpp"
#include "field/camera.h"
#include "field/field_map_objects.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "kx/data_decl.h"
#include "kx/kx_gfx.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_texture.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/win_msg.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "effect/fade.h"
#include "msg/kx_msg_text.h"
#include "records/flags.h"
#include "records/game_tables.h"

u8* wmap_dest_list = nullptr;
u32 wmap_dest_list_number = 0;
u8* wmap_nav_list = nullptr;
u32 wmap_nav_list_number = 0;
// The destinations and the ways between them as the disc holds them, for the holders above.
u8 kx_gamedata_wmap_dest[WMAP_DEST_MAX * WMAP_DEST_BYTES];
u8 kx_gamedata_wmap_nav[WMAP_NAV_MAX * WMAP_NAV_BYTES];
u8* wmap_info_list = nullptr;
u32 wmap_info_list_number = 0;
u8* wmap_info_slots = nullptr;
// The information records and the destinations' message slots as the disc holds them.
u8 kx_gamedata_wmap_info[WMAP_INFO_MAX * WMAP_INFO_BYTES];
u8 kx_gamedata_wmap_info_slots[WMAP_INFO_SLOTS];
u8* wmap_ride_list = nullptr;

WorldMapState wmap_state;

namespace {

constexpr u32 kMapMenu = 189;
constexpr u32 kRideMenu = 195;
constexpr u32 kPathObject = 0x0C6A1000u;
constexpr u32 kRideObjects[3] = {0x0C6A1000u, 0x0C6A1001u, 0x0C6A1002u};
constexpr u32 kShadowSurface = 0x0C6A1002u;
constexpr u32 kShadowLight = 0x0C6A1603u;
constexpr u32 kVehicleStory = 0x0C6B1000u;
constexpr u32 kVehicleEarly = 0x0C6C1000u;
constexpr u32 kVehicleParticles = 0x0C831400u;
constexpr u32 kLabPicture = 0x0C5F1200u;
constexpr u32 kCaptureFormat = 68;
constexpr f32 kTravel = 90.0f;

WorldMapState& s = wmap_state;

// ---- Records
const u8* dest_at(u32 i) {
  if (wmap_dest_list == nullptr || i >= wmap_dest_list_number) return nullptr;
  return wmap_dest_list + i * WMAP_DEST_BYTES;
}
u32 dest_flag(const u8* r) { return doredo::load_be32(r); }
u32 dest_room(const u8* r) { return doredo::load_be32(r + 4); }
u32 dest_item(const u8* r) { return doredo::load_be32(r + 8); }
u32 dest_picture(const u8* r) { return doredo::load_be32(r + 12); }

bool flag_on(u32 flag) { return std081_flagCheckTrue(flag) != 0; }
bool enabled(const u8* r) { return dest_flag(r) == 0 || flag_on(dest_flag(r)); }

// The destination record of the n-th enabled destination (the menu's cursor index), and
// its table index.
const u8* enabled_dest(s32 n, u32* index = nullptr) {
  if (n < 0) return nullptr;
  s32 seen = 0;
  for (u32 i = 0; i < wmap_dest_list_number; ++i) {
    const u8* r = dest_at(i);
    if (!enabled(r)) continue;
    if (seen++ == n) {
      if (index != nullptr) *index = i;
      return r;
    }
  }
  return nullptr;
}

// The table index of the destination whose menu item is `item`, or -1.
s32 dest_index_of_item(u32 item) {
  for (u32 i = 0; i < wmap_dest_list_number; ++i) {
    if (dest_item(dest_at(i)) == item) return s32(i);
  }
  return -1;
}

// The cursor index of the destination whose item is `item` (enabled ones counted), or -1.
s32 cursor_of_item(u32 item) {
  s32 seen = 0;
  for (u32 i = 0; i < wmap_dest_list_number; ++i) {
    const u8* r = dest_at(i);
    if (!enabled(r)) continue;
    if (dest_item(r) == item) return seen;
    ++seen;
  }
  return -1;
}

KXvec item_position(u32 item) {
  KXvec p{};
  if (const u8* r = menuItemBiosGetPtr(s32(item))) {
    p.x = f32(s16(doredo::load_be16(r + 2)));
    p.y = f32(s16(doredo::load_be16(r + 4)));
  }
  return p;
}

KXvec dest_position(s32 cursor) {
  const u8* r = enabled_dest(cursor);
  return r != nullptr ? item_position(dest_item(r)) : KXvec{};
}

// Where the cursor stands: gliding between the move's points, else on the current place.
KXvec cursor_position() {
  if (!s.moving) return dest_position(s.current);
  const f32 f = fn_800E0CA0(s.travel);
  KXvec p;
  p.x = s.start.x + (s.end.x - s.start.x) * f;
  p.y = s.start.y + (s.end.y - s.start.y) * f;
  p.z = 0.0f;
  return p;
}

u32 picture_of(const u8* r) {
  if (r == nullptr) return 0;
  if (dest_room(r) == 102 && flag_on(1117)) return kLabPicture;
  return dest_picture(r);
}

u8 to_alpha(f32 a) {
  if (!(a > 0.0f)) return 0;
  if (a >= 255.0f) return 255;
  return u8(s32(a));
}

void set_text(u32 message) { msgctrlSetValue(55, kx_addr32(KXmsgGetKXchar(message), __FILE__, __LINE__)); }

// Sums frame step / refresh rate while yielding, until `seconds` have passed.
void wait_seconds(f32 seconds) {
  f32 t = 0.0f;
  while (t < seconds) {
    _threadSwitch();
    const u32 rate = fn_800D37CC();
    t += f32(KXgetFrameStep()) / f32(rate != 0 ? rate : 60);
  }
}

// Yields until `steps` frame steps have passed.
void wait_steps(u32 steps) {
  u32 t = 0;
  while (t < steps) {
    _threadSwitch();
    t += KXgetFrameStep();
  }
}

// A capture of the back frame into a new texture (null, logged, when none can be made);
// `started` tells whether the capture runs, so that no caller waits for a picture that
// never comes.
KXtextureHandle* start_capture(KXbackFBCallback callback, bool* started) {
  *started = false;
  KXtextureHandle* t = KXtextureCreate(0, 0, kCaptureFormat, 0, 0);
  if (t == nullptr) {
    KXlogWrite("[wmap] no capture texture\n");
    return nullptr;
  }
  *started = KXgfxBeginBackFBCapture(t, callback, nullptr) != 0;
  if (!*started) KXlogWrite("[wmap] capture refused\n");
  return t;
}

u32 sprite_flag(u32 destination, WinSprite* sprite) {
  const u8* r = dest_at(destination);
  const u32 on = (r != nullptr && flag_on(dest_flag(r))) ? 1u : 0u;
  if (on == 0 && sprite != nullptr) winSpriteSetDisp(sprite, 0);
  return on;
}

void place(WinSprite* sprite, f32 x, f32 y) {
  if (sprite == nullptr) return;
  sprite->x = s16(s32(x));
  sprite->y = s16(s32(y));
}

void corner(WinSprite* sprite, f32 sx, f32 sy) {
  const KXvec p = cursor_position();
  place(sprite, p.x + sx * s.bob + 9.0f, p.y + sy * s.bob + 9.0f);
}

}  // namespace

extern "C" {

u32 worldMapPre(void) {
  s.current = 0;
  s.target = 0;
  s.moving = 0;
  s.travel = kTravel;
  s.start.clear();
  s.end.clear();
  s.bob = 0.0f;
  s.bobSpeed = 0.5f;
  s.alphaSpeed = 8.0f;
  s.direction = 0;
  s.vehicle = 0;
  s.vehicleModel = nullptr;
  s.menuCapture = nullptr;
  s.rideCapture = nullptr;
  s.captureDone = 0;
  s.originItem = 0;
  for (const u32 id : kRideObjects) std114_mapObjectSetVisibility(id, 0);
  const u32 previous = floorGetPrevFloorID();
  s.startRoom = previous == 123 ? 102 : previous;
  return s.startRoom;
}

void worldMapMain(void) {
  s.current = 0;
  if (const u8* first = dest_at(0)) s.originItem = dest_item(first);
  s32 enabledBefore = 0;
  for (u32 i = 0; i < wmap_dest_list_number; ++i) {
    const u8* r = dest_at(i);
    if (dest_room(r) == s.startRoom) {
      s.current = enabledBefore;
      s.originItem = dest_item(r);
    }
    const bool on = enabled(r);
    menuItemBiosSetSelectFlag(s32(dest_item(r)), on ? 1 : 0);
    if (on) ++enabledBefore;
  }
  u32 cursor = u32(s.current);
  const s32 result = s32(menuOpenCustom(kMapMenu, windowGetActiveID(), &cursor, 0, 1, 0));

  const u32 previous = floorGetPrevFloorID();
  u32 destination = previous;
  if (result >= 0) {
    const s32 found = dest_index_of_item(u32(result));
    const u8* r = dest_at(found >= 0 ? u32(found) : 0);
    if (r != nullptr && dest_room(r) == 102 && flag_on(1117)) {
      if (previous == 123) {
        floorLink(123, 0);
        return;
      }
      destination = 123;
    } else if (r != nullptr) {
      destination = dest_room(r);
    }
  }

  const bool ride =
      destination != previous && !(destination == 122 && previous == 15) && !(destination == 15 && previous == 122);
  if (ride) {
    fn_800D3074(2);
    s.captureDone = 0;
    bool started = false;
    s.menuCapture = start_capture(wmapCaptureDone, &started);
    if (!started) s.captureDone = 1;
    while (!s.captureDone) _threadSwitch();
    menuOpen(kRideMenu, 0);
    menuClose(kMapMenu);
    worldMapBikeRide();
  }
  floorLink(destination, 0);
}

void worldMapBikeRide(void) {
  const u32 group = std093_getCurrentGroupID();
  for (const u32 id : kRideObjects) std114_mapObjectSetVisibility(id, 1);
  const u32 vehicle = std112_modelGetResourceID(flag_on(997) ? kVehicleStory : kVehicleEarly);
  std114_mapObjectSetVisibility(vehicle, 0);
  void* model = KXresGetResource(group, vehicle);
  KXmodelSetBoundCheck(model, 0);
  u32 surface[2] = {kx_addr32(KXresGetResource(group, kShadowSurface), __FILE__, __LINE__), 0};
  auto* km = static_cast<KXmodel*>(model);
  KXmodelSetShadowFlags(km, 2);
  KXmodelSetShadowLight(km, static_cast<KXlight*>(KXresGetResource(group, kShadowLight)));
  KXmodelSetShadowSurface(km, 1, surface);
  KXmodelSetShadowTextureSize(640, 480);
  std221_mapObjectLinkParticles(vehicle, kVehicleParticles);
  std114_mapObjectSetVisibility(vehicle, 1);
  std166_mapObjectAttachToObject(vehicle, kPathObject, 0);
  std115_mapObjectPlayAnimation(vehicle, 0, 0, 1);
  std104_soundSetBackgroundMusic(1097, 0, 255);
  s.vehicle = vehicle;

  const u32 way = s.direction != 0 ? 0u : 1u;
  const u32 n = s.rides[way] < WMAP_RIDES_PER_WAY ? s.rides[way] : 0u;
  s.rides[way] = u8(n >= WMAP_RIDES_PER_WAY - 1 ? 0 : n + 1);
  const u8* ride =
      wmap_ride_list != nullptr ? wmap_ride_list + (way * WMAP_RIDES_PER_WAY + n) * WMAP_RIDE_BYTES : nullptr;

  s.fade[0] = kTravel;
  s.fade[1] = kTravel;
  s.anchor.set(640.0f - (s.end.x + 9.0f), 480.0f - (s.end.y + 9.0f), 0.0f);
  bool started = false;
  s.rideCapture = start_capture(wmapRideOverlay, &started);

  if (ride != nullptr) cameraPlayAnime(group, doredo::load_be32(ride + 8), 0, 0);
  wait_steps(1);
  if (ride != nullptr) std115_mapObjectPlayAnimation(kPathObject, s32(doredo::load_be32(ride + 4)), 0, 0);

  const bool fifty = fn_800D37CC() == 50;
  wait_steps(fifty ? 145 : 174);
  s.anchor.set(320.0f, 240.0f, 0.0f);
  s.vehicleModel = KXresGetResource(group, vehicle);
  s.fade[1] = kTravel;
  if (fifty) wait_steps(16);
}

void worldMapPost(void) {
  if (s.vehicle != 0) {
    fadeSet(3, 2.0f);
    soundStopSE(1097);
    wait_seconds(1.0f);
    std137_soundStopAll(std228_soundGetCurrentBackgroundMusic(), 2000, 0);
  } else {
    fadeSet(3, 0.5f);
    std137_soundStopAll(std228_soundGetCurrentBackgroundMusic(), 500, 0);
  }
  fadeCheck(1);
  if (menuIsCheck(kMapMenu)) menuClose(kMapMenu);
  if (menuIsCheck(kRideMenu)) menuClose(kRideMenu);
  if (s.vehicle != 0) {
    // A capture still running would deliver into a freed texture: end it first.
    for (KXtextureHandle* t : {s.menuCapture, s.rideCapture}) {
      if (t == nullptr) continue;
      KXgfxEndBackFBCapture(t);
      KXtextureFree(t);
    }
    s.menuCapture = nullptr;
    s.rideCapture = nullptr;
  }
}

s32 wmapCursorMove(WindowWork* window) {
  const MenuKeyInfo* keys = windowGetKeyInfo();
  const u32 mask = keys != nullptr ? u32(keys->repeatKeys & 0x000F) : 0u;
  const u8* current = enabled_dest(s.current);
  // No direction held moves nothing (an empty mask would fit every record).
  if (mask == 0 || current == nullptr || wmap_nav_list == nullptr) return s.current;
  for (u32 i = 0; i < wmap_nav_list_number; ++i) {
    const u8* nav = wmap_nav_list + i * WMAP_NAV_BYTES;
    if ((mask & nav[0]) != mask) continue;
    if (doredo::load_be32(nav + 4) != dest_item(current)) continue;
    const u32 to = doredo::load_be32(nav + 8);
    if (menuItemBiosGetSelectFlag(s32(to)) == 0) continue;
    const s32 cursor = cursor_of_item(to);
    if (cursor < 0) continue;
    if (window != nullptr) window->cursor.offset = s8(cursor);
    return cursor;
  }
  return s.current;
}

void wmapMenuUpdate(WindowWork* window) {
  if (s.moving) return;
  if (windowGetCursorToItem(window) == nullptr) {
    s.current = 0;
    return;
  }
  const s32 next = wmapCursorMove(window);
  if (next == s.current) return;
  s.target = next;
  s.travel = kTravel;
  s.moving = 1;
  s.start = dest_position(s.current);
  s.end = dest_position(next);
  const KXvec origin = item_position(s.originItem);
  s.direction = (s.end.x - origin.x) < 0.0f ? 1 : 0;
  std104_soundSetBackgroundMusic(1124, 0, 255);
}

void wmapMenuInput(WindowWork* window) {
  const MenuKeyInfo* keys = windowGetKeyInfo();
  const u16 pressed = keys != nullptr ? keys->pressedKeys : 0;
  if (window != nullptr) {
    if (!s.moving && (pressed & MENU_KEY_DECIDE)) window->close = 1;
    if (pressed & MENU_KEY_CANCEL) {
      window->close = 1;
      window->back = 1;
    }
  }
  const f32 step = f32(KXgetFrameStep());
  s.bob += step * s.bobSpeed;
  if (s.bob < 12.0f) {
    s.bob = 12.0f;
    s.bobSpeed = -s.bobSpeed;
  } else if (s.bob > 20.0f) {
    s.bob = 20.0f;
    s.bobSpeed = -s.bobSpeed;
  }
  if (s.moving) {
    s.travel -= step * 4.5f;
    if (s.travel <= 0.0f) {
      s.travel = 0.0f;
      s.moving = 0;
      s.current = s.target;
    }
  }
}

void wmapDrawInfo(WindowWork*, WinSprite* sprite) {
  if (wmap_dest_list_number == 0) {
    set_text(1);
    return;
  }
  const u8* info = nullptr;
  for (u32 i = 0; wmap_info_list != nullptr && i < wmap_info_list_number; ++i) {
    const u8* r = wmap_info_list + i * WMAP_INFO_BYTES;
    const u32 flag = doredo::load_be32(r);
    if (flag == 0 || flag_on(flag)) {
      info = r;
      break;
    }
  }
  s32 shown = s.current;
  f32 alpha = 255.0f;
  if (s.moving) {
    if (s.travel > 45.0f) {
      alpha = (s.travel - 45.0f) / 45.0f * 255.0f;
    } else {
      shown = s.target;
      alpha = (45.0f - s.travel) / 45.0f * 255.0f;
    }
  }
  if (sprite != nullptr) sprite->color[3] = to_alpha(alpha);
  if (info == nullptr) {
    set_text(1);
    return;
  }
  const u8* r = enabled_dest(shown);
  s32 index = r != nullptr ? dest_index_of_item(dest_item(r)) : -1;
  if (index < 0 || index >= WMAP_INFO_SLOTS) index = 0;
  const u32 slot = wmap_info_slots != nullptr ? wmap_info_slots[index] : 0u;
  // A slot beyond the record's nine messages is game data out of range: the plain text.
  set_text(slot < WMAP_INFO_MESSAGES ? doredo::load_be32(info + 4 + slot * 4) : 1u);
}

void fn_80024A2C(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  sprite->textureId = picture_of(enabled_dest(s.target));
  sprite->color[3] = s.moving ? to_alpha(s.travel / kTravel * 255.0f) : 255;
}

void fn_80024BA4(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  sprite->textureId = picture_of(enabled_dest(s.current));
  sprite->color[3] = 255;
}

void fn_80024CDC(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  const KXvec p = item_position(s.originItem);
  place(sprite, p.x + 8.0f, p.y + 8.0f);
  f32 a = f32(sprite->color[3]) + f32(KXgetFrameStep()) * s.alphaSpeed;
  if (a < 64.0f) {
    a = 64.0f;
    s.alphaSpeed = -s.alphaSpeed;
  } else if (a > 255.0f) {
    a = 255.0f;
    s.alphaSpeed = -s.alphaSpeed;
  }
  sprite->color[3] = u8(s32(a));
}

void fn_80024DBC(WindowWork*, WinSprite* sprite) { corner(sprite, 1.0f, 1.0f); }
void fn_80024F2C(WindowWork*, WinSprite* sprite) { corner(sprite, 1.0f, -1.0f); }
void fn_8002509C(WindowWork*, WinSprite* sprite) { corner(sprite, -1.0f, 1.0f); }
void fn_8002520C(WindowWork*, WinSprite* sprite) { corner(sprite, -1.0f, -1.0f); }

void fn_8002537C(WindowWork*, WinSprite* sprite) {
  if (sprite != nullptr) sprite->x = s16(s32(cursor_position().x + 15.0f));
}

void fn_80025490(WindowWork*, WinSprite* sprite) {
  if (sprite != nullptr) sprite->y = s16(s32(cursor_position().y + 15.0f));
}

u32 fn_80024438(WindowWork*, WinSprite* sprite) { return sprite_flag(8, sprite); }
u32 fn_80024484(WindowWork*, WinSprite* sprite) { return sprite_flag(7, sprite); }
u32 fn_800244D0(WindowWork*, WinSprite* sprite) { return sprite_flag(6, sprite); }
u32 fn_8002451C(WindowWork*, WinSprite* sprite) { return sprite_flag(5, sprite); }
u32 fn_80024568(WindowWork*, WinSprite* sprite) { return sprite_flag(4, sprite); }
u32 fn_800245B4(WindowWork*, WinSprite* sprite) { return sprite_flag(3, sprite); }
u32 fn_80024600(WindowWork*, WinSprite* sprite) { return sprite_flag(2, sprite); }
u32 fn_8002464C(WindowWork*, WinSprite* sprite) { return sprite_flag(1, sprite); }

void fn_8002469C(WindowWork*, WinSprite*) { set_text(15583); }
void fn_800246CC(WindowWork*, WinSprite*) { set_text(15588); }
void fn_80024698(WindowWork*, WinSprite*) {}
void fn_80025A7C(WindowWork*, WinSprite*) {}

u8 wmapCaptureDone(KXtextureHandle*, u32, void*) {
  s.captureDone = 1;
  return 0;
}

u8 wmapRideOverlay(KXtextureHandle* texture, u32, void*) {
  fn_800D9ED8(1);
  gfxSetFlags(3);
  gfxClearFlags(4);
  gfxSetOrtho(0.0f, 0.0f, 640.0f, 480.0f);
  gfxSetBlendMode(1, 4, 5);
  gfxSetUpdates(1, 1, 0);
  gfxSetZMode(0, 1, 0);
  gfxSetCullMode(0);
  const KXvec centre{320.0f, 240.0f, 0.0f};
  wmapDrawCaptureQuad(texture, s.fade[0], 1.0f, 3.0f, 1, 0, &centre);
  s.fade[0] = s.fade[0] - 2.25f > 0.0f ? s.fade[0] - 2.25f : 0.0f;
  wmapDrawCaptureQuad(s.menuCapture, s.fade[1], 1.0f, 2.0f, 1, 1, &s.anchor);
  s.fade[1] = s.fade[1] - 4.5f > 0.0f ? s.fade[1] - 4.5f : 0.0f;
  fn_800D9ED8(0);
  return (s.fade[0] > 0.0f || s.fade[1] > 0.0f) ? 1 : 0;
}

void wmapDrawCaptureQuad(KXtextureHandle* texture, f32 fade, f32 alphaStart, f32 scaleStart, u32 alphaMode,
                         u32 scaleMode, const KXvec* anchor) {
  if (texture == nullptr || anchor == nullptr) return;
  const f32 f = fn_800E0CA0(fade);
  const f32 alpha = alphaMode == 1 ? alphaStart + (0.0f - alphaStart) * f : alphaStart * f;
  const f32 scale = scaleMode == 1 ? 1.0f + (scaleStart - 1.0f) * f : scaleStart + (1.0f - scaleStart) * f;
  const u8 a = to_alpha(255.0f * alpha);
  const f32 hw = 320.0f * scale, hh = 240.0f * scale;
  gfxLoadTexture(0, texture);
  gfxSetPrimitive(4);
  gfxBegin(4);
  const f32 corners[4][4] = {
      {-hw, -hh, 0.0f, 0.0f}, {hw, -hh, 1.0f, 0.0f}, {-hw, hh, 0.0f, 1.0f}, {hw, hh, 1.0f, 1.0f}};
  for (const auto& c : corners) {
    gfxVtxPos(anchor->x + c[0], anchor->y + c[1], 0.0f);
    gfxVtxColor4u8(0, 255, 255, 255, a);
    gfxVtxTexCoord(0, c[2], c[3]);
  }
  gfxEnd();
}

s32 itemFieldUseForbidden(u16, s32*) {
  winMsgOpen(2, 17606, 1, 0);
  winMsgClose(1);
  return 1;
}

s32 itemFieldUseMeaningless(u16, s32*) {
  winMsgOpen(2, 16993, 1, 0);
  winMsgClose(1);
  return 1;
}

s32 itemFieldUseNotNow(u16, s32*) {
  winMsgOpen(2, 17002, 1, 0);
  winMsgClose(1);
  return 1;
}

void std018_nop18(void) {}

}  // extern "C"

// The world map's menu moves its own cursor between the places and takes its own keys: its
// record names both callbacks.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "189", wmapMenuUpdate);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "189", wmapMenuInput);

// The destinations lie where the target's picture reads them: the console keeps the address
// of their count and of their first record, and the picture's walk over the enabled ones
// loads the count's word first. The ways lie where the cursor's move reads them (the menu
// update's second call, after the item under the cursor), after the destinations' two
// words, the ways' first record before their count.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_wmap_dest, 0, 16, 0, 32);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_wmap_dest, fn_80024A2C, "pointers", 2, 1);
VASK_DATA_HOLDER(wmap_dest_list, kx_gamedata_wmap_dest);
VASK_DATA_COUNT(wmap_dest_list_number, kx_gamedata_wmap_dest);
VASK_DATA_CALLED(wmapCursorMove, wmapMenuUpdate, 2);
VASK_DATA_PLAIN_COUNTED(kx_gamedata_wmap_nav, 0, 12, 0, 128);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_wmap_nav, wmapCursorMove, "pointers", 3, 4);
VASK_DATA_HOLDER(wmap_nav_list, kx_gamedata_wmap_nav);
VASK_DATA_COUNT(wmap_nav_list_number, kx_gamedata_wmap_nav);

// The information text is the one handler of menu 189's items that the game names without
// a console address: every other handler of the menu's items is given by its address.
VASK_DATA_BIND_CHAIN(kx_gamedata_menu_item, 28, 20, kx_gamedata_menu_data, "189", 0, wmapDrawInfo);
// The information records lie where the information text reads them, kept as the
// destinations are (the address of the count and of the first record): its first step
// walks them, loading the count's word first as the destinations' walk does, before it
// looks the destination up. The byte table of message slots is the one address of the
// initialised data it forms.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_wmap_info, 0, 40, 0, 64);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_wmap_info, wmapDrawInfo, "pointers", 2, 1);
VASK_DATA_HOLDER(wmap_info_list, kx_gamedata_wmap_info);
VASK_DATA_COUNT(wmap_info_list_number, kx_gamedata_wmap_info);
VASK_DATA_OPTIONAL(kx_gamedata_wmap_info, "the world map's information window shows the plain text");
VASK_DATA_PLAIN(kx_gamedata_wmap_info_slots, 0, 10);
VASK_DATA_AT_CODE(kx_gamedata_wmap_info_slots, wmapDrawInfo, "data", 0);
VASK_DATA_HOLDER(wmap_info_slots, kx_gamedata_wmap_info_slots);
VASK_DATA_OPTIONAL(kx_gamedata_wmap_info_slots, "every destination shows its information record's first message");

// Read by the code, placed by no declaration: it stays zero, and the build's report names
// it with the step that fails.
VASK_DATA_NOT_PLACED(
    wmap_ride_list,
    "step 2 fails: its reader the vehicle ride worldMapBikeRide has no console address; step 3 fails: the world map's main function is bound through its room module's link table and no known order puts a call of it before the ride; step 4 fails: 20 records of a word not read and two animation ids and a word not read with no given range");
