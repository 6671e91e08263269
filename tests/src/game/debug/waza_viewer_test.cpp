// The move viewer's start-up and its cycles over a species table, a viewer owner and a model
// tree of the test's own: which hooks each switch installs, the spawn request, the lines of
// a species without a model, the hidden joints, the particle lines, and the draw-matrix and
// texture logs that run for one frame or give up after 30.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "debug/waza_sweep.h"
#include "doredo/byte_order.hpp"
#include "debug/waza_viewer.h"
#include "field/camera.h"
#include "kpl/cobj.h"
#include "kpl/mobj.h"
#include "kpl/state.h"
#include "kpl/tobj.h"
#include "kpl/types.h"
#include "kx/kx_camera.h"
#include "kx/kx_material.h"
#include "kx/kx_mem.h"
#include "kx/kx_model.h"
#include "kx/kx_res.h"
#include "kx/kx_uses.h"
#include "moves/waza_effect.h"
#include "particle/ps_types.h"
#include "pc_lowmem.h"
#include "pelorin/gx_data.h"
#include "pelorin/gx_pixel.h"
#include "pelorin/gx_tev.h"
#include "records/vexlorn_data.h"
#include "support/scoped_env.h"
#include "sequence/waza_viewer.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/hooks.h"

namespace {

// Static, so that they lie at addresses the game's 32-bit fields can hold.
constexpr u32 kSpecies = 200;
// One record of VEXLORN_DATA_SIZE bytes per species, indexed by the id itself, so a test may only
// use ids below kSpecies.
u8 g_wv_species[kSpecies * VEXLORN_DATA_SIZE];
// The game's count variable holds the address of this number, not the number, which is why it
// needs storage of its own.
u32 g_wv_species_count = kSpecies;
KXmodel g_wv_model;
KPL_JObj g_wv_joints[6];
KXpart g_wv_parts[8];
WazaEffect g_wv_owner;

// Every switch listed here is cleared before each test, so that a setting in the developer's shell
// can't change the expected lines. A switch missing from the list would leak in from outside.
const char* const kSwitches[] = {
    "VASK_WAZA_SWEEP",           "VASK_WAZA_SWEEP_MODELLOG", "VASK_WAZA_SWEEP_PARTICLES", "VASK_WAZA_VIEWER",
    "VASK_WAZA_VIEWER_BACKDROP", "VASK_WAZA_VIEWER_DOTS",    "VASK_WAZA_VIEWER_FRAME",    "VASK_WAZA_VIEWER_ANGLE",
    "VASK_WAZA_VIEWER_DISTANCE", "VASK_WAZA_VIEWER_HEIGHT",  "VASK_WAZA_VIEWER_FOV",      "VASK_WAZA_VIEWER_AIM_Y",
    "VASK_WAZA_VIEWER_LIGHTS",   "VASK_WAZA_VIEWER_TEXLOG",  "VASK_WAZA_VIEWER_PTCL",     "VASK_WAZA_VIEWER_PTCLHOOK",
    "VASK_WAZA_VIEWER_JOINTS",   "VASK_WAZA_VIEWER_HIDE",    "VASK_WAZA_VIEWER_DRAWMTX",
};

// Points the game's globals at the tables above for one test and puts them back afterwards. A test
// sets its switches, calls start() to have them read, then drives the viewer with cycle() and
// draw(), comparing the text each returns.
class WazaViewerStart : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* s : kSwitches) env_.set(s, nullptr);
    // The old globals are kept before any is replaced; TearDown writes these four back.
    saved_count_ = lbl_80478F90;
    saved_table_ = lbl_80478F94;
    saved_parts_ = _partStructList;
    saved_part_count_ = _partStructCount;
    memset(g_wv_species, 0, sizeof g_wv_species);
    lbl_80478F90 = kx_addr32(&g_wv_species_count, __FILE__, __LINE__);
    lbl_80478F94 = kx_addr32(g_wv_species, __FILE__, __LINE__);
    memset(g_wv_parts, 0, sizeof g_wv_parts);
    _partStructList = g_wv_parts;
    _partStructCount = 8;
    // Joint 0 with five children: parts 0 to 5 in the depth-first order.
    memset(g_wv_joints, 0, sizeof g_wv_joints);
    // Joint 0 points at joint 1, and joints 1 to 5 are chained as siblings. A depth-first walk
    // then meets them in array order, so a joint's array index equals its part index in the
    // expected lines.
    g_wv_joints[0].child = &g_wv_joints[1];
    for (int i = 1; i < 5; ++i) g_wv_joints[i].next = &g_wv_joints[i + 1];
    for (int i = 1; i < 6; ++i) g_wv_joints[i].parent = &g_wv_joints[0];
    memset(&g_wv_model, 0, sizeof g_wv_model);
    g_wv_model.renderJObj = &g_wv_joints[0];
    memset(&g_wv_owner, 0, sizeof g_wv_owner);
    // Game structures hold 32-bit addresses, so the model is stored as a converted address and not
    // as a host pointer.
    g_wv_owner.model = kx_addr32(&g_wv_model, __FILE__, __LINE__);
    wazaViewerWork = WazaViewerWork{};
    state_ = WazaViewerState{};
    // Mode 1 is the one in which the viewer's cycle acts; with mode 0 it returns without doing
    // anything.
    state_.mode = 1;
  }
  void TearDown() override {
    env_.restore();
    // Registering again after the environment is restored makes the hooks follow the outer
    // settings. Done the other way round, it would read this test's switches and leave their hooks
    // installed for the next test.
    pc_waza_viewer_register();
    lbl_80478F90 = saved_count_;
    lbl_80478F94 = saved_table_;
    _partStructList = saved_parts_;
    _partStructCount = saved_part_count_;
    wazaViewerWork = WazaViewerWork{};
  }
  // Writes the model id into the species' record, for 110 at offset 110 * VEXLORN_DATA_SIZE. SetUp
  // zeroes the table, and id 0 means no battle model, so a species that should spawn needs this
  // call first.
  void model_of_species(u16 species, u32 model) {
    vexlornDataBiosSetQmzDataId(g_wv_species + size_t(species) * VEXLORN_DATA_SIZE, model);
  }
  // Reads the switches as they are now and returns what that printed. Switches set later have no
  // effect until the next call.
  std::string start() {
    testing::internal::CaptureStdout();
    pc_waza_viewer_register();
    return testing::internal::GetCapturedStdout();
  }
  // Calls the cycle function directly and not through its hook pointer, and returns the lines of
  // all the rounds joined together.
  std::string cycle(int times = 1) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < times; ++i) pc_waza_viewer_thread(&state_);
    return testing::internal::GetCapturedStdout();
  }
  // The draw counterpart of cycle(). Draws are counted by the viewer: the one-time dump comes on
  // the third after start(), and the logs begin on the fourth.
  std::string draw(int times = 1) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < times; ++i) pc_waza_viewer_draw(&g_wv_owner);
    return testing::internal::GetCapturedStdout();
  }
  // The species spawned and its owner there: the request, then the first cycle with it.
  void spawned(u16 species = 110) {
    model_of_species(species, 321);
    cycle();
    wazaViewerWork.rebuild = 0;
    wazaViewerWork.owner[0] = kx_addr32(&g_wv_owner, __FILE__, __LINE__);
    cycle();
  }

  vasktest::ScopedEnv env_;
  WazaViewerState state_{};
  u32 saved_count_ = 0, saved_table_ = 0, saved_part_count_ = 0;
  KXpart* saved_parts_ = nullptr;
};

