// The move viewer's file mode on files in the test's own temporary folder: a command file
// loads slot 0 (owner resource, sequence, colour file) once; short command files and paths
// without their end are refused with a line; and the failure bits the sequences report are
// collected only in the file mode's engine. Its overlays and pad with the screen and pad
// recorded: attach points, error lines, the play state and motion slot, the motion and
// attach-point buttons, play, the file mode's free camera and the backdrop.
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "field/camera.h"
#include "kx/kx_model.h"
#include "sequence/waza_viewer.h"
#include "sequence_fixture.h"

namespace {

using namespace seqtest;
namespace fs = std::filesystem;

class WazaViewer : public SequenceFixture {
 protected:
  void SetUp() override {
    SequenceFixture::SetUp();
    std::string tmpl = (fs::temp_directory_path() / "vask_viewer_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    wazaViewerState = WazaViewerState{};
    wazaViewerWork = WazaViewerWork{};
    fakes().version_minor = 2;
  }
  void TearDown() override {
    wazaViewerWork = WazaViewerWork{};
    memset(wazaViewerCommandPath, 0, sizeof wazaViewerCommandPath);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    SequenceFixture::TearDown();
  }

  std::string put(const std::string& name, const Bytes& b) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return p.string();
  }
  static void text(Bytes& b, size_t at, const std::string& s) { memcpy(b.data() + at, s.c_str(), s.size() + 1); }
  // A command file in native order: the flag, the three paths and the options word.
  std::string command(u32 flag, const std::string& sequence, const std::string& model, const std::string& colour,
                      size_t size = WAZA_VIEWER_COMMAND_BYTES) {
    Bytes b(WAZA_VIEWER_COMMAND_BYTES, 0);
    memcpy(b.data(), &flag, 4);
    text(b, 8, sequence);
    text(b, 520, model);
    text(b, 1032, colour);
    b.resize(size);
    const std::string path = put("command.bin", b);
    strcpy(wazaViewerCommandPath, path.c_str());
    return path;
  }

