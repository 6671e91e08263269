// A recorded run replayed. A small scene runs under the replay clock at full speed: an
// engine thread moves a quad by port 1's stick and colours it by field draws of the shared
// generator, and the quad is drawn through GX on the device (the CPU Vulkan driver). The
// scene runs as a child program driven by a pad script while the port records its input
// and rolls and dumps its first 30 frames. The recording, turned back into a script, must
// give the same records, rolls and pictures; one changed step must change all three.
// Without a device (or without readback) the test is skipped.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/readback.hpp"
#include "doredo/png.hpp"
#include "doredo/sha1.hpp"
#include "gx_gpu_support.hpp"
#include "kpl/mtx.h"
#include "kx/kx_thread.h"
#include "pc_debug.h"
#include "pc_pad_record.h"
#include "pc_pad_script.h"
#include "pc_vi.h"
#include "pelorin/gx.h"
#include "pelorin/pad.h"
#include "pelorin/vi.h"
#include "src/kx/kx_test_support.h"
#include "support/child_process.h"
#include "support/pad_recording_script.h"
#include "support/temp_folder.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/video.h"

namespace {

namespace gfx = doredo::gfx;

constexpr uint32_t kDumped = 30;
// Frames the scene may run past its 30 so that the last dumps' readbacks land.
constexpr uint32_t kDrainFrames = 120;
constexpr const char* kSceneFolderEnv = "VASK_TEST_REPLAY_SCENE";

// The scene's state, moved by the engine thread once a frame.
struct ReplayScene {
  int x = 0;
  int y = 0;
  uint8_t rgb[3] = {0, 0, 0};
  uint32_t steps = 0;
};
ReplayScene g_replay_scene;

// Reads port 1, moves the quad by the main stick and colours it by field draws; the A button
// asks for one more draw, so input reaches the roll file as well as the picture.
uint32_t replay_scene_thread(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  for (uint32_t i = 0; i < kDumped; ++i) {
    PADStatus pads[4] = {};
    PADRead(pads);
    g_replay_scene.x += pads[0].stickX / 8;
    g_replay_scene.y += pads[0].stickY / 8;
    ++pc_field_depth;
    if ((pads[0].button & PAD_BUTTON_A) != 0) (void)KPL_Rand();
    for (uint8_t& channel : g_replay_scene.rgb) channel = static_cast<uint8_t>(64 + (KPL_Rand() & 0x7F));
    --pc_field_depth;
    ++g_replay_scene.steps;
    _threadSwitch();
  }
  return 0;
}

void replay_scene_draw() {
  gx_gpu::load_screen_space_state(640, 480);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  // 64 x 64 console pixels at the quad's place, in clip space.
  const float left = (static_cast<float>(288 + g_replay_scene.x)) / 320.0f - 1.0f;
  const float top = 1.0f - (static_cast<float>(208 - g_replay_scene.y)) / 240.0f;
  const float right = left + 64.0f / 320.0f;
  const float bottom = top - 64.0f / 240.0f;
  const uint8_t* c = g_replay_scene.rgb;
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  GXPosition3f32(left, top, 0), GXColor4u8(c[0], c[1], c[2], 255);
  GXPosition3f32(right, top, 0), GXColor4u8(c[0], c[1], c[2], 255);
  GXPosition3f32(right, bottom, 0), GXColor4u8(c[0], c[1], c[2], 255);
  GXPosition3f32(left, bottom, 0), GXColor4u8(c[0], c[1], c[2], 255);
  GXEnd();
}

std::string replay_frame_name(uint32_t frame) {
  char name[32];
  snprintf(name, sizeof name, "frames/frame_%06u.png", frame);
  return name;
}

bool replay_all_dumped(const std::string& folder) {
  for (uint32_t f = 1; f <= kDumped; ++f)
    if (!std::filesystem::exists(folder + "/" + replay_frame_name(f))) return false;
  return true;
}

class ReplaySceneChild : public kxtest::EngineHeap {};

// The scene program: runs only as the child of the tests below, in its own folder.
TEST_F(ReplaySceneChild, Runs) {
  const char* folder = getenv(kSceneFolderEnv);
  if (folder == nullptr) GTEST_SKIP() << "runs only as the child of RecordedRunGpu";
  const bool device = gx_gpu::start_device();
  if (device) gfx::initialize();
  if (!device || !gfx::readback::supported()) {
    if (device) gfx::shutdown();
    std::ofstream(std::string(folder) + "/no-device") << "no device\n";
    GTEST_SKIP() << "no WebGPU device with readback";
  }
  ASSERT_EQ(KXthread(4), 1);
  KXThread* thread = KXthreadCreate(1, 1, 0x4000, 1, 1, reinterpret_cast<void*>(replay_scene_thread));
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(PADInit());
  // The game's start-up has passed interrupt points, which choose the clock, before its
  // recording starts; the scene chooses it at the same point.
  ASSERT_EQ(pc_vi_virtual_clock(), 1);
  pc_pad_record_start("replay scene - 0");
  ASSERT_STRNE(pc_pad_record_path(), "") << "the run is not recorded";
  // The device's offscreen window has no surface, so the platform layer would hold every
  // frame as for a hidden window: the scene presents through the test's own frame calls and
  // ends each frame with the dump step the video interface's frame end runs.
  for (uint32_t frame = 0; frame < kDumped + kDrainFrames; ++frame) {
    if (frame >= kDumped && replay_all_dumped(".")) break;
    ASSERT_TRUE(gx_gpu::begin_gx_frame()) << "frame " << frame;
    KXthreadExecuteAll();
    replay_scene_draw();
    VIWaitForRetrace();
    pc_frame_dump_end_of_frame(pc_vi_heartbeat);
    gx_gpu::end_gx_frame();
  }
  EXPECT_EQ(g_replay_scene.steps, kDumped);
  gfx::shutdown();
}

// ---- The recording made a script

pc_pad_record::Record replay_record_of(uint32_t frame, const PADStatus (&ports)[4]) {
  pc_pad_record::Record record;
  record.frame = frame;
  pc_pad_record::pack_ports(ports, record.ports);
  return record;
}

// The script the converter writes reads back, through the scripts' own reader, as port 1's
// recorded statuses at the recorded frames; records that only another port changed, and
// port 1 without a controller, give no step.
TEST(RecordingAsScript, StepsReadBackAsPortOnesRecordedStatuses) {
  PADStatus none[4] = {};
  for (PADStatus& p : none) p.err = -1;
  PADStatus held[4] = {};
  held[0].button = PAD_BUTTON_A | PAD_BUTTON_START | PAD_BUTTON_LEFT | PAD_TRIGGER_Z;
  held[0].stickX = -128;
  held[0].stickY = 127;
  held[0].substickX = 5;
  held[0].substickY = -6;
  held[0].triggerLeft = 200;
  held[0].triggerRight = 7;
  PADStatus port4[4] = {};
  memcpy(port4, held, sizeof held);
  port4[3].button = PAD_BUTTON_B;
  PADStatus released[4] = {};
  pc_pad_record::Recording recording;
  recording.records = {replay_record_of(0, none), replay_record_of(5, held), replay_record_of(6, port4),
                       replay_record_of(9, released)};
  const std::string script = vask_test::pad_script_from_recording(recording);
  const std::vector<pc_pad_script::Step> steps = pc_pad_script::parse_script(script.data(), script.size());
  ASSERT_EQ(steps.size(), 2u) << script;
  EXPECT_EQ(steps[0].when, pc_pad_script::kWhenFrame);
  EXPECT_EQ(steps[0].frames, 5u);
  EXPECT_EQ(steps[1].frames, 9u);
  const PADStatus& a = steps[0].pad;
  EXPECT_EQ(a.button, held[0].button) << script;
  EXPECT_EQ(a.stickX, held[0].stickX);
  EXPECT_EQ(a.stickY, held[0].stickY);
  EXPECT_EQ(a.substickX, held[0].substickX);
  EXPECT_EQ(a.substickY, held[0].substickY);
  EXPECT_EQ(a.triggerLeft, held[0].triggerLeft);
  EXPECT_EQ(a.triggerRight, held[0].triggerRight);
  const PADStatus& b = steps[1].pad;
  EXPECT_EQ(b.button, 0);
  EXPECT_EQ(b.stickX, 0);
  EXPECT_EQ(b.triggerLeft, 0);
  EXPECT_FALSE(steps[0].mash || steps[0].has_command || steps[1].mash || steps[1].has_command);
}

// ---- The runs, seen from the parent

struct ReplayRun {
  bool skipped = false;
  std::string log;
  pc_pad_record::Recording recording;
  bool recorded = false;
  std::string rolls;
  std::vector<std::string> frames;  // the dumped pictures' pixel hashes, frame 1 first
};

std::string replay_read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Where the Vulkan driver keeps the shaders it compiled for this process, as the driver
// finds it: its own variable, else the cache folder of the user.
std::string replay_driver_cache() {
  for (const char* name : {"MESA_SHADER_CACHE_DIR", "XDG_CACHE_HOME"}) {
    const char* dir = getenv(name);
    if (dir != nullptr && dir[0] != '\0') return dir;
  }
  const char* home = getenv("HOME");
  return home != nullptr && home[0] != '\0' ? std::string(home) + "/.cache" : std::string();
}

ReplayRun replay_run(const std::string& folder, const std::string& script) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/run.pad") << script;
  const std::string driver_cache = replay_driver_cache();
  const vask_test::ChildResult child = vask_test::run_child(
      [&folder, &driver_cache] {
        if (chdir(folder.c_str()) != 0) return 126;
        setenv(kSceneFolderEnv, folder.c_str(), 1);
        // The run's own files go to its folder; the driver's compiled shaders stay where every
        // other device test keeps them, or each of the three runs would compile them all
        // again on the CPU (nine tenths of a run). They do not change what is drawn.
        if (!driver_cache.empty()) setenv("MESA_SHADER_CACHE_DIR", driver_cache.c_str(), 1);
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
        setenv("VASK_PAD_SCRIPT", (folder + "/run.pad").c_str(), 1);
        setenv("VASK_PAD_RECORD", (folder + "/run.vaskpad").c_str(), 1);
        setenv("VASK_DUMP_FRAMES", "1-30", 1);
        setenv("VASK_VIRTUAL_CLOCK", "1", 1);
        setenv("VASK_REPLAY_SPEED", "max", 1);
        setenv("VASK_VIRTUAL_EPOCH", "0x1000", 1);
        unsetenv("VASK_ROLL_RECORD");
        unsetenv("VASK_ROLL_SEEDS");
        execl("/proc/self/exe", "test_port_debug_replay_gpu", "--gtest_filter=ReplaySceneChild.Runs",
              static_cast<char*>(nullptr));
        return 127;
      },
      vask_test::Capture::BothStreams);
  ReplayRun run;
  run.log = child.out;
  if (std::filesystem::exists(folder + "/no-device")) {
    run.skipped = true;
    return run;
  }
  EXPECT_TRUE(child.exited(0)) << child.out;
  const std::vector<uint8_t> bytes = vask_test::read_bytes(folder + "/run.vaskpad");
  run.recorded = pc_pad_record::parse_recording(bytes.data(), bytes.size(), &run.recording) == 1;
  run.rolls = replay_read_text(folder + "/run.rolls");
  for (uint32_t f = 1; f <= kDumped; ++f) {
    doredo::png::Image image;
    std::string error;
    if (doredo::png::read_rgba(folder + "/" + replay_frame_name(f), image, error) != doredo::png::DecodeStatus::Ok) {
      run.frames.push_back("unreadable: " + error);
      continue;
    }
    run.frames.push_back(doredo::sha1_hex(doredo::Sha1::of(image.rgba.data(), image.rgba.size())));
  }
  return run;
}

