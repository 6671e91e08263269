#include "menu/menu_face.h"
#include "kx/data_decl.h"

#include <string.h>

#include "field/camera_list.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "kx/kx_texture.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "pelorin/gx_texture.h"
#include "pelorin/os.h"
#include "pelorin/os_stubs.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/video.h"

extern "C" {
u16 lbl_8035B478[56];
s32 lbl_8047AD48 = 0;
FaceSlot* lbl_8047AD4C = nullptr;
u16 lbl_8047AD50 = 0;
FaceBuffer* lbl_8047AD54 = nullptr;
u16 lbl_8047AD58 = 0;
MenuFaceTexts menuFaceTexts;
}

namespace {

constexpr u32 kFaceSide = 42;
constexpr u32 kLetterSpecies = 201;
// A face request's chain gives up naming faces after this many passes (a callback that
// keeps naming loaded faces would otherwise hold the game).
constexpr u32 kSpinLog = 5000;
constexpr u32 kSpinLimit = 20000;
// Frames a send-out waits for its face before it goes on without it.
constexpr u32 kSendOutWait = 300;

// The sprite record a face is drawn through.
WinSprite s_faceSprite;

u32 face_count() { return lbl_80478E70 != nullptr && lbl_80478E74 != nullptr ? *lbl_80478E70 : 0; }

const u8* face_entry(u16 key) { return lbl_80478E74 + u32(key) * 8; }

s32 used_slots() {
  s32 u = 0;
  while (u < lbl_8047AD48 && lbl_8047AD4C[u].data != 0) ++u;
  return u;
}

s32 slot_of(u32 resource) {
  if (resource == 0) return -1;
  const s32 u = used_slots();
  for (s32 i = 0; i < u; ++i) {
    if (lbl_8047AD4C[i].data == resource) return i;
  }
  return -1;
}

bool any_loading() {
  const s32 u = used_slots();
  for (s32 i = 0; i < u; ++i) {
    if (lbl_8047AD4C[i].state == 1) return true;
  }
  return false;
}

void log_slots(const char* format_line) {
  for (s32 i = 0; i < lbl_8047AD48; ++i) {
    const FaceSlot& s = lbl_8047AD4C[i];
    OSReport(format_line, i, reinterpret_cast<void*>(uintptr_t(s.data)), s.key, s.state, s.slot,
             reinterpret_cast<void*>(uintptr_t(_menuFaceBiosGetPtr(s.key))));
  }
}

// Step 4 of a request: start the load of the face in `index` unless one is running.
// Returns whether the chain stops here (a load runs or was deferred).
bool start_load(s32 index) {
  FaceSlot& slot = lbl_8047AD4C[index];
  if (slot.data == 0) return false;
  if (any_loading()) return true;
  if (VaskHook_PortraitDeferRequest != nullptr && VaskHook_PortraitDeferRequest(slot.key) != 0) return true;
  slot.state = 1;
  const u32 callback = kx_addr32(reinterpret_cast<const void*>(&_menuFaceLoad), __FILE__, __LINE__);
  if (fn_8017B000(MENU_FACE_ARCHIVE, u32(slot.data), callback, 0, slot.key) == 0) {
    // A refused load goes back to the queue, so that the next request, draw or wait tries
    // it again instead of every later face waiting behind it.
    if (VaskHook_PortraitRequestRefused != nullptr) (void)VaskHook_PortraitRequestRefused(slot.key);
    static u32 s_refusals = 0;
    if (s_refusals < 16) {
      ++s_refusals;
      OSReport("[face] load of key %u refused; queued again\n", slot.key);
    }
    slot.state = 0;
  }
  return true;
}

// Step 5: the first used slot still queued, -1 when none.
s32 first_queued() {
  const s32 u = used_slots();
  for (s32 i = 0; i < u; ++i) {
    if (lbl_8047AD4C[i].state == 0) return i;
  }
  return -1;
}

KXtextureHandle* face_texture(u16 key, u32 resource, s32 index, bool* standIn) {
  *standIn = false;
  if (index >= 0 && lbl_8047AD4C[index].state == 2) {
    if (VaskHook_FaceDrawHold != nullptr && VaskHook_FaceDrawHold(key) != 0) return nullptr;
    return static_cast<KXtextureHandle*>(KXresFindById(resource));
  }
  // A face waiting in the queue while nothing loads is started again here.
  if (index >= 0 && lbl_8047AD4C[index].state == 0 && !any_loading()) (void)start_load(index);
  if (VaskHook_FaceStandIn == nullptr) return nullptr;
  *standIn = true;
  return static_cast<KXtextureHandle*>(VaskHook_FaceStandIn(key, resource));
}

}  // namespace

