// Player 1's shortcuts and stick settings over settings.ini, the stick shaping and the
// filter's combination holds. No controller is connected: console-button members are
// judged from the status alone, as on a machine without one.
#include <cmath>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "pc_controls.h"
#include "pc_controls_internal.h"
#include "pc_settings.h"
#include "support/temp_folder.h"

namespace {

class Controls : public ::testing::Test {
 protected:
  // Settings are shared by the process, so each test starts from a reset and loads from its own
  // empty folder. The path is passed with a final slash. Calibrations of both sticks are cleared
  // as well, since the shaping test expects uncalibrated values.
  void SetUp() override {
    pc_settings_reset();
    pc_settings_load((folder_.path() + "/").c_str());
    pc_stick_clear_calibration(0);
    pc_stick_clear_calibration(1);
  }
  void TearDown() override { pc_settings_reset(); }
  vask_test::TempFolder folder_{"vask_controls"};
};

// The length of members is also the count that decode must return.
struct DecodeCase {
  const char* text;
  std::vector<PcShortcutMember> members;
};

TEST_F(Controls, BindingTextDecodesAndEncodes) {
  // The letters g, k and n choose the member's type and the number is its value. Decoding keeps at
  // most two members, so "n4+k7+n9" drops the 9, and it keeps what came before an unreadable part:
  // "n4+q" still gives button 4. A text with no readable member gives 0.
  const DecodeCase cases[] = {
      {"g16+g64", {{PC_SC_TS, 16}, {PC_SC_TS, 64}}},
      {"k41+", {{PC_SC_KEY, 41}}},
      {"x", {}},
      {"", {}},
      {"n4+k7+n9", {{PC_SC_NATIVE, 4}, {PC_SC_KEY, 7}}},
      {"n-1", {{PC_SC_NATIVE, -1}}},
      {"k 43", {{PC_SC_KEY, 43}}},
      {"n4+q", {{PC_SC_NATIVE, 4}}},
  };
  for (const DecodeCase& c : cases) {
    PcShortcutMember out[2] = {};
    const int n = vask_controls::decode(c.text, out);
    // Stops here on a wrong count, because the loop below indexes members by n.
    ASSERT_EQ(n, int(c.members.size())) << c.text;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(out[i].type, c.members[i].type) << c.text << " member " << i;
      EXPECT_EQ(out[i].value, c.members[i].value) << c.text << " member " << i;
    }
  }
  const PcShortcutMember two[2] = {{PC_SC_TS, 16}, {PC_SC_NATIVE, -1}};
  EXPECT_EQ(vask_controls::encode(two, 2), "g16+n-1");
}

TEST_F(Controls, DefaultsWithEmptySettings) {
  PcShortcutMember m[2];
  // Device 1 is the keyboard and 0 the controller, here and in the fast-forward calls.
  ASSERT_EQ(pc_shortcut_get(1, m), 1);
  EXPECT_EQ(m[0].type, PC_SC_KEY);
  EXPECT_EQ(m[0].value, 41);
  ASSERT_EQ(pc_shortcut_get(0, m), 1);
  EXPECT_EQ(m[0].type, PC_SC_NATIVE);
  EXPECT_EQ(m[0].value, 4);
  EXPECT_EQ(pc_quit_shortcut_get(m), 0);
  EXPECT_STREQ(pc_quit_shortcut_name(), "None");
  EXPECT_STREQ(pc_shortcut_name(1), "Esc");
  EXPECT_EQ(pc_shortcut_is_default(1), 1);
  // Tab and the left shoulder, both free of other jobs here.
  ASSERT_EQ(pc_ff_get(1, m), 1);
  EXPECT_EQ(m[0].value, 43);
  ASSERT_EQ(pc_ff_get(0, m), 1);
  EXPECT_EQ(m[0].value, 9);
  // The text "none" switches the shortcut off, whereas a missing setting brings the default
  // button.
  pc_settings_set_string("ff_pad", "none");
  EXPECT_EQ(pc_ff_get(0, m), 0);
  // Setting members, then clearing restores the defaults.
  const PcShortcutMember combo[2] = {{PC_SC_TS, 0x10}, {PC_SC_TS, 0x40}};
  // The count of 5 exceeds both the array and the two members a shortcut can hold. It has to be
  // cut to two, or the call would read past combo.
  pc_shortcut_set(0, combo, 5);
  EXPECT_STREQ(pc_settings_string("menu_pad", ""), "g16+g64");
  EXPECT_STREQ(pc_shortcut_name(0), "Z + L");
  pc_shortcut_set(0, nullptr, 0);
  EXPECT_EQ(pc_shortcut_is_default(0), 1);
}

