// The full hub's input through the recording fake: the overlay and PLAY gate every event,
// PLAY plays on the release of a press that began on it, the stick steps the focus once per
// crossing, the links skip a hidden one; the banner decodes from the disc, the current save
// reads from the card folder, and the disc turns under the mouse and settles on whole turns.
#include <cmath>
#include <vector>

#include <SDL3/SDL.h>

#include "hub_labels.h"
#include "hub_page_fixture.h"
#include "pc_hub.h"
#include "hub_text.h"
#include "pc_overlay.h"
#include "support/child_process.h"

namespace {

using namespace hubtest;
using doredo::input::AxisChanged;
using doredo::input::ButtonChanged;
using doredo::input::EventResult;
using doredo::input::InputEvent;
using doredo::input::KeyChanged;
using vask_test::has;

InputEvent button(SDL_GamepadButton b, bool pressed) {
  InputEvent e;
  e.source.kind = doredo::input::InputSource::Kind::Controller;
  e.payload = ButtonChanged{b, pressed};
  return e;
}
InputEvent key(SDL_Keycode k, bool pressed, bool repeat = false) {
  InputEvent e;
  e.payload = KeyChanged{SDL_SCANCODE_UNKNOWN, k, 0, pressed, repeat};
  return e;
}
InputEvent axis(SDL_GamepadAxis a, float v) {
  InputEvent e;
  e.source.kind = doredo::input::InputSource::Kind::Controller;
  e.payload = AxisChanged{a, v};
  return e;
}

// The full hub: a page with a disc in use.
struct HubFull : HubPage {
  void SetUp() override {
    HubPage::SetUp();
    ui.geometry["play"] = {500, 600, 200, 60};
    ui.geometry["status"] = {100, 100, 100, 20};
    ui.geometry["disc"] = {100, 100, 200, 200};
    ASSERT_TRUE(hub::setup());
  }
  vask::ui::RmlElement& rml(const char* id) { return static_cast<vask::ui::RmlElement&>(element(id)); }
};

TEST_F(HubFull, TheOverlayPassesEveryEventAndPlayConsumesThem) {
  const InputEvent events[] = {button(SDL_GAMEPAD_BUTTON_SOUTH, true), key(SDLK_ESCAPE, true),
                               axis(SDL_GAMEPAD_AXIS_LEFTX, 0.9f), InputEvent{}};
  EXPECT_EQ(hub::on_event(key(SDLK_F2, true)), EventResult::Consume);
  ASSERT_EQ(pc_settings_overlay_is_open(), 1);
  for (const InputEvent& e : events) EXPECT_EQ(hub::on_event(e), EventResult::Pass);
  EXPECT_FALSE(hub::captures(doredo::input::InputSource{}));
  EXPECT_FALSE(hub::s_hitch);  // nothing acted
  hub::frame();  // the stand-in overlay closes itself here
  ASSERT_EQ(pc_settings_overlay_is_open(), 0);
  EXPECT_TRUE(hub::captures(doredo::input::InputSource{}));
  EXPECT_TRUE(body("settings") == false);
  hub::play();
  ASSERT_TRUE(hub::s_play);
  for (const InputEvent& e : events) EXPECT_EQ(hub::on_event(e), EventResult::Consume);
  EXPECT_EQ(hub::on_event(key(SDLK_F2, true)), EventResult::Consume);
  EXPECT_EQ(pc_settings_overlay_is_open(), 0);  // consumed without acting
  EXPECT_EQ(pc_hub_disc_ready(), 0);
}

// What the hub does not use of the pad's axes goes to the page, as pointer and text do;
// the left stick's steps are the focus's own.
TEST_F(HubFull, AxesTheHubDoesNotUseGoToThePage) {
  std::vector<int> axes;
  vask::ui::set_window_input([&](const InputEvent& e) {
    if (const AxisChanged* a = e.payload.get_if<AxisChanged>()) axes.push_back(int(a->axis));
    return true;
  });
  EXPECT_EQ(hub::on_event(axis(SDL_GAMEPAD_AXIS_RIGHTX, 0.7f)), EventResult::Consume);
  EXPECT_EQ(hub::on_event(axis(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0.9f)), EventResult::Consume);
  EXPECT_EQ(hub::on_event(axis(SDL_GAMEPAD_AXIS_LEFTY, 0.9f)), EventResult::Consume);  // a step down
  EXPECT_EQ(hub::s_nav, hub::kNavCard);
  vask::ui::set_window_input({});
  EXPECT_EQ(axes, (std::vector<int>{SDL_GAMEPAD_AXIS_RIGHTX, SDL_GAMEPAD_AXIS_LEFT_TRIGGER}));
}

TEST_F(HubFull, PlayHeldAndReleasedPlaysAndAPressReleasedElsewhereDoesNot) {
  EXPECT_EQ(pc_hub_disc_ready(), 1);
  // The pad: A down holds PLAY, A up plays, lifted as held.
  hub::on_event(button(SDL_GAMEPAD_BUTTON_SOUTH, true));
  EXPECT_TRUE(body("hitched"));
  EXPECT_FALSE(hub::s_play);
  testing::internal::CaptureStdout();
  hub::on_event(button(SDL_GAMEPAD_BUTTON_SOUTH, false));
  EXPECT_TRUE(has(testing::internal::GetCapturedStdout(), "[hub] Play: Brekkaton, slot 1\n"));
  EXPECT_TRUE(hub::s_play);
  EXPECT_TRUE(body("playing"));
  EXPECT_TRUE(body("prelifted"));
  const uint64_t at = hub::s_play_at;
  hub::play();  // a second PLAY does nothing
  EXPECT_EQ(hub::s_play_at, at);

  // The mouse: pressed on PLAY, released on the status line: the hold goes, no PLAY.
  hub::reset();
  ASSERT_TRUE(hub::setup());
  vask::ui::RmlDocument& doc = ui.document(1);
  auto& play = static_cast<vask::ui::RmlElement&>(*doc.element_by_id("playa"));
  auto& status = static_cast<vask::ui::RmlElement&>(*doc.element_by_id("status"));
  ui.inject("mousedown", play, 600, 630);
  EXPECT_TRUE(hub::s_hitch && hub::s_hitch_mouse);
  EXPECT_TRUE(doc.element_by_id("body")->has_class("hitched"));
  ui.inject("mouseup", status, 150, 110);
  EXPECT_FALSE(hub::s_hitch);
  EXPECT_FALSE(doc.element_by_id("body")->has_class("hitched"));
  EXPECT_FALSE(hub::s_play);
  // Behind the open label page a press on PLAY holds nothing.
  ASSERT_EQ(pc_hub_open_labels(), 1);
  ui.inject("mousedown", play, 600, 630);
  EXPECT_FALSE(hub::s_hitch);
  EXPECT_FALSE(doc.element_by_id("body")->has_class("hitched"));
  ui.inject("mouseup", play, 600, 630);
  hub::labels::close_labels();
  ASSERT_FALSE(hub::s_labels);
  // Enter on PLAY: the press holds, a repeat does nothing more, the release plays.
  EXPECT_EQ(hub::on_event(key(SDLK_RETURN, true)), EventResult::Consume);
  EXPECT_EQ(hub::on_event(key(SDLK_RETURN, true, true)), EventResult::Consume);
  EXPECT_FALSE(hub::s_play);
  hub::on_event(key(SDLK_RETURN, false));
  EXPECT_TRUE(hub::s_play);
}

// A page that has a "b-yw" element (the shipped page places none) shows the note
// "hub.note.yw" when it is clicked, in the language's text or, without one, as the key.
TEST_F(HubFull, AClickOnTheYwButtonPutsItsNoteUnderTheDisc) {
  hub::reset();
  const fs::path page = root / "program" / "ui" / "hub.rml";
  std::string rml = read(page);
  const std::string report = "<div id=\"b-report\" class=\"button\">";
  const size_t at = rml.find(report);
  ASSERT_NE(at, std::string::npos);
  rml.insert(at, "<div id=\"b-yw\" class=\"button\"><span>yw</span></div>");
  std::ofstream(page, std::ios::binary) << rml;
  ASSERT_TRUE(hub::setup());
  EXPECT_EQ(note(), "") << "nothing before the click";
  vask::ui::RmlDocument& doc = ui.document(1);
  auto& inner = static_cast<vask::ui::RmlElement&>(*doc.element_by_id("b-yw")->child(0));
  ui.inject("click", inner, 0, 0);
  EXPECT_EQ(doc.element_by_id("note")->inner_rml(), vask::ui::rml_escape(tx("hub.note.yw")));
  EXPECT_FALSE(tx("hub.note.yw").empty());
}

TEST_F(HubFull, TheStickStepsOncePerCrossingAndTheLinksSkipAHiddenOne) {
  hub::set_nav(hub::kNavPlay, 0);
  hub::on_event(axis(SDL_GAMEPAD_AXIS_LEFTX, 0.8f));  // right from PLAY: nothing
  EXPECT_EQ(hub::s_nav, hub::kNavPlay);
  hub::on_event(axis(SDL_GAMEPAD_AXIS_LEFTX, 0.9f));  // held: nothing
  hub::on_event(axis(SDL_GAMEPAD_AXIS_LEFTX, -0.8f));  // straight across: one step left
  EXPECT_EQ(hub::s_nav, hub::kNavPencil);
  hub::on_event(axis(SDL_GAMEPAD_AXIS_LEFTX, -0.9f));
  EXPECT_EQ(hub::s_nav, hub::kNavPencil);
  EXPECT_TRUE(element("b-label").has_class("kfocus"));

  ui.unplaced.insert("b-lang");
  ui.document().layout_now();
  hub::set_nav(hub::kNavLinks, 2);
  EXPECT_TRUE(element("b-report").has_class("kfocus"));
  hub::on_event(key(SDLK_LEFT, true));
  EXPECT_EQ(hub::s_nav, hub::kNavLinks);
  EXPECT_EQ(hub::s_link, 0);
  EXPECT_TRUE(element("b-studio").has_class("kfocus"));
  hub::on_event(key(SDLK_LEFT, true));
  EXPECT_EQ(hub::s_nav, hub::kNavPencil);
  hub::on_event(key(SDLK_RIGHT, true));
  EXPECT_EQ(hub::s_nav, hub::kNavLinks);
  EXPECT_EQ(hub::s_link, 0);
}

// A picture whose channels RGB5A3 holds exactly, in both of its forms.
TEST(HubBanner, OurEncodingDecodesToThePictureAndAShortReadIsMissing) {
  std::vector<uint8_t> bnr(6208, 0), want(96 * 32 * 4);
  std::memcpy(bnr.data(), "BNR1", 4);
  uint32_t seed = 12345;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 96; ++x) {
      seed = seed * 1103515245 + 12345;
      const uint32_t v = seed >> 8;
      uint16_t word;
      uint8_t* p = &want[(size_t(y) * 96 + x) * 4];
      if (v & 1) {  // opaque: five bits a channel
        const uint32_t r = (v >> 1) & 31, g = (v >> 6) & 31, b = (v >> 11) & 31;
        word = uint16_t(0x8000 | r << 10 | g << 5 | b);
        p[0] = uint8_t(r * 255 / 31), p[1] = uint8_t(g * 255 / 31), p[2] = uint8_t(b * 255 / 31), p[3] = 255;
      } else {  // three bits of alpha, four a colour
        const uint32_t a = (v >> 1) & 7, r = (v >> 4) & 15, g = (v >> 8) & 15, b = (v >> 12) & 15;
        word = uint16_t(a << 12 | r << 8 | g << 4 | b);
        p[0] = uint8_t(r * 17), p[1] = uint8_t(g * 17), p[2] = uint8_t(b * 17), p[3] = uint8_t(a * 255 / 7);
      }
      const size_t tile = size_t(y / 4) * 24 + size_t(x / 4);
      const size_t at = 32 + (tile * 16 + size_t(y % 4) * 4 + size_t(x % 4)) * 2;
      bnr[at] = uint8_t(word >> 8), bnr[at + 1] = uint8_t(word);
    }
  }
  std::vector<uint8_t> got;
  ASSERT_TRUE(hub::decode_banner(bnr.data(), 6176, got));
  EXPECT_TRUE(got == want);
  EXPECT_FALSE(hub::decode_banner(bnr.data(), 6175, got));
  EXPECT_TRUE(got.empty());
  bnr[0] = 'X';
  EXPECT_FALSE(hub::decode_banner(bnr.data(), bnr.size(), got));

  // Through the disc layer, from a synthetic disc's "opening.bnr".
  vask_test::TempFolder temp("vask_hub_banner");
  for (const size_t size : {size_t(6208), size_t(6175)}) {
    std::vector<uint8_t> file(bnr.begin(), bnr.begin() + long(size));
    file[0] = 'B';
    nodtest::ImageOptions opt;
    opt.files = {{"opening.bnr", file}};
    const std::string path = temp.write("d" + std::to_string(size) + ".iso", nodtest::build_image(opt).flat());
    ASSERT_TRUE(doredo_dvd_open(path.c_str()));
    hub::read_banner();
    EXPECT_EQ(hub::s_banner == want, size == 6208) << size;
    EXPECT_EQ(hub::s_banner.empty(), size != 6208) << size;
    doredo_dvd_close();
  }
}

