// The battle-camera shot log: listens to the move camera through its hook and writes each
// record as one "[bcam]" line through the console log, built in a fixed buffer so that a long
// record is cut rather than overrunning. Every float is written twice, as a decimal and as its
// bit pattern, so that two runs compare exactly.
#include "debug/bcam_log.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "battle/fight_grid.h"
#include "battle/fight_main.h"
#include "debug/state_log_game.h"
#include "field/camera.h"
#include "field/floor.h"
#include "kpl/mtx.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_uses.h"
#include "moves/waza_effect.h"
#include "pelorin/os_stubs.h"
#include "pelorin/vi.h"
#include "sequence/move_camera.h"
#include "sequence/waza_sequence.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/video.h"
#include "vask/wzx_owner.hpp"

namespace {

constexpr int kVersion = 1;
constexpr size_t kLineBytes = 3072;
// Most generator steps that draws() will follow before it gives up and prints "draws=?".
constexpr uint32_t kDrawLimit = 65536;

// One record under construction; text past the buffer is cut.
class Line {
 public:
  // vsnprintf returns the length it wanted, not what fitted, so n_ can jump past the buffer and is
  // pulled back to 3071, the place of the terminator. With n_ at 3060, a 40-character piece stores
  // 11 characters and leaves n_ at 3071; after that every add returns at once, so a cut line stays
  // cut.
  void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    if (n_ >= kLineBytes - 1) return;
    va_list ap;
    va_start(ap, fmt);
    const int w = vsnprintf(text_ + n_, kLineBytes - n_, fmt, ap);
    va_end(ap);
    if (w < 0) return;
    n_ += size_t(w);
    if (n_ > kLineBytes - 1) n_ = kLineBytes - 1;
  }
  // " key=v,v,... keyh=bits,bits,..." (no values: both labels bare).
  void floats(const char* key, const float* v, int count) {
    add(" %s=", key);
    for (int i = 0; i < count; ++i) add(i == 0 ? "%.6f" : ",%.6f", double(v[i]));
    add(" %sh=", key);
    for (int i = 0; i < count; ++i) {
      uint32_t bits;
      // Copying the bytes reads the bit pattern without breaking the aliasing rules: 1.0f is
      // written as 1.000000 and then as 3f800000.
      memcpy(&bits, &v[i], 4);
      add(i == 0 ? "%08x" : ",%08x", bits);
    }
  }
  void ints(const char* key, const int32_t* v, int count) {
    add(" %s=", key);
    for (int i = 0; i < count; ++i) add(i == 0 ? "%d" : ",%d", v[i]);
  }
  void write() const { OSReport("[bcam] %s\n", text_); }

 private:
  char text_[kLineBytes] = {};
  size_t n_ = 0;
};

// The shot being followed. start() fills it while it is still inactive, one of the picked
// functions makes it active, and end_shot() closes it. Owner and sequence are kept only to be
// compared with the current ones.
struct Shot {
  uint32_t number = 0;
  bool active = false;
  void* owner = nullptr;
  void* sequence = nullptr;
  uint32_t frames = 0;
  uint32_t seed = 0;
  // Generator state from which draws() counts; it equals seed when no state was pending at the
  // start.
  uint32_t posted = 0;
  // Says that part, aim and origin were delivered since the last frame line.
  bool aimed = false;
  int32_t part = 0;
  float aim[3] = {}, origin[3] = {};
};

int g_switch = -1;  // -1 undecided, 0 off, 1 on
Shot g_shot;

uint32_t seed_now() { return lbl_80478C94 != nullptr ? *lbl_80478C94 : 0; }

uint32_t room_now() { return lbl_8047ACC8 != nullptr ? std092_getCurrentRoomID() : 0; }

WazaEffect* owner_followed() { return kx_ptr<WazaEffect>(lbl_8047B3EC); }
WazaSequence* sequence_followed() { return kx_ptr<WazaSequence>(lbl_8047B3F0); }

