// 3D sound: emitters placed in the world and listeners become effect voices with volume,
// panning, surround panning and doppler.
#include "kaisyn/hardware.h"
#include "kaisyn/synth.h"

#include <math.h>
#include <string.h>

extern "C" {

// Recomputes, on one in four s3dHandle calls, how loud and from where linked emitters are heard by
// the linked listeners, then starts, adjusts, suspends or releases their synth voices. An audible
// ungrouped emitter starts inside the loop, while grouped ones are queued and afterwards measured
// against the voices their group already plays. Emitter flags carry the state: pending leads to a
// running voice, silence may lead to suspension, and a removal mark is acted on one pass later.
// s3dInit must empty both lists before anything is added.
#define EM_GROUPED 0x1u
#define EM_KEEP 0x2u
#define EM_STOP_SILENT 0x4u
#define EM_DOPPLER 0x8u
#define EM_ITD 0x10u
#define EM_NO_FADEIN 0x20u
#define EM_REMOVE_SILENT_START 0x40u
// Flags from here up are state kept by this code; remove_now clears them with a 0xFFFF mask and
// leaves the options below.
#define EM_ACTIVE 0x10000u
#define EM_PENDING 0x20000u
#define EM_REMOVE 0x40000u
#define EM_SUSPENDED 0x80000u
#define EM_FADING 0x100000u

// Entries keep the values CalcEmitter worked out, with pitch holding the doppler factor, so
// start_queued needs no second evaluation. They come from a static pool and last for one pass.
typedef struct START_LIST {
  struct START_LIST* next;
  f32 vol;
  f32 xPan;
  f32 yPan;
  f32 zPan;
  f32 pitch;
  SND_EMITTER* em;
} START_LIST;

typedef struct RUN_LIST {
  struct RUN_LIST* next;
  f32 vol;
  SND_EMITTER* em;
} RUN_LIST;

typedef struct START_GROUP {
  u32 id;
  START_LIST* list;
  // Sorted quietest first, so the head is the voice a newcomer is compared with.
  RUN_LIST* running;
  u16 numRunning;
} START_GROUP;

static SND_EMITTER* s3dEmitterRoot;
static SND_LISTENER* s3dListenerRoot;
static u8 s3dCallCnt;
static u8 s3dUseMaxVoices;
u8 snd_base_studio;
u8 snd_max_studios;
u8 snd_used_studios;

static START_GROUP startGroup[64];
static u32 startGroupNum;
// The entry pool itself; startListCount tells how much of it is in use.
static START_LIST startListNum[64];
static u32 startListCount;
static RUN_LIST runList[64];
static u32 runListNum;

static SND_EMITTER s3dOneShot;

void s3dInit(u32 flags) {
  s3dEmitterRoot = nullptr;
  s3dListenerRoot = nullptr;
  s3dCallCnt = 0;
  // Bit 1 lets start_queued fill a group up to the effect's voice limit: flags 2 gives 1, flags 1
  // gives 0.
  s3dUseMaxVoices = (u8)((flags >> 1) & 1);
  snd_base_studio = 1;
  snd_max_studios = 3;
  snd_used_studios = 0;
}

void s3dExit(void) {}

// An emitter without prev is either the head or not linked, and the root moves only in the first
// case. Clearing both links makes a repeated call change nothing.
static void emitter_unlink(SND_EMITTER* em) {
  if (em->prev != nullptr) em->prev->next = em->next;
  else if (s3dEmitterRoot == em) s3dEmitterRoot = em->next;
  if (em->next != nullptr) em->next->prev = em->prev;
  em->next = em->prev = nullptr;
}

static u8 clip127(f32 v) {
  u8 b = (u8)(s32)v;
  // A pan at its extreme gives (1 + 1) * 64 = 128, one above the controller range; bit 7 is then
  // set and the result becomes 127.
  if (b & 0x80) b = 127;
  return b;
}

// A doppler factor that is not finite (a source approaching at the speed of sound) or
// that does not fit the controller becomes the controller's ends rather than an
// undefined conversion.
static u16 doppler14(f32 doppler) {
  // A factor of 1 gives 8192, the middle of the 14-bit range, and 0.5 gives 4096; 2 would give
  // 16384 and ends at 0x3FFF.
  const f32 f = 8192.0f * doppler;
  if (isnan(f)) return 8192;
  if (!(f >= 0.0f) || f >= 16384.0f) return 0x3FFF;
  return (u16)(u32)f;
}

static void SetFXParameters(SND_EMITTER* em, f32 vol, f32 xPan, f32 zPan, f32 doppler) {
  if (em->flags & EM_FADING) vol *= em->fade;
  const u32 vid = em->vid;
  synthFXSetCtrl(vid, 7, clip127(vol * 127.0f));
  synthFXSetCtrl(vid, 10, clip127((xPan + 1.0f) * 64.0f));
  synthFXSetCtrl(vid, 131, clip127((1.0f - zPan) * 64.0f));
  synthFXSetCtrl14(vid, 132, doppler14(doppler));
  // The emitter's own parameters go last, so one that names controller 7, 10, 131 or 132 replaces
  // the value computed above on every update.
  if (em->paraInfo != nullptr && em->paraInfo->paraArray != nullptr) {
    for (u32 i = 0; i < em->paraInfo->numPara; ++i) {
      const SND_PARAMETER* p = &em->paraInfo->paraArray[i];
      if (p->ctrl < 64 || p->ctrl == 128 || p->ctrl == 132) {
        synthFXSetCtrl14(vid, p->ctrl, p->paraData.value14);
      } else {
        synthFXSetCtrl(vid, p->ctrl, (u8)p->paraData.value14);
      }
    }
  }
}

static f32 dist(const SND_FVECTOR* a, const SND_FVECTOR* b) {
  const f32 dx = a->x - b->x;
  const f32 dy = a->y - b->y;
  const f32 dz = a->z - b->z;
  return sqrtf(dx * dx + dy * dy + dz * dz);
}

// The pans are written only when a listener exists, so callers must preset them; vol and doppler
// are set in any case.
static void CalcEmitter(SND_EMITTER* em, f32* vol, f32* xPan, f32* yPan, f32* zPan, f32* doppler) {
  *vol = 0.0f;
  *doppler = 1.0f;
  f32 xs = 0.0f;
  f32 ys = 0.0f;
  f32 zs = 0.0f;
  u32 n = 0;
  for (SND_LISTENER* li = s3dListenerRoot; li != nullptr; li = li->next) {
    // Counted before the range test, so a listener out of range still draws the averaged pans
    // towards the centre.
    ++n;
    SND_FVECTOR p = {li->pos.x + li->heading.x * li->volPosOff, li->pos.y + li->heading.y * li->volPosOff,
                     li->pos.z + li->heading.z * li->volPosOff};
    const f32 d = dist(&em->pos, &p);
    if (d > em->maxDis) continue;
    const f32 r = d / em->maxDis;
    const f32 vp = em->volPush;
    f32 f;
    // volPush bends the falloff. At half of maxDis, 0 gives f = 0.5, 1 gives 0.25 (volume holds
    // longer) and -1 gives 0.75 (volume drops early).
    if (vp >= 0.0f) {
      f = (1.0f - vp) * r + vp * r * r;
    } else {
      const f32 q = 1.0f - r;
      f = r * (vp + 1.0f) - vp * (1.0f - q * q);
    }
    *vol += ((1.0f - f) * (em->maxVol - em->minVol) + em->minVol) * li->vol;
    // A suspended emitter needs only its volume, since s3dHandle merely asks whether it is audible
    // again.
    if (em->flags & EM_SUSPENDED) continue;
    if ((em->flags & EM_DOPPLER) || (li->flags & 1)) {
      SND_FVECTOR rel = {li->dir.x - em->dir.x, li->dir.y - em->dir.y, li->dir.z - em->dir.z};
      const f32 relSpeed = sqrtf(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
      if (relSpeed > 0.0f) {
        const SND_FVECTOR ea = {em->pos.x + em->dir.x / 60.0f, em->pos.y + em->dir.y / 60.0f,
                                em->pos.z + em->dir.z / 60.0f};
        const SND_FVECTOR la = {li->pos.x + li->dir.x / 60.0f, li->pos.y + li->dir.y / 60.0f,
                                li->pos.z + li->dir.z / 60.0f};
        // Both sides are moved on by a sixtieth of dir to see whether they part or close in. With
        // soundSpeed 340 and relSpeed 34 the factor is 340/374, about 0.91, or 340/306, about
        // 1.11. It is overwritten rather than summed, so the last listener to get here decides.
        const f32 d2 = dist(&ea, &la);
        *doppler =
            d2 >= d ? li->soundSpeed / (li->soundSpeed + relSpeed) : li->soundSpeed / (li->soundSpeed - relSpeed);
      }
    }
    // At distance zero there is no direction to pan to, but the volume above still counts.
    if (d == 0.0f) continue;
    SND_FVECTOR v;
    salApplyMatrix(&li->mat, &em->pos, &v);
    // Negative z is in front of the listener. With surroundDisFront 10, z = -5 adds 0.5 and z =
    // -20 adds 1. This has to come before normalising, which discards the distance.
    if (v.z <= 0.0f) {
      zs += (-v.z > li->surroundDisFront) ? 1.0f : -v.z / li->surroundDisFront;
    } else {
      zs += (v.z > li->surroundDisBack) ? -1.0f : -v.z / li->surroundDisBack;
    }
    if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f) salNormalizeVector(&v);
    xs += v.x;
    ys -= v.y;
  }
  if (n != 0) {
    *xPan = xs / (f32)n;
    *yPan = ys / (f32)n;
    *zPan = zs / (f32)n;
  }
}

static START_GROUP* find_group(u32 id, bool create) {
  for (u32 i = 0; i < startGroupNum; ++i) {
    if (startGroup[i].id == id) return &startGroup[i];
  }
  if (!create || startGroupNum >= 64) return nullptr;
  START_GROUP* g = &startGroup[startGroupNum++];
  g->id = id;
  g->list = nullptr;
  g->running = nullptr;
  g->numRunning = 0;
  return g;
}

// On false the emitter stays pending, so s3dHandle offers it again next pass. Looking up the group
// first means a failed lookup uses no entry.
static bool queue_start(SND_EMITTER* em, f32 vol, f32 xPan, f32 yPan, f32 zPan, f32 doppler) {
  if (startListCount >= 64) return false;
  START_GROUP* g = find_group(em->group, true);
  if (g == nullptr) return false;
  START_LIST* e = &startListNum[startListCount++];
  e->vol = vol;
  e->xPan = xPan;
  e->yPan = yPan;
  e->zPan = zPan;
  e->pitch = doppler;
  e->em = em;
  e->next = nullptr;
  if (g->list == nullptr) {
    g->list = e;
    return true;
  }
  START_LIST* it = g->list;
  while (it->next != nullptr && !(it->vol < vol)) it = it->next;
  e->next = it->next;
  it->next = e;
  return true;
}

static void add_running(SND_EMITTER* em, f32 vol) {
  START_GROUP* g = find_group(em->group, true);
  if (g == nullptr || runListNum >= 64) return;
  RUN_LIST* r = &runList[runListNum++];
  r->vol = vol;
  r->em = em;
  // Walking the links themselves lets a new head go in like any other entry: 0.3 joining 0.2 and
  // 0.5 lands between them.
  RUN_LIST** at = &g->running;
  while (*at != nullptr && (*at)->vol <= vol) at = &(*at)->next;
  r->next = *at;
  *at = r;
  ++g->numRunning;
}

static bool start_voice(SND_EMITTER* em, f32 vol, f32 xPan, f32 zPan, f32 doppler) {
  const u32 vid = synthFXStart(em->fxid, 127, 64, em->studio, em->flags & EM_ITD);
  if (vid == 0xFFFFFFFFu) {
    // Without EM_KEEP a refused start removes the emitter on the next pass; with it EM_PENDING
    // stays set and the start is retried.
    if (!(em->flags & EM_KEEP)) em->flags |= EM_REMOVE;
    return false;
  }
  em->vid = vid;
  if (em->flags & EM_NO_FADEIN) {
    em->fade = 1.0f;
  } else {
    em->fade = 0.0f;
    // Must be set before SetFXParameters, so that the first volume sent is multiplied by 0.
    em->flags |= EM_FADING;
  }
  SetFXParameters(em, vol, xPan, zPan, doppler);
  em->flags &= ~EM_PENDING;
  return true;
}

static void remove_now(SND_EMITTER* em) {
  emitter_unlink(em);
  em->flags &= 0xFFFF;
  if (em->vid != 0xFFFFFFFFu) synthSendKeyOff(em->vid);
}

static void start_queued(void) {
  for (u32 gi = 0; gi < startGroupNum; ++gi) {
    START_GROUP* g = &startGroup[gi];
    for (START_LIST* e = g->list; e != nullptr; e = e->next) {
      SND_EMITTER* em = e->em;
      bool go = false;
      // Spare voices count only for ids with the top bit set, the kind sndAddEmitter builds.
      if (g->running == nullptr || (s3dUseMaxVoices && (g->id & 0x80000000u) && g->numRunning < em->maxVoices)) {
        go = true;
      } else {
        // Against a running voice at 0.5, a newcomer at 0.7 starts at once, while one at 0.6
        // starts on the 20th pass with such a lead. Those passes need not be consecutive, as a
        // smaller lead leaves the count alone.
        const f32 margin = e->vol - g->running->vol;
        if (margin > 0.15f) {
          em->VolLevelCnt = 0;
          go = true;
        } else if (margin > 0.08f) {
          if (++em->VolLevelCnt >= 20) go = true;
        }
      }
      if (!go) continue;
      if (start_voice(em, e->vol, e->xPan, e->zPan, e->pitch)) {
        ++g->numRunning;
        // The next newcomer is measured against the next quietest voice; nothing is keyed off
        // here.
        if (g->running != nullptr) g->running = g->running->next;
      }
    }
  }
}

void s3dHandle(void) {
  if (!sndActive) return;
  if (s3dCallCnt != 0) {
    --s3dCallCnt;
    return;
  }
  s3dCallCnt = 3;
  // Groups point into both pools, so all three counts are reset together.
  startGroupNum = 0;
  startListCount = 0;
  runListNum = 0;
  SND_EMITTER* next;
  for (SND_EMITTER* em = s3dEmitterRoot; em != nullptr; em = next) {
    // Read early because remove_now clears em->next.
    next = em->next;
    if (em->flags & EM_REMOVE) {
      remove_now(em);
      continue;
    }
    f32 vol;
    f32 xPan = 0.0f;
    f32 yPan = 0.0f;
    f32 zPan = 0.0f;
    f32 doppler;
    // Every emitter is evaluated with its own values; emitters that start their voice
    // directly (no group) get one voice each.
    CalcEmitter(em, &vol, &xPan, &yPan, &zPan, &doppler);
    const bool grouped = (em->flags & EM_GROUPED) != 0;
    if (em->flags & EM_SUSPENDED) {
      if (vol != 0.0f) {
        em->flags &= ~EM_SUSPENDED;
        // The start waits for the next pass, because CalcEmitter skipped pans and doppler while
        // EM_SUSPENDED was set.
        em->flags |= EM_PENDING;
      }
      continue;
    }
    if (em->flags & EM_PENDING) {
      if (vol == 0.0f && (em->flags & EM_STOP_SILENT)) {
        em->flags &= ~EM_PENDING;
        em->flags |= EM_SUSPENDED;
      } else if (vol == 0.0f && (em->flags & EM_REMOVE_SILENT_START)) {
        remove_now(em);
        continue;
      } else if (grouped) {
        queue_start(em, vol, xPan, yPan, zPan, doppler);
      } else if (vol != 0.0f) {
        start_voice(em, vol, xPan, zPan, doppler);
      }
    } else if (sndFXCheck(em->vid) == 0xFFFFFFFFu) {
      // Forgetting the ended voice keeps remove_now from sending a key-off to its old id.
      em->vid = 0xFFFFFFFFu;
      em->flags |= (em->flags & EM_KEEP) ? EM_PENDING : EM_REMOVE;
    } else {
      if (grouped) add_running(em, vol);
      if (vol == 0.0f && (em->flags & EM_STOP_SILENT)) {
        synthSendKeyOff(em->vid);
        em->vid = 0xFFFFFFFFu;
        em->flags |= (em->flags & EM_KEEP) ? EM_SUSPENDED : EM_REMOVE;
      } else {
        SetFXParameters(em, vol, xPan, zPan, doppler);
      }
    }
    if (em->flags & EM_FADING) {
      // Volumes sent on later passes are scaled by 0.3, 0.6 and 0.9, then unscaled. A grouped
      // start happens after this loop, so it has one more silent pass.
      em->fade += 0.3f;
      if (em->fade >= 1.0f) em->flags &= ~EM_FADING;
    }
  }
  start_queued();
}

static void fill_emitter(SND_EMITTER* em, SND_FVECTOR* pos, SND_FVECTOR* dir, f32 maxDis, f32 comp, u32 flags,
                         SND_FXID fxid, u32 groupid, u8 maxVol, u8 minVol, void* room, SND_PARAMETER_INFO* para,
                         u8 studio) {
  em->pos = pos != nullptr ? *pos : SND_FVECTOR{0, 0, 0};
  em->dir = dir != nullptr ? *dir : SND_FVECTOR{0, 0, 0};
  em->maxDis = maxDis;
  em->maxVol = (f32)maxVol / 127.0f;
  em->minVol = (f32)minVol / 127.0f;
  em->volPush = comp;
  em->fxid = fxid;
  em->group = groupid;
  em->studio = studio;
  em->room = room;
  em->paraInfo = para;
  em->vid = 0xFFFFFFFFu;
  em->VolLevelCnt = 0;
  em->flags = flags | EM_ACTIVE | EM_PENDING;
  em->maxVoices = synthFXGetMaxVoices(fxid);
  em->fade = 0.0f;
}

// A given emitter is linked, not copied: it must stay valid until sndCheckEmitter returns 0 and
// must not be added again while linked. SND_ID_ERROR is its normal result, as the voice starts
// later in s3dHandle.
SND_VOICEID sndAddEmitterEx(SND_EMITTER* em, SND_FVECTOR* pos, SND_FVECTOR* dir, f32 maxDis, f32 comp, u32 flags,
                            SND_FXID fxid, u32 groupid, u8 maxVol, u8 minVol, void* room, SND_PARAMETER_INFO* para,
                            u8 studio) {
  if (!sndActive) return SND_ID_ERROR;
  salHw->disableIrq();
  if (em != nullptr) {
    fill_emitter(em, pos, dir, maxDis, comp, flags, fxid, groupid, maxVol, minVol, room, para, studio);
    em->prev = nullptr;
    em->next = s3dEmitterRoot;
    if (s3dEmitterRoot != nullptr) s3dEmitterRoot->prev = em;
    s3dEmitterRoot = em;
    salHw->enableIrq();
    return SND_ID_ERROR;
  }
  // Without an emitter the sound is placed once and never linked, so later movement does not
  // affect it. An inaudible one returns SND_ID_ERROR.
  SND_EMITTER* one = &s3dOneShot;
  memset(one, 0, sizeof(*one));
  fill_emitter(one, pos, dir, maxDis, comp, flags, fxid, groupid, maxVol, minVol, room, para, studio);
  f32 vol;
  f32 xPan = 0.0f;
  f32 yPan = 0.0f;
  f32 zPan = 0.0f;
  f32 doppler;
  CalcEmitter(one, &vol, &xPan, &yPan, &zPan, &doppler);
  u32 vid = SND_ID_ERROR;
  if (vol != 0.0f) {
    vid = synthFXStart(fxid, 127, 64, studio, flags & EM_ITD);
    if (vid != SND_ID_ERROR) {
      one->vid = vid;
      SetFXParameters(one, vol, xPan, zPan, doppler);
    }
  }
  salHw->enableIrq();
  return vid;
}

SND_VOICEID sndAddEmitter(SND_EMITTER* em, SND_FVECTOR* pos, SND_FVECTOR* dir, f32 maxDis, f32 comp, u32 flags,
                          SND_FXID fxid, u8 maxVol, u8 minVol, void* room) {
  // The group id comes from the effect, so emitters of one effect compete with each other: fxid 5
  // gives 0x80000005.
  return sndAddEmitterEx(em, pos, dir, maxDis, comp, flags, fxid, (u32)fxid | 0x80000000u, maxVol, minVol, room,
                         nullptr, 0);
}

BOOL sndCheckEmitter(SND_EMITTER* em) {
  if (!sndActive || em == nullptr) return 0;
  // Stays 1 while pending or suspended, until remove_now clears the flag.
  return (em->flags & EM_ACTIVE) ? 1 : 0;
}

// Inverting the listener's placement gives the world-to-listener matrix CalcEmitter uses. Heading
// and up must not be parallel, or right becomes zero and no inverse exists; they are not
// normalised here, so their lengths scale the result.
static void build_matrix(SND_LISTENER* li) {
  salCrossProduct(&li->right, &li->heading, &li->up);
  SND_FMATRIX m;
  for (int i = 0; i < 3; ++i) {
    const f32 r[3] = {li->right.x, li->right.y, li->right.z};
    const f32 u[3] = {li->up.x, li->up.y, li->up.z};
    const f32 h[3] = {li->heading.x, li->heading.y, li->heading.z};
    m.m[i][0] = r[i];
    m.m[i][1] = u[i];
    m.m[i][2] = -h[i];
  }
  m.t[0] = li->pos.x;
  m.t[1] = li->pos.y;
  m.t[2] = li->pos.z;
  salInvertMatrix(&li->mat, &m);
}

// A null vector selects a default, also on update: a null pos moves the listener to the origin
// instead of keeping its place.
static void fill_listener(SND_LISTENER* li, SND_FVECTOR* pos, SND_FVECTOR* dir, SND_FVECTOR* heading, SND_FVECTOR* up,
                          u8 vol) {
  li->pos = pos != nullptr ? *pos : SND_FVECTOR{0, 0, 0};
  li->dir = dir != nullptr ? *dir : SND_FVECTOR{0, 0, 0};
  li->heading = heading != nullptr ? *heading : SND_FVECTOR{0, 0, -1};
  li->up = up != nullptr ? *up : SND_FVECTOR{0, 1, 0};
  li->vol = (f32)vol / 127.0f;
  build_matrix(li);
}

BOOL sndAddListenerEx(SND_LISTENER* li, SND_FVECTOR* pos, SND_FVECTOR* dir, SND_FVECTOR* heading, SND_FVECTOR* up,
                      f32 front_sur, f32 back_sur, f32 soundSpeed, f32 volPosOffset, u32 flags, u8 vol, void* room) {
  if (!sndActive || li == nullptr) return 0;
  // The listener is linked before its fields are filled, so interrupts stay off until the matrix
  // is ready.
  salHw->disableIrq();
  li->prev = nullptr;
  li->next = s3dListenerRoot;
  if (s3dListenerRoot != nullptr) s3dListenerRoot->prev = li;
  s3dListenerRoot = li;
  li->room = room;
  li->flags = flags;
  li->surroundDisFront = front_sur;
  li->surroundDisBack = back_sur;
  li->soundSpeed = soundSpeed;
  li->volPosOff = volPosOffset;
  fill_listener(li, pos, dir, heading, up, vol);
  salHw->enableIrq();
  return 1;
}

BOOL s3dSetListener(SND_LISTENER* li, SND_FVECTOR* pos, SND_FVECTOR* dir, SND_FVECTOR* heading, SND_FVECTOR* up,
                    f32 front_sur, f32 back_sur, f32 soundSpeed, u32 flags, u8 vol, void* room) {
  return sndAddListenerEx(li, pos, dir, heading, up, front_sur, back_sur, soundSpeed, 0.0f, flags, vol, room);
}

// Surround distances, sound speed, offset and flags keep the values from sndAddListenerEx, which
// must have linked the listener first.
BOOL s3dUpdateListener(SND_LISTENER* li, SND_FVECTOR* pos, SND_FVECTOR* dir, SND_FVECTOR* heading, SND_FVECTOR* up,
                       u8 vol, void* room) {
  if (!sndActive || li == nullptr) return 0;
  salHw->disableIrq();
  li->room = room;
  fill_listener(li, pos, dir, heading, up, vol);
  salHw->enableIrq();
  return 1;
}

}  // extern "C"
