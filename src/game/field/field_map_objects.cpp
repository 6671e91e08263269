// The room's things as field scripts reach them by id: a character of the current group
// goes through the character operations, anything else is a model among the room's
// resources; the room's lights by id alone; collision objects on and off.
#include "field/field_map_objects.h"

#include <stdlib.h>

#include "field/camera_list.h"
#include "field/colsys.h"
#include "field/field_script.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "kx/data_decl.h"
#include "people/people.h"
#include "kx/kx_light.h"
#include "kx/kx_log.h"
#include "kx/kx_model.h"
#include "kx/kx_particle.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "pelorin/os_stubs.h"

namespace {

// Models, their texture animations and lights all get this one rate, so changing it changes the
// speed of all three. Characters are not given it here.
constexpr f32 kAnimRate = 0.5f;

// The character of the current group with that id, or null for a plain model.
bool is_character(u32 id) { return peopleFind(std093_getCurrentGroupID(), id) != nullptr; }

// Searches only the current group and gives null when the id is not there, which callers test
// before use. Lights and particle banks are found through KXresFindById instead, by id without a
// group.
void* model_of(u32 id) { return KXresGetResource(std093_getCurrentGroupID(), id); }

// The cast checks nothing, so the id must name a light. A missing one is logged here and comes
// back as null, so callers just skip their work.
KXlight* light_of(u32 id) {
  auto* light = static_cast<KXlight*>(KXresFindById(id));
  if (light == nullptr) KXlogWrite(KXlogGameText(fieldMapObjectTexts.lightMissing, "light %08X not found\n"), id);
  return light;
}

}  // namespace