TEST_F(Controls, FastForwardConflicts) {
  struct Case {
    PcShortcutMember m;
    int kind;
  } cases[] = {
      {{PC_SC_KEY, 59}, PC_FF_VELMARIS},  {{PC_SC_KEY, 65}, PC_FF_VELMARIS}, {{PC_SC_KEY, 68}, PC_FF_VELMARIS},
      {{PC_SC_KEY, 224}, PC_FF_VELMARIS}, {{PC_SC_KEY, 41}, PC_FF_VELMARIS}, {{PC_SC_NATIVE, 4}, PC_FF_VELMARIS},
      {{PC_SC_KEY, 43}, PC_FF_FREE},      {{PC_SC_NATIVE, 9}, PC_FF_FREE},   {{PC_SC_TS, 0x100}, PC_FF_FREE},
  };
  for (const Case& c : cases) {
    // Starts at a value no row expects, so the check for 0 proves that the call wrote it even
    // where it found a conflict.
    uint32_t ts = 99;
    EXPECT_EQ(pc_ff_conflict(1, &c.m, &ts), c.kind) << c.m.type << ":" << c.m.value;
    EXPECT_EQ(ts, 0u);
  }
  // Button 9 was free in the table above; as the walk button it clashes, and fast-forward then has
  // no controller button at all.
  pc_stick_set_walk_button(9);
  const PcShortcutMember shoulder{PC_SC_NATIVE, 9};
  EXPECT_EQ(pc_ff_conflict(0, &shoulder, nullptr), PC_FF_VELMARIS);
  PcShortcutMember out;
  EXPECT_EQ(pc_ff_get(0, &out), 0) << "a clashing default is not in effect";
}

TEST_F(Controls, ClampsOfTheStickSettings) {
  struct Case {
    const char* key;
    int stored;
    int (*read)();
    int used;
  } cases[] = {
      {"walk_pct", 5, [] { return pc_stick_walk_pct(); }, 10},
      {"walk_pct", 95, [] { return pc_stick_walk_pct(); }, 90},
      {"stick0_range", 200, [] { return pc_stick_range(0); }, 127},
      {"stick0_range", 20, [] { return pc_stick_range(0); }, 60},
      {"stick1_dead", -3, [] { return pc_stick_dead(1); }, 0},
      {"stick1_dead", 55, [] { return pc_stick_dead(1); }, 40},
  };
  for (const Case& c : cases) {
    pc_settings_set_int(c.key, c.stored);
    EXPECT_EQ(c.read(), c.used) << c.key << " = " << c.stored;
  }
  EXPECT_EQ(pc_stick_range(1), 92);
  // The setter limits too, so the stored number itself is 10 and not 3.
  pc_stick_set_walk_pct(3);
  EXPECT_EQ(pc_settings_int("walk_pct", 0), 10);
}