TEST_F(WazaViewerStart, ASpeciesIdInstallsTheViewerAndTheFirstRoomIsTheViewers) {
  env_.set("VASK_WAZA_VIEWER", "0x6E");
  // Set on purpose without a sweep: the model log has to stay off even though its switch is on.
  env_.set("VASK_WAZA_SWEEP_MODELLOG", "1");  // the sweep's alone
  EXPECT_EQ(start(), "");
  EXPECT_FALSE(pc_waza_sweep_model_log_on());
  EXPECT_EQ(VaskHook_FirstRoom, &pc_waza_viewer_first_room);
  EXPECT_EQ(VaskHook_WazaViewerThread, &pc_waza_viewer_thread);
  EXPECT_EQ(VaskHook_WazaViewerDraw, &pc_waza_viewer_draw);
  EXPECT_EQ(pc_waza_viewer_ptclhook_log, nullptr);
  testing::internal::CaptureStdout();
  // Whatever room is asked for, the hook answers 999, which the line prints as 0x3E7.
  EXPECT_EQ(VaskHook_FirstRoom(0x10), 999u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[waza_viewer] first room 0x10 -> 0x3E7 (waza_viewer)\n");
  model_of_species(110, 321);
  EXPECT_EQ(cycle(), "[waza_viewer] spawn species 110 (model id 321)\n");
}

TEST_F(WazaViewerStart, ValuesThatAreNoSpeciesInstallNothing) {
  for (const char* value : {"0", "-5", "letters"}) {
    env_.set("VASK_WAZA_VIEWER", value);
    EXPECT_EQ(start(), "[waza_viewer] VASK_WAZA_VIEWER=" + std::string(value) +
                           ": expected an internal species id, e.g. 110 or 110,shiny\n");
    EXPECT_EQ(VaskHook_FirstRoom, nullptr) << value;
    EXPECT_EQ(VaskHook_WazaViewerThread, nullptr) << value;
    EXPECT_EQ(VaskHook_WazaViewerDraw, nullptr) << value;
  }
  // An empty value counts as not set: it installs nothing, like the refused ones, but prints no
  // complaint.
  env_.set("VASK_WAZA_VIEWER", "");
  EXPECT_EQ(start(), "");
  EXPECT_EQ(VaskHook_FirstRoom, nullptr);
}

TEST_F(WazaViewerStart, TheSweepWinsOverTheViewerAndSetsNoDrawHook) {
  env_.set("VASK_WAZA_VIEWER", "110");
  env_.set("VASK_WAZA_SWEEP", "status:5-7");
  env_.set("VASK_WAZA_VIEWER_PTCLHOOK", "3");
  // This text is no number, so reading it would print a refusal. The empty output of start() thus
  // shows that the viewer's own switches are skipped in sweep mode.
  env_.set("VASK_WAZA_VIEWER_ANGLE", "not read in sweep mode");
  env_.set("VASK_WAZA_SWEEP_MODELLOG", "1");
  EXPECT_EQ(start(), "");
  EXPECT_TRUE(pc_waza_sweep_model_log_on());
  EXPECT_FALSE(pc_waza_sweep_particle_log_on());
  EXPECT_EQ(VaskHook_FirstRoom, &pc_waza_viewer_first_room);
  EXPECT_EQ(VaskHook_WazaViewerThread, &pc_waza_sweep_thread);
  EXPECT_EQ(VaskHook_WazaViewerDraw, nullptr);
  // The emitter log is the one viewer switch here that also works during a sweep.
  EXPECT_EQ(pc_waza_viewer_ptclhook_log, &pc_waza_viewer_ptclhook_hook);
  const PcSweepSpec s = pc_waza_viewer_sweep_spec();
  EXPECT_EQ(s.table, PC_SWEEP_STATUS);
  EXPECT_EQ(s.first, 5);
  EXPECT_EQ(s.last, 7);
}

TEST_F(WazaViewerStart, ASpeciesWithoutAModelSpawnsNothingAndSaysSoOnce) {
  // Species 5 has a record in the table, but its model id is still the zero from SetUp.
  env_.set("VASK_WAZA_VIEWER", "5");
  start();
  EXPECT_EQ(cycle(), "[waza_viewer] species 5 has no battle model (model id 0); nothing spawned\n");
  // No request was left pending, so the next cycle has nothing to wait for and reports the missing
  // owner as a failed spawn. After that one line it stays silent.
  EXPECT_EQ(wazaViewerWork.rebuild, 0u);
  EXPECT_EQ(cycle(), "[waza_viewer] the model did not spawn (species 5, model id 0)\n");
  EXPECT_EQ(cycle(3), "");
  // Outside the model mode the hook does nothing.
  state_.mode = 0;
  EXPECT_EQ(cycle(), "");
}

TEST_F(WazaViewerStart, TheRequestCarriesTheModelAndTheControlBits) {
  env_.set("VASK_WAZA_VIEWER", "110,shiny");
  env_.set("VASK_WAZA_VIEWER_DOTS", "1");
  env_.set("VASK_WAZA_VIEWER_BACKDROP", "yes");
  env_.set("VASK_WAZA_VIEWER_DISTANCE", "120");
  start();
  model_of_species(110, 321);
  // A bit set beforehand must survive: the cycle adds the attach and backdrop bits to the control
  // word and doesn't overwrite it.
  state_.ctrl = WAZA_VIEWER_SHOW_STATE;
  EXPECT_EQ(cycle(), "[waza_viewer] spawn species 110 (model id 321), shiny, backdrop, dots\n");
  // The request as the viewer will read it: rebuild raised, the model on the user's side, and only
  // the owner asked for.
  EXPECT_EQ(wazaViewerWork.rebuild, 1u);
  EXPECT_EQ(wazaViewerWork.userSide, 1u);
  EXPECT_EQ(wazaViewerWork.userModel, 321u);
  EXPECT_EQ(wazaViewerWork.ownerOnly, 1u);
  EXPECT_EQ(wazaViewerWork.userShiny, 1u);
  EXPECT_EQ(state_.ctrl, WAZA_VIEWER_SHOW_STATE | WAZA_VIEWER_SHOW_ATTACH | WAZA_VIEWER_BACKDROP);
  // While the viewer has not taken the request, its owner missing is no failure.
  EXPECT_EQ(cycle(), "");
  // From here on the request looks taken, so the cycle stops waiting and looks at the owner.
  wazaViewerWork.rebuild = 0;
  wazaViewerWork.owner[0] = kx_addr32(&g_wv_owner, __FILE__, __LINE__);
  // The first cycle with the owner sets the camera and fades the screen in, once.
  EXPECT_EQ(cycle(), "[fade] set type 0x2 duration 50/100\n");
  EXPECT_EQ(cycle(), "");
  // The distance switch reaches the camera only in the cycle that first sees the owner, so it
  // can't be checked any earlier.
  EXPECT_FLOAT_EQ(cameraGetDistance(), 120.0f);
}

// The hide list names three joints, but the tree ends at joint 5. The line counts all three as
// asked for, while only joints 2 and 4 get the flag. The particle count 2.9 is cut to 2, which
// gives the lines for frames 0 and 1 and none in the remaining cycles.
TEST_F(WazaViewerStart, HiddenJointsAndParticleLinesFollowTheirCounts) {
  env_.set("VASK_WAZA_VIEWER", "110");
  env_.set("VASK_WAZA_VIEWER_HIDE", "2,9, 4");
  env_.set("VASK_WAZA_VIEWER_PTCL", "2.9");
  start();
  model_of_species(110, 321);
  cycle();
  wazaViewerWork.rebuild = 0;
  wazaViewerWork.owner[0] = kx_addr32(&g_wv_owner, __FILE__, __LINE__);
  const std::string out = cycle(4);
  EXPECT_EQ(out,
            "[fade] set type 0x2 duration 50/100\n"
            "[waza_viewer] ptcl frame 0 alive 0\n"
            "[waza_viewer] hiding 3 joint(s) (VASK_WAZA_VIEWER_HIDE): their polygon objects aren't drawn\n"
            "[waza_viewer] ptcl frame 1 alive 0\n");
  // 0x10 is the hiding bit. Checking all six joints also shows that the root and the other
  // siblings were left alone.
  for (int i = 0; i < 6; ++i) EXPECT_EQ((g_wv_joints[i].flags & 0x10) != 0, i == 2 || i == 4) << i;
}

TEST_F(WazaViewerStart, AnEmitterStartNamesItsRecordAsAnUnsignedNumber) {
  env_.set("VASK_WAZA_VIEWER", "110");
  env_.set("VASK_WAZA_VIEWER_PTCLHOOK", "3");
  start();
  spawned();  // its cycle summed up the emitter log's frame 0
  KPL_Generator g{};
  g.idnum = 12;
  // The unknown record shows up as generator number -1, printed unsigned as 4294967295.
  g.bank = 70;  // no such bank: its record is unknown
  g.linkNo = 2;
  g.genLife = 40;
  g.life = 9;
  g.kind = 0x21;
  // A negative count is printed with its sign and named a fixed rate in the line.
  g.count = -1.0f;
  g_wv_model.animFrame = 4.0f;
  testing::internal::CaptureStdout();
  pc_waza_viewer_ptclhook_hook(&g_wv_model, 3, 5, 2, nullptr, &g);
  // Both pointers may be null. A missing model gives the frame -1.00, and a missing generator
  // gives the line saying that none was made.
  pc_waza_viewer_ptclhook_hook(nullptr, 3, 6, 1, nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[waza_viewer] ptclhook frame 1 start: viewer model, anim frame 4.00, part 2, key bank 3 gen 5 -> "
            "generator id 12 (bank 70 gen 4294967295 link 2) genLife 40, particle life 9, kind 0x21, rate -1.0000 "
            "(fixed rate)\n"
            "[waza_viewer] ptclhook frame 1 start: no model, anim frame -1.00, part 1, key bank 3 gen 6 -> no "
            "generator made (bank off, no free slot, or no such record)\n");
}

// The list names joints 4 and 9, but only its first entry is logged. The fourth draw installs the
// hook, the PObj draws reported before the next draw are written out, and that next draw closes
// the log.
TEST_F(WazaViewerStart, TheDrawMatrixLogTakesTheFirstJointForOneFrame) {
  env_.set("VASK_WAZA_VIEWER", "110");
  env_.set("VASK_WAZA_VIEWER_DRAWMTX", "4,9");
  start();
  spawned();
  // The one-time dump on the third draw; here without a render camera.
  EXPECT_EQ(draw(2), "");
  EXPECT_EQ(draw(), "[waza_viewer] camera: no render camera\n");
  EXPECT_EQ(draw(), "[waza_viewer] drawmtx: logging joint 4's draw matrices for one frame (model flags 0x00000000)\n");
  // An assertion that ends the test, because the lines below call through this pointer.
  ASSERT_EQ(pc_waza_viewer_drawmtx_log, &pc_waza_viewer_drawmtx_hook);
  // Three rows of four, the last column being the translation. The view moves by -5 along z and
  // the loaded matrix by 1, 2, 3, so the expected rows can't be mistaken for each other.
  const float view[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5};
  const float loaded[12] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3};
  testing::internal::CaptureStdout();
  pc_waza_viewer_drawmtx_log(0, &g_wv_joints[3], -1, nullptr, view, nullptr, nullptr, loaded);  // another joint
  pc_waza_viewer_drawmtx_log(0, &g_wv_joints[4], -1, nullptr, view, nullptr, nullptr, loaded);
  const std::string lines = testing::internal::GetCapturedStdout();
  EXPECT_EQ(lines,
            "[waza_viewer] drawmtx joint 4 flags 0x00000000 (not a skeleton root); KPL_JObjFindSkeleton -> joint -1 "
            "flags 0x00000000; drawn through KPL_PObjDisp / PObjSetupMtx (kpl/pobj.c)\n"
            "[waza_viewer] drawmtx camera view (vmtx) row 0: 1.000000 0.000000 0.000000 0.000000\n"
            "[waza_viewer] drawmtx camera view (vmtx) row 1: 0.000000 1.000000 0.000000 0.000000\n"
            "[waza_viewer] drawmtx camera view (vmtx) row 2: 0.000000 0.000000 1.000000 -5.000000\n"
            "[waza_viewer] drawmtx pobj 0: flags 0x0000, type skin (rigid / shared vertices)\n"
            "[waza_viewer] drawmtx pobj 0 position mtx (pmtx = view x joint world) row 0: 1.000000 0.000000 0.000000 "
            "1.000000\n"
            "[waza_viewer] drawmtx pobj 0 position mtx (pmtx = view x joint world) row 1: 0.000000 1.000000 0.000000 "
            "2.000000\n"
            "[waza_viewer] drawmtx pobj 0 position mtx (pmtx = view x joint world) row 2: 0.000000 0.000000 1.000000 "
            "3.000000\n");
  EXPECT_EQ(draw(), "[waza_viewer] drawmtx: done (1 PObj draw(s) of joint 4 logged)\n");
  // The hook is taken out when the log closes and isn't installed again, as the forty further
  // draws show.
  EXPECT_EQ(pc_waza_viewer_drawmtx_log, nullptr);
  EXPECT_EQ(draw(40), "");
}

