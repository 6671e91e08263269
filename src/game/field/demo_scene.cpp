// The 31 cut-scene demos, built from a handful of steps: the shadow set-up, characters that
// cast shadows, animations of characters and room objects, particle banks, the camera
// animation, characters carried by path models, and the request of the next room.
#include "field/demo_scene.h"
#include "kx/data_decl.h"

#include <initializer_list>
#include <vector>

#include "field/camera.h"
#include "field/field_map_objects.h"
#include "field/floor.h"
#include "field/floor_read.h"
#include "people/people.h"
#include "kx/kx_gfx.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "records/flags.h"

extern "C" {
// Address of the current scene's light as a 32-bit word, written by the Demo constructor and read
// for each character's model.
u32 lbl_8047A690 = 0;
// The surface's address followed by a 0 word; models are given this array itself with a count of
// 1, so it must outlive the Demo object.
u32 lbl_8047A694[2] = {0, 0};
}

namespace {

constexpr u32 kHall = 0x0CE61000u;  // the hall's main object
constexpr u32 kHallStill = 0x0CE61004u;  // the model that holds its last frame
constexpr u32 kOpeningBank = 0x111B1400u;

// The steps a scene is built from. The light and surface live in globals rather than in the
// object, so a second Demo would change them for characters made afterwards. A scene makes its
// Demo first, prepares room objects, creates characters, starts the camera, attaches and animates,
// and finishes with end.
class Demo {
 public:
  // Must run before character(), which reads the light and surface stored here.
  Demo(u32 group, u32 light, u32 surface) : group_(group) {
    void* l = KXresGetResource(group, light);
    void* s = KXresGetResource(group, surface);
    lbl_8047A690 = kx_addr32(l, __FILE__, __LINE__);
    lbl_8047A694[0] = kx_addr32(s, __FILE__, __LINE__);
    lbl_8047A694[1] = 0;
    KXmodelSetShadowTextureSize(640, 480);
  }

  // A new character of model m that casts the scene's shadow.
  u32 character(u32 m) {
    const u32 id = std112_modelGetResourceID(m);
    // When the entry or its model is absent, the shadow set-up is skipped but the id is still
    // returned, so the scene's later steps go on with it.
    if (PeopleEntry* e = peopleFind(group_, id); e != nullptr && e->modelHandle != nullptr) {
      auto* model = static_cast<KXmodel*>(e->modelHandle);
      KXmodelSetShadowFlags(model, 2);
      KXmodelSetShadowLight(model, reinterpret_cast<KXlight*>(uintptr_t(lbl_8047A690)));
      KXmodelSetShadowSurface(model, 1, lbl_8047A694);
    }
    return id;
  }
  // The ids keep the order of the models, which cast and plays rely on for pairing. A model listed
  // five times is requested five times and fills five places.
  std::vector<u32> characters(std::initializer_list<u32> models) {
    std::vector<u32> ids;
    for (u32 m : models) ids.push_back(character(m));
    return ids;
  }
  // Requests an id just as character() does, but leaves out the shadow set-up; used for the models
  // that carry others.
  u32 path(u32 m) { return std112_modelGetResourceID(m); }