// The owner's current motion record, false without one.
bool motion_of(WazaEffect* o, vask::wzx::Motion& m) {
  // The record is copied out as raw bytes, so m is filled only when this returns true.
  const u8* r = wazaSequenceOwnerMotionRecord(o, o->motionPhase);
  if (r == nullptr) return false;
  memcpy(&m, r, sizeof m);
  return true;
}

void vec(Line& l, const char* key, const KXvec& v) {
  const float f[3] = {v.x, v.y, v.z};
  l.floats(key, f, 3);
}

void render_camera(Line& l) {
  float eye[3], interest[3], fov;
  if (pc_state_log_game_camera(eye, interest, &fov) == 0) {
    l.add(" eye=none interest=none fov=none");
    return;
  }
  l.floats("eye", eye, 3);
  l.floats("interest", interest, 3);
  // A negative field of view is printed as "none" rather than as a number.
  if (fov < 0.0f) l.add(" fov=none");
  else l.floats("fov", &fov, 1);
}

void fov_key(Line& l) {
  l.floats("fov_key", &lbl_80478CDC, 1);
  l.add(" fovt=%u", uint32_t(lbl_8047B3E8));
}

void draws(Line& l) {
  const uint32_t now = seed_now();
  l.add(" seed_end=%08x", now);
  // The count runs from posted, not from seed, so a pending state that replaces the seed does not
  // spoil it. If the generator has not moved since, the result is 0.
  const int32_t n = pc_bcam_draws_between(g_shot.posted, now, kDrawLimit);
  if (n < 0) l.add(" draws=?");
  else l.add(" draws=%u", uint32_t(n));
}

void end_shot(const char* why) {
  // A shot that was started but never picked is not active, so it gets no end line.
  if (!g_shot.active) return;
  Line l;
  l.add("end shot=%u frames=%u frame=%u why=%s", g_shot.number, g_shot.frames, uint32_t(pc_vi_heartbeat), why);
  l.write();
  g_shot.active = false;
}

void start(WazaEffect* o, WazaSequence* s) {
  // Must come before the number and frame count change, because the end line prints those of the
  // old shot.
  end_shot("replaced");
  ++g_shot.number;
  g_shot.owner = o;
  g_shot.sequence = s;
  g_shot.frames = 0;
  g_shot.aimed = false;
  g_shot.seed = seed_now();
  // A pending generator state is taken as the starting point; otherwise the current seed stands
  // in, and the line below says "posted=none".
  g_shot.posted = VaskHook_RngFrameStatePending != 0 ? VaskHook_RngFrameState : g_shot.seed;

  Line l;
  l.add("start shot=%u frame=%u retrace=%u battle=%d room=%u res=0x%x:0x%x", g_shot.number, uint32_t(pc_vi_heartbeat),
        VIGetRetraceCount(), pc_battle_serial, room_now(), o->resGroup, o->motionRes);
  u8 flag18;
  // The byte is read by its offset in the owner and printed raw, next to the named fields.
  memcpy(&flag18, reinterpret_cast<const u8*>(o) + 0x18, 1);
  l.add(" model_id=%u size_class=%d facing=%d is_vexlorn=%u owner18=0x%02x", o->id, o->sizeClass, int(u8(o->facing)),
        uint32_t(o->creature), flag18);
  // The model is stored as an address word; zero means no model, and the position, rotation and
  // bounds are then replaced by "pos=none".
  if (void* model = o->model != 0 ? kx_ptr<void>(o->model) : nullptr) {
    KXvec p, r;
    KXmodelGetPosition(model, &p);
    KXmodelGetRotation(model, &r);
    vec(l, "pos", p);
    vec(l, "rot", r);
    if (const KXbound* b = KXmodelGetBound(static_cast<KXmodel*>(model))) {
      vec(l, "bmin", b->centerStart);
      vec(l, "bmax", b->centerEnd);
      vec(l, "bsize", b->size);
    }
  } else {
    l.add(" pos=none");
  }
  vask::wzx::Motion m;
  if (motion_of(o, m)) {
    l.add(" slot=%u tp_count=%u anim_count=%u slot_flags=0x%x", uint32_t(o->motionPhase), uint32_t(m.count_a),
          uint32_t(m.count_b), uint32_t(m.word));
    l.ints("tp", m.values, 6);
    l.ints("attach", m.block, 16);
  } else {
    l.add(" slot=none");
  }
  if (s != nullptr) {
    l.add(" seq=move flags=0x%08x aim_byte=%u seq_id=%u seq_kind=%u anim_res=0x%x:0x%x", s->flags,
          uint32_t(s->cameraByte), uint32_t(s->moveIndex), uint32_t(s->kind), s->resourceGroup, s->resourceB);
  } else {
    l.add(" seq=idle");
  }
  l.add(" last_motion=%d seed=%08x", gLastMotionType, g_shot.seed);
  if (g_shot.posted == g_shot.seed) l.add(" posted=none");
  else l.add(" posted=%08x", g_shot.posted);
  l.add(" rng_hook=%d", VaskHook_RngBeforeDraw != nullptr ? 1 : 0);
  l.write();
}