TEST_F(WazaViewerStart, TheLogsGiveUpAfterThirtyFramesWithoutADraw) {
  env_.set("VASK_WAZA_VIEWER", "110");
  env_.set("VASK_WAZA_VIEWER_DRAWMTX", "5");
  env_.set("VASK_WAZA_VIEWER_TEXLOG", "1");
  start();
  spawned();
  // The first three draws only get past the one-time dump; both logs start on the fourth, in the
  // order shown.
  draw(3);
  EXPECT_EQ(draw(),
            "[waza_viewer] drawmtx: logging joint 5's draw matrices for one frame (model flags 0x00000000)\n"
            "[waza_viewer] texlog begin base=none data_size=0x0 model_set=none model_flags=0x00000000\n");
  ASSERT_EQ(pc_waza_viewer_texlog_log, &pc_waza_viewer_texlog_hook);
  // A joint outside the model's tree is not the model's draw.
  KPL_JObj stranger{};
  KPL_PObj polygon{};
  // If this call counted, the next draw would end the texture log with one draw. The log has to go
  // on waiting instead.
  pc_waza_viewer_texlog_log(&stranger, &polygon, 0);
  // Thirty draws pass in silence after the one that began the logs; the thirty-first reports that
  // nothing came and removes both hooks.
  EXPECT_EQ(draw(30), "");
  EXPECT_EQ(draw(),
            "[waza_viewer] drawmtx: joint 5 drew no PObj through KPL_PObjDisp in 30 frames (hidden?)\n"
            "[waza_viewer] texlog done draws=0 (no PObj of the model drawn through KPL_PObjDisp in 30 frames)\n");
  EXPECT_EQ(pc_waza_viewer_drawmtx_log, nullptr);
  EXPECT_EQ(pc_waza_viewer_texlog_log, nullptr);
}

