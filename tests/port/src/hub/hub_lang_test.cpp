// The hub's language-discs page through the recording fake: the link opens and closes it,
// the Settings window's way in, and a dropped image of another region's disc copied in on
// its own thread while any other file is left to the rest of the hub.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>

#include "hub_internal.h"
#include "hub_page_fixture.h"
#include "hub_pages.h"
#include "pc_hub.h"
#include "pc_lang.h"

namespace {

namespace fs = std::filesystem;

doredo::input::InputEvent lang_key_event(SDL_Keycode k) {
  doredo::input::InputEvent e;
  doredo::input::KeyChanged key;
  key.keycode = k;
  key.pressed = true;
  e.payload = key;
  return e;
}

struct HubLangPage : hubtest::HubPage {
  void full_hub() {
    ASSERT_TRUE(hub::setup());
    hub::s_no_disc = false;
    hub_lang_attach(hub::s_doc);
  }
  std::string page() { return element("langs").inner_rml(); }
};

TEST_F(HubLangPage, TheLinkOpensAndClosesThePageAndTheSettingsWayInNeedsADisc) {
  ASSERT_TRUE(hub::setup());
  hub::s_no_disc = true;
  EXPECT_EQ(pc_hub_open_langdiscs(), 0) << "no disc";
  full_hub();
  EXPECT_FALSE(hub_lang_is_open());
  EXPECT_EQ(hub_lang_buttons(), 1);
  EXPECT_TRUE(hub_lang_click(&element("b-lang")));
  EXPECT_TRUE(hub_lang_is_open());
  EXPECT_TRUE(body("langs"));
  EXPECT_NE(page().find("langs.page.none"), std::string::npos) << page();
  // The link, the page's Back and its Browse...
  EXPECT_NE(page().find("id=\"lang-browse\""), std::string::npos) << page();
  EXPECT_EQ(hub_lang_buttons(), 3);
  hub_lang_set_focus(5);
  EXPECT_EQ(hub_lang_focus(), 2) << "clamped to the last button";
  EXPECT_TRUE(element("lang-browse").has_class("kfocus"));
  hub_lang_set_focus(1);
  EXPECT_TRUE(element("lang-close").has_class("kfocus"));
  EXPECT_TRUE(hub_lang_event(lang_key_event(SDLK_RETURN)));
  EXPECT_FALSE(hub_lang_is_open());
  EXPECT_FALSE(body("langs"));
  EXPECT_FALSE(hub_lang_click(&element("play"))) << "other clicks are the hub's";
  EXPECT_FALSE(hub_lang_look_is_open());

  // The Settings window's way in closes the Saves page first; PLAY refuses it.
  EXPECT_EQ(pc_hub_open_langdiscs(), 1);
  EXPECT_TRUE(hub_lang_is_open());
  EXPECT_TRUE(hub_lang_event(lang_key_event(SDLK_ESCAPE)));
  EXPECT_FALSE(hub_lang_is_open());
  hub::s_play = true;
  EXPECT_EQ(pc_hub_open_langdiscs(), 0);
  hub::s_play = false;
}

TEST_F(HubLangPage, ADroppedOtherRegionDiscIsCopiedInAndOtherFilesAreNotTaken) {
  full_hub();
  const fs::path usa = put(outside / "usa.iso", hubtest::disc("RQ4E"));
  const fs::path junk = put(outside / "notes.iso", nodtest::Bytes(4096, 1));
  const fs::path other_game = put(outside / "other.iso", hubtest::disc("GZLE"));
  for (const fs::path& p : {usa, junk, other_game}) EXPECT_FALSE(hub_lang_drop(p.string())) << p;
  EXPECT_FALSE(hub_lang_is_open());

  const fs::path europe = put(outside / "Brekkaton EU.iso", hubtest::disc("RQ4P"));
  EXPECT_TRUE(hub_lang_drop(europe.string()));
  EXPECT_TRUE(hub_lang_is_open()) << "the page shows the copy";
  vask_test::wait_until(
      [&] {
        hub_lang_frame();
        return note().find("langs.page.added") != std::string::npos;
      },
      "the language disc copied in");
  PcLangDisc kept[4];
  ASSERT_EQ(pc_lang_discs_list("RQ4", kept, 4), 1);
  EXPECT_STREQ(kept[0].id, "RQ4P01");
  EXPECT_EQ(hubtest::read(kept[0].path), hubtest::read(europe)) << "a byte copy";
  EXPECT_TRUE(fs::exists(europe)) << "the dropped file stays";
  EXPECT_NE(page().find("Brekkaton EU.iso"), std::string::npos) << page();
}

TEST_F(HubLangPage, EnterAndAOnTheLanguageLinkReachThePage) {
  full_hub();
  hub::set_nav(hub::kNavLinks, 1);
  ASSERT_EQ(hub_lang_focus(), 0);
  hub::on_event(lang_key_event(SDLK_RETURN));
  EXPECT_TRUE(hub_lang_is_open());
  // Down reaches the page's close button; the pad's A there closes the page.
  doredo::input::InputEvent down, a;
  down.payload = doredo::input::ButtonChanged{SDL_GAMEPAD_BUTTON_DPAD_DOWN, true};
  a.payload = doredo::input::ButtonChanged{SDL_GAMEPAD_BUTTON_SOUTH, true};
  hub::on_event(down);
  ASSERT_EQ(hub_lang_focus(), 1);
  hub::on_event(a);
  EXPECT_FALSE(hub_lang_is_open());
}

}  // namespace