extern "C" {

FieldMapObjectTexts fieldMapObjectTexts;

// Returns the id the new character was opened under, or 0 when it could not be opened. Later calls
// must use this returned id, because objectId only says what to open.
u32 std112_modelGetResourceID(u32 objectId) {
  const u32 group = std093_getCurrentGroupID();
  const u32 id = pc_script_next_model_id();
  if (peopleOpen(group, id, objectId) == nullptr) return 0;
  PeopleEntry* e = peopleFind(group, id);
  // The entry can be present without a model handle, so both are tested before the handle is
  // passed on.
  if (e != nullptr && e->modelHandle != nullptr) fn_800E3B44(e->modelHandle, 1);
  return id;
}

u32 std113_mapObjectUnk_8018db68(u32 id) { return peopleCloseByID(std093_getCurrentGroupID(), id); }

// The id alone picks the path. A character receives visible as given, while a model receives only
// zero or nonzero.
void std114_mapObjectSetVisibility(u32 id, u32 visible) {
  if (is_character(id)) {
    peopleSetVisible(std093_getCurrentGroupID(), id, visible);
    return;
  }
  if (void* m = model_of(id)) KXmodelSetVisibility(m, visible != 0);
}

// Plays an animation from a given frame. For a plain model, index, frame, rate and type are set on
// both the model and its texture animation before either is started. An id that is neither
// character nor model does nothing.
void std115_mapObjectPlayAnimation(u32 id, s32 animation, s32 frame, u32 loop) {
  if (is_character(id)) {
    std154_characterPlayAnimation(std093_getCurrentGroupID(), id, animation, frame, loop);
    return;
  }
  void* m = model_of(id);
  if (m == nullptr) return;
  // A nonzero loop, say 5, becomes type 1, and zero becomes type 0.
  const u32 type = loop != 0 ? 1u : 0u;
  KXmodelSetAnimIndex(m, animation);
  KXmodelSetAnimFrame(m, f32(frame));
  KXmodelSetAnimRate(m, kAnimRate);
  KXmodelSetAnimType(m, type);
  // The texture animation takes the same index, frame, rate and type as the model's own, so the
  // two run in step.
  KXmodelSetTexAnimIndex(m, animation);
  KXmodelSetTexAnimFrame(m, f32(frame));
  KXmodelSetTexAnimRate(m, kAnimRate);
  KXmodelSetTexAnimType(m, type);
  KXmodelStartAnimation(m);
  KXmodelStartTexAnimation(m);
  pc_mapobj_debug(id, m, u32(animation), "std115");
}

// For a model, 1 means it was found and both its animations were stopped, and 0 means it is
// missing. For a character the answer is whatever peopleStopAnimation gives.
u32 std116_mapObjectStopAnimation(u32 id) {
  if (is_character(id)) return peopleStopAnimation(std093_getCurrentGroupID(), id);
  void* m = model_of(id);
  if (m == nullptr) return 0;
  KXmodelStopAnimation(m);
  KXmodelStopTexAnimation(m);
  return 1;
}

// For a model, 0 means the animation has ended or the model is missing, and 1 means it is still
// running. The 1 is only given when wait is 0, since otherwise the call yields until the end.
u32 scriptWaitSyncMotion(u32 id, u32 wait) {
  if (is_character(id)) return peopleWaitSyncMotion(std093_getCurrentGroupID(), id, wait);
  for (;;) {
    // The model is looked up again on each pass, because other threads run during the yield and
    // may remove it. A pointer kept from before the yield could be stale, while a missing model
    // simply ends the wait.
    void* m = model_of(id);
    if (m == nullptr || KXmodelHasAnimationEnded(m)) return 0;
    if (wait == 0) return 1;
    _threadSwitch();
  }
}

// The kind of id decides the path. A character is attached through the character operations with
// both sides in the current group, and a model is attached to a part of another model of that
// group.
u32 std166_mapObjectAttachToObject(u32 id, u32 targetId, s32 part) {
  const u32 group = std093_getCurrentGroupID();
  if (is_character(id)) return std070_characterAttachToCharacter(group, id, group, targetId, part);
  void* m = model_of(id);
  void* target = model_of(targetId);
  if (m == nullptr || target == nullptr) return 0;
  void* joint = KXmodelGetPart(target, part);
  if (joint == nullptr) return 0;
  KXmodelAttachToKXpart(m, joint, 7, 0, 1);
  // The part handle is only needed for the attach call and is given back here. The returns above
  // leave before a handle has been obtained.
  KXpartFree(joint);
  return 1;
}

u32 scriptCharacterDetach(u32 id) {
  if (is_character(id)) return std168_characterDetachFromCharacter(std093_getCurrentGroupID(), id);
  void* m = model_of(id);
  if (m == nullptr) return 0;
  KXmodelDetachFromKXpart(m, 1);
  return 1;
}

// Both the model and the particle bank must be loaded already. If either is missing nothing is
// linked, and the script is not told.
void std221_mapObjectLinkParticles(u32 modelId, u32 bankId) {
  void* m = model_of(modelId);
  void* bank = KXresFindById(bankId);
  if (m == nullptr || bank == nullptr) return;
  KXmodelLinkToKXparticleBank(m, bank);
  KXmodelSetKXparticleLinkAttachMode(m, 4);
}

void fn_801CB4E8(u32 resourceId, u32 argument) {
  if (void* bank = KXresFindById(resourceId)) kxParticleKill(bank, argument);
}

u32 scriptFloorCharSetDisp(u32 index, u32 visible) {
  // The record lives in the loaded room data, which the scripts may change.
  floorCharacterBiosSetVisibility(const_cast<u8*>(floorCharacterBiosGetByIndex(index)), visible);
  return 1;
}

u32 floorCharacterSetPos(u32 index, f32 x, f32 y, f32 z) {
  const f32 position[3] = {x, y, z};
  floorCharacterBiosSetPos(const_cast<u8*>(floorCharacterBiosGetByIndex(index)), position);
  return 1;
}

s32 scriptSetCol(s32 object, u32 enable) {
  // A negative object number is handed straight back as the result, so -1 gives -1 and the
  // collision system is not touched.
  if (object < 0) return object;
  return s32(KXcolsys2SetObjEnable(object, enable));
}

// Switches the collision object that scriptGetEventColID names. When that id is negative, it is
// returned unchanged.
s32 scriptSetEventCol(u32 enable) {
  const s32 id = scriptGetEventColID();
  if (id < 0) return id;
  return scriptSetCol(id, enable);
}

void std190_lightSetActive(u32 id, u32 on) {
  if (KXlight* l = light_of(id)) KXlightSetActive(l, on != 0);
}

void std191_mapTransformElement(u32 id, u32 animation, s32 frame, u32 loop) {
  KXlight* l = light_of(id);
  if (l == nullptr) return;
  KXlightSetAnimIndex(l, animation);
  KXlightSetAnimRate(l, kAnimRate);
  KXlightSetAnimFrame(l, f32(frame));
  KXlightSetAnimType(l, loop != 0 ? 1 : 0);
}

void scriptLightStopMotion(u32 id) {
  if (KXlight* l = light_of(id)) KXlightStopAnimation(l);
}

// Each pass finds the light afresh, so one that goes away during the wait is logged once and ends
// it. With wait 0 the call returns without yielding.
u32 std193_lightWaitForAnimation(u32 id, u32 wait) {
  for (;;) {
    KXlight* l = light_of(id);
    if (l == nullptr || KXlightHasAnimationEnded(l) || wait == 0) return 0;
    _threadSwitch();
  }
}

}  // extern "C"

// The lights' built-ins each look their light up by id and log a missing one: the one text
// the switch forms (native 190, bound in the natives table) is that line's format.
VASK_DATA_TEXTS(fieldMapObjectTexts);
VASK_DATA_TEXT(fieldMapObjectTexts, 0, lightMissing, std190_lightSetActive, 0);
VASK_DATA_OPTIONAL(fieldMapObjectTexts, "a missing light logs its own line");
