// A field room's own jobs: on entry the hero and partner, the room's characters, its
// doors, its objects and its camera list; every frame the list camera, the screen texture
// and the field camera (and the debug view when the game data asks for it); on leaving
// the party's standing animation and the camera list cleared.
#include "field/camera.h"
#include "field/colsys.h"
#include "field/camera_list.h"
#include "field/field.h"
#include "field/field_events.h"
#include "field/floor.h"
#include "field/hero_move.h"
#include "people/people.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_res.h"

namespace {

void init_characters(const FloorData* record, bool resumed) {
  const u32 group = floorDataBiosGetGroupID(record);
  const u32 count = floorDataBiosGetCharNum(record);
  for (u32 i = 0; i < count; ++i) {
    const u8* c = floorCharacterBiosGetByIndex(i);
    const u32 model = fn_8018F6B4(floorCharacterBiosGetPeopleInfoPtr(c));
    void* handle = resumed ? peopleIsInGroup(s32(group), s32(i)) : peopleOpen(group, i, model);
    if (handle == nullptr) {
      KXlogWrite("Error! [%s] 人の初期化に失敗\n", "_floorInitCharacters");
      continue;
    }
    if (resumed) continue;
    peopleStartScript(group, i, peopleGetMoveSctID(group, i), 0, 0);
    peopleSetFlagsByIndex(group, i, PEOPLE_ROOM_CHARACTER | PEOPLE_WALKING);
    KXvec p, r;
    floorCharacterBiosGetPos(c, &p.x);
    floorCharacterBiosGetRot(c, &r.x);
    peopleSetPositionByIndex(group, i, &p);
    peopleSetRotation(group, i, &r);
    peopleRegisterHumanCollision(group, i);
    peopleSetVisible(group, i, floorCharacterBiosGetVisibility(c));
    std151_characterFaceDirection(group, i, floorCharacterBiosGetLoadInit(c));
    switch (floorCharacterBiosGetMoveType(c)) {
      case 2: peopleStartWander(group, i, 15.0f); break;
      case 3: fn_801839A0(group, i, 5.0f, 3.0f); break;
      default: break;
    }
    switch (floorCharacterBiosGetTalkStartType(c)) {
      case 1: peopleSetFlagsByIndex(group, i, PEOPLE_TALK_LOOK); break;
      case 2: peopleSetFlagsByIndex(group, i, PEOPLE_TALK_TURN); break;
      default: break;
    }
    switch (floorCharacterBiosGetTalkEndType(c)) {
      case 0: peopleClearFlagsByIndex(group, i, PEOPLE_TALK_TURN_BACK); break;
      case 1: peopleSetFlagsByIndex(group, i, PEOPLE_TALK_TURN_BACK); break;
      default: break;
    }
    if (floorCharacterBiosGetLookAtPlayer(c)) std065_characterLookAtPlayer(group, i);
  }
}

}  // namespace

extern "C" {

void _floorInitialize(const FloorData* record, u32) {
  const bool resumed = fn_800FF548() != 0;
  KXvec pos, rot;
  pos.set(_floorChangeInfo.heroPos[0], _floorChangeInfo.heroPos[1], _floorChangeInfo.heroPos[2]);
  rot.set(_floorChangeInfo.heroRot[0], _floorChangeInfo.heroRot[1], _floorChangeInfo.heroRot[2]);
  heroMoveInit(&pos, &rot);
  if (!resumed) {
    init_characters(record, false);
    floorEventSetDoorsOnEntry(floorDataBiosGetFloorID(record));
    floorInitPeople(record);
  } else {
    init_characters(record, true);
  }
  fieldCameraLoadList(record);
  if (!resumed) {
    KXscene_SetMode(0);
    cameraSetTarget(0, 100);
    const KXvec view{0.0f, 14.0f, 0.0f};
    KXscene_SetCameraViewVector(&view);
  }
  cameraUpdate();
  KXinputResetLeftSmoothing(1, 0, 0);
  KXinputResetRightSmoothing(1, 0, 0);
}

void _floorUpdate(const FloorData*, u32) {
  fn_801171C8();
  tvRender();
  cameraUpdate();
  // The game data's debug switch: the collision drawn over the room and the hero's last
  // ten events.
  const auto* debug = static_cast<const u8*>(KXresGetResource(0, 2));
  if (debug == nullptr || debug[0] == 0) return;
  fn_8010D8D4();
  fn_800D9ED8(1);
  for (s32 i = 0; i < 10; ++i) {
    const HeroEventLogEntry& e = hero_event_log.entries[(hero_event_log.index + i) % 10];
    static const char* const kLines[] = {"PASS EVENT = %d", "TOUCH EVENT = %d", "CHECK EVENT = %d"};
    if (e.kind >= 1 && e.kind <= 3) KXmsgPrintf(30, 30 + 12 * i, 0x8080FFFFu, kLines[e.kind - 1], s32(e.argument));
  }
  fn_800D9ED8(0);
}

void fn_801139BC(const FloorData*, u32) {
  std051_characterSetAnimation(0, 100, 1, 0, 1);
  std051_characterSetAnimation(0, 101, 1, 0, 1);
  fn_80117154();
}

}  // extern "C"