TEST_F(WazaViewerStart, AJointThatIsNotThereEndsTheDrawMatrixLogAtOnce) {
  env_.set("VASK_WAZA_VIEWER", "110");
  // The tree holds joints 0 to 5, so 9 can't be found. The log ends on the draw that would have
  // begun it, without the wait of thirty frames.
  env_.set("VASK_WAZA_VIEWER_DRAWMTX", "9");
  start();
  spawned();
  draw(3);
  EXPECT_EQ(draw(), "[waza_viewer] VASK_WAZA_VIEWER_DRAWMTX: joint 9: no such joint\n");
  EXPECT_EQ(pc_waza_viewer_drawmtx_log, nullptr);
  EXPECT_EQ(draw(40), "");
}

}  // namespace

namespace {

KPL_DObj g_wv_dobj;
// Two polygons, so that the logged one can sit at index 1 and the index in the line isn't just a
// zero.
KPL_PObj g_wv_pobjs[2];

TEST_F(WazaViewerStart, TheTextureLogNamesTheDrawnPolygonAndEndsAfterTheFrame) {
  env_.set("VASK_WAZA_VIEWER", "110");
  env_.set("VASK_WAZA_VIEWER_TEXLOG", "on");
  env_.set("VASK_WAZA_VIEWER_BACKDROP", "1");
  start();
  spawned();
  // Without the room's map the backdrop waits, and says so once.
  EXPECT_EQ(draw(3),
            "[waza_viewer] backdrop: the room's map archive isn't loaded yet; waiting\n"
            "[waza_viewer] camera: no render camera\n");
  // The fourth draw begins the texture log; its opening line isn't checked in this test.
  draw();
  ASSERT_EQ(pc_waza_viewer_texlog_log, &pc_waza_viewer_texlog_hook);
  memset(&g_wv_dobj, 0, sizeof g_wv_dobj);
  memset(g_wv_pobjs, 0, sizeof g_wv_pobjs);
  // The log finds the indices by walking from the joint: joint 2 gives part=2, its first DObj
  // dobj=0, and the second polygon in the chain pobj=1. The polygon must therefore be linked in
  // before the hook is called.
  g_wv_pobjs[0].next = &g_wv_pobjs[1];
  g_wv_pobjs[1].flags = POBJ_ENVELOPE;
  g_wv_dobj.pobj = &g_wv_pobjs[0];
  g_wv_joints[2].u.dobj = &g_wv_dobj;
  testing::internal::CaptureStdout();
  // Bit 26 of the render mode comes back as rm=0x04000000 in the line.
  pc_waza_viewer_texlog_log(&g_wv_joints[2], &g_wv_pobjs[1], 1u << 26);
  const std::string lines = testing::internal::GetCapturedStdout();
  // The text is matched in two pieces because the value after cull= isn't asserted.
  EXPECT_NE(lines.find("[waza_viewer] texlog pobj draw=0 part=2 dobj=0 pobj=1 flags=0x2000 type=envelope cull="),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find(" rm=0x04000000 setup=0\n[waza_viewer] texlog mat draw=0 part=2 dobj=0 pobj=1 none\n"),
            std::string::npos)
      << lines;
  EXPECT_EQ(draw(), "[waza_viewer] texlog done draws=1\n");
  EXPECT_EQ(pc_waza_viewer_texlog_log, nullptr);
  g_wv_joints[2].u.dobj = nullptr;
}

}  // namespace