  // The loop flag comes before the start frame here, the reverse of the order in the call below.
  // Without the last two arguments an animation runs once from frame 0.
  static void play(u32 id, s32 anim, bool loop = false, s32 frame = 0) {
    std115_mapObjectPlayAnimation(id, anim, frame, loop ? 1 : 0);
  }
  static void stop(u32 id) { std116_mapObjectStopAnimation(id); }
  // Removes the particles already linked to the model and then unlinks its bank. A bank meant to
  // stay must therefore be linked after this call, as scene 3 does.
  void kill(u32 object) {
    void* m = KXresGetResource(group_, object);
    if (m == nullptr) return;
    KXmodelDestroyLinkedParticles(m);
    KXmodelLinkToKXparticleBank(m, nullptr);
  }
  // Takes the bank first and the object second, while the call it makes takes them the other way
  // round.
  static void bank(u32 b, u32 object) { std221_mapObjectLinkParticles(object, b); }
  void hold_last(s32 anim) {
    void* m = KXresGetResource(group_, kHallStill);
    if (m == nullptr) return;
    KXmodelSetAnimIndex(m, anim);
    f32 frames = 0.0f, second = 0.0f;
    KXmodelGetFrameCount(m, &frames, &second);
    // Frames count from 0, so an animation of 30 frames is placed at frame 29, its last.
    KXmodelSetAnimFrame(m, frames - 1.0f);
    KXmodelSetAnimType(m, 0);
    KXmodelStartAnimation(m);
  }
  // Yields at least once, and goes on yielding while the frame step reads 0, so the caller resumes
  // only after time has advanced.
  static void wait_frame() {
    do {
      _threadSwitch();
    } while (KXgetFrameStep() == 0);
  }
  // Takes the length twice, as frames at 60 and at 50 per second, so that a pause lasts about as
  // long at either rate.
  static void timed(u32 n60, u32 n50) { pc_demo_timed_wait(n60, n50); }
  // Starts the camera animation and lets one frame pass, so the attachments and animations a scene
  // puts after it begin a frame later. The camera's end is awaited in end(), not here.
  void camera(u32 c) {
    cameraPlayAnime(group_, c, 0, 0);
    wait_frame();
  }
  // Character x carried by a new character of path model m at the joint.
  u32 attach(u32 x, u32 m, s32 joint = 0) {
    const u32 y = path(m);
    std070_characterAttachToCharacter(group_, x, group_, y, joint);
    return y;
  }
  // For a carrier whose id already exists. Scene 15 needs it because it creates the leader's path
  // before the other characters.
  void attach_to(u32 x, u32 y, s32 joint = 0) { std070_characterAttachToCharacter(group_, x, group_, y, joint); }
  // Each character to its path, then its animation.
  void cast(const std::vector<u32>& ids, std::initializer_list<u32> paths, std::initializer_list<s32> anims,
            bool loop = true) {
    // Ids and paths are paired by position. Paths beyond the number of ids are skipped, and ids
    // beyond the number of paths stay unattached. The attachments are all made before the first
    // animation starts.
    size_t k = 0;
    for (u32 m : paths) {
      if (k < ids.size()) attach(ids[k], m);
      ++k;
    }
    plays(ids, anims, loop);
  }
  // Each character its animation, in the order of the cast.
  static void plays(const std::vector<u32>& ids, std::initializer_list<s32> anims, bool loop = true) {
    // Pairs by position as cast does; an empty list starts nothing, which lets a scene attach
    // first and animate later.
    size_t k = 0;
    for (s32 a : anims) {
      if (k < ids.size()) play(ids[k], a, loop);
      ++k;
    }
  }
  // Put between two animations of one character, so that the second does not cut the first short.
  static void wait_motion(u32 x) { scriptWaitSyncMotion(x, 1); }
  // Holds the scene until its camera animation is over, then asks for the next room. Animations
  // still running at that point do not delay the change, so the camera decides how long a scene
  // lasts.
  static void end(u32 room, bool clearStoryEnd = false) {
    cameraWaitSyncAnime(1);
    if (clearStoryEnd) _flagSet(2256, 0);
    floorRequestChange(room);
    floorSetFadeScript(0, 0);
  }

  // The hall's preparations: A for scenes 15 to 30, B for 12 to 14.
  void prepare_a(bool extraWait = false) {
    // Starting animation 0, letting a frame pass and stopping it leaves the hall posed near the
    // start of that animation. The frame in between is needed for the animation to take effect
    // before the stop.
    play(kHall, 0);
    wait_frame();
    stop(kHall);
    if (extraWait) wait_frame();
    kill(kHall);
    hold_last(0);
  }
  void prepare_b(bool killParticles) {
    // Unlike prepare_a, the still model is set first and to animation 1, and the hall's particles
    // may be kept.
    hold_last(1);
    play(kHall, 0);
    wait_frame();
    stop(kHall);
    if (killParticles) kill(kHall);
  }
  // Links the bank before the animation starts, then pauses for 50 frames at 60 per second (0.83
  // s) or 41 at 50 (0.82 s). Scenes call it after their preparation, since kill() would unlink the
  // bank again.
  static void opening() {
    bank(kOpeningBank, kHall);
    play(kHall, 3);
    timed(50, 41);
  }

