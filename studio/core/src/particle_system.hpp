// The studio's particle simulator: the records behind VaskParticleSystem (pooled
// generators and particles, the 16 lists, 64 bank slots, attachment nodes) shared by
// its three sources: particle_program.cpp (one particle's frame and its program),
// particle_generators.cpp (generators, emission, the frame of the whole system) and
// particle_nodes.cpp (nodes and quads). A seeded system replays the same effect, so the
// order of the random draws below is behaviour.
#pragma once

#include <stdint.h>

#include <map>
#include <memory>
#include <vector>

#include "vask_core.h"

namespace vask::ps {

struct V3 {
  float x = 0, y = 0, z = 0;
};
struct Col {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};
// 3 rows of 4: a 3 x 3 rotation-scale part and the translation in the last column.
struct Mtx {
  float m[3][4] = {};
};

constexpr float kFltEpsilon = 1.1920929e-7f;
constexpr float kFltMin = 1.1754944e-38f;
constexpr double kPi = 3.14159265358979323846;
// Nothing a bank holds may grow a system beyond these: a program that makes children of
// itself on every run would otherwise grow without end in one frame. The heaviest effects
// keep a few thousand particles alive; every step walks each of them, and draws them.
constexpr int32_t kMaxLive = 16384;
constexpr int32_t kMaxLiveGens = 16384;
constexpr int kMaxRunDepth = 32;
// Child particles made in one step, in all: a program whose children each make several
// more and die at once keeps the live count and the depth low while the tree below it grows
// to the depth's power.
constexpr int32_t kMaxChildrenPerStep = 4096;
// Commands one program may run in one frame before it is ended as a runaway, as the game's
// interpreter ends one: well inside the step's work, so that a runaway ends rather than
// pausing step after step.
constexpr uint32_t kMaxCommands = 4096;
constexpr size_t kMaxNodes = 128;
// The work of one step, in all, counted in commands run: making a particle or a generator
// costs as much as kMakeWork commands, a generator's turn to emit (its placement and draws)
// kTurnWork, a particle's frame (its ramps, motion and age) kFrameWork. Thousands of
// generators, of programs that loop within their frame or of particles kept alive would
// otherwise hold a step for seconds; past the bound, programs pause where they are until the
// next step, particles and generators wait their turn and nothing more is made, and the step
// says so once for a run of steps that reach it. The bound is the game's own for the
// commands of a step (its effects spend a small part of it), well under a millisecond of work.
constexpr int32_t kMaxWorkPerStep = 1 << 16;
constexpr int32_t kMakeWork = 16;
constexpr int32_t kTurnWork = 32;
constexpr int32_t kFrameWork = 2;

inline V3 add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 mul(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline V3 mulv(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(V3 a);
// Normalised, or the vector as it is when its length is 0.
V3 normalised(V3 a);

Mtx mtx_rot(int axis, float a);
Mtx mtx_concat(const Mtx& a, const Mtx& b);
V3 mtx_apply(const Mtx& m, V3 v);  // rotation part only
// Rz(r.z) . Ry(r.y) . Rx(r.x)
Mtx rotation(V3 r);
// The frame that turns the local +z axis onto the direction of b.
Mtx direction_frame(V3 b);
// A channel c moving to t with `remain` of `count` frames left (count not 0).
uint8_t ramp(uint8_t c, uint8_t t, uint16_t remain, uint16_t count);

struct Gen;

struct AppSRT {
  V3 translate;
  bool screen = false;
  Gen* gp = nullptr;
};

struct Emitter {
  bool present = false;
  uint16_t type = 0, texGroup = 0, genLife = 0, life = 0;
  uint32_t kind = 0;
  float grav = 0, fric = 0, vx = 0, vy = 0, vz = 0, radius = 0, angle = 0, random = 0, size = 0, p1 = 0, p2 = 0, p3 = 0;
  const uint8_t* cmd = nullptr;
  uint32_t cmd_size = 0;
};

// A bank in a system: its emitters by id, from the bank's first id on (ids below it
// name no emitter).
struct BankSlot {
  const VaskParticleBank* bank = nullptr;
  uint32_t first = 0;
  std::vector<Emitter> by_id;  // entry i is emitter id first + i
};

struct Gen {
  Gen* next = nullptr;
  uint32_t kind = 0;
  float random = 0, count = 0;
  uint16_t genLife = 0, type = 0;
  uint8_t bank = 0, linkNo = 0, texGroup = 0, x17 = 0;
  uint16_t idnum = 0, life = 0;
  const uint8_t* cmdList = nullptr;
  uint32_t cmdSize = 0;
  V3 pos, vel;
  float grav = 0, fric = 0, size = 0, radius = 0, angle = 0;
  uint32_t numChild = 0;
  struct {
    float minAngle = 0, maxAngle = 0, height = 0;
  } cone;
  struct {
    float x2 = 0, y2 = 0, z2 = 0;
  } line;
  struct {
    float x = 0, y = 0, z = 0, xx = 0, xy = 0, xz = 0, yx = 0, yy = 0, yz = 0, zx = 0, zy = 0, zz = 0;
    uint16_t flag = 0;
  } rect;
  struct {
    float speed = 0, latRange = 0;
  } sphere;
  uint16_t posFlags = 0;
  int32_t gfxIdx = 0;  // the emitter id it was made from
  V3 rot, scale, scale2;
  int32_t jobj = 0;
  std::shared_ptr<AppSRT> app;
};

struct Part {
  Part* next = nullptr;
  uint32_t kind = 0;
  uint8_t bank = 0, texGroup = 0, poseNum = 0, palNum = 0;
  uint16_t sizeCount = 0, primColCount = 0, envColCount = 0;
  Col primCol, envCol;
  uint16_t cmdWait = 0;
  uint8_t loopCount = 0, linkNo = 0;
  uint16_t idnum = 0;
  const uint8_t* cmdList = nullptr;
  uint32_t cmdSize = 0;
  uint32_t cmdPtr = 0, cmdMarkPtr = 0, cmdLoopPtr = 0;
  uint16_t life = 0;
  V3 vel, pos;
  float grav = 0, fric = 0, size = 0, rotate = 0;
  uint16_t aCmpCount = 0;
  uint8_t aCmpMode = 0, aCmpParam1 = 0, aCmpParam2 = 0, pJObjOfs = 0;
  uint16_t matColCount = 0, ambColCount = 0, rotateCount = 0;
  float sizeTarget = 0, rotateTarget = 0, x68 = 0;
  uint16_t primColRemain = 0, envColRemain = 0;
  Col primColTarget, envColTarget;
  uint16_t matColRemain = 0, ambColRemain = 0, aCmpRemain = 0;
  uint8_t aCmpParam1Target = 0, aCmpParam2Target = 0;
  uint8_t matRGB = 0, matA = 0, ambRGB = 0, ambA = 0;
  uint8_t matRGBTarget = 0, matATarget = 0, ambRGBTarget = 0, ambATarget = 0;
  float trail = 1.0f;
  Gen* gen = nullptr;
  std::shared_ptr<AppSRT> app;
  // The step it last had its frame in, and whether the last step's work ran out before it.
  uint32_t stepped = 0;
  bool late = false;
};

struct Node {
  Gen* gen = nullptr;
  bool infinite = false;
  int32_t handle = 0;
  V3 position, local_pos, local_rot, local_scale{1, 1, 1}, tr_pos, tr_rot, tr_scale{1, 1, 1};
  int32_t state = 0;
  bool once = false, pending = false;
};

// One generator's family: the largest life left and the live particles of its members.
struct Family {
  uint32_t max_life = 0;
  uint64_t children = 0;
};

}  // namespace vask::ps

struct VaskParticleSystem {
  using V3 = vask::ps::V3;
  using Gen = vask::ps::Gen;
  using Part = vask::ps::Part;

  vask::ps::BankSlot banks[64];
  Part* active[16] = {};
  Gen* activeGen = nullptr;
  Gen* lastGP = nullptr;
  uint16_t idNum = 0;
  uint32_t rng = 1;
  bool point_set[8] = {};
  std::map<int32_t, V3> jobj_pos;
  V3 point[8];
  std::vector<vask::ps::Node> nodes;
  int32_t next_handle = 1;
  std::vector<std::unique_ptr<Part>> part_store;
  std::vector<std::unique_ptr<Gen>> gen_store;
  Part* freePart = nullptr;
  Gen* freeGen = nullptr;
  int32_t live = 0, live_gens = 0;
  int run_depth = 0;  // particles run at once inside another's run
  int32_t children_made = 0;  // in this step, against kMaxChildrenPerStep
  int32_t work = 0;  // in this step, against kMaxWorkPerStep
  // Whether this step's work ran out (nothing says so: the step goes on with less).
  bool work_spent = false;
  // Steps taken, and whether particles were left without their frame by the last one.
  uint32_t step_no = 0;
  bool any_late = false;

  // `units` of the step's work; false when the step has not that much left.
  bool spend(int32_t units = 1) {
    if (units > vask::ps::kMaxWorkPerStep - work) {
      work_spent = true;
      return false;
    }
    work += units;
    return true;
  }

  VaskParticleSystem() { nodes.reserve(vask::ps::kMaxNodes); }

  // particle_program.cpp
  float randf();
  uint16_t new_id();
  const vask::ps::Emitter* emitter(uint32_t slot, int32_t id) const;
  uint32_t bank_ref(uint32_t slot, uint32_t index) const;
  Part* generate(Part* parent, uint32_t link, uint32_t slot, uint32_t kind, uint32_t texGroup, const uint8_t* program,
                 uint32_t program_size, uint16_t life, V3 pos, V3 vel, float size, float grav, float fric, Gen* g,
                 bool run);
  void child_part(Part* pp, int32_t id, bool copy);
  void child_gen(Part* pp, int32_t id, int group);
  // The particle after pp in its list once pp's frame is done; `died` tells whether pp died.
  Part* interpret_one(Part* pp, Part* prev, bool* died = nullptr);
  void gen_pos_update(Gen* g);
  void angle_radius_scale(Gen* g, V3 s, bool motion);
  // Removes a particle as a dying one does; prev is its predecessor in its list.
  void kill_part(Part* pp, Part* prev);

  // particle_commands.cpp: runs pp's program from cmdPtr; true when it ends the particle.
  bool run_program(Part* pp);
  // Whether image `image` of the particle's texture group is named by its bank.
  bool image_present(const Part& pp, uint8_t image) const;

  // particle_generators.cpp
  Gen* create_gen(uint32_t list, uint32_t slot, int32_t id);
  float spawn(Gen* g);
  void exec_generators();
  void interpret_all();
  void kill_gen_child(Gen* g);
  // Ends a generator (children, lingering, removal); true when it was removed. `before`,
  // when given, is the listed generator just before it, for a caller walking the list.
  bool kill_gen(Gen* g, Gen* before = nullptr);
  bool delete_gen(Gen* g, Gen* before = nullptr);
  void kill_gen_id(uint16_t idnum);
  void kill_family(Gen* g);
  void unlink_gen(Gen* g, Gen* before = nullptr);
  bool gen_listed(const Gen* g) const;
  vask::ps::Family family(const Gen* g) const;
  // Whether a node is kept: the test of reclaim and of aliveness.
  bool node_busy(const vask::ps::Node& n) const;
  void drop_all();

  // particle_nodes.cpp
  vask::ps::Node* find_node(int32_t handle);
};