// The header's epoch and stamp and every record, a line each, for a comparison that shows
// where two recordings part.
std::string replay_records_text(const pc_pad_record::Recording& recording) {
  std::string text = "epoch " + std::to_string(recording.epoch) + " stamp " + recording.stamp + "\n";
  for (const pc_pad_record::Record& r : recording.records) {
    char line[64];
    snprintf(line, sizeof line, "read %u retrace %u frame %u:", r.read, r.retrace, r.frame);
    text += line;
    for (const uint8_t byte : r.ports) {
      snprintf(line, sizeof line, " %02x", byte);
      text += line;
    }
    text += "\n";
  }
  return text;
}

// The tester's script: the stick pushed right, then up and right with A held, then let go.
constexpr const char* kReplayScript =
    "3:SX=200\n"
    "8:SX=200+SY=176+A\n"
    "14:SX=80+SY=128\n"
    "19:A\n"
    "24:\n";

TEST(RecordedRunGpu, TheRecordingMadeAScriptReplaysTheSameRunAndOneChangedStepChangesIt) {
  vask_test::TempFolder tmp("vask-replay");
  ASSERT_FALSE(tmp.path().empty());
  const ReplayRun first = replay_run(tmp.file("first"), kReplayScript);
  if (first.skipped) GTEST_SKIP() << "no WebGPU device with readback";
  ASSERT_TRUE(first.recorded) << first.log;
  ASSERT_GE(first.recording.records.size(), 5u) << first.log;
  EXPECT_EQ(first.recording.epoch, 0x1000);  // the replay clock's start, from VASK_VIRTUAL_EPOCH
  ASSERT_EQ(first.frames.size(), kDumped);
  for (const std::string& hash : first.frames) ASSERT_EQ(hash.rfind("unreadable", 0), std::string::npos) << hash;
  // The quad moved and changed colour: the frames are not one picture.
  EXPECT_NE(first.frames.front(), first.frames.back());
  EXPECT_NE(first.rolls.find("field 0 "), std::string::npos) << first.rolls;

  const std::string converted = vask_test::pad_script_from_recording(first.recording);
  const ReplayRun second = replay_run(tmp.file("second"), converted);
  ASSERT_TRUE(second.recorded) << second.log;
  EXPECT_EQ(replay_records_text(first.recording), replay_records_text(second.recording)) << converted;
  EXPECT_EQ(first.rolls, second.rolls);
  EXPECT_EQ(first.frames, second.frames);

  // One step of the converted script changed: at frame 14 the stick goes further left, A held.
  std::string changed = converted;
  const size_t at = changed.find("\n14:");
  ASSERT_NE(at, std::string::npos) << converted;
  const size_t end = changed.find('\n', at + 1);
  changed.replace(at + 1, end - at - 1, "14:A+SX=20+SY=128+CX=128+CY=128+LT=0+RT=0");
  const ReplayRun third = replay_run(tmp.file("third"), changed);
  ASSERT_TRUE(third.recorded) << third.log;
  EXPECT_NE(replay_records_text(first.recording), replay_records_text(third.recording));
  EXPECT_NE(first.rolls, third.rolls);
  EXPECT_NE(first.frames, third.frames);
  EXPECT_EQ(first.frames.front(), third.frames.front());  // before the changed step
}

}  // namespace