 private:
  u32 group_;
};

constexpr u32 kHallLight = 0x0CE61602u, kHallSurface = 0x0CE61002u;

// Scenes 7 to 10: the lab object with a bank, then one character on one path.
void lab_scene(u32 group, u32 bank, s32 objectAnim, s32 charAnim, bool loop, u32 camera, u32 path, u32 room) {
  // The object is stopped before it gets its bank and new animation. The pause of 100 or 83
  // frames, about 1.7 s, passes before the character exists, and the character is already animated
  // when the camera starts.
  Demo d(group, 0x06DC1605u, 0x06DC1001u);
  Demo::stop(0x06DC1000u);
  Demo::bank(bank, 0x06DC1000u);
  Demo::play(0x06DC1000u, objectAnim);
  Demo::timed(100, 83);
  const u32 c = d.character(0x06BD0400u);
  Demo::play(c, charAnim, loop);
  d.camera(camera);
  d.attach(c, path);
  Demo::end(room);
}

// Scenes whose one 0x06AF0400 character carries its bank.
u32 banked(Demo& d) {
  const u32 c = d.character(0x06AF0400u);
  Demo::bank(0x11511400u, c);
  return c;
}

}  // namespace

extern "C" {

// Adds up frame steps instead of counting yields, so slow frames do not lengthen the pause: for n
// = 50 with a step of 2 each time, it ends after 25 yields. A step of 0 yields without progress,
// and a length of 0 returns at once. The result is the number of yields.
u32 pc_demo_timed_wait(u32 n60, u32 n50) {
  const u32 n = fn_800D37CC() == 50 ? n50 : n60;
  u32 elapsed = 0, yields = 0;
  while (elapsed < n) {
    _threadSwitch();
    ++yields;
    elapsed += KXgetFrameStep();
  }
  return yields;
}

// The looping animation starts before the camera, and the character is put on its path one frame
// later.
void demoScene00(u32 group) {
  Demo d(group, 0x0B631602u, 0x0B631002u);
  const u32 c = d.character(0x0B721000u);
  Demo::play(c, 6, true);
  d.camera(0x0B651800u);
  d.attach(c, 0x0B731000u);
  Demo::end(135);
}

// Has no characters: the room object is posed by the play, wait and stop sequence, loses its
// particles, and the camera does the rest.
void demoScene01(u32 group) {
  Demo d(group, 0x0B631602u, 0x0B631002u);
  Demo::play(0x0B631000u, 0);
  Demo::wait_frame();
  Demo::stop(0x0B631000u);
  d.kill(0x0B631000u);
  d.camera(0x0B661800u);
  Demo::end(131);
}

// Five characters of one model. The lists go by position: the first takes path 0x0B841004 with
// animation 1, the last path 0x0B841003 with animation 2.
void demoScene02(u32 group) {
  Demo d(group, 0x06DD1604u, 0x06DD1001u);
  const auto c = d.characters({0x0D240400u, 0x0D240400u, 0x0D240400u, 0x0D240400u, 0x0D240400u});
  d.camera(0x0B871800u);
  d.cast(c, {0x0B841004u, 0x0B841000u, 0x0B841001u, 0x0B841002u, 0x0B841003u}, {1, 1, 1, 2, 2});
  Demo::end(135);
}

void demoScene03(u32 group) {
  Demo d(group, 0x0B631602u, 0x0B631002u);
  Demo::play(0x0B631000u, 0);
  Demo::wait_frame();
  Demo::stop(0x0B631000u);
  d.kill(0x0B631000u);
  // Must follow kill(), which unlinks the object's bank.
  Demo::bank(0x112B1400u, 0x0B631000u);
  d.camera(0x0B831800u);
  // The object was stopped above, so its animation runs afresh from frame 0 once the camera has
  // started.
  Demo::play(0x0B631000u, 0);
  Demo::end(131);
}

void demoScene04(u32 group) {
  Demo d(group, 0x06DD1604u, 0x06DD1001u);
  const auto c = d.characters({0x0D240400u, 0x0D240400u, 0x0D240400u, 0x0D240400u, 0x0D240400u});
  d.camera(0x0B881800u);
  d.cast(c, {0x0B851004u, 0x0B851003u, 0x0B851001u, 0x0B851002u, 0x0B851003u}, {6, 6, 8, 8, 7});
  Demo::end(131);
}

void demoScene05(u32 group) {
  Demo d(group, 0x06DD1604u, 0x06DD1001u);
  const u32 a = d.character(0x06BB0400u);
  const u32 b = d.character(0x0D240400u);
  d.camera(0x0B891800u);
  d.attach(a, 0x0B861000u);
  d.attach(b, 0x0B861001u);
  Demo::play(b, 8, true);
  // Joins animation 8 at frame 50 and plays it once; the wait below lets it finish before the
  // looping 9 replaces it.
  Demo::play(a, 8, false, 50);
  Demo::wait_motion(a);
  Demo::play(a, 9, true);
  Demo::end(137);
}

// The still model plays its animation 1 here instead of being held on a last frame, and the camera
// starts only after the opening's pause.
void demoScene06(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  Demo::stop(kHall);
  Demo::play(kHallStill, 1);
  Demo::opening();
  d.camera(0x0CEF1800u);
  Demo::end(130);
}

// These four scenes differ only in their data: bank, object animation, character animation and
// whether it loops, camera, path and next room. Scene 10 alone leads to room 129, the others to
// 130.
void demoScene07(u32 group) { lab_scene(group, 0x11221400u, 0, 1, false, 0x0C3E1800u, 0x10491000u, 130); }
void demoScene08(u32 group) { lab_scene(group, 0x11241400u, 2, 5, true, 0x0C401800u, 0x0C3B1000u, 130); }
void demoScene09(u32 group) { lab_scene(group, 0x11251400u, 3, 6, false, 0x0C411800u, 0x0C3C1000u, 130); }
void demoScene10(u32 group) { lab_scene(group, 0x11261400u, 4, 7, false, 0x0C421800u, 0x0C3D1000u, 129); }

// Nine characters, nine paths and nine animations, matched by position; an entry added to or
// dropped from one list shifts the pairs after it.
void demoScene11(u32 group) {
  Demo d(group, 0x06DB1604u, 0x06DB1001u);
  const auto c = d.characters({0x06BC0400u, 0x06BE0400u, 0x0D240400u, 0x0D290400u, 0x06BE0400u, 0x0D240400u,
                               0x0D290400u, 0x06BE0400u, 0x06BE0400u});
  d.camera(0x0C391800u);
  d.cast(c,
         {0x0C381000u, 0x0C381008u, 0x0C381001u, 0x0C381002u, 0x0C381003u, 0x0C381004u, 0x0C381005u, 0x0C381006u,
          0x0C381007u},
         {3, 5, 14, 15, 4, 4, 14, 14, 14});
  Demo::end(137);
}

void demoScene12(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_b(true);
  const auto c = d.characters({0x06BD0400u, 0x06BA0400u});
  d.camera(0x0CF01800u);
  d.cast(c, {0x0CE71001u, 0x0CE71000u}, {2, 2});
  Demo::end(137);
}

void demoScene13(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  // The hall's particles are kept here, and opening() then links its own bank to the same object.
  d.prepare_b(false);
  Demo::opening();
  const auto c = d.characters({0x06BD0400u, 0x06BA0400u});
  d.camera(0x0CF11800u);
  d.cast(c, {0x0CE81001u, 0x0CE81000u}, {2, 2});
  Demo::end(137);
}

// One character plays 1, 2 and 3 in turn, with a wait before each change. The third is not
// awaited; end() goes by the camera alone.
void demoScene14(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_b(true);
  const u32 c = d.character(0x06BC0400u);
  d.camera(0x0CF21800u);
  d.attach(c, 0x0CE91000u);
  Demo::play(c, 1);
  // prepare_b left the still model on the last frame of animation 1; this sets it moving again
  // with animation 0.
  Demo::play(kHallStill, 0);
  Demo::wait_motion(c);
  Demo::play(c, 2);
  Demo::wait_motion(c);
  Demo::play(c, 3);
  Demo::end(137);
}

void demoScene15(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a(true);
  const u32 lead = d.character(0x06BC0400u);
  // Created ahead of the other seven characters and attached only after the camera has started,
  // hence attach_to instead of attach.
  const u32 leadPath = d.path(0x0CEA1000u);
  const auto c =
      d.characters({0x0D290400u, 0x06BE0400u, 0x0D240400u, 0x06BE0400u, 0x0D240400u, 0x0D290400u, 0x0D240400u});
  d.camera(0x0CF31800u);
  d.attach_to(lead, leadPath);
  // The empty list makes this attach only; the animations follow below, where the leader can be
  // included.
  d.cast(c, {0x0CEA1006u, 0x0CEA1007u, 0x0CEA1001u, 0x0CEA1002u, 0x0CEA1003u, 0x0CEA1004u, 0x0CEA1005u}, {});
  std::vector<u32> all = {lead};
  all.insert(all.end(), c.begin(), c.end());
  // The leader is first in the combined list, so it gets 3, the first of the seven gets 4, and the
  // eighth value goes to the last.
  Demo::plays(all, {3, 4, 3, 4, 3, 5, 4, 4});
  Demo::end(137);
}

void demoScene16(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  const u32 c = d.character(0x06BD0400u);
  d.camera(0x0CF41800u);
  d.attach(c, 0x0CEB1000u);
  Demo::play(c, 2, true);
  Demo::end(137);
}

void demoScene17(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  const u32 c = d.character(0x06AF0400u);
  // Animation 0 is already looping when the bank is linked and the camera starts, whereas the
  // scenes using banked() animate after the camera.
  Demo::play(c, 0, true);
  Demo::bank(0x11511400u, c);
  d.camera(0x0CF51800u);
  d.attach(c, 0x0CEC1000u);
  Demo::end(137);
}

// The attachments are made in the reverse of the order in which the characters were created; each
// id is still matched to its own path.
void demoScene18(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  const u32 a = d.character(0x06BD0400u);
  const u32 b = d.character(0x06BA0400u);
  d.camera(0x0CF61800u);
  d.attach(b, 0x0CED1000u);
  d.attach(a, 0x0CED1001u);
  Demo::play(a, 2, true);
  Demo::play(b, 2, true);
  Demo::end(137);
}

void demoScene19(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  Demo::opening();
  const auto c = d.characters({0x06BC0400u, 0x06BE0400u, 0x06BE0400u});
  d.camera(0x0CF71800u);
  d.cast(c, {0x0CEE1000u, 0x0CEE1002u, 0x0CEE1001u}, {3, 4, 4});
  Demo::end(137);
}

void demoScene20(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  Demo::opening();
  const u32 c = d.character(0x06AF0400u);
  // Animation 0 covers the time until the camera runs and the character is attached; 1 then
  // replaces it without a wait, while 2 and 3 each wait for the one before.
  Demo::play(c, 0);
  Demo::bank(0x11511400u, c);
  d.camera(0x0CF91800u);
  d.attach(c, 0x0CF81000u);
  Demo::play(c, 1);
  Demo::wait_motion(c);
  Demo::play(c, 2);
  Demo::wait_motion(c);
  Demo::play(c, 3);
  Demo::end(137);
}

void demoScene21(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  const u32 c = d.character(0x06AF0400u);
  Demo::play(c, 4);
  Demo::bank(0x11511400u, c);
  d.camera(0x0CFA1800u);
  d.attach(c, 0x0D031000u);
  // Waits for animation 4, which was started before the camera, so part of it has already played
  // by now.
  Demo::wait_motion(c);
  Demo::play(c, 5);
  Demo::end(137);
}

void demoScene22(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  const u32 c = banked(d);
  d.camera(0x0CFB1800u);
  d.attach(c, 0x0D051000u);
  Demo::play(c, 7, true);
  Demo::end(137);
}

void demoScene23(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  Demo::opening();
  const u32 a = banked(d);
  const u32 b = d.character(0x06BC0400u);
  const u32 c = d.character(0x06BE0400u);
  d.camera(0x0CFC1800u);
  // Carried at joint 2 of its path model; the other two use the default joint 0.
  d.attach(a, 0x0D061000u, 2);
  d.attach(b, 0x0D061001u);
  d.attach(c, 0x0D061002u);
  Demo::play(a, 7);
  Demo::wait_motion(a);
  Demo::play(a, 8);
  // Starts only once the first character has finished animation 7, because the wait above holds up
  // the whole scene.
  Demo::play(b, 5, true);
  Demo::play(c, 14, true);
  Demo::end(137);
}

void demoScene24(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  Demo::opening();
  const u32 a = banked(d);
  const auto c = d.characters({0x06BC0400u, 0x06BE0400u, 0x06BE0400u});
  d.camera(0x0CFD1800u);
  d.attach(a, 0x0D071000u);
  // cast loops its animations by default, so these three repeat while the first character plays
  // animation 10 once.
  d.cast(c, {0x0D071001u, 0x0D071003u, 0x0D071002u}, {5, 14, 14});
  Demo::play(a, 10);
  Demo::end(137);
}

void demoScene25(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  Demo::opening();
  // A further link to the hall, after the one made by opening(); the hall's own animation 0 starts
  // only when the cast is in place.
  Demo::bank(0x111F1400u, kHall);
  const auto c = d.characters({0x06BC0400u, 0x06BE0400u, 0x0D290400u, 0x06BE0400u, 0x0D240400u, 0x0D290400u,
                               0x0D240400u, 0x06BE0400u, 0x0D240400u});
  d.camera(0x0CFE1800u);
  d.cast(c,
         {0x0D081000u, 0x0D081008u, 0x0D081001u, 0x0D081002u, 0x0D081003u, 0x0D081004u, 0x0D081005u, 0x0D081006u,
          0x0D081007u},
         {});
  Demo::play(kHall, 0);
  const s32 first[9] = {6, 9, 11, 9, 11, 9, 11, 11, 11};
  const s32 second[9] = {7, 10, 12, 10, 12, 10, 12, 12, 12};
  // The nine characters go through first, second and first again. Each row has one entry for each
  // character, so the rows must grow with the cast.
  const s32* phases[3] = {first, second, first};
  for (int p = 0; p < 3; ++p) {
    for (size_t k = 0; k < c.size(); ++k) Demo::play(c[k], phases[p][k]);
    if (p < 2) {
      // Waiting for the characters one after another means the next phase starts when the slowest
      // has finished. The last phase is not awaited, since end() waits for the camera.
      for (u32 id : c) Demo::wait_motion(id);
    }
  }
  Demo::end(137);
}

void demoScene26(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  Demo::bank(0x11201400u, kHall);
  const u32 a = banked(d);
  const auto c = d.characters({0x06BC0400u, 0x06BE0400u, 0x06BE0400u, 0x06BE0400u, 0x06BE0400u, 0x06BE0400u});
  d.camera(0x0CFF1800u);
  d.attach(a, 0x0D091000u);
  d.cast(c, {0x0D091001u, 0x0D091006u, 0x0D091002u, 0x0D091003u, 0x0D091004u, 0x0D091005u}, {7, 10, 10, 10, 10, 10});
  // The hall's animation 1 begins after the looping cast is attached, one frame or more after the
  // camera.
  Demo::play(kHall, 1);
  Demo::play(a, 9);
  Demo::end(137);
}

void demoScene27(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  const u32 a = banked(d);
  d.camera(0x0D001800u);
  d.attach(a, 0x0D0A1000u);
  Demo::play(a, 9, true);
  Demo::end(137);
}

void demoScene28(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  const u32 a = banked(d);
  d.camera(0x0D011800u);
  d.attach(a, 0x0D0B1000u);
  Demo::play(a, 11);
  // Animation 11 must finish before 12 starts; 12 itself is cut off by the room change if the
  // camera ends first.
  Demo::wait_motion(a);
  Demo::play(a, 12);
  Demo::end(137);
}

void demoScene29(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  Demo::bank(0x11211400u, kHall);
  Demo::play(kHall, 2);
  // The hall plays alone for about 1.7 s before the character is created and the camera starts.
  Demo::timed(100, 83);
  const u32 c = d.character(0x06BC0400u);
  d.camera(0x0D021800u);
  d.attach(c, 0x0D0C1000u);
  Demo::play(c, 4, true);
  Demo::end(137);
}

void demoScene30(u32 group) {
  Demo d(group, kHallLight, kHallSurface);
  d.prepare_a();
  const u32 a = banked(d);
  const u32 b = d.character(0x0B720400u);
  d.camera(0x0D041800u);
  d.attach(a, 0x0D0D1000u);
  d.attach(b, 0x0D0D1001u);
  Demo::play(a, 9, true);
  Demo::play(b, 6, true);
  // Room 1 is requested after flag 2256 has been cleared; both happen once the camera is done.
  Demo::end(1, true);
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047A690, 0x8047A690);
VASK_DATA_ZERO(lbl_8047A694, 0x8047A694);