TEST_F(HubFull, TheCardFolderShowsTheNewerVasksaveAndPlayTimesReadAsHours) {
  EXPECT_EQ(hub::play_time(3725), "1:02");
  EXPECT_EQ(hub::play_time(360000), "100:00");
  const fs::path card = fs::path(pc_paths_str(PC_PLACE_SETTINGS, "USA/Card A"));
  fs::create_directories(card);
  std::ofstream(card / "old.gci") << "g";
  std::ofstream(card / "new.vasksave") << "v";
  fs::last_write_time(card / "old.gci", fs::last_write_time(card / "new.vasksave") - std::chrono::hours(1));
  testing::internal::CaptureStdout();
  hub::show_save();
  EXPECT_TRUE(has(testing::internal::GetCapturedStdout(), "[hub] current save: new.vasksave (.vasksave)\n"));
  EXPECT_TRUE(body("vasksave"));
  EXPECT_TRUE(has(element("cursub").inner_rml(), "&lt;&amp;&quot;&gt; hub.save.line file=new.vasksave"))
      << element("cursub").inner_rml();
  EXPECT_EQ(element("curslot").inner_rml(), "&lt;&amp;&quot;&gt; hub.save.slot n=1");
}

// The disc at (100, 100) and 200 across: its centre is (200, 200).
TEST_F(HubFull, TheDiscTurnsAcrossTheLeftSideAndSettlesOnWholeTurns) {
  const auto at = [](float degrees) {
    const float r = degrees / 57.29578f;
    return std::pair<float, float>(200 + 80 * std::cos(r), 200 + 80 * std::sin(r));
  };
  auto& disc = rml("disc");
  const auto drag = [&](std::vector<float> angles) {
    auto [x, y] = at(angles[0]);
    ui.inject("mousedown", disc, x, y);
    for (size_t i = 1; i < angles.size(); ++i) {
      advance(16);
      std::tie(x, y) = at(angles[i]);
      ui.inject("mousemove", disc, x, y);
    }
    return std::pair<float, float>(x, y);
  };
  auto [x, y] = drag({179, -179});
  EXPECT_NEAR(hub::s_turn_angle, 2.0f, 0.01f);
  ui.inject("mouseup", disc, x, y);
  hub::turn_reset();

  for (const float turn : {90.0f, 270.0f}) {
    SCOPED_TRACE(turn);
    hub::turn_reset();
    std::vector<float> path;
    for (float a = 0; a <= turn + 0.1f; a += 30) path.push_back(a > 180 ? a - 360 : a);
    std::tie(x, y) = drag(path);
    EXPECT_NEAR(hub::s_turn_angle, turn, 0.1f);
    advance(100);
    ui.inject("mouseup", disc, x, y);  // let go 100 ms after the last move: no flick
    EXPECT_EQ(hub::s_turn_speed, 0.0f);
    float lowest = hub::s_turn_angle, highest = hub::s_turn_angle;
    hub::turn_update();
    for (int frame = 0; frame < 2000 && (hub::s_turn_angle != 0 || hub::s_turn_speed != 0); ++frame) {
      advance(16);
      hub::turn_update();
      lowest = std::min(lowest, hub::s_turn_angle), highest = std::max(highest, hub::s_turn_angle);
    }
    EXPECT_EQ(hub::s_turn_angle, 0.0f);  // at rest a whole turn reads as 0
    EXPECT_EQ(hub::s_turn_speed, 0.0f);
    if (turn == 90.0f) EXPECT_LT(highest, 91.0f) << "a quarter turn springs back";
    if (turn == 270.0f) EXPECT_GT(highest, 355.0f) << "three quarters spring on to 360";
    EXPECT_EQ(element("discdrag").property("transform").value_or(""), "rotate(0.000deg)");
  }
}

}  // namespace