extern "C" {

void menuFaceInit(u32 slots) {
  // The tables are made once; a heap set up again since then no longer holds them.
  if (lbl_8047AD4C == nullptr || lbl_8047AD50 == 0 || KXmemGetHandleByPtr(lbl_8047AD4C) != lbl_8047AD50 ||
      lbl_8047AD54 == nullptr || KXmemGetHandleByPtr(lbl_8047AD54) != lbl_8047AD58) {
    lbl_8047AD4C = nullptr;
    lbl_8047AD54 = nullptr;
  }
  if (lbl_8047AD4C == nullptr) {
    lbl_8047AD50 = KXmemAlloc(slots * sizeof(FaceSlot), 32);
    lbl_8047AD4C = lbl_8047AD50 != 0 ? static_cast<FaceSlot*>(KXmemLock(lbl_8047AD50)) : nullptr;
    lbl_8047AD58 = KXmemAlloc(slots * sizeof(FaceBuffer), 32);
    lbl_8047AD54 = lbl_8047AD58 != 0 ? static_cast<FaceBuffer*>(KXmemLock(lbl_8047AD58)) : nullptr;
    if (lbl_8047AD4C == nullptr || lbl_8047AD54 == nullptr) {
      KXlogWrite("menuFace: no memory for %d slots\n", s32(slots));
      lbl_8047AD48 = 0;
      return;
    }
    memset(lbl_8047AD54, 0, slots * sizeof(FaceBuffer));
    lbl_8047AD48 = s32(slots);
  }
  memset(lbl_8047AD4C, 0, u32(lbl_8047AD48) * sizeof(FaceSlot));
  for (s32 i = 0; i < lbl_8047AD48; ++i) {
    lbl_8047AD4C[i].slot = s8(i);
    FaceBuffer& b = lbl_8047AD54[i];
    if (b.handle == 0) {
      b.handle = KXmemAlloc(MENU_FACE_BUFFER_SIZE, 32);
      void* p = b.handle != 0 ? KXmemLock(b.handle) : nullptr;
      if (p != nullptr) memset(p, 0, MENU_FACE_BUFFER_SIZE);
      b.address = p != nullptr ? kx_addr32(p, __FILE__, __LINE__) : 0;
    }
  }
}

u32 _menuFaceBiosGetPtr(u16 key) {
  const u32 count = face_count();
  if (key >= count) {
    OSReport("[face] key 0x%04X out of range (count %u) from %p\n", key, count, __builtin_return_address(0));
    KXlogWrite(KXlogGameText(menuFaceTexts.keyOutOfRange, "menuFace: key %d out of range\n"), s32(key));
    return 0;
  }
  return kx_be32(face_entry(key) + 4);
}

u16 vexlornGetFaceSpriteId(Vexlorn* creature) {
  if (creature == nullptr) return 0;
  if (!vexlornCheckValid(creature) || vexlornBiosGetTamagoFlag(creature) != 0) return MENU_FACE_INVALID;
  const u16 species = u16(vexlornGetStatus(creature, 0, 110, 0));
  const u32 rare = vexlornCheckRare(creature) != 0 ? 1 : 0;
  if (species == kLetterSpecies) {
    const u32 letter = vexlornGetZimbrelKatati(vexlornBiosGetRnd(creature));
    if (letter >= 28) return MENU_FACE_INVALID;
    return kx_be16(&lbl_8035B478[letter * 2 + rare]);
  }
  return u16(vexlornGetStatus(nullptr, species, 91, rare));
}

s32 fn_8010BD6C(u16 key, MenuFaceIterator callback, u32 arg) {
  const u32 resource = _menuFaceBiosGetPtr(key);
  if (resource == 0 || lbl_8047AD48 <= 0) return -2;
  const s32 u = used_slots();
  const s32 found = slot_of(resource);
  if (found >= 0) {
    const FaceSlot kept = lbl_8047AD4C[found];
    memmove(&lbl_8047AD4C[found], &lbl_8047AD4C[found + 1], u32(u - 1 - found) * sizeof(FaceSlot));
    lbl_8047AD4C[u - 1] = kept;
    return u - 1;
  }
  s32 index = u;
  if (u == lbl_8047AD48) {
    // Every slot is used: the least recently requested face goes, and its buffer with it
    // to the new face.
    const FaceSlot evicted = lbl_8047AD4C[0];
    if (evicted.state == 2) fn_800F9210(MENU_FACE_ARCHIVE, u32(evicted.data));
    memmove(&lbl_8047AD4C[0], &lbl_8047AD4C[1], u32(lbl_8047AD48 - 1) * sizeof(FaceSlot));
    lbl_8047AD4C[lbl_8047AD48 - 1] = evicted;
    index = lbl_8047AD48 - 1;
  }
  FaceSlot& s = lbl_8047AD4C[index];
  s.data = resource;
  s.key = key;
  s.state = 0;
  s.callback = callback;
  s.arg = arg;
  return index;
}

u16 menuFaceRequestVexlorn(u16 key, MenuFaceIterator callback, u32 arg) {
  if (lbl_8047AD48 <= 0) return 0;
  for (u32 pass = 1;; ++pass) {
    if (pass == kSpinLog) {
      OSReport("[face] menuFaceRequestVexlorn spinning: key %u, callback %p, %d slots\n", key,
               reinterpret_cast<void*>(callback), lbl_8047AD48);
      log_slots("[face]   slot %d: data %p key %u state %u slot %d face %p\n");
    }
    if (pass == kSpinLimit) {
      OSReport("[face] menuFaceRequestVexlorn: the chain keeps naming faces; stopped\n");
      return 0;
    }
    if (key == 0 && callback != nullptr) {
      Vexlorn* next = callback(arg);
      if (next != nullptr) key = vexlornGetFaceSpriteId(next);
    }
    if (key != 0) {
      const bool held = slot_of(_menuFaceBiosGetPtr(key)) >= 0;
      const s32 index = fn_8010BD6C(key, callback, arg);
      key = 0;
      if (held || index < 0) continue;
      if (start_load(index)) return 1;
      continue;
    }
    // No further creature.
    if (any_loading()) return 0;
    const s32 queued = first_queued();
    if (queued < 0) {
      KXresReleaseById(MENU_FACE_ARCHIVE);
      return 0;
    }
    callback = lbl_8047AD4C[queued].callback;
    arg = lbl_8047AD4C[queued].arg;
    if (start_load(queued)) return 1;
    // A queued face without a resource cannot load: it leaves the queue.
    lbl_8047AD4C[queued].state = 2;
  }
}

void menuFaceRequestVexlornFace(Vexlorn* creature, MenuFaceIterator callback, u32 arg) {
  (void)menuFaceRequestVexlorn(creature != nullptr ? vexlornGetFaceSpriteId(creature) : 0, callback, arg);
}

s32 fightVexlornGetFaceSpriteId(void* battleCreature, MenuFaceIterator callback, u32 arg) {
  Vexlorn* record = battleCreature != nullptr ? kx_ptr<Vexlorn>(vexlornGetStatus(battleCreature, 0, 204, 0)) : nullptr;
  const u16 key = record != nullptr ? vexlornGetFaceSpriteId(record) : 0;
  (void)menuFaceRequestVexlorn(key, callback, arg);
  if (pc_vi_frame_times_active()) OSReport("[frametime] portrait key 0x%04X requested (send-out waits for it)\n", key);
  const u32 resource = key != 0 ? _menuFaceBiosGetPtr(key) : 0;
  for (u32 pass = 0;; ++pass) {
    const s32 index = slot_of(resource);
    if (index < 0 || lbl_8047AD4C[index].state == 2) {
      if (pc_vi_frame_times_active()) {
        OSReport("[frametime] portrait key 0x%04X ready after %u thread switches\n", key, pass);
      }
      return 1;
    }
    // A queued face while nothing loads (a refused load) is asked for again.
    if (lbl_8047AD4C[index].state == 0 && !any_loading()) {
      if (VaskHook_PortraitWaitRestart != nullptr) (void)VaskHook_PortraitWaitRestart();
      (void)start_load(index);
    }
    if (pass == 119) {
      OSReport("[face] send-out waiting for key 0x%04X for %u switches; slots (%d):\n", key, 120u, lbl_8047AD48);
      for (s32 i = 0; i < lbl_8047AD48; ++i) {
        const FaceSlot& s = lbl_8047AD4C[i];
        OSReport("[face]   slot %d: data %p key 0x%04X state %u buffer %d\n", i,
                 reinterpret_cast<void*>(uintptr_t(s.data)), s.key, s.state, s.slot);
      }
    }
    if (pass >= kSendOutWait) {
      OSReport("[face] send-out goes on without key 0x%04X after %u switches\n", key, kSendOutWait);
      return 1;
    }
    _threadSwitch();
  }
}

void _menuFaceLoad(s32, u32, u32 key) {
  const u32 resource = _menuFaceBiosGetPtr(u16(key));
  const s32 index = slot_of(resource);
  if (index < 0) {
    // Evicted while it loaded.
    fn_800F9210(MENU_FACE_ARCHIVE, resource);
    return;
  }
  FaceSlot& slot = lbl_8047AD4C[index];
  u8* data = static_cast<u8*>(KXresGetResource(MENU_FACE_ARCHIVE, resource));
  u8* buffer = kx_ptr<u8>(lbl_8047AD54[slot.slot].address);
  if (data == nullptr || buffer == nullptr) {
    OSReport("[face] key %u loaded without data; queued again\n", u16(key));
    slot.state = 0;
    return;
  }
  data[7] = 0;
  const u32 base = kx_addr32(data, __FILE__, __LINE__);
  const u32 image = kx_be32(data + 0x28);
  if (image >= base && image - base < MENU_FACE_BUFFER_SIZE) kx_put_be32(data + 0x28, image - base);
  memcpy(buffer, data, MENU_FACE_BUFFER_SIZE);
  fn_800F9210(MENU_FACE_ARCHIVE, resource);
  KXtextureHandle* texture = KXtextureLoad(reinterpret_cast<KXtextureHandle*>(buffer));
  KXresRegisterResource(texture, MENU_FACE_ARCHIVE, resource, fn_8010C364);
  DCFlushRange(buffer, MENU_FACE_BUFFER_SIZE);
  GXInvalidateTexAll();
  slot.state = 2;
  (void)menuFaceRequestVexlorn(0, slot.callback, slot.arg);
}

s8 menuFaceIsReady(u16 key) {
  const s32 index = slot_of(_menuFaceBiosGetPtr(key));
  if (index < 0) return -1;
  return lbl_8047AD4C[index].state == 2 ? 1 : 0;
}

u8 fn_8010B560(void) { return any_loading() ? 1 : 0; }

s32 fn_8010B9E8(WindowWork* window, WinSprite* sprite, u16 key) {
  if (sprite == nullptr) return 0;
  const u32 resource = _menuFaceBiosGetPtr(key);
  if (resource == 0) return 0;
  bool standIn = false;
  KXtextureHandle* texture = face_texture(key, resource, slot_of(resource), &standIn);
  if (texture == nullptr) return 0;
  s_faceSprite = *sprite;
  s_faceSprite.x = 0;
  s_faceSprite.y = 0;
  s_faceSprite.textureId = resource;
  s_faceSprite.cropX = 0;
  s_faceSprite.cropY = 0;
  s_faceSprite.cropWidth = s16(kFaceSide);
  s_faceSprite.cropHeight = s16(kFaceSide);
  if (fn_8010C388(key) != 0 && KXtextureGetYsize(texture) > kFaceSide) s_faceSprite.cropY = s16(kFaceSide);
  if (s_faceSprite.width < 0 && KXtextureGetXsize(texture) > kFaceSide) {
    // The texture holds the mirrored face beside the plain one.
    s_faceSprite.cropX = s16(kFaceSide);
    s_faceSprite.width = s16(-s_faceSprite.width);
  }
  if (standIn) pc_win_sprite_stand_in = texture;
  winSpriteDrawTexture(window, &s_faceSprite);
  pc_win_sprite_stand_in = nullptr;
  return 1;
}

s32 menuFaceDrawVexlorn(WindowWork* window, WinSprite* sprite, Vexlorn* creature) {
  if (creature == nullptr) return 0;
  return fn_8010B9E8(window, sprite, vexlornGetFaceSpriteId(creature));
}

void fn_8010C220(void) {}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047AD48, 0x8047AD48);
VASK_DATA_ZERO(lbl_8047AD50, 0x8047AD50);
VASK_DATA_ZERO(lbl_8047AD58, 0x8047AD58);

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_SWAPPED(lbl_8035B478, 0x8035B478, 112, 2);

VASK_DATA_TEXTS(menuFaceTexts);
// The flag's lookup makes one call, its log line's: the engine's log.
VASK_DATA_CALLED(KXlogWrite, fn_8010C388, 1);
// A face is made the most recent slot after its resource id is looked up, the first call;
// the one text that lookup forms is its own log line for a key out of range.
VASK_DATA_CALLED(_menuFaceBiosGetPtr, fn_8010BD6C, 1);
VASK_DATA_SHAPE(_menuFaceBiosGetPtr, "frame calls:KXlogWrite");
VASK_DATA_TEXT(menuFaceTexts, 0, keyOutOfRange, _menuFaceBiosGetPtr, 0);
VASK_DATA_OPTIONAL(menuFaceTexts, "a face key out of range logs its own line");
