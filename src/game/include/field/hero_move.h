// The player's party walking through a room: the hero (member 0, room character 100 of
// group 0) and the partner (member 1, character 101). The leader follows the stick, the
// follower a trail of the leader's positions; the events the hero touches, passes or
// checks, the talk on an A press and the step callbacks all start here (hero_move.cpp).
#pragma once

#include "field/colsys.h"
#include "kx/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum HeroMoveNeckMode {
  HERO_MOVE_NECK_OFF = 0,
  HERO_MOVE_NECK_ON = 1,
  HERO_MOVE_NECK_NONE = 2,
} HeroMoveNeckMode;

typedef struct FOOTWORK {
  f32 height[4];
} FOOTWORK;

typedef struct HeroMoveMember {
  u16 flags;  // bit 0: belongs to the group
  f32 spacing;
  HeroMoveNeckMode neckMode;
  s32 timer;  // frames before the catch-up move
  FOOTWORK footwork;
} HeroMoveMember;

typedef struct HeroMoveVec {
  f32 x, y, z;
} HeroMoveVec;

typedef void (*HeroMoveStepFunc)(u32 argument);
typedef struct HeroMoveStepCallback {
  HeroMoveStepFunc function;
  u32 argument;
} HeroMoveStepCallback;

typedef KXfieldQueryTriangle HeroMoveEvent;

typedef struct HeroMoveWork {
  s32 leader;
  HeroMoveMember member[2];
  u32 historyHead;
  u32 historyCount;
  HeroMoveVec history[20];
  f32 stepAccum;
  HeroMoveStepCallback stepCallback[8];
  s32 poisonSteps;
  s32 friendSteps;
  s32 lockFrame;
  u32 autoEvent[5];  // script, then its four arguments
  HeroMoveEvent eventList[3][4];
  s32 eventValue[3];
} HeroMoveWork;

extern HeroMoveWork HeroMove;
// The game data's tables: four foot joints per member, the 20 rooms of the alternative
// hero, five pairs {saved hero kind, hero model id}.
extern s32 lbl_80272A38[2][4];
extern u32 lbl_802729C0[20];
extern u32 lbl_80272A10[5][2];

// ---- Script built-ins
u32 heroMoveInit(const KXvec* position, const KXvec* rotation);
u32 heroMoveMain(void);
void heroMoveInitEvent(void);
void heroMoveTermEvent(void);
void heroMoveAddAutoEvent(u32 script, u32 a, u32 b, u32 c, u32 d);
u32 std035_setPartnerFollowing(u32 follow);
u32 heroMoveSetNeckMode(u32 member, u32 mode);

// ---- The group
void fn_8013024C(void);
u32 heroMoveIsMember(u32 member);
u32 fn_8012F1FC(u32 member);  // adds a member
u32 heroMoveDismissMember(u32 member);
u32 fn_8012F40C(u32 member);  // makes it the leader
void heroMoveSyncWithHero(void);
u32 heroMoveGetResID(u32* group, u32* id, u32 member);
void heroMoveGetHeroPos(KXvec* out);
void heroMoveGetHeroRot(KXvec* out);
u32 heroMoveGetKenObjID(void);
void heroMoveSetLockFrame(s32 frames);
s32 heroMoveAddStepCallback(HeroMoveStepFunc function, u32 argument);
void heroMoveSetEventList(u32 type, const HeroMoveEvent* entries, u32 count);
u32 heroMoveCheckEvent(HeroMoveEvent out[4]);
u32 heroMoveChkHinderClear(u32 member);
u32 fn_8012B19C(u32 member, const KXvec* start, const KXvec* target, f32 extra);

// ---- Pieces of the frame, for their tests
// The stick as the leader reads it: the amount (0 when released) and whether it turns.
// The walk stick as the hero reads it: the left stick filtered and raw, through the port's
// hook, with the D-pad standing in as a 56-step stick while the stick is still.
void heroReadWalkStick(s8* x, s8* y, s8* rawX, s8* rawY);
f32 heroReadStick(u32 member);
f32 moveLeader(void);
void updateAnimation(u32 member, f32 amount);
// The follower's move and facing for this frame.
void partnerGetTarget(u32 member, KXvec* move, KXvec* facing);
void partnerMove(u32 member);
s32 circleLineIntersect(const KXvec* start, const KXvec* end, const KXvec* centre, const KXvec* reference,
                        KXvec* result, f32 radius);
void cbPoison(u32 argument);
void cbTsureFriend(u32 argument);

#ifdef __cplusplus
}  // extern "C"
#endif