void aim(WazaEffect* o, WazaSequence* s, uint32_t flags) {
  Line l;
  l.add("aim shot=%u pflags=0x%02x", g_shot.number, flags);
  if (o->creature) l.add(" partners=-");
  else l.add(" partners=%u", uint32_t(battleGridGetNumVexlornsForTrainer(kx_addr32(o, __FILE__, __LINE__))));
  // Without a sequence the aim uses entry 2 of the motion record's joint block.
  const uint32_t index = s != nullptr ? s->cameraByte : 2;
  vask::wzx::Motion m;
  // The bound is tested first and motion_of fills m before m.block is read. An index of 16 or
  // more, or an owner without a motion record, gives joint -1.
  const int32_t joint = index < 16 && motion_of(o, m) ? m.block[index] : -1;
  l.add(" aim_index=%u aim_joint=%d", index, joint);
  KXvec target, view;
  KXscene_GetCameraPositionVector(&target);
  KXscene_GetCameraViewVector(&view);
  vec(l, "target_pos", target);
  vec(l, "aim_view", view);
  // The aimed point is the camera position plus the view vector: position (1, 2, 3) with view (0,
  // 0, -10) gives (1, 2, -7).
  vec(l, "aim", KXvec{target.x + view.x, target.y + view.y, target.z + view.z});
  l.write();
}

// Bit 0 of value is the reverse flag and bit 1 the shift flag, so a value of 2 prints reverse=0
// shift=1.
void picked_built(uint32_t value) {
  Line l;
  l.add("picked shot=%u kind=proc motion=%d reverse=%d shift=%d", g_shot.number, wazaSequenceCameraParams.motion,
        int(value & 1), int((value >> 1) & 1));
  draws(l);
  const WazaSequenceCameraParams& p = wazaSequenceCameraParams;
  const float params[12] = {p.size,      p.height,      p.rotationMin, p.rotationMax, p.rotationBase, p.heightMin,
                            p.heightMax, p.distanceMin, p.distanceMax, p.nearLength,  p.middleLength, p.farLength};
  l.floats("params", params, 12);
  for (int k = 0; k < 2; ++k) {
    char key[8];
    snprintf(key, sizeof key, "fk%d", k);
    const float v[2] = {lbl_804673D4[k].start, lbl_804673D4[k].end};
    l.floats(key, v, 2);
    // The same key with an f added carries the start and end frames, so entry 0 gives fk0, fk0h
    // and fk0f.
    l.add(" %sf=%u,%u", key, uint32_t(lbl_804673D4[k].startFrame), uint32_t(lbl_804673D4[k].endFrame));
  }
  fov_key(l);
  render_camera(l);
  l.write();
  // Only now does pc_bcam_log_frame begin to write frame lines for this shot.
  g_shot.active = true;
}

void picked_animated(uint32_t value, const float* a, const float* b, const float* c) {
  static const float kNone[3] = {0, 0, 0};
  Line l;
  l.add("picked shot=%u kind=anim anim_shift=%d", g_shot.number, int32_t(value));
  draws(l);
  // A missing offset is written as three zeros, so the line has the same keys whichever pointers
  // are null.
  l.floats("ofs_pos", a != nullptr ? a : kNone, 3);
  l.floats("ofs_rot", b != nullptr ? b : kNone, 3);
  l.floats("ofs_scale", c != nullptr ? c : kNone, 3);
  render_camera(l);
  l.write();
  g_shot.active = true;
}