TEST_F(Controls, CalibrationNeedsAll32Values) {
  // Builds a list of n numbers in which only the first differs, so r[0] shows how that one was
  // read.
  auto values = [](int n, const char* first) {
    std::string s = first;
    for (int i = 1; i < n; ++i) s += ",1000";
    return s;
  };
  // Numbers are thousandths. Fewer than 32 are refused and leave the radius at 1.0, a 33rd is
  // ignored, and radii are held between 0.3 and 1.5: 2000 reads as 1.5 and 100 as 0.3.
  struct Case {
    std::string text;
    bool has;
    float r0;
  } cases[] = {
      {values(31, "1000"), false, 1.0f},
      {values(32, "2000"), true, 1.5f},
      {values(33, "100"), true, 0.3f},
      {"1000,x", false, 1.0f},
      {"", false, 1.0f},
  };
  for (const Case& c : cases) {
    // Clearing comes before the new text is stored, so that no row is judged by the calibration of
    // the one before.
    pc_stick_clear_calibration(0);
    pc_settings_set_string("stick0_cal", c.text.c_str());
    pc_settings_set_int("stick0_cx", 25);
    float r[32];
    EXPECT_EQ(pc_stick_get_calibration(0, r), c.has ? 1 : 0) << c.text;
    EXPECT_FLOAT_EQ(r[0], c.r0) << c.text;
    EXPECT_FLOAT_EQ(vask_controls::cal(0).cx, 0.025f) << "the centre is read also without a calibration";
  }
  float radii[32];
  for (int i = 0; i < 32; ++i) radii[i] = 0.8f;
  // Below the lowest radius, so it is saved as 300 where its neighbours are saved as 800.
  radii[3] = 0.1f;
  // The centre of 0.0125 is 12.5 thousandths and rounds away from zero, to 13 and -13.
  pc_stick_set_calibration(1, radii, 0.0125f, -0.0125f);
  EXPECT_EQ(pc_stick_has_calibration(1), 1);
  EXPECT_EQ(std::string(pc_settings_string("stick1_cal", "")).substr(0, 16), "800,800,800,300,");
  EXPECT_EQ(pc_settings_int("stick1_cx", 0), 13);
  EXPECT_EQ(pc_settings_int("stick1_cy", 0), -13);
}

TEST_F(Controls, StickShaping) {
  const float d = 22.5f * 3.14159274f / 180.0f;
  // Full deflection follows an octagon, not a circle: 22.5 degrees lies halfway along the edge
  // from (101, 0) to (71, 71) and gives (86, 36), where a circle of radius 101 would give about
  // (93, 39). Snapping pulls 40 degrees onto the diagonal, 5 degrees away, but leaves 30 degrees
  // alone, and it does nothing at 0.4 of the reach.
  struct Case {
    const char* what;
    float x, y;
    int walk, snap;
    int ox, oy;
  } cases[] = {
      {"centred", 0, 0, 0, 0, 0, 0},
      {"full right", 1, 0, 0, 0, 101, 0},
      {"22.5 degrees", std::cos(d), std::sin(d), 0, 0, 86, 36},
      {"walking", 1, 0, 1, 0, 46, 0},
      {"inside the dead zone", 0.05f, 0, 0, 0, 0, 0},
      {"snapped from 40 degrees", std::cos(0.6981317f), std::sin(0.6981317f), 0, 1, 71, 71},
      {"too far to snap", std::cos(0.5235988f), std::sin(0.5235988f), 0, 1, 82, 47},
      {"below half the reach", 0.4f * std::cos(0.6981317f), 0.4f * std::sin(0.6981317f), 0, 1, 26, 22},
  };
  for (const Case& c : cases) {
    // Snapping is a stored setting, unlike walking, which is an argument; it is set in each row so
    // that none inherits it.
    pc_stick_set_snap(c.snap);
    int x = 99, y = 99;
    pc_stick_shape(0, c.x, c.y, c.walk, &x, &y);
    EXPECT_EQ(x, c.ox) << c.what;
    EXPECT_EQ(y, c.oy) << c.what;
  }
}

TEST_F(Controls, TriggersClickAtNinetyPercent) {
  struct Case {
    int axis, pressed, analog;
  } cases[] = {{31129, 1, 255}, {16384, 0, 128}, {0, 0, 0}, {-5, 0, 0}, {29490, 0, 229}, {29491, 1, 255}};
  for (const Case& c : cases) {
    int pressed = -1;
    uint8_t analog = 1;
    pc_trigger_shape(c.axis, &pressed, &analog);
    EXPECT_EQ(pressed, c.pressed) << c.axis;
    EXPECT_EQ(analog, c.analog) << c.axis;
  }
}

// Reads of a two-button console combination (Z + L as the controller's menu shortcut):
// the buttons the player holds, what the game sees and whether the shortcut fired.
struct Read {
  uint16_t held, seen;
  int fired;
};