namespace {

// The engine camera (resource group 0, id 0) as the dump reads it.
KXRenderCamera g_wv_camera;
KPL_CObj g_wv_cobj;
KXresEntry g_wv_resources[1];

TEST_F(WazaViewerStart, TheOneTimeDumpComesOnceOnTheThirdDraw) {
  env_.set("VASK_WAZA_VIEWER", "110");
  // Joint 9 is not in the tree. It still counts towards the "2 joints" of the heading and then
  // gets its own line saying so.
  env_.set("VASK_WAZA_VIEWER_JOINTS", "1, 9");
  env_.set("VASK_WAZA_VIEWER_LIGHTS", "1");
  env_.set("VASK_WAZA_VIEWER_AIM_Y", "oops");
  memset(&g_wv_cobj, 0, sizeof g_wv_cobj);
  // The view matrix is expected exactly as filled in below, an identity, although the eye stands
  // at z 70.
  g_wv_cobj.flags = COBJ_UPVECTOR | COBJ_MTX_FROZEN;
  g_wv_cobj.u.up = Vec{0, 1, 0};
  g_wv_cobj.near = 1.0f;
  g_wv_cobj.far = 5000.0f;
  g_wv_cobj.projection_type = PROJ_PERSPECTIVE;
  g_wv_cobj.projection_param.perspective.fov = 45.0f;
  g_wv_cobj.projection_param.perspective.aspect = 1.5f;
  for (int r = 0; r < 3; ++r) g_wv_cobj.view_mtx[r][r] = 1.0f;
  memset(&g_wv_camera, 0, sizeof g_wv_camera);
  g_wv_camera.cobj = &g_wv_cobj;
  g_wv_camera.eye[2] = 70.0f;
  g_wv_camera.interest[1] = 30.0f;
  g_wv_resources[0] = KXresEntry{0, &g_wv_camera, 0, 0, nullptr};
  // The engine's resource table is swapped only for this test and put back right after the dump
  // has been captured.
  KXresEntry* const saved_table = _resTable;
  const u32 saved_count = _resCount;
  _resTable = g_wv_resources;
  _resCount = 1;
  // The refused aim height is reported at start-up, when the switches are read. The dump must then
  // not mention an aim height at all.
  EXPECT_EQ(start(), "[waza_viewer] VASK_WAZA_VIEWER_AIM_Y=oops is not a number; ignored\n");
  spawned();
  g_wv_joints[1].translate = Vec{1, 2, 3};
  g_wv_model.animFrame = 7.0f;
  EXPECT_EQ(draw(2), "");
  const std::string out = draw();
  _resTable = saved_table;
  _resCount = saved_count;
  // Position 0 means that the camera line opens the dump. The other lines are only looked for
  // somewhere in the text.
  EXPECT_EQ(out.find("[waza_viewer] camera eye 0.0000 0.0000 70.0000 interest 0.0000 30.0000 0.0000 up 0.0000 1.0000 "
                     "0.0000\n"),
            0u)
      << out;
  // Several entries are parts of lines, cut off where a value follows or precedes that this test
  // doesn't fix, such as the orbit's yaw.
  for (
      const char* line : {
          "[waza_viewer] camera view matrix row 2: 0.000000 0.000000 1.000000 0.000000\n",
          "[waza_viewer] camera fov 45.0000 (degrees, vertical) aspect 1.5000 near 1.0000 far 5000.0000; orbit yaw ",
          "[waza_viewer] model position 0.0000 0.0000 0.0000 rotation 0.0000 0.0000 0.0000 (radians) scale 0.0000 "
          "0.0000 0.0000 anim frame 7.00\n",
          "; blending no (indices 0 / 0, factor 0.0000); model flags 0x00000000\n",
          "[waza_viewer] joints: numbered by the game's part index (KPL_JObjWalkTree depth-first: joint, children, next "
          "sibling; root = 0); 2 joints; mtx = the joint's world matrix (model placement included)\n",
          "[waza_viewer] joint 1 flags 0x00000000 (euler, not classical scale)\n",
          "translation 1.000000 2.000000 3.000000\n",
          "[waza_viewer] joint 1 scl (accumulated) none\n",
          "[waza_viewer] joint 1 envelopemtx none (null: the disc joint has no inverse bind matrix)\n",
          "[waza_viewer] joint 1 robj none\n",
          "[waza_viewer] joint 9: no such joint\n",
          "[waza_viewer] lights: 0 active; diffuse mask 0x00, specular mask 0x00, alpha mask 0x00, attn-func mask 0x00 "
          "(GX light bits)\n",
      })
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_EQ(out.find("aim y"), std::string::npos) << "the aim height was refused";
  // Written once: later draws leave it alone.
  EXPECT_EQ(draw(5), "");
}

}  // namespace

