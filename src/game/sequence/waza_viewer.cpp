// The move viewer's room jobs, thread and per-frame task, the command file of the file mode
// (read whole, checked against its layout, then acted on) with the owner resource, sequence
// and colour files it names, and the model mode's user and target built from the work area.
#include <math.h>
#include <string.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "battle/battle.h"
#include "battle/fight_grid.h"
#include "doredo/io.hpp"
#include "field/camera.h"
#include "kx/kx_dvd.h"
#include "kx/kx_gapp.h"
#include "game/debug_tools.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_log.h"
#include "kx/kx_math.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "kx/kx_movie.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "game/main.h"
#include "menu/menu.h"
#include "moves/move_scripts.h"
#include "sequence/waza_sequence.h"
#include "vask/bridge/hooks.h"
#include "sequence/waza_viewer.h"
#include "kx/data_decl.h"

extern "C" {

// Shared by the viewer's thread, its frame task and the input code. Entry 0 of its owner array is
// the user and entry 1 the target, each kept as a 32-bit address with 0 for none.
WazaViewerWork wazaViewerWork = {};
char wazaViewerCommandPath[512] = {};
// Entries 1 and 2 are cameras, set at start and on each reload in file mode. Entry 0 is no camera:
// wazaViewerLoadSequenceFiles takes the model's rotation and part of its position from it.
WazaViewerCamPreset wazaViewerCamPresets[3] = {};

}  // extern "C"

namespace {

constexpr u32 kThreadGroup = 88;
// Counted down by KXgetFrameStep, so the wait between polls follows frame time and not the number
// of passes through the thread.
constexpr s32 kPollTicks = 60;
constexpr u32 kPathBytes = 512;

WazaViewerState& V() { return wazaViewerState; }
// Chooses between the viewer's two modes throughout: files named by a command file, or models
// named by the work area.
bool file_mode() { return KXgetVersionMinor() == 2; }
u32 addr(const void* p) { return p != nullptr ? kx_addr32(p, __FILE__, __LINE__) : 0; }
WazaEffect* owner_at(u32 address) { return kx_ptr<WazaEffect>(address); }
// The mask keeps the index inside the two-entry owner array.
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
  // The search reads up to 512 bytes, so the caller must have checked that the file reaches that
  // far.
  const void* end = memchr(from, 0, kPathBytes);
  if (end == nullptr) {
    KXlogWrite("wazaViewer: the %s path of the command file has no end\n", which);
    to[0] = '\0';
    return false;
  }
  // The terminator is copied too; the length is at most 512, which is just what the target buffer
  // holds.
  memcpy(to, from, size_t(static_cast<const u8*>(end) - from) + 1);
  return true;
}

