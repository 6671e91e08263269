// The hub's procedural pictures: a ring drawn from its URL's numbers, refused URLs, and the
// cache that keeps only what the page's elements name now while the window changes size.
#include <set>

#include "hub_page_fixture.h"

namespace {

using namespace hubtest;

uint8_t alpha(const hub::Picture& p, int x, int y) { return p.px[(size_t(y) * size_t(p.w) + size_t(x)) * 4 + 3]; }

TEST(HubRings, TheRingAndFillAreDrawnFromTheirNumbers) {
  hub::Picture ring;
  ASSERT_TRUE(hub::draw_ring("hubring://100x40x1000x250x7e9b78", ring));
  ASSERT_EQ(ring.w, 100);
  ASSERT_EQ(ring.h, 40);
  ASSERT_EQ(ring.px.size(), 100u * 40 * 4);
  EXPECT_EQ(alpha(ring, 0, 0), 0);  // outside the 10-pixel corner
  EXPECT_EQ(alpha(ring, 50, 0), 255);  // on the 2.5-pixel stroke
  EXPECT_EQ(alpha(ring, 50, 2), 128);  // its inner half-covered edge
  EXPECT_EQ(alpha(ring, 50, 20), 0);  // the middle stays open
  EXPECT_EQ(ring.px[(0 * 100 + 50) * 4 + 0], 0x7e);
  EXPECT_EQ(ring.px[(0 * 100 + 50) * 4 + 1], 0x9b);
  EXPECT_EQ(ring.px[(0 * 100 + 50) * 4 + 2], 0x78);
  hub::Picture fill;
  ASSERT_TRUE(hub::draw_ring("hubfill://100x40x1000x250x7e9b78", fill));
  EXPECT_EQ(alpha(fill, 50, 20), 255);
  EXPECT_EQ(alpha(fill, 0, 0), 0);
  hub::Picture box;
  ASSERT_TRUE(hub::draw_ring("hubbox://20x20x500x100xffffffx000000", box));
  EXPECT_EQ(box.px[(10 * 20 + 10) * 4], 0xff);  // the fill inside the outline
  EXPECT_EQ(box.px[(10 * 20 + 0) * 4], 0x00);  // the outline at the edge

  hub::Picture none;
  for (const char* bad : {"hubring://0x40x1000x250x7e9b78", "hubring://100x40", "hubring://8193x1x0x0x0",
                          "hubring://100x-1x0x0x0", "hubring:100x40x1000x250x7e9b78", "hubbox://1x1x0x0xff"}) {
    EXPECT_FALSE(hub::draw_ring(bad, none)) << bad;
    EXPECT_FALSE(hub::ring_texture(bad).has_value()) << bad;
  }
  EXPECT_EQ(hub::rings_cached(), 0u);  // refusals are not kept
  hub::pictures_reset();
}

// The presenter asks for each decorator's picture as it draws; after 50 window sizes the
// cache holds what the elements name in the last one, and every other URL was released.
TEST_F(HubPage, AfterFiftyWindowSizesOnlyTheLiveElementsPicturesStayCached) {
  ASSERT_TRUE(hub::setup());
  hub::s_no_disc = false;
  const char* held[] = {"playring", "curring", "play", "playa", "curtag-gci"};
  std::set<std::string> released, seen;
  for (int size = 0; size < 50; ++size) {
    const float k = 1.0f + float(size) / 50;
    ui.geometry["playring"] = {0, 0, 220 * k, 70 * k};
    ui.geometry["curring"] = {0, 100, 300 * k, 90 * k};
    ui.geometry["play"] = {10, 10, 200 * k, 50 * k};
    ui.geometry["playa"] = {20, 20, 40 * k, 30 * k};
    ui.geometry["curtag-gci"] = {30, 110, 20 * k, 12 * k};
    ui.document().layout_now();
    ui.calls.clear();
    hub::update_rings();
    for (const char* id : held) {
      const std::string d = element(id).attribute("data-ring").value_or("");
      ASSERT_FALSE(d.empty()) << id;
      const std::string url = d.substr(6, d.find(')') - 6);
      ASSERT_TRUE(hub::ring_texture(url).has_value()) << url;
      seen.insert(url);
    }
    for (const std::string& call : ui.calls) {
      if (call.rfind("release_texture ", 0) == 0) released.insert(call.substr(16));
    }
  }
  EXPECT_EQ(hub::rings_cached(), 5u);
  EXPECT_GT(seen.size(), 200u);
  EXPECT_EQ(released.size(), seen.size() - 5);  // every URL but the live ones
  // A steady frame writes no decorator.
  ui.calls.clear();
  hub::update_rings();
  for (const std::string& call : ui.calls) EXPECT_EQ(call.find("decorator"), std::string::npos) << call;
}

// The current-save card is a rounded box with an outline, its colours by the theme and by
// whether the pointer rests on it or presses it.
TEST_F(HubPage, TheSaveCardsBoxFollowsTheThemeAndThePointer) {
  ASSERT_TRUE(hub::setup());
  hub::s_no_disc = false;
  ui.ratio = 2;
  ui.geometry["cur"] = {40, 300, 300, 90};
  ui.document().layout_now();
  auto& card = static_cast<vask::ui::RmlElement&>(element("cur"));
  const struct {
    bool light, hovered, pressed;
    const char* colours;
  } cases[] = {
      {false, false, false, "161a18x262b28"}, {false, true, false, "1b201dx3a433e"},
      {false, true, true, "141816x3a433e"},   {true, false, false, "ffffffxd5dcd4"},
      {true, true, false, "f6f8f5xb8c2b6"},   {true, true, true, "eef1edxb8c2b6"},
  };
  for (const auto& c : cases) {
    element("body").set_class("light", c.light);
    ui.document().set_hovered(c.hovered ? &card : nullptr);
    ui.document().set_active(c.pressed ? &card : nullptr);
    hub::update_rings();
    EXPECT_EQ(card.attribute("data-ring").value_or(""),
              std::string("image(hubbox://300x90x3000x200x") + c.colours + ") border-box")
        << c.light << c.hovered << c.pressed;
  }
  ui.document().set_hovered(nullptr);
  ui.document().set_active(nullptr);
}

}  // namespace