namespace {

// The texture log's search for the model's data: an engine heap of the test's own holds one
// plain scene-graph archive and one creature container, the model's resource in the second.
class WazaViewerTexlogBase : public WazaViewerStart {
 protected:
  static constexpr size_t kHeapBytes = 1u << 20;
  // The base set-up runs first, then an empty engine heap is laid over the area. The area is
  // allocated once and reused by each test of this fixture, so it's zeroed every time.
  void SetUp() override {
    WazaViewerStart::SetUp();
    static uint8_t* const area = static_cast<uint8_t*>(pc_lowmem_alloc(kHeapBytes));
    ASSERT_NE(area, nullptr);
    memset(area, 0, kHeapBytes);
    KXmemInit(0, area, area + kHeapBytes);
    saved_table_ = _resTable;
    saved_count_res_ = _resCount;
  }
  // Undone in reverse order: this class's resource table first, then the base's globals and hooks.
  void TearDown() override {
    _resTable = saved_table_;
    _resCount = saved_count_res_;
    WazaViewerStart::TearDown();
  }
  // A block holding an archive of `data` bytes of data section after `header` bytes of
  // container (the container's first word the archive's file size).
  u8* block(u16* handle, u32 header, u32 data) {
    const u32 file = 32 + data;
    *handle = KXmemAlloc(header + file, 32);
    u8* p = static_cast<u8*>(KXmemLock(*handle));
    memset(p, 0, header + file);
    doredo::store_be32(p + header, file);
    doredo::store_be32(p + header + 4, data);
    if (header != 0) {
      doredo::store_be32(p, file);
      doredo::store_be32(p + 8, 16);
      doredo::store_be32(p + 16, 5);
    }
    return p;
  }
  // Hides the base's member of the same name, which keeps a different global. Each class restores
  // its own, so the two don't get in each other's way.
  KXresEntry* saved_table_ = nullptr;
  u32 saved_count_res_ = 0;
};

KXresEntry g_wv_entries[2];

TEST_F(WazaViewerTexlogBase, TheModelsArchiveIsFoundInsideItsContainer) {
  env_.set("VASK_WAZA_VIEWER", "110");
  env_.set("VASK_WAZA_VIEWER_TEXLOG", "1");
  start();
  spawned();
  u16 plain = 0, container = 0;
  u8* a = block(&plain, 0, 0x100);
  u8* c = block(&container, 64, 0x200);
  g_wv_entries[0] = KXresEntry{plain, a, 5, 1, nullptr};
  g_wv_entries[1] = KXresEntry{container, c, 5, 2, nullptr};
  _resTable = g_wv_entries;
  _resCount = 2;
  // Past 64 bytes of container and 32 of archive header, 0x40 is the offset within the data
  // section, and that is the number printed as model_set. Being inside a container gives base=qmz.
  g_wv_model.resource = reinterpret_cast<const KXmodelResource*>(c + 64 + 32 + 0x40);
  draw(3);
  EXPECT_EQ(draw(), "[waza_viewer] texlog begin base=qmz data_size=0x200 model_set=0x40 model_flags=0x00000000\n");
  // Uses up the thirty frames of waiting and the draw that gives up, so the log is over before the
  // next start().
  draw(31);

  // In the plain archive; a resource past the data section belongs to none.
  start();
  spawned();
  // 0xFC is the last word inside a data section of 0x100 bytes. The next case uses 0x100, the
  // first offset past the end, which must match no archive.
  g_wv_model.resource = reinterpret_cast<const KXmodelResource*>(a + 32 + 0xFC);
  draw(3);
  EXPECT_EQ(draw(), "[waza_viewer] texlog begin base=dat data_size=0x100 model_set=0xFC model_flags=0x00000000\n");
  draw(31);
  start();
  spawned();
  g_wv_model.resource = reinterpret_cast<const KXmodelResource*>(a + 32 + 0x100);
  draw(3);
  EXPECT_EQ(draw(), "[waza_viewer] texlog begin base=none data_size=0x0 model_set=none model_flags=0x00000000\n");
  draw(31);
  g_wv_model.resource = nullptr;
}

}  // namespace