  fs::path dir_;
};

// An owner in slot 0 whose model has a bound of extent (3, 4, 0).
WazaEffect* viewer_owner(WazaEffect* o) {
  if (o == nullptr) return nullptr;
  wazaSequenceOwnerSetVisibility(o, 1);
  reinterpret_cast<KXmodel*>(uintptr_t(o->model))->bound.size = KXvec{3, 4, 0};
  wazaViewerWork.owner[0] = u32(uintptr_t(o));
  return o;
}

void press(u16 buttons) {
  fakes().held = buttons;
  fakes().changed = buttons;
}
void release(u16 buttons) {
  fakes().held = 0;
  fakes().changed = buttons;
}

TEST_F(WazaViewer, TheFileModeLoadsSlotZeroFromTheCommandFile) {
  File f;
  f.mode = 6;
  f.entries = {at_tick(1, value(0, 4), 0)};
  const std::string sequence = put("move.wzx", write(f));
  const std::string model = put("owner.bin", owner_file(0));
  Bytes colour(20, 0);
  const u32 words[5] = {2, 1, 0, 3, 0xFF10207Fu};  // swap red and blue; modulation red 127, green 32, blue 16
  memcpy(colour.data(), words, sizeof words);
  const std::string colours = put("colour.bin", colour);
  command(1, sequence, model, colours);
  fakes().calls.clear();
  wazaViewerPollCommandFile();
  auto* o = reinterpret_cast<WazaEffect*>(uintptr_t(wazaViewerWork.owner[0]));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(wazaViewerState.loadState, 2);
  EXPECT_NE(wazaSequenceGetWaza(o, 0, 0), nullptr) << "the sequence is on the owner as id 0, part 0";
  EXPECT_EQ(o->facing, -1);
  EXPECT_EQ(wazaSequenceOwnerIsVisible(o), 1);
  EXPECT_EQ(wazaViewerState.attachPoint, -1);
  const std::string m = name_of(reinterpret_cast<void*>(uintptr_t(o->model)));
  const std::vector<std::string> colour_calls = {"colour swap " + m + " 2103", "modulation " + m + " 127,32,16,255"};
  std::vector<std::string> seen;
  for (const std::string& c : fakes().calls) {
    if (c.rfind("colour swap", 0) == 0 || c.rfind("modulation", 0) == 0) seen.push_back(c);
  }
  EXPECT_EQ(seen, colour_calls);
  EXPECT_TRUE(kxtest::logged("wazaViewer: the command file cannot be written back on this platform"));
  EXPECT_STREQ(wazaViewerState.sequencePath, sequence.c_str());

  // The flag is not set: nothing new is loaded.
  command(0, sequence, model, colours);
  wazaViewerPollCommandFile();
  EXPECT_EQ(wazaViewerWork.owner[0], u32(uintptr_t(o)));
}

TEST_F(WazaViewer, ABrokenCommandFileIsRefused) {
  const std::string model = put("owner.bin", owner_file(0));
  struct Case {
    const char* name;
    size_t size;
    bool unended;
    const char* line;
  } cases[] = {
      {"shorter than its layout", 1000, false, "fewer than 1552"},
      {"a path without its end", WAZA_VIEWER_COMMAND_BYTES, true, "the sequence path of the command file has no end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    command(1, "", model, "", c.size);
    if (c.unended) {
      Bytes b(WAZA_VIEWER_COMMAND_BYTES, 'a');
      const u32 flag = 1;
      memcpy(b.data(), &flag, 4);
      strcpy(wazaViewerCommandPath, put("command.bin", b).c_str());
    }
    wazaViewerPollCommandFile();
    EXPECT_TRUE(kxtest::logged(c.line));
    EXPECT_EQ(wazaViewerWork.owner[0], 0u) << "nothing loaded";
  }
  strcpy(wazaViewerCommandPath, (dir_ / "missing.bin").string().c_str());
  wazaViewerPollCommandFile();
  EXPECT_TRUE(kxtest::logged("wazaViewer: cannot open the command file"));
}

TEST_F(WazaViewer, FailureBitsAreCollectedInTheFileModeOnly) {
  WazaEffect* o = creature(7);
  ASSERT_NE(o, nullptr);
  place_sequence(5, {at_tick(5, sound(90, 0, 1), 0), at_tick(5, sound(91, 0, 1), 0)});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  wazaSequenceSysStartWaza(o, 5, 4);
  EXPECT_EQ(wazaViewerState.errors, u32(WAZA_VIEWER_ERROR_SOUND)) << "the second fanfare";
  wazaSequenceSysStopWaza(o, 5, 4);
  fakes().version_minor = 0;
  wazaViewerState.errors = 0;
  wazaViewerSetErrorFlag(WAZA_VIEWER_ERROR_KIND);
  EXPECT_EQ(wazaViewerState.errors, 0u);
}

TEST_F(WazaViewer, TheModelModeDrawsItsOverlays) {
  fakes().version_minor = 0;
  WazaEffect* o = viewer_owner(creature(7));
  ASSERT_NE(o, nullptr);
  lbl_80452EC8.distance = 40;
  lbl_80452EC8.fov = 30;
  strcpy(wazaViewerErrorTexts[0], "bad entry kind");
  strcpy(wazaViewerErrorTexts[8], "sound failed");
  wazaViewerState.errors = WAZA_VIEWER_ERROR_KIND | WAZA_VIEWER_ERROR_SOUND;
  wazaViewerState.ctrl = WAZA_VIEWER_SHOW_ATTACH | WAZA_VIEWER_SHOW_STATE;
  wazaViewerState.attachPoint = 3;
  wazaViewerUpdate(0, nullptr);
  // 255 x 256 / (40 x 30) = 54.4 for size class 0; only the selected point; no play state
  // without a playing sequence.
  const std::vector<std::string> golden = {
      "push view",
      "depth test 0",
      "point size 54.40",
      "primitive 0",
      "begin 1",
      "vertex 0.00,0.00,0.00",
      "colour 255,255,0,255",
      "end",
      "pop",
      "depth test 1",
      "text 10,450 0xffffffff x1.0 motion 0/2",
      "text 10,16 0xff4040ff x1.5 bad entry kind",
      "text 10,29 0xff4040ff x1.5 sound failed",
  };
  EXPECT_EQ(fakes().screen, golden);

  // Playing and paused: the state line; all sixteen points without a selection.
  place_sequence(5, {at_tick(1, value(0, 30), 0)});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  wazaSequenceSysStartWaza(o, 5, 4);
  wazaViewerState.attachPoint = -1;
  wazaViewerState.errors = 0;
  struct Mode {
    s32 vtr;
    const char* line;
  } modes[] = {{1, "PAUSED"}, {2, "PLAYING"}, {3, "STEP"}, {4, "replay"}};
  strcpy(wazaViewerOtherStateText, "replay");
  for (const Mode& m : modes) {
    fakes().vtr_mode = m.vtr;
    fakes().screen.clear();
    wazaViewerUpdate(0, nullptr);
    EXPECT_EQ(fakes().screen[4], "begin 16");
    EXPECT_EQ(fakes().screen.back(), std::string("text 200,16 0xff0000a0 x1.5 ") + m.line);
  }
  EXPECT_FLOAT_EQ(wazaViewerAttachPointSize(3, 40, 30), 255.0f * 1024.0f / 1200.0f);
  EXPECT_FLOAT_EQ(wazaViewerAttachPointSize(-2, 1, 1), 255.0f) << "capped at 255";
  EXPECT_FLOAT_EQ(wazaViewerAttachPointSize(0, 0, 30), 255.0f) << "no distance";
}

TEST_F(WazaViewer, ThePadStepsMotionsAndAttachPointsAndPlays) {
  fakes().version_minor = 0;
  WazaEffect* o = viewer_owner(creature(7));
  ASSERT_NE(o, nullptr);
  struct Step {
    u16 button;
    u16 slot;
  } steps[] = {{0x20, 1}, {0x20, 0}, {0x40, 1}, {0x40, 0}};
  for (const Step& st : steps) {
    press(st.button);
    wazaViewerUpdateInput();
    EXPECT_EQ(o->motionPhase, st.slot) << "button 0x" << std::hex << st.button;
  }
  wazaViewerState.ctrl = WAZA_VIEWER_SHOW_ATTACH;
  wazaViewerState.attachPoint = 15;
  press(0x800);
  wazaViewerUpdateInput();
  EXPECT_EQ(wazaViewerState.attachPoint, -1);
  wazaViewerUpdateInput();
  EXPECT_EQ(wazaViewerState.attachPoint, 0);
  fakes().held = 0x800;
  fakes().changed = 0;
  wazaViewerUpdateInput();
  EXPECT_EQ(wazaViewerState.attachPoint, 0) << "held, not pressed again";

  // Without sequences, play starts the owner's own motion of the slot.
  o->motionPhase = 1;
  press(0x100);
  fakes().calls.clear();
  wazaViewerUpdateInput();
  EXPECT_FALSE(fakes().calls.empty());
  EXPECT_EQ(o->currentSequence, 0u);

  // With the move's part loaded, play starts it on the user and asks for the play-through;
  // while the debug menu or menu 120 is open the pad is left alone.
  place_sequence(5, {at_tick(1, value(0, 30), 0)});
  ASSERT_EQ(wazaSequenceOwnerLoadWaza(o, 5, 4, 0), 1);
  wazaViewerWork.sequenceId = 5;
  wazaViewerWork.partSelector = 2;
  for (int blocked = 0; blocked < 2; ++blocked) {
    fakes().debug_menu = blocked == 0;
    fakes().menu_120 = blocked == 1;
    wazaViewerUpdate(0, nullptr);
    EXPECT_EQ(wazaSequenceSysIsPlayingWaza(o, 5, 4), 0);
  }
  fakes().debug_menu = fakes().menu_120 = false;
  wazaViewerUpdate(0, nullptr);
  EXPECT_EQ(wazaSequenceSysIsPlayingWaza(o, 5, 4), 1);
  EXPECT_EQ(wazaViewerWork.playThrough, 1u);
  EXPECT_EQ(wazaViewerWork.slot, 0u);
}

TEST_F(WazaViewer, TheFileModesFreeCameraMovesWhileAButtonIsHeld) {
  ASSERT_NE(viewer_owner(creature(7)), nullptr);
  lbl_80452EC8.mode = 2;
  lbl_80452EC8.view = KXvec{0, 0, 0};
  // Eye (0, 10, 40) looking at the origin: the up axis is (0, 0.9701, -0.2425), half a
  // unit per retrace.
  press(0x8);
  fakes().camera.clear();
  wazaViewerUpdateInput();
  fakes().changed = 0;
  wazaViewerUpdateInput();
  release(0x8);
  wazaViewerUpdateInput();
  const std::vector<std::string> up = {
      "target at 0.000,0.485,-0.121", "eye 0.000,10.485,39.879",      "target at 0.000,0.970,-0.243",
      "eye 0.000,10.970,39.757",      "target at 0.000,0.970,-0.243", "eye 0.000,10.970,39.757",
  };
  EXPECT_EQ(fakes().camera, up);

  // The left stick turns the eye about the view point: 0.0157 radians at full throw.
  fakes().changed = 0;
  fakes().left_x = 127;
  fakes().camera.clear();
  wazaViewerUpdateInput();
  ASSERT_EQ(fakes().camera.size(), 2u);
  EXPECT_EQ(fakes().camera[1], "eye 0.628,10.970,39.753");
  // Out of scene mode 2 the camera is not the viewer's.
  lbl_80452EC8.mode = 7;
  fakes().camera.clear();
  wazaViewerUpdateInput();
  EXPECT_TRUE(fakes().camera.empty());
}

TEST_F(WazaViewer, TheBackdropHidesTheRoomAndStandsBehindTheOwner) {
  WazaEffect* o = viewer_owner(creature(7));
  ASSERT_NE(o, nullptr);
  lbl_80452EC8.view = KXvec{0, 0, 0};
  wazaViewerState.ctrl = WAZA_VIEWER_BACKDROP;
  fakes().calls.clear();
  wazaViewerDrawBackdrop(o);
  EXPECT_EQ(fakes().calls, (std::vector<std::string>{"hide room0", "hide room1"}));
  // Eye (0, 10, 40) looking at the origin from 41.23 away, the owner's bound 5 long: a quad
  // 46.23 beyond the origin, 69.35 wide and 46.23 high, facing the eye.
  const std::vector<std::string> quad = {
      "push view",
      "depth test 1",
      "primitive 4",
      "begin 4",
      "vertex -34.67,11.21,-50.46",
      "colour 127,127,127,255",
      "vertex 34.67,11.21,-50.46",
      "colour 127,127,127,255",
      "vertex -34.67,-33.64,-39.24",
      "colour 127,127,127,255",
      "vertex 34.67,-33.64,-39.24",
      "colour 127,127,127,255",
      "end",
      "pop",
      "depth test 1",
  };
  EXPECT_EQ(fakes().screen, quad);
  fakes().calls.clear();
  fakes().screen.clear();
  wazaViewerDrawBackdrop(o);
  EXPECT_TRUE(fakes().calls.empty()) << "the room is hidden once";
  EXPECT_EQ(fakes().screen, quad);
  wazaViewerState.ctrl = 0;
  fakes().screen.clear();
  wazaViewerDrawBackdrop(o);
  EXPECT_EQ(fakes().calls, (std::vector<std::string>{"show room0", "show room1"}));
  EXPECT_TRUE(fakes().screen.empty());
}

}  // namespace
