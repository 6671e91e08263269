// The world map: a room whose record names its pre, main and post functions (bound through
// the room module's link table), the menu of destinations with its gliding cursor, pictures
// and texts, and the ride of the hero's vehicle across the map under screen captures. The
// menu data binds the callbacks below to the world map's menu and sprites by address. The
// three item-use refusals and an empty script built-in share the file
// (src/game/field/world_map.cpp).
#pragma once

#include "kx/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;
typedef struct WinSprite WinSprite;
typedef struct KXtextureHandle KXtextureHandle;

// ---- The game data's tables (big-endian records, set at start-up)
// Destinations: story flag (0 always), room id, menu item id, picture id.
#define WMAP_DEST_BYTES 16
// Navigation: direction mask byte, from-item id, to-item id.
#define WMAP_NAV_BYTES 12
// Information: story flag (0 always), then nine message ids.
#define WMAP_INFO_BYTES 40
#define WMAP_INFO_MESSAGES 9
// Ten destination indexes map to a message slot of an information record.
#define WMAP_INFO_SLOTS 10
// Rides: two halves of ten (the first towards smaller x); animation index of the path
// object at +4, camera animation id at +8.
#define WMAP_RIDE_BYTES 16
#define WMAP_RIDES_PER_WAY 10
extern u8* wmap_dest_list;
extern u32 wmap_dest_list_number;
extern u8* wmap_nav_list;
extern u32 wmap_nav_list_number;
extern u8* wmap_info_list;
extern u32 wmap_info_list_number;
extern u8* wmap_info_slots;
extern u8* wmap_ride_list;
// The disc's destinations and ways, placed whole: room for more than the map's menu shows.
#define WMAP_DEST_MAX 32
#define WMAP_NAV_MAX 128
extern u8 kx_gamedata_wmap_dest[WMAP_DEST_MAX * WMAP_DEST_BYTES];
extern u8 kx_gamedata_wmap_nav[WMAP_NAV_MAX * WMAP_NAV_BYTES];
// The disc's information records and message slots, placed whole.
#define WMAP_INFO_MAX 64
extern u8 kx_gamedata_wmap_info[WMAP_INFO_MAX * WMAP_INFO_BYTES];
extern u8 kx_gamedata_wmap_info_slots[WMAP_INFO_SLOTS];

// ---- The screen's state, reset on entry
typedef struct WorldMapState {
  s32 current;  // the selected destination among the enabled ones
  s32 target;
  u8 moving;
  f32 travel;  // 90 at a move's start, down to 0
  KXvec start, end;
  u32 originItem;  // the menu item of the room the map was entered from
  f32 bob, bobSpeed;
  f32 alphaSpeed;
  u8 direction;  // 1 when the target lies towards smaller x
  u32 vehicle;  // the ride's vehicle character, 0 when no ride took place
  KXtextureHandle* menuCapture;
  KXtextureHandle* rideCapture;
  u8 captureDone;
  u32 startRoom;
  u8 rides[2];  // the next ride record of each way, 0-9
  f32 fade[2];  // the ride overlay's live and menu captures
  KXvec anchor;  // where the menu capture grows from
  void* vehicleModel;
} WorldMapState;
extern WorldMapState wmap_state;

// ---- The room's functions
// Resets the screen, hides the ride's objects; the room the map was entered from (123
// counts as 102).
u32 worldMapPre(void);
// The destination choice, the ride when one is due, and the link to the destination.
void worldMapMain(void);
// The fade, music and clean-up on leaving.
void worldMapPost(void);
// The vehicle's ride across the map.
void worldMapBikeRide(void);

// ---- Callbacks of the world map's menus
// The cursor index the direction keys lead to from the current destination.
s32 wmapCursorMove(WindowWork* window);
void wmapMenuUpdate(WindowWork* window);
void wmapMenuInput(WindowWork* window);
void wmapDrawInfo(WindowWork* window, WinSprite* sprite);
// Pictures of the target and of the current destination; the cursor origin; the four
// corner markers; the vertical and horizontal guides.
void fn_80024A2C(WindowWork* window, WinSprite* sprite);
void fn_80024BA4(WindowWork* window, WinSprite* sprite);
void fn_80024CDC(WindowWork* window, WinSprite* sprite);
void fn_80024DBC(WindowWork* window, WinSprite* sprite);
void fn_80024F2C(WindowWork* window, WinSprite* sprite);
void fn_8002509C(WindowWork* window, WinSprite* sprite);
void fn_8002520C(WindowWork* window, WinSprite* sprite);
void fn_8002537C(WindowWork* window, WinSprite* sprite);
void fn_80025490(WindowWork* window, WinSprite* sprite);
// The sprites of destinations 8 down to 1: hidden unless the destination's flag reads
// true; the flag.
u32 fn_80024438(WindowWork* window, WinSprite* sprite);
u32 fn_80024484(WindowWork* window, WinSprite* sprite);
u32 fn_800244D0(WindowWork* window, WinSprite* sprite);
u32 fn_8002451C(WindowWork* window, WinSprite* sprite);
u32 fn_80024568(WindowWork* window, WinSprite* sprite);
u32 fn_800245B4(WindowWork* window, WinSprite* sprite);
u32 fn_80024600(WindowWork* window, WinSprite* sprite);
u32 fn_8002464C(WindowWork* window, WinSprite* sprite);
// Message value 55 becomes the text of message 15583 or 15588.
void fn_8002469C(WindowWork* window, WinSprite* sprite);
void fn_800246CC(WindowWork* window, WinSprite* sprite);
void fn_80024698(WindowWork* window, WinSprite* sprite);
void fn_80025A7C(WindowWork* window, WinSprite* sprite);

// ---- Screen captures of the ride
// The menu screen's capture has arrived: ends that capture.
u8 wmapCaptureDone(KXtextureHandle* texture, u32 frame, void* userData);
// Each frame of the ride's capture: the live and the menu captures faded and scaled over
// the screen; 1 while either still shows.
u8 wmapRideOverlay(KXtextureHandle* texture, u32 frame, void* userData);
// One capture quad over the screen: alpha and scale eased by the fade value (90 to 0)
// between their start values and their end values by mode, scaled about the anchor.
void wmapDrawCaptureQuad(KXtextureHandle* texture, f32 fade, f32 alphaStart, f32 scaleStart, u32 alphaMode,
                         u32 scaleMode, const KXvec* anchor);

// ---- Item-use refusals of the game data's field-use table: a message, then 1
s32 itemFieldUseForbidden(u16 item, s32* count);
s32 itemFieldUseMeaningless(u16 item, s32* count);
s32 itemFieldUseNotNow(u16 item, s32* count);

// Script built-in 18: nothing.
void std018_nop18(void);

#ifdef __cplusplus
}  // extern "C"
#endif