// Stage 0 begins a shot, 1 logs its aim, 2 or 3 logs the camera that was picked, and 4 delivers
// aim values while the shot runs. A call without an owner is dropped, since the stages read
// through it.
void bcam_hook(int32_t stage, void* owner, void* sequence, uint32_t value, const float* a, const float* b,
               const float* c) {
  auto* o = static_cast<WazaEffect*>(owner);
  auto* s = static_cast<WazaSequence*>(sequence);
  if (o == nullptr) return;
  switch (stage) {
    case 0: start(o, s); break;
    case 1: aim(o, s, value); break;
    case 2: picked_built(value); break;
    case 3: picked_animated(value, a, b, c); break;
    case 4:
      // Values for another owner or sequence, or from before the pick, must not end up in this
      // shot's frame lines.
      if (!g_shot.active || owner != g_shot.owner || sequence != g_shot.sequence || a == nullptr || b == nullptr) break;
      g_shot.aimed = true;
      g_shot.part = int32_t(value);
      // The floats are copied because they are printed later, by pc_bcam_log_frame.
      memcpy(g_shot.aim, a, sizeof g_shot.aim);
      memcpy(g_shot.origin, b, sizeof g_shot.origin);
      break;
    default: break;
  }
}

// Only the first character counts: unset, empty, "0" and "01" are off, "1" and "yes" are on.
bool switch_on(const char* v) { return v != nullptr && v[0] != '\0' && v[0] != '0'; }

}  // namespace

extern "C" {

// Steps the generator from one state until it meets the other and returns the number of steps, or
// -1 when limit steps are not enough. The arithmetic wraps at 32 bits. From 0 to 2531011 is one
// step, and equal states give 0.
int32_t pc_bcam_draws_between(uint32_t from, uint32_t to, uint32_t limit) {
  uint32_t seed = from;
  for (uint32_t n = 0; n <= limit; ++n) {
    if (seed == to) return int32_t(n);
    seed = seed * 214013u + 2531011u;
  }
  return -1;
}

void pc_bcam_log_frame(uint32_t game_frame) {
  // The environment is read on the first call only, and the hook is set only when the log is on.
  if (g_switch < 0) {
    g_switch = switch_on(getenv("VASK_BCAM_LOG")) ? 1 : 0;
    if (g_switch == 1) {
      pc_bcam_hook = bcam_hook;
      OSReport("[bcam] log v=%d (VASK_BCAM_LOG; docs/port/setup.md, \"The battle-camera log\")\n", kVersion);
    }
  }
  if (g_switch != 1 || !g_shot.active) return;
  // The shot ends once the camera follows another owner or sequence. This comes before the count,
  // so the frame that notices the change is not included.
  if (static_cast<void*>(owner_followed()) != g_shot.owner ||
      static_cast<void*>(sequence_followed()) != g_shot.sequence) {
    end_shot("ended");
    return;
  }
  ++g_shot.frames;
  Line l;
  l.add("frame shot=%u n=%u frame=%u step=%u motion=%d", g_shot.number, g_shot.frames, game_frame, KXgetFrameStep(),
        wazaSequenceCameraParams.motion);
  render_camera(l);
  fov_key(l);
  if (g_shot.aimed) {
    l.add(" part=%d", g_shot.part);
    l.floats("aim", g_shot.aim, 3);
    l.floats("origin", g_shot.origin, 3);
  } else {
    l.add(" part=- aim=- origin=-");
  }
  KXvec view;
  KXscene_GetCameraViewVector(&view);
  vec(l, "view", view);
  l.write();
  // Cleared after each line, so a frame without a new stage 4 call prints dashes instead of old
  // values.
  g_shot.aimed = false;
}

// Drops a running shot without an end line and restarts the numbering; the next frame call reads
// the environment again.
void pc_bcam_log_reset(void) {
  g_switch = -1;
  g_shot = Shot{};
  pc_bcam_hook = nullptr;
}

}  // extern "C"