namespace {

KPL_DObj g_wv_tex_dobj;
KPL_PObj g_wv_tex_pobj;
KPL_MObj g_wv_tex_mobj;
KPL_TObj g_wv_tex_tobj;
KPL_PEDesc g_wv_tex_pe;
KXmaterial g_wv_kxmats[2];

// The 32-bit FNV-1a hash, computed here separately so that the log's value is checked against a
// second calculation. The byte is mixed in before the multiplication, and the product wraps at 32
// bits. Zero bytes of input give the starting value.
u32 fnv(const u8* p, u32 n) {
  u32 h = 2166136261u;
  for (u32 i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

TEST_F(WazaViewerTexlogBase, ATextureIsDescribedFromTheModelsOwnData) {
  env_.set("VASK_WAZA_VIEWER", "110");
  env_.set("VASK_WAZA_VIEWER_TEXLOG", "1");
  start();
  spawned();
  u16 plain = 0;
  u8* a = block(&plain, 0, 0x200);
  u8* section = a + 32;
  g_wv_entries[0] = KXresEntry{plain, a, 5, 1, nullptr};
  _resTable = g_wv_entries;
  _resCount = 1;
  // The resource sits at the very start of the data section, so model_set=0x0 is a valid find and
  // differs from "none".
  g_wv_model.resource = reinterpret_cast<const KXmodelResource*>(section);
  // The image description at 0x40 names the image at 0x80: 8 x 4, format 1, no mipmaps.
  u8* desc = section + 0x40;
  u8* image = section + 0x80;
  // One byte for each of the 8 x 4 texels. The values run from 0 to 31*7 = 217 without wrapping,
  // so all 32 differ, and a wrong start or length would change the hash.
  for (int i = 0; i < 32; ++i) image[i] = u8(i * 7);
  // The description is in the disc's big-endian layout: image address at 0, width at 4, height at
  // 6, format at 8. The TObj around it is an ordinary host structure.
  doredo::store_be32(desc, kx_addr32(image, __FILE__, __LINE__));
  doredo::store_be16(desc + 4, 8);
  doredo::store_be16(desc + 6, 4);
  doredo::store_be32(desc + 8, 1);
  memset(&g_wv_tex_tobj, 0, sizeof g_wv_tex_tobj);
  g_wv_tex_tobj.id = 2;
  g_wv_tex_tobj.flags = 1;  // reflection
  g_wv_tex_tobj.imagedesc = desc;
  g_wv_tex_tobj.scale = Vec{1, 2, 3};
  g_wv_tex_tobj.anim_id = 9;
  memset(&g_wv_tex_pe, 0, sizeof g_wv_tex_pe);
  g_wv_tex_pe.ref0 = 128;
  memset(&g_wv_tex_mobj, 0, sizeof g_wv_tex_mobj);
  g_wv_tex_mobj.rendermode = 0x10;
  g_wv_tex_mobj.tobj = &g_wv_tex_tobj;
  g_wv_tex_mobj.pe = &g_wv_tex_pe;
  memset(&g_wv_tex_dobj, 0, sizeof g_wv_tex_dobj);
  memset(&g_wv_tex_pobj, 0, sizeof g_wv_tex_pobj);
  g_wv_tex_dobj.pobj = &g_wv_tex_pobj;
  g_wv_tex_dobj.mobj = &g_wv_tex_mobj;
  g_wv_joints[3].u.dobj = &g_wv_tex_dobj;
  // The engine's record of the material.
  memset(g_wv_kxmats, 0, sizeof g_wv_kxmats);
  // The material's record is in the second slot, with the first left unused, so the log has to
  // search the pool for the record whose mobj matches.
  g_wv_kxmats[1] = KXmaterial{};
  g_wv_kxmats[1].inUse = 1;
  g_wv_kxmats[1].extensions = 5;
  g_wv_kxmats[1].mobj = &g_wv_tex_mobj;
  // These are the bytes printed in hex as modulate=7F7F7F40.
  const u8 modulate[4] = {127, 127, 127, 64};
  memcpy(g_wv_kxmats[1].modulate, modulate, 4);
  for (u32 c = 0; c < 4; ++c) g_wv_kxmats[1].channels[c] = c;
  g_wv_kxmats[1].envBlend = 0.5f;
  KXmaterial* const saved_pool = lbl_8047AB1C;
  const u32 saved_pool_count = lbl_8047AB20;
  lbl_8047AB1C = g_wv_kxmats;
  lbl_8047AB20 = 2;
  draw(3);
  EXPECT_EQ(draw(), "[waza_viewer] texlog begin base=dat data_size=0x200 model_set=0x0 model_flags=0x00000000\n");
  // The pixel-engine state the draw meets is read back from the GX layer as it stands.
  __GXData_struct gx_kept;
  memcpy(&gx_kept, &sGXData, sizeof gx_kept);
  GXCompare kept_comp0{}, kept_comp1{};
  GXAlphaOp kept_op{};
  u8 kept_ref0 = 0, kept_ref1 = 0;
  // The alpha comparison is fetched through its getter, besides the copy of sGXData, and is put
  // back through its setter.
  GXGetAlphaCompare(&kept_comp0, &kept_ref0, &kept_op, &kept_comp1, &kept_ref1);
  // Sets a distinct state for the pe line to report. It has to be in place before the hook is
  // called, as the log reads the state at that moment.
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
  GXSetZCompLoc(GX_FALSE);
  GXSetAlphaCompare(GX_GREATER, 8, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetColorUpdate(GX_TRUE);
  GXSetAlphaUpdate(GX_FALSE);
  GXSetDstAlpha(GX_TRUE, 0x80);
  GXSetDither(GX_FALSE);
  char pe[512];
  // The expected line is built from the GX enum values, so it doesn't depend on their numbers
  // being written out here. The destination alpha 0x80 appears as 128.
  snprintf(pe, sizeof pe,
           "[waza_viewer] texlog pe draw=0 part=3 dobj=0 pobj=0 blend=%d src=%d dst=%d logic=%d z_enable=1 z_func=%d "
           "z_update=0 z_before_tex=0 alpha_comp0=%d alpha_ref0=8 alpha_op=%d alpha_comp1=%d alpha_ref1=0 "
           "color_update=1 alpha_update=0 dst_alpha_enable=1 dst_alpha=128 dither=0\n",
           int(GX_BM_BLEND), int(GX_BL_SRCALPHA), int(GX_BL_INVSRCALPHA), int(GX_LO_COPY), int(GX_LEQUAL),
           int(GX_GREATER), int(GX_AOP_AND), int(GX_ALWAYS));
  testing::internal::CaptureStdout();
  pc_waza_viewer_texlog_log(&g_wv_joints[3], &g_wv_tex_pobj, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  GXSetAlphaCompare(kept_comp0, kept_ref0, kept_op, kept_comp1, kept_ref1);
  // Copied back after the setter, so that anything the setter changed in sGXData is undone as
  // well.
  memcpy(&sGXData, &gx_kept, sizeof gx_kept);
  // This checks the order alone, the material's own settings before the state of the pixel engine.
  // That both lines are present is checked in the loop below.
  EXPECT_LT(out.find("[waza_viewer] texlog matpe "), out.find(pe)) << out;
  g_wv_joints[3].u.dobj = nullptr;
  lbl_8047AB1C = saved_pool;
  lbl_8047AB20 = saved_pool_count;
  char hash[16];
  snprintf(hash, sizeof hash, "%08X", fnv(image, 32));
  // Fragments again: they leave out the parts of the lines whose values aren't fixed here, so each
  // is searched for on its own.
  for (const std::string& line : {
           std::string("[waza_viewer] texlog mat draw=0 part=3 dobj=0 pobj=0 class=kx mrm=0x00000010 material=none\n"),
           std::string("[waza_viewer] texlog kxmat draw=0 part=3 dobj=0 pobj=0 ext=0x0005 modulate=7F7F7F40 "
                       "channels=0,1,2,3 env=0 env_mode=0 env_type=0 env_blend=0.500000\n"),
           std::string("[waza_viewer] texlog matpe draw=0 part=3 dobj=0 pobj=0 flags=0x00 ref0=128 ref1=0"),
           std::string(pe),
           std::string("[waza_viewer] texlog tobj draw=0 part=3 dobj=0 pobj=0 tobj=0 map=2 coord=0 texmtx=0 src=0 "
                       "coordtype=reflection img=0x80 img_hash=") +
               hash + " imgdesc=0x40 fmt=1 w=8 h=4 mip=0 minlod=0.000000 maxlod=0.000000",
           std::string(" lod=default lodbias=0.000000 bias_clamp=0 edge_lod=0 aniso=0\n"),
           std::string("[waza_viewer] texlog tlut draw=0 part=3 dobj=0 pobj=0 tobj=0 tlut=none\n"),
           std::string("[waza_viewer] texlog tobjtev draw=0 part=3 dobj=0 pobj=0 tobj=0 flags=0x00000001 colormap=0 "
                       "alphamap=0 lightmap=0x000 bump=0 blending=0.000000 tev=0\n"),
           std::string(
               "[waza_viewer] texlog tobjmtx draw=0 part=3 dobj=0 pobj=0 tobj=0 scale=1.000000,2.000000,3.000000 "
               "rotate=0.000000,0.000000,0.000000 translate=0.000000,0.000000,0.000000 anim_id=9\n"),
           std::string("[waza_viewer] texlog end draw=0 part=3 dobj=0 pobj=0 tobjs=1\n"),
       })
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;

  // A description outside the model's data is not read.
  u8 stray[24] = {};
  // The address lies on the stack, outside the archive's data section. The log must then report no
  // image, a zero hash and zero sizes, even though the pointer itself isn't null.
  g_wv_tex_tobj.imagedesc = stray;
  g_wv_joints[3].u.dobj = &g_wv_tex_dobj;
  testing::internal::CaptureStdout();
  // No draw has come in between, so the texture log is still open and takes this second polygon.
  pc_waza_viewer_texlog_log(&g_wv_joints[3], &g_wv_tex_pobj, 0);
  const std::string stray_out = testing::internal::GetCapturedStdout();
  g_wv_joints[3].u.dobj = nullptr;
  EXPECT_NE(stray_out.find("img=none img_hash=00000000 imgdesc=none fmt=0 w=0 h=0"), std::string::npos) << stray_out;
  // Closes the log before the model's resource pointer is dropped.
  draw(31);
  g_wv_model.resource = nullptr;
}

}  // namespace
