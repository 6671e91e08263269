// The move viewer's room jobs, thread and per-frame task, the command file of the file mode
// (read whole, checked against its layout, then acted on) with the owner resource, sequence
// and colour files it names, and the model mode's user and target built from the work area.
#include <string.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "battle/battle.h"
#include "battle/fight_grid.h"
#include "doredo/io.hpp"
#include "field/camera.h"
#include "game/kx_gapp.h"
#include "game/kx_gfx.h"
#include "game/kx_log.h"
#include "game/kx_math.h"
#include "game/kx_mem.h"
#include "game/kx_model.h"
#include "game/kx_movie.h"
#include "game/kx_res.h"
#include "game/kx_thread.h"
#include "game/kx_uses.h"
#include "game/main.h"
#include "moves/move_scripts.h"
#include "sequence/waza_sequence.h"
#include "vask/bridge/hooks.h"
#include "sequence/waza_viewer.h"

extern "C" {

WazaViewerWork wazaViewerWork = {};
char wazaViewerCommandPath[512] = {};
WazaViewerCamPreset wazaViewerCamPresets[3] = {};

}  // extern "C"

namespace {

constexpr u32 kThreadGroup = 88;
constexpr s32 kPollTicks = 60;
constexpr u32 kPathBytes = 512;

WazaViewerState& V() { return wazaViewerState; }
bool file_mode() { return KXgetVersionMinor() == 2; }
u32 addr(const void* p) { return p != nullptr ? kx_addr32(p, __FILE__, __LINE__) : 0; }
WazaEffect* owner_at(u32 address) { return kx_ptr<WazaEffect>(address); }
WazaEffect* current_owner() { return owner_at(wazaViewerWork.owner[wazaViewerWork.slot & 1]); }

void use_preset(s32 i, u32 scene_mode) {
  const WazaViewerCamPreset& p = wazaViewerCamPresets[i];
  const KXvec d{p.direction[0], p.direction[1], p.direction[2]};
  const KXvec at{p.position[0], p.position[1], p.position[2]};
  const KXvec view{p.view[0], p.view[1], p.view[2]};
  KXscene_SetCameraDirectionVector(&d);
  KXscene_SetCameraPositionVector(&at);
  KXscene_SetCameraViewVector(&view);
  KXscene_SetMode(scene_mode);
}

// A path of the command file: refused (empty) when it has no terminator in its 512 bytes.
bool take_path(const u8* from, char* to, const char* which) {
  const void* end = memchr(from, 0, kPathBytes);
  if (end == nullptr) {
    KXlogWrite("wazaViewer: the %s path of the command file has no end\n", which);
    to[0] = '\0';
    return false;
  }
  memcpy(to, from, size_t(static_cast<const u8*>(end) - from) + 1);
  return true;
}

// A file read whole into a 32-byte aligned heap block: its handle (0 when it could not be
// read) and its size.
u16 read_into_block(const char* path, u32* size) {
  *size = 0;
  const std::optional<std::vector<uint8_t>> bytes = doredo::io::read_file(std::filesystem::path(path));
  if (!bytes || bytes->empty()) {
    KXlogWrite("wazaViewer: cannot read %s\n", path);
    return 0;
  }
  const u16 h = KXmemAlloc(u32(bytes->size()), 32);
  void* block = h != 0 ? KXmemLock(h) : nullptr;
  if (block == nullptr) {
    KXlogWrite("wazaViewer: no memory for %s (%d bytes)\n", path, s32(bytes->size()));
    if (h != 0) KXmemFree(h);
    return 0;
  }
  memcpy(block, bytes->data(), bytes->size());
  *size = u32(bytes->size());
  return h;
}

void free_block(u16& h) {
  if (h == 0) return;
  fn_800E24B0(h);
  KXmemFree(h);
  h = 0;
}

void free_slot(u32 slot) {
  WazaEffect* o = owner_at(wazaViewerWork.owner[slot]);
  if (o != nullptr) wazaSequenceOwnerFree(o);
  wazaViewerWork.owner[slot] = 0;
}

void place_user(WazaEffect* o) {
  wazaSequenceOwnerSetVisibility(o, 1);
  wazaSequenceOwnerSetFacing(o, -1);
}

WazaEffect* make_owner(u32 side, u32 model, u32 shiny) {
  if (side == 0) return static_cast<WazaEffect*>(wazaSequenceTrainerCreate(model));
  const u32 personality = (KXrand() << 16) | KXrand();
  return static_cast<WazaEffect*>(wazaSequenceVexlornCreate(model, personality, u8(shiny != 0)));
}

}  // namespace