// A lone first button is hidden for four reads while the filter waits for its partner, and reaches
// the game on the fifth. Released sooner, it is passed on as a press of one read. When the partner
// arrives the shortcut fires once, and both buttons stay hidden until they are let go; other
// buttons such as A pass through.
TEST_F(Controls, CombinationHoldSequence) {
  pc_settings_set_string("menu_pad", "g16+g64");
  const uint16_t Z = 0x10, L = 0x40, A = 0x100;
  const struct {
    const char* what;
    std::vector<Read> reads;
  } sequences[] = {
      {"released on read 3", {{Z, 0, 0}, {Z, 0, 0}, {0, Z, 0}, {0, 0, 0}}},
      {"held on", {{Z, 0, 0}, {Z, 0, 0}, {Z, 0, 0}, {Z, 0, 0}, {Z, Z, 0}, {Z | A, Z | A, 0}, {0, 0, 0}}},
      {"second on read 3",
       {{Z, 0, 0}, {Z, 0, 0}, {Z | L, 0, 1}, {Z | L, 0, 0}, {L, 0, 0}, {0, 0, 0}, {A, A, 0}, {0, 0, 0}}},
      {"second on read 5", {{Z, 0, 0}, {Z, 0, 0}, {Z, 0, 0}, {Z, 0, 0}, {Z | L, 0, 1}, {0, 0, 0}}},
      {"second later", {{Z, 0, 0}, {Z, 0, 0}, {Z, 0, 0}, {Z, 0, 0}, {Z, Z, 0}, {Z | L, 0, 1}, {0, 0, 0}}},
      {"both at once", {{Z | L, 0, 1}, {Z | L | A, A, 0}, {0, 0, 0}}},
  };
  for (const auto& s : sequences) {
    int i = 0;
    for (const Read& r : s.reads) {
      ++i;
      PADStatus status{};
      status.button = r.held;
      // L also has an analog value. It must go to 0 whenever the button is hidden, or the game
      // would still notice the pull.
      status.triggerLeft = (r.held & L) ? 200 : 0;
      const int bits = pc_pad_filter_player1(&status);
      EXPECT_EQ(status.button, r.seen) << s.what << ", read " << i;
      // Only bit 0 is compared, the one that reports the menu shortcut.
      EXPECT_EQ(bits & 1, r.fired) << s.what << ", read " << i;
      if ((r.held & L) && !(r.seen & L)) {
        EXPECT_EQ(status.triggerLeft, 0) << s.what << ", read " << i;
      }
    }
  }
  PADStatus none{};
  // A status with an error is left as it is: the combination in it neither fires nor gets hidden.
  none.err = -1;
  none.button = Z | L;
  EXPECT_EQ(pc_pad_filter_player1(&none), 0);
  EXPECT_EQ(none.button, Z | L);
}

TEST_F(Controls, LabelsOfKeysAndButtons) {
  EXPECT_STREQ(pc_controls_key_label(41), "Esc");
  EXPECT_STREQ(pc_controls_key_label(80), "&#8592;");
  EXPECT_STREQ(pc_controls_key_label(43), "Tab");
  EXPECT_STREQ(pc_controls_native_label(9), "LB");
  EXPECT_STREQ(pc_controls_native_label(22), "L");
  // The same button index is named after the kind of controller, and symbols are given as numeric
  // entities.
  EXPECT_EQ(vask_controls::button_name(0, vask_controls::KIND_PLAYSTATION), "&#10005;");
  EXPECT_EQ(vask_controls::button_name(10, vask_controls::KIND_TESSARON), "Z");
  EXPECT_EQ(vask_controls::button_name(6, vask_controls::KIND_XBOX), "Menu");
  EXPECT_STREQ(pc_ff_ts_name(0x1000), "START");
  EXPECT_STREQ(pc_ff_ts_name(0x3), "?");
}

// The labels are RML text: SDL's key names with RML's special letters come escaped.
TEST_F(Controls, KeyLabelsEscapeSdlsOwnNames) {
  EXPECT_STREQ(pc_controls_key_label(SDL_SCANCODE_KP_AMPERSAND), "Keypad &amp;");
  EXPECT_STREQ(pc_controls_key_label(SDL_SCANCODE_KP_LESS), "Keypad &lt;");
  EXPECT_STREQ(pc_controls_key_label(SDL_SCANCODE_KP_GREATER), "Keypad &gt;");
  // The arrow's label is already an entity, so its ampersand must not be escaped a second time.
  EXPECT_STREQ(pc_controls_key_label(SDL_SCANCODE_UP), "&#8593;");
}

}  // namespace