// A file read whole into a 32-byte aligned heap block: its handle (0 when it could not be
// read) and its size.
u16 read_into_block(const char* path, u32* size) {
  *size = 0;
  const std::optional<std::vector<uint8_t>> bytes = doredo::io::read_file(std::filesystem::path(path));
  // An empty file is treated like one that cannot be read, so a non-zero handle means there is
  // data.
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

// Clears the caller's handle, so a repeated call does nothing. The work area's resourceHandle is
// passed as a u16 copy, which means its callers must clear the field itself.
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

// Selectors 1 and 2 give parts 3 and 4, which the user plays alone; any other value gives part 1,
// which is followed by part 2 on the target.
u32 user_part() {
  const u32 selector = wazaViewerWork.partSelector;
  return selector == 1 ? 3 : selector == 2 ? 4 : 1;
}

KXvec add(const KXvec& a, const KXvec& b) { return KXvec{a.x + b.x, a.y + b.y, a.z + b.z}; }
KXvec sub(const KXvec& a, const KXvec& b) { return KXvec{a.x - b.x, a.y - b.y, a.z - b.z}; }
KXvec scaled(const KXvec& a, f32 s) { return KXvec{a.x * s, a.y * s, a.z * s}; }
f32 length(const KXvec& a) { return sqrtf(a.x * a.x + a.y * a.y + a.z * a.z); }
// A vector of zero length stays zero instead of dividing by zero.
KXvec unit(const KXvec& a) {
  const f32 l = length(a);
  return l > 0.0f ? scaled(a, 1.0f / l) : KXvec{0.0f, 0.0f, 0.0f};
}

// The file mode's free camera (scene mode 2): the direction buttons move the view point
// steadily along the camera's up and side axes from press to release, the left stick turns
// the eye about the view point and the right stick moves it nearer or farther.
void free_camera(u32 pressed, u32 released) {
  WazaViewerState& v = V();
  if (pressed & 0x8) v.moveUp = 1;
  if (pressed & 0x4) v.moveUp = -1;
  // Letting go of either button of a pair stops the movement, even if the other one is still held.
  if (released & 0xC) v.moveUp = 0;
  if (pressed & 0x2) v.moveSide = 1;
  if (pressed & 0x1) v.moveSide = -1;
  if (released & 0x3) v.moveSide = 0;
  constexpr f32 kUnit = 0.5f, kAngle = 0.03141593f;
  const f32 step = kUnit * f32(KXgetFrameStep());
  KXvec eye, at, view;
  // What these calls return is used differently from their names: the direction vector is the
  // eye's position, and the position plus the view offset is the point looked at.
  KXscene_GetCameraDirectionVector(&eye);
  KXscene_GetCameraPositionVector(&at);
  KXscene_GetCameraViewVector(&view);
  const KXvec look = add(at, view);
  KXvec arm = sub(eye, look);
  KXvec toward;
  fn_800E00E0(&toward, &arm);
  const KXvec forward = unit(toward);
  // Side is level and at right angles to forward, and up is side crossed with forward. Forward (0,
  // 0, -1) gives side (1, 0, 0) and up (0, 1, 0).
  const KXvec side = unit(KXvec{-forward.z, 0.0f, forward.x});
  const KXvec up = KXvec{side.y * forward.z - side.z * forward.y, side.z * forward.x - side.x * forward.z,
                         side.x * forward.y - side.y * forward.x};
  const KXvec move = add(scaled(up, step * f32(v.moveUp)), scaled(side, step * f32(v.moveSide)));
  // The sticks, as fractions of their full throw.
  const f32 turn = f32(KXinputGetLeftStickXData(1, 1)) / 127.0f * step * kAngle;
  // At full throw and a frame step of 1, step is 0.5 and the angle changes by 0.5 * 0.0314, about
  // 0.0157 radians.
  const f32 tilt = f32(KXinputGetLeftStickYData(1, 1)) / 127.0f * step * kAngle;
  const f32 nearer = f32(KXinputGetRightStickYData(1, 1)) / 127.0f * step;
  f32 r = length(arm);
  f32 yaw = atan2f(arm.x, arm.z);
  f32 pitch = r > 0.0f ? asinf(arm.y / r) : 0.0f;
  yaw += turn;
  pitch += tilt;
  // The limit lies just short of a right angle (about 1.571). Straight above or below, the yaw
  // would lose its meaning and the view could flip over.
  if (pitch > 1.5f) pitch = 1.5f;
  if (pitch < -1.5f) pitch = -1.5f;
  r -= nearer;
  // Keeps the eye at least one unit away, so the arm cannot shrink to nothing or turn inside out.
  if (r < 1.0f) r = 1.0f;
  arm = KXvec{r * cosf(pitch) * sinf(yaw), r * sinf(pitch), r * cosf(pitch) * cosf(yaw)};
  at = add(at, move);
  // The eye takes the same move as the view point, so sliding the view changes neither the
  // distance nor the angles.
  eye = add(add(look, move), arm);
  KXscene_SetCameraPositionVector(&at);
  KXscene_SetCameraDirectionVector(&eye);
}

// The play button: the work area's motion, or the current slot's sequence from the start.
void play(WazaEffect* o) {
  WazaViewerWork& w = wazaViewerWork;
  // Only the model mode can play a single motion this way; the file mode goes on to its sequence.
  if (!file_mode() && w.playMotion) {
    if (o == nullptr) return;
    o->motionPhase = u16(w.motion);
    wazaSequenceVexlornMotionStart(o, 0);
    return;
  }
  // A press is ignored while the current owner still has a sequence. Otherwise play goes back to
  // slot 0, even if the target was the last to play.
  if (o != nullptr && o->currentSequence != 0) return;
  WazaEffect* user = owner_at(w.owner[0]);
  if (user == nullptr) return;
  w.slot = 0;
  wazaSequenceOwnerSetVisibility(user, 1);
  // In file mode the sequence is asked for as move 0, part 0, the same key
  // wazaViewerUpdatePlayMode looks it up by.
  wazaSequenceSysStartWaza(user, file_mode() ? 0 : w.sequenceId, file_mode() ? 0 : user_part());
  // Tells wazaViewerUpdateModels to carry on with the target once the user has finished.
  w.playThrough = 1;
}

// Side 0 makes a trainer, for which the shiny value is not used; any other side makes a creature
// with a newly drawn random personality.
WazaEffect* make_owner(u32 side, u32 model, u32 shiny) {
  if (side == 0) return static_cast<WazaEffect*>(wazaSequenceTrainerCreate(model));
  const u32 personality = (KXrand() << 16) | KXrand();
  return static_cast<WazaEffect*>(wazaSequenceVexlornCreate(model, personality, u8(shiny != 0)));
}

// The per-frame overlays of both modes; the draw hook is the model mode's.
void draw_overlays(WazaEffect* o, bool model_mode) {
  const u8 clear[4] = {0, 0, 0, 0};
  if (V().filter != 0) KXfilterSetColor(kx_ptr<KXFilter>(V().filter), clear);
  if (o != nullptr) {
    if (V().ctrl & WAZA_VIEWER_SHOW_ATTACH) wazaViewerDrawAttachPoints(o);
    if (model_mode && VaskHook_WazaViewerDraw != nullptr) VaskHook_WazaViewerDraw(o);
    wazaViewerDrawMotionSlot(o);
    // Input is read only with an owner present and neither the debug menu nor menu 120 open, so
    // buttons pressed in a menu do not also drive the viewer.
    if (!dbgMenuIsOpen() && !menuIsCheck(120)) wazaViewerUpdateInput();
  }
  wazaViewerDrawErrors();
  if ((V().ctrl & WAZA_VIEWER_SHOW_STATE) && o != nullptr && o->currentSequence != 0) wazaViewerDrawPlayState();
}

}  // namespace