extern "C" {

void _wazaViewerInitialize(const FloorData*, u32) {
  wazaSequenceSysInit(8);
  wazaViewerInit();
  if (void* room_model = KXresGetResource(0, 100)) KXmodelSetVisibility(room_model, 0);
  KXThread* t = KXthreadCreate(20, kThreadGroup, 0x2000, 1, 1, reinterpret_cast<void*>(&wazaViewerThread));
  V().thread = addr(t);
  V().mode = file_mode() ? 0 : 1;
}

void _wazaViewerUpdate(const FloorData*, u32) {}

void _wazaViewerFinalize(const FloorData*, u32) {
  KXthreadTerminateGroup(kThreadGroup);
  V().thread = 0;
  V().ctrl = 0;
  if (V().filter != 0) KXfilterRelease(kx_ptr<KXFilter>(V().filter));
  V().filter = 0;
  free_block(V().sequenceHandle);
  u16 resource = u16(wazaViewerWork.resourceHandle);
  free_block(resource);
  wazaViewerWork = WazaViewerWork{};
  if (!V().vtrWasActive) vtrDeactivate();
  if (V().task != 0) KXgappTerminate(V().task);
  V().task = 0;
  wazaSequenceSysRelease();
}

void wazaViewerInit(void) {
  if (file_mode()) use_preset(1, 2);
  else KXscene_SetMode(7);
  V().loadState = 0;
  V().ctrl = 0;
  V().errors = 0;
  wazaViewerWork = WazaViewerWork{};
  V().attachPoint = -1;
  const u8 clear[4] = {0, 0, 0, 0};
  V().filter = addr(KXfilterCreate(clear));
  V().vtrWasActive = vtrIsActive();
  vtrActivate();
  battleGridReset();
  V().task = KXgappCreate(KXGAPP_FRAME, 127, nullptr, wazaViewerUpdate);
}

void wazaViewerThread(void) {
  for (;;) {
    wazaSequenceSysUpdate();
    if (file_mode()) {
      if (wazaSequenceSysIsPlayingWaza(current_owner(), 0, 0)) {
        V().countdown = 0;
      } else if (V().countdown <= 0) {
        wazaViewerPollCommandFile();
        V().countdown = kPollTicks;
      } else {
        V().countdown -= s32(KXgetFrameStep());
      }
    } else {
      wazaViewerUpdateModels();
    }
    if (VaskHook_WazaViewerThread != nullptr) VaskHook_WazaViewerThread(&wazaViewerState);
    cameraUpdate();
    _threadSwitch();
  }
}

void wazaViewerPollCommandFile(void) {
  const char* path = wazaViewerCommandPath;
  if (path[0] == '\0') return;
  const std::optional<std::vector<uint8_t>> bytes = doredo::io::read_file(std::filesystem::path(path));
  if (!bytes) {
    KXlogWrite("wazaViewer: cannot open the command file %s\n", path);
    return;
  }
  // The file is read in the program's byte order; one shorter than its layout is refused.
  if (bytes->size() < WAZA_VIEWER_COMMAND_BYTES) {
    KXlogWrite("wazaViewer: the command file %s has %d bytes, fewer than %d\n", path, s32(bytes->size()),
               s32(WAZA_VIEWER_COMMAND_BYTES));
    return;
  }
  const u8* b = bytes->data();
  u32 flag;
  memcpy(&flag, b, 4);
  if (flag != 1) return;
  char sequence[kPathBytes], model[kPathBytes], colour[kPathBytes];
  if (!take_path(b + 8, sequence, "sequence") || !take_path(b + 520, model, "model") ||
      !take_path(b + 1032, colour, "colour"))
    return;
  memcpy(V().sequencePath, sequence, sizeof sequence);
  memcpy(V().modelPath, model, sizeof model);
  memcpy(V().colourPath, colour, sizeof colour);
  memcpy(V().options, b + 1544, 8);
  wazaViewerResetAndLoad();
  KXlogWrite("wazaViewer: the command file cannot be written back on this platform\n");
}

void wazaViewerResetAndLoad(void) {
  if (file_mode()) use_preset(2, 2);
  else KXscene_SetMode(7);
  V().ctrl = 0;
  V().errors = 0;
  V().attachPoint = -1;
  V().loadState = 0;
  if (WazaEffect* o = current_owner()) {
    if (void* model = wazaSequenceOwnerGetModel(o)) KXmodelDisableColorSwap(static_cast<KXmodel*>(model));
  }
  if (file_mode()) {
    free_slot(0);
    free_block(V().sequenceHandle);
    u16 resource = u16(wazaViewerWork.resourceHandle);
    free_block(resource);
    wazaViewerWork.resourceHandle = 0;
    wazaViewerWork.slot = 0;
    wazaViewerLoadSequenceFiles(0);
  }
  if (V().colourPath[0] != '\0') wazaViewerApplyColorFile();
}

u8 wazaViewerLoadSequenceFiles(u32 slot) {
  slot &= 1;
  if (V().modelPath[0] == '\0') {
    WazaEffect* empty = wazaSequenceSysAllocOwner();
    wazaViewerWork.owner[slot] = addr(empty);
    return empty != nullptr ? 1 : 0;
  }
  u32 size = 0;
  u16 h = read_into_block(V().modelPath, &size);
  if (h == 0) return 0;
  WazaEffect* o = wazaSequenceSysAllocOwner();
  if (o == nullptr || !sequenceLoad(o, KXmemLock(h), size)) {
    KXlogWrite("wazaViewer: the owner resource %s did not load\n", V().modelPath);
    if (o != nullptr) wazaSequenceOwnerFree(o);
    free_block(h);
    return 0;
  }
  wazaViewerWork.resourceHandle = h;
  V().loadState = 1;
  place_user(o);
  if (void* model = wazaSequenceOwnerGetModel(o)) {
    const WazaViewerCamPreset& p = wazaViewerCamPresets[0];
    const KXvec rotation{p.position[0], p.position[1], p.position[2]};
    const KXvec position{battleGridGetDistance(0), p.view[1], p.view[2]};
    KXmodelSetRotation(model, &rotation);
    KXmodelSetPosition(model, &position);
  }
  wazaViewerWork.owner[slot] = addr(o);
  if (V().sequencePath[0] == '\0') return 1;
  u32 sequence_size = 0;
  V().sequenceHandle = read_into_block(V().sequencePath, &sequence_size);
  if (V().sequenceHandle == 0) return 1;
  if (wazaSequenceOwnerAddSequence(o, KXmemLock(V().sequenceHandle), sequence_size)) {
    V().loadState = 2;
  } else {
    KXlogWrite("wazaViewer: the sequence %s did not load\n", V().sequencePath);
    free_block(V().sequenceHandle);
  }
  return 1;
}

u8 wazaViewerApplyColorFile(void) {
  WazaEffect* o = current_owner();
  void* model = o != nullptr ? wazaSequenceOwnerGetModel(o) : nullptr;
  const std::optional<std::vector<uint8_t>> bytes = doredo::io::read_file(std::filesystem::path(V().colourPath));
  if (!bytes || bytes->size() < WAZA_VIEWER_COLOUR_BYTES) {
    KXlogWrite("wazaViewer: the colour file %s cannot be read or is short\n", V().colourPath);
    return 0;
  }
  if (model == nullptr) return 0;
  u32 words[5];
  memcpy(words, bytes->data(), sizeof words);
  KXmodelEnableColorSwap(static_cast<KXmodel*>(model), words[0], words[1], words[2], words[3]);
  const u8 rgba[4] = {u8(words[4]), u8(words[4] >> 8), u8(words[4] >> 16), u8(words[4] >> 24)};
  KXmodelEnableModulation(static_cast<KXmodel*>(model), rgba);
  return 1;
}

void wazaViewerUpdateModels(void) {
  WazaViewerWork& w = wazaViewerWork;
  if (w.rebuild) {
    free_slot(0);
    free_slot(1);
    w.slot = 0;
    WazaEffect* user = make_owner(w.userSide, w.userModel, w.userShiny);
    w.owner[0] = addr(user);
    if (user != nullptr) place_user(user);
    if (w.ownerOnly) {
      if (user != nullptr) {
        cameraSetTarget(user->resGroup, user->motionRes);
        KXscene_SetMode(5);
        cameraSetDistance(70.0f);
        cameraSetHeight(30.0f);
        cameraSetRotY(0.0f);
      }
      w.rebuild = 0;
      return;
    }
    const u32 selector = w.partSelector;
    const u32 user_part = selector == 1 ? 3 : selector == 2 ? 4 : 1;
    if (user != nullptr) wazaSequenceOwnerLoadWaza(user, w.sequenceId, user_part, w.variant);
    WazaEffect* target = make_owner(w.targetSide, w.targetModel, w.targetShiny);
    w.owner[1] = addr(target);
    if (target != nullptr) {
      wazaSequenceOwnerSetFacing(target, 1);
      if (user_part == 1) wazaSequenceOwnerLoadWaza(target, w.sequenceId, 2, w.variant);
    }
    w.rebuild = 0;
  }
  if (w.playThrough) {
    const u32 parts[2] = {w.partSelector == 1 ? 3u : w.partSelector == 2 ? 4u : 1u, 2u};
    WazaEffect* o = owner_at(w.owner[w.slot & 1]);
    if (wazaSequenceSysIsPlayingWaza(o, w.sequenceId, parts[w.slot & 1])) return;
    const u32 next = w.slot + 1;
    WazaEffect* n = next < 2 ? owner_at(w.owner[next]) : nullptr;
    if (n == nullptr || wazaSequenceGetWaza(n, w.sequenceId, parts[next]) == nullptr) {
      w.playThrough = 0;
      w.slot = 0;
      return;
    }
    w.slot = next;
    wazaSequenceOwnerSetVisibility(n, 1);
    wazaSequenceSysStartWaza(n, w.sequenceId, parts[next]);
  }
}

void wazaViewerUpdatePlayMode(void) {
  WazaEffect* o = current_owner();
  if (WazaSequence* s = o != nullptr ? wazaSequenceGetWaza(o, 0, 0) : nullptr) {
    if (!s->active) s->cameraActive = (V().ctrl & WAZA_VIEWER_CAMERA) ? 255 : 0;
  }
  // While the frame-control tool is paused the thread does not run: poll from here.
  if (vtrGetMode() == 1) {
    if (V().countdown <= 0) {
      wazaViewerPollCommandFile();
      V().countdown = kPollTicks;
    } else {
      V().countdown -= s32(KXgetFrameStep());
    }
  }
}

void wazaViewerUpdate(u32, void*) {
  if (file_mode()) {
    wazaViewerUpdatePlayMode();
    return;
  }
  const u8 clear[4] = {0, 0, 0, 0};
  if (V().filter != 0) KXfilterSetColor(kx_ptr<KXFilter>(V().filter), clear);
  if (WazaEffect* o = current_owner()) {
    if (VaskHook_WazaViewerDraw != nullptr) VaskHook_WazaViewerDraw(o);
  }
}

}  // extern "C"