extern "C" {

// Makes a pool of eight owners and resets the viewer's state before the thread is created, since
// the thread reads both from its first pass.
void _wazaViewerInitialize(const FloorData*, u32) {
  wazaSequenceSysInit(8);
  wazaViewerInit();
  if (void* room_model = KXresGetResource(0, 100)) KXmodelSetVisibility(room_model, 0);
  KXThread* t = KXthreadCreate(20, kThreadGroup, 0x2000, 1, 1, reinterpret_cast<void*>(&wazaViewerThread));
  V().thread = addr(t);
  V().mode = file_mode() ? 0 : 1;
}

void _wazaViewerUpdate(const FloorData*, u32) {}

// Ends the thread first so that it cannot run on owners and blocks while they are released. The
// owners go last, with the sequence system's pool.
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
  // The frame-control tool is switched off only if wazaViewerInit was what switched it on.
  if (!V().vtrWasActive) vtrDeactivate();
  if (V().task != 0) KXgappTerminate(V().task);
  V().task = 0;
  wazaSequenceSysRelease();
}

// Sets the scene and clears the state of the last visit. An attachPoint of -1 means none is
// selected, and loadState runs from 0 (nothing) through 1 (owner resource) to 2 (sequence as
// well).
void wazaViewerInit(void) {
  if (file_mode()) use_preset(1, 2);
  else KXscene_SetMode(7);
  V().loadState = 0;
  V().ctrl = 0;
  V().errors = 0;
  wazaViewerWork = WazaViewerWork{};
  V().attachPoint = -1;
  V().backdropShown = 0;
  V().moveUp = V().moveSide = 0;
  const u8 clear[4] = {0, 0, 0, 0};
  V().filter = addr(KXfilterCreate(clear));
  // Read before vtrActivate, which would otherwise hide whether the tool was already on.
  V().vtrWasActive = vtrIsActive();
  vtrActivate();
  battleGridReset();
  V().task = KXgappCreate(KXGAPP_FRAME, 127, nullptr, wazaViewerUpdate);
}

// Never returns: each pass ends by yielding in _threadSwitch, and _wazaViewerFinalize ends the
// thread through its group.
void wazaViewerThread(void) {
  for (;;) {
    wazaSequenceSysUpdate();
    if (file_mode()) {
      if (wazaSequenceSysIsPlayingWaza(current_owner(), 0, 0)) {
        // Held at 0 during play so that the command file is polled on the first pass after the
        // sequence ends, without waiting out the full count.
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

// Reads the command file and reloads if it asks for it. An empty path, an unreadable or short
// file, or a flag other than 1 leaves the viewer as it is.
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
  // The three paths follow one another, 512 bytes each: 8, 520 and 1032, with the options at 1544.
  // They are first taken into local buffers, so one bad path leaves the paths in use unchanged.
  if (!take_path(b + 8, sequence, "sequence") || !take_path(b + 520, model, "model") ||
      !take_path(b + 1032, colour, "colour"))
    return;
  memcpy(V().sequencePath, sequence, sizeof sequence);
  memcpy(V().modelPath, model, sizeof model);
  memcpy(V().colourPath, colour, sizeof colour);
  memcpy(V().options, b + 1544, 8);
  wazaViewerResetAndLoad();
  // The command file is written back through the disc layer's writer, which this platform
  // refuses; the file is a host file, so there is no disc file record to hand it.
  if (fn_80167E54(0) < 0) KXlogWrite("wazaViewer: the command file cannot be written back on this platform\n");
}

// Clears the display state and, in file mode, swaps the old owner and its files for those the
// current paths name. In model mode it builds nothing; wazaViewerUpdateModels does that.
void wazaViewerResetAndLoad(void) {
  if (file_mode()) use_preset(2, 2);
  else KXscene_SetMode(7);
  V().ctrl = 0;
  V().errors = 0;
  V().attachPoint = -1;
  V().loadState = 0;
  // The colour swap is switched off while the old model still exists, as the owner is freed just
  // below in file mode.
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
  // Comes last because the colours are applied to the model of the owner just loaded.
  if (V().colourPath[0] != '\0') wazaViewerApplyColorFile();
}

// Fills one slot from the paths in the viewer's state. The result tells only whether there is an
// owner: a sequence that is missing or fails to load still gives 1, and only loadState reaching 2
// shows that it is there.
u8 wazaViewerLoadSequenceFiles(u32 slot) {
  slot &= 1;
  // Without a model path the slot gets a bare owner, and the sequence path is not looked at.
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
    // An owner may have been allocated before the load failed, so it is given back along with the
    // file's block.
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
    // The position mixes two sources: x is the battle grid's distance 0, while y and z come from
    // the preset.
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
  // The fifth word is split from its lowest byte up: 0x80402010 becomes {0x10, 0x20, 0x40, 0x80}.
  const u8 rgba[4] = {u8(words[4]), u8(words[4] >> 8), u8(words[4] >> 16), u8(words[4] >> 24)};
  KXmodelEnableModulation(static_cast<KXmodel*>(model), rgba);
  return 1;
}

// Runs once per thread pass in model mode. A rebuild replaces both owners and loads their
// sequences; after that it leads a play-through from the user to the target.
void wazaViewerUpdateModels(void) {
  WazaViewerWork& w = wazaViewerWork;
  if (w.rebuild) {
    free_slot(0);
    free_slot(1);
    w.slot = 0;
    WazaEffect* user = make_owner(w.userSide, w.userModel, w.userShiny);
    w.owner[0] = addr(user);
    if (user != nullptr) place_user(user);
    // With ownerOnly set, the camera is aimed at the user and neither a sequence nor a target is
    // loaded.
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
    const u32 part = user_part();
    if (user != nullptr) wazaSequenceOwnerLoadWaza(user, w.sequenceId, part, w.variant);
    WazaEffect* target = make_owner(w.targetSide, w.targetModel, w.targetShiny);
    w.owner[1] = addr(target);
    if (target != nullptr) {
      wazaSequenceOwnerSetFacing(target, 1);
      // Only part 1 has a counterpart on the target; for parts 3 and 4 the target stands there
      // without a sequence.
      if (part == 1) wazaSequenceOwnerLoadWaza(target, w.sequenceId, 2, w.variant);
    }
    w.rebuild = 0;
  }
  if (w.playThrough) {
    // Indexed by slot: the user plays its own part and the target plays part 2.
    const u32 parts[2] = {user_part(), 2u};
    WazaEffect* o = owner_at(w.owner[w.slot & 1]);
    if (wazaSequenceSysIsPlayingWaza(o, w.sequenceId, parts[w.slot & 1])) return;
    const u32 next = w.slot + 1;
    WazaEffect* n = next < 2 ? owner_at(w.owner[next]) : nullptr;
    // Ends the play-through when there is no one left to play. From slot 0 the next is the target,
    // if it has part 2 loaded; from slot 1 the next would be 2, which is past the end and gives no
    // owner.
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
    // The camera choice is applied only between plays. wazaSequenceStart begins the move camera by
    // this field and the stop ends it by the same field, so a change during play would leave the
    // two out of step.
    if (!s->active) s->cameraActive = (V().ctrl & WAZA_VIEWER_CAMERA) ? 255 : 0;
  }
  draw_overlays(o, false);
  wazaViewerDrawBackdrop(o);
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
  draw_overlays(current_owner(), true);
}

void wazaViewerUpdateInput(void) {
  const u32 held = fn_800F7BC4(1);
  const u32 changed = KXinputButtonsChanged(1);
  // A button counts as pressed or released only in the frame its state changes, so holding it does
  // not repeat the action.
  const u32 pressed = held & changed, released = fn_800F7B5C(1) & changed;
  if (file_mode() && KXscene_GetMode() == 2) free_camera(pressed, released);
  WazaEffect* o = current_owner();
  // An owner without sequences: its own motions can be looked at one by one.
  const bool still = o != nullptr && o->sequenceList == 0;
  if (still && o->level > 0) {
    // The motions wrap around at both ends. With a level of 5, stepping back from 0 gives 4, and
    // stepping on from 4 gives 0.
    if (pressed & 0x40) o->motionPhase = o->motionPhase == 0 ? u16(o->level - 1) : u16(o->motionPhase - 1);
    if (pressed & 0x20) o->motionPhase = o->motionPhase + 1u >= o->level ? 0 : u16(o->motionPhase + 1);
  }
  // Steps through the attach points 0 to 15 and then returns to -1, none selected.
  if ((V().ctrl & WAZA_VIEWER_SHOW_ATTACH) && (pressed & 0x800))
    V().attachPoint = V().attachPoint >= 15 ? -1 : s8(V().attachPoint + 1);
  if ((pressed & 0x100) == 0) return;
  // An owner without sequences plays the motion picked above; otherwise the button goes through
  // play, which copes with a null owner.
  if (still) {
    wazaSequenceVexlornMotionStart(o, 0);
  } else {
    play(o);
  }
}

}  // extern "C"

// Read only by the move viewer, the game's own developer tool, and placed by no
// declaration: they stay zero, and the build's report names them.
VASK_DATA_NOT_PLACED(
    wazaViewerCommandPath,
    "read only by the move viewer the game's own developer tool: wazaViewerPollCommandFile has no console address the build learns; left empty the viewer reads no command file");
VASK_DATA_NOT_PLACED(
    wazaViewerCamPresets,
    "read only by the move viewer the game's own developer tool: use_preset and wazaViewerLoadSequenceFiles have no console address the build learns");
