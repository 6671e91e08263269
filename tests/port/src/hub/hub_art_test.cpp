// The hub's disc pictures and the set-up that draws them: the centre hole, the margin, the
// spinning smear in bands and from a label, the sizes that follow the UI's scale, the
// shipped art drawn by the seven jobs and served by the providers, the "disc labels"
// thread and the page's fit to the window.
#include <cmath>

#include "doredo/png.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "hub_page_fixture.h"
#include "hub_text.h"
#include "support/picture_writer.h"

namespace hub_art_test {
namespace {

using namespace hubtest;

const uint8_t* art_px(const hub::Picture& p, int x, int y) { return &p.px[(size_t(y) * size_t(p.w) + size_t(x)) * 4]; }

hub::Picture art_solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  hub::Picture p;
  p.w = w, p.h = h;
  for (int i = 0; i < w * h; ++i) p.px.insert(p.px.end(), {r, g, b, 255});
  return p;
}

bool art_same_colour(const uint8_t* px, uint32_t rgb, int slack = 2) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int(px[c]) - int((rgb >> (16 - 8 * c)) & 255)) > slack) return false;
  }
  return true;
}

TEST(HubDiscArt, TheHoleClearsTheCentreAndLeavesTheOutsideAlone) {
  hub::Picture p = art_solid(420, 420, 10, 20, 30);
  const hub::Picture before = p;
  hub::tessaron_hole(p);
  for (const auto& [x, y] : {std::pair{210, 210}, {180, 200}, {237, 215}, {210, 172}}) {
    const uint8_t* px = art_px(p, x, y);
    EXPECT_EQ(px[0] | px[1] | px[2] | px[3], 0) << x << "," << y;  // wholly within 39.5 units
  }
  for (int y = 0; y < 420; ++y) {
    for (int x = 0; x < 420; ++x) {
      if (x >= 129 && x <= 291 && y >= 129 && y <= 291) continue;
      ASSERT_EQ(std::memcmp(art_px(p, x, y), art_px(before, x, y), 4), 0) << x << "," << y;
    }
  }
  // In the clear band but past the rings: the band's 0.3 of (222, 232, 238) over the old.
  const uint8_t* band = art_px(p, 210 + 60, 210);
  EXPECT_EQ(band[3], 255);
  EXPECT_NEAR(band[0], std::lround(10 * 0.7 + 222 * 0.3), 1);
  EXPECT_NEAR(band[2], std::lround(30 * 0.7 + 238 * 0.3), 1);
  // Beyond the band, inside the touched square, nothing changes.
  EXPECT_EQ(std::memcmp(art_px(p, 210 + 75, 210 + 40), art_px(before, 210 + 75, 210 + 40), 4), 0);
  hub::Picture none;
  hub::tessaron_hole(none);
  EXPECT_TRUE(none.px.empty());
}

TEST(HubDiscArt, TheMarginFramesThePictureAndTheSmearsEightBandsDrawWhatOneDoes) {
  hub::Picture p = art_solid(2, 3, 1, 2, 3);
  hub::add_margin(p, 4);
  ASSERT_EQ(p.w, 10);
  ASSERT_EQ(p.h, 11);
  EXPECT_EQ(art_px(p, 0, 0)[3], 0);
  EXPECT_EQ(art_px(p, 4, 4)[0], 1);
  EXPECT_EQ(art_px(p, 5, 6)[2], 3);
  EXPECT_EQ(art_px(p, 6, 4)[3], 0);
  hub::add_margin(p, 0);
  EXPECT_EQ(p.w, 10);

  hub::Picture eight, one;
  hub::make_smear(420, eight);
  hub::make_smear(420, one, 1);
  ASSERT_EQ(eight.w, 420);
  ASSERT_EQ(eight.px, one.px);
  EXPECT_EQ(art_px(eight, 210, 210)[3], 0);  // the hole: no ring reaches it
  EXPECT_EQ(art_px(eight, 0, 0)[3], 0);  // outside the disc
  EXPECT_TRUE(art_same_colour(art_px(eight, 417, 210), 0xD7D5DF));  // the rim
  EXPECT_EQ(art_px(eight, 417, 210)[3], 255);
  EXPECT_TRUE(art_same_colour(art_px(eight, 210 + 112, 210), 0x2A2A28, 2));  // the gradient's stop at 0.55
  // An odd size still covers every row once.
  hub::Picture odd;
  hub::make_smear(37, odd);
  EXPECT_EQ(odd.px.size(), 37u * 37 * 4);
  EXPECT_GT(art_px(odd, 36, 18)[3], 0);
  // A picture drawn into again keeps no byte of what it held: of the same size, larger or
  // smaller, and with no band or one.
  for (const auto& [before, bands] : {std::pair{420, 8}, std::pair{544, 8}, std::pair{100, 1}}) {
    hub::Picture again = art_solid(before, before, 255, 255, 255);
    hub::make_smear(420, again, bands);
    EXPECT_EQ(again.w, 420);
    EXPECT_EQ(again.h, 420);
    EXPECT_EQ(again.px, one.px) << before;
  }
}

// The smear counted sample by sample for every ring, as its definition reads; the product
// skips the rings a pixel's samples cannot reach and must draw the same bytes.
hub::Picture art_smear_by_samples(int size) {
  struct Ring {
    float r_in, r_out;
    uint32_t colour;
    float opacity;
  } rings[] = {{204, 210, 0xD7D5DF, 1},
               {39.5f, 204, 0, 1},
               {39.5f, 79, 0xD6E2E8, 0.3f},
               {78, 79, 0xFFFFFF, 0.45f},
               {39.5f, 43.5f, 0xE8F0F4, 0.3f}};
  const float at[] = {0, 0.44f, 0.5f, 0.55f, 0.6f, 0.65f, 0.69f, 0.74f, 1};
  const uint32_t stop[] = {0x151817, 0x151817, 0x1C1E1D, 0x2A2A28, 0x30292A, 0x2E2423, 0x232122, 0x181A19, 0x151817};
  const auto ch = [](uint32_t rgb, int c) { return float((rgb >> (16 - 8 * c)) & 255) / 255.0f; };
  hub::Picture p;
  p.w = p.h = size;
  p.px.assign(size_t(size) * size_t(size) * 4, 0);
  const float unit = 420.0f / float(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float cx = (float(x) + 0.5f) * unit - 210, cy = (float(y) + 0.5f) * unit - 210;
      const float t = std::min(std::sqrt(cx * cx + cy * cy) / 204.0f, 1.0f);
      int s = 1;
      while (s < 8 && at[s] < t) ++s;
      float grad[3];
      for (int c = 0; c < 3; ++c) {
        grad[c] = ch(stop[s - 1], c) + (ch(stop[s], c) - ch(stop[s - 1], c)) * ((t - at[s - 1]) / (at[s] - at[s - 1]));
      }
      float col[3] = {0, 0, 0}, alpha = 0;
      for (const Ring& r : rings) {
        int in = 0;
        for (int j = 0; j < 4; ++j) {
          for (int i = 0; i < 4; ++i) {
            const float sx = (float(x) + (float(i) + 0.5f) / 4) * unit - 210;
            const float sy = (float(y) + (float(j) + 0.5f) / 4) * unit - 210;
            const float d2 = sx * sx + sy * sy;
            in += d2 >= r.r_in * r.r_in && d2 <= r.r_out * r.r_out ? 1 : 0;
          }
        }
        const float k = float(in) / 16.0f * r.opacity;
        if (k <= 0) continue;
        for (int c = 0; c < 3; ++c) col[c] = col[c] * (1 - k) + (r.colour != 0 ? ch(r.colour, c) : grad[c]) * k;
        alpha = alpha * (1 - k) + k;
      }
      if (alpha <= 0) continue;
      uint8_t* px = &p.px[(size_t(y) * size_t(size) + size_t(x)) * 4];
      for (int c = 0; c < 3; ++c) px[c] = uint8_t(std::lround(std::min(col[c] / alpha, 1.0f) * 255));
      px[3] = uint8_t(std::lround(std::min(alpha, 1.0f) * 255));
    }
  }
  return p;
}

TEST(HubDiscArt, TheSmearDrawsWhatItsSamplesSayAtEverySize) {
  for (int size : {37, 420, 512, 544}) {
    hub::Picture drawn;
    hub::make_smear(size, drawn);
    const hub::Picture want = art_smear_by_samples(size);
    ASSERT_EQ(drawn.px.size(), want.px.size());
    size_t differ = 0;
    for (size_t i = 0; i < want.px.size(); ++i) differ += drawn.px[i] != want.px[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u) << size;
  }
}

TEST(HubDiscArt, ALabelsSmearAveragesItsRings) {
  hub::Picture label = art_solid(64, 64, 200, 100, 50);
  hub::Picture out;
  hub::smear_from(label, 40, out);
  ASSERT_EQ(out.w, 40);
  ASSERT_EQ(out.h, 40);
  EXPECT_EQ(art_px(out, 0, 0)[3], 0);  // beyond the last ring
  const uint8_t* mid = art_px(out, 20, 20);
  EXPECT_EQ(mid[3], 255);
  EXPECT_EQ(mid[0], 200);
  EXPECT_EQ(mid[1], 100);
  // Left half clear: every ring is half covered, so half as opaque but the same colour.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 32; ++x) label.px[(size_t(y) * 64 + size_t(x)) * 4 + 3] = 0;
  }
  hub::smear_from(label, 40, out);
  EXPECT_NEAR(art_px(out, 25, 20)[3], 128, 12);
  EXPECT_EQ(art_px(out, 25, 20)[0], 200);
  hub::smear_from(hub::Picture{}, 40, out);
  EXPECT_TRUE(out.px.empty());
}

TEST(HubDiscArt, RecolouringReplacesEveryFillWithoutLookingAtWhatItPutIn) {
  EXPECT_EQ(hub::recolour_fill("<path fill=\"#3D4F8F\"/><path fill=\"#3D4F8F\" d=\"\"/>fill=\"#3d4f8f\"", "#3D4F8F",
                               "#7D8481"),
            "<path fill=\"#7D8481\"/><path fill=\"#7D8481\" d=\"\"/>fill=\"#3d4f8f\"");
  EXPECT_EQ(hub::recolour_fill("fill=\"#A\"", "#A", "#A\" fill=\"#A"), "fill=\"#A\" fill=\"#A\"");
}

TEST(HubArt, PictureSizesFollowTheScaleWithinTheirBounds) {
  struct Case {
    float ratio;
    int disc, wordmark, edit, thumb;
  } cases[] = {{1.0f, 1024, 512, 400, 96},
               {1.25f, 1024, 512, 500, 108},
               {0.5f, 1024, 512, 400, 96},
               {2.0f, 1088, 576, 800, 168},
               {4.0f, 2048, 1024, 1024, 256}};
  for (const Case& c : cases) {
    const hub::PictureSizes z = hub::picture_sizes(c.ratio);
    EXPECT_EQ(z.disc, c.disc) << c.ratio;
    EXPECT_EQ(z.wordmark, c.wordmark) << c.ratio;
    EXPECT_EQ(z.edit, c.edit) << c.ratio;
    EXPECT_EQ(z.thumb, c.thumb) << c.ratio;
  }
  EXPECT_EQ(hub::icon_px(38, 1.25f), 48);
  EXPECT_EQ(hub::icon_px(20, 1.0f), 20);
  EXPECT_EQ(hub::icon_px(20, 0.5f), 20);
}

// The set-up's seven jobs over the art the program ships: the disc's faces differ only as
// their skips and recolouring say, the frame is clear where the label goes, and each
// provider's words pick their picture.
TEST_F(HubPage, TheSetUpDrawsTheShippedArtAndEachSourceFindsItsPicture) {
  for (const char* folder : {"discs", "icons"}) {
    fs::copy(fs::path(VASK_SOURCE_DIR "/ui") / folder, root / "program" / "ui" / folder);
  }
  ::testing::internal::CaptureStdout();
  hub::draw_pictures(1.0f);
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(
      log.find("[hub] pictures at 1.00x: disc label ok and blank disc (1024 px), wordmark ok (512 px), all pictures ("),
      std::string::npos)
      << log;
  ASSERT_EQ(hub::s_label.w, 1024 + 64);
  EXPECT_EQ(hub::s_label.h, 1024 + 64);
  EXPECT_EQ(hub::s_blank.w, 1088);
  EXPECT_EQ(hub::s_empty.w, 1088);
  EXPECT_EQ(hub::s_smear.w, 512 + 32);
  ASSERT_EQ(hub::s_frame_hub.w, 1024);
  EXPECT_EQ(hub::s_label_own.px, hub::s_label.px);
  EXPECT_EQ(hub::s_blank_own.px, hub::s_blank.px);
  EXPECT_EQ(hub::s_smear_own.px, hub::s_smear.px);

  // The disc unit is 420 / 1024 of a pixel; the faces carry a 32-pixel margin.
  const auto at = [](const hub::Picture& p, float ux, float uy, int margin) {
    return art_px(p, int(ux * 1024 / 420) + margin, int(uy * 1024 / 420) + margin);
  };
  // The label's blue ground right of the hub, and the yellow title band under it.
  EXPECT_TRUE(art_same_colour(at(hub::s_label, 330, 210, 32), 0x3D4F8F));
  EXPECT_TRUE(art_same_colour(at(hub::s_blank, 330, 210, 32), 0x3D4F8F));
  EXPECT_TRUE(art_same_colour(at(hub::s_empty, 330, 210, 32), 0x7D8481));
  EXPECT_EQ(at(hub::s_frame_hub, 330, 210, 0)[3], 0);
  EXPECT_TRUE(art_same_colour(at(hub::s_label, 210, 370, 32), 0xFFCB05));
  EXPECT_TRUE(art_same_colour(at(hub::s_blank, 210, 370, 32), 0x3D4F8F));
  // The rim is the bare disc: on every face and on the frame.
  EXPECT_TRUE(art_same_colour(at(hub::s_frame_hub, 210, 2, 0), 0xD7D5DF));
  EXPECT_EQ(at(hub::s_frame_hub, 210, 2, 0)[3], 255);
  // The hole goes through every face.
  EXPECT_EQ(at(hub::s_label, 210, 210, 32)[3], 0);
  EXPECT_EQ(at(hub::s_empty, 210, 210, 32)[3], 0);

  struct Served {
    const char* source;
    const hub::Picture* pic;
    int width;
  } served[] = {{"disc://empty/label", &hub::s_empty, 1088},
                {"disc://x/label", &hub::s_label, 1088},
                {"disc://blank", &hub::s_blank, 1088},
                {"disc://smear/1", &hub::s_smear, 544},
                {"brand://wordmark", nullptr, 512},
                {"brand://wordmark-light", nullptr, 512},
                {"hubicon://globe", nullptr, 20},
                {"hubicon://langjp", nullptr, 36},
                {"hubicon://vasksave", nullptr, 38},
                {"hubicon://folder", nullptr, 20},
                {"hubicon://smallring", nullptr, 60},
                {"hubicon://ring", nullptr, 88},
                {"hubicon://round", nullptr, 60},
                {"hubicon://save", nullptr, 38}};
  for (const Served& s : served) {
    const auto t = hub::picture_texture(s.source);
    ASSERT_TRUE(t.has_value()) << s.source;
    EXPECT_EQ(int(t->width), s.width) << s.source;
    EXPECT_FALSE(t->premultipliedAlpha);
    EXPECT_TRUE(t->generateMipmaps) << s.source;
    if (s.pic != nullptr) EXPECT_EQ(t->rgba8.data(), s.pic->px.data()) << s.source;
  }
  EXPECT_NE(hub::picture_texture("brand://x")->rgba8.data(), hub::picture_texture("brand://light")->rgba8.data());
  // The banner: nothing before it is read, then 96 x 32 without mipmaps.
  EXPECT_FALSE(hub::picture_texture("disc://banner").has_value());
  hub::s_banner.assign(size_t(hub::kBannerW) * hub::kBannerH * 4, 7);
  const auto banner = hub::picture_texture("disc://banner");
  ASSERT_TRUE(banner.has_value());
  EXPECT_EQ(banner->width, 96u);
  EXPECT_EQ(banner->height, 32u);
  EXPECT_FALSE(banner->generateMipmaps);
  // The label page's pictures: a tile only once ready, the editor once drawn.
  EXPECT_FALSE(hub::picture_texture("label://e/1").has_value());
  hub::s_thumbs["picture:a.png"] = hub::Thumb{12, 1, false, art_solid(4, 4, 1, 1, 1), ""};
  EXPECT_FALSE(hub::picture_texture("label://t/12").has_value());
  hub::s_thumbs["picture:a.png"].ready = true;
  EXPECT_EQ(hub::picture_texture("label://t/12?v=3")->width, 4u);
  EXPECT_FALSE(hub::picture_texture("label://t/1").has_value());
  EXPECT_FALSE(hub::picture_texture("label://t/x").has_value());
  EXPECT_FALSE(hub::picture_texture("label://other").has_value());
  hub::art_reset();
}

TEST_F(HubPage, WithoutTheArtThePicturesAreMissingAndServeNothing) {
  ::testing::internal::CaptureStdout();
  hub::draw_pictures(1.25f);
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("pictures at 1.25x: disc label missing and blank disc (1024 px), wordmark missing (512 px)"),
            std::string::npos)
      << log;
  EXPECT_TRUE(hub::s_label.px.empty());
  EXPECT_FALSE(hub::picture_texture("disc://label").has_value());
  EXPECT_FALSE(hub::picture_texture("brand://x").has_value());
  EXPECT_FALSE(hub::picture_texture("hubicon://globe").has_value());
  EXPECT_TRUE(hub::picture_texture("disc://smear").has_value());  // drawn from numbers, not a file
  EXPECT_EQ(hub::s_thumb_px, 108);
  hub::art_reset();
}

// The set-up leaves the seven schemes with the UI layer, whose texture loading asks them.
TEST_F(HubPage, TheSetUpRegistersTheSevenSchemes) {
  ASSERT_TRUE(hub::setup());
  hub::s_banner.assign(size_t(hub::kBannerW) * hub::kBannerH * 4, 7);
  hub::s_thumbs["picture:b.png"] = hub::Thumb{3, 1, true, art_solid(4, 4, 1, 1, 1), ""};
  for (const char* source : {"disc://banner", "label://t/3", "hubring://10x10x0x100xffffff", "hubfill://10x10x0x0x0",
                             "hubbox://10x10x0x0x000000x000000"}) {
    EXPECT_TRUE(doredo::rmlui::load_runtime_texture(source).has_value()) << source;
  }
  EXPECT_FALSE(doredo::rmlui::load_runtime_texture("nothing://x").has_value());
  hub::s_thumbs.clear();
}

// Each file is asked of the thread once a run; what cannot be read comes back empty.
TEST_F(HubPage, TheLabelThreadDecodesEachFileOnceAndAnswersAFailureWithAnEmptyPicture) {
  ::testing::internal::CaptureStdout();
  hub::request_small("a.png");
  hub::request_small("b.png");
  hub::request_small("a.png");
  std::vector<std::pair<std::string, disc_label::Rgba>> done;
  vask_test::wait_until(
      [&] {
        for (auto& d : hub::take_small_done()) done.push_back(std::move(d));
        return done.size() >= 2;
      },
      "two small pictures");
  hub::stop_small_worker();
  const std::string log = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].first, "a.png");
  EXPECT_EQ(done[1].first, "b.png");
  EXPECT_TRUE(done[0].second.px.empty());
  EXPECT_NE(log.find("[hub] disc label a.png: "), std::string::npos) << log;
  hub::request_small("a.png");  // asked before: no thread starts again
  hub::stop_small_worker();
  EXPECT_TRUE(hub::take_small_done().empty());
}

// The thread reads a label picture only as far as its picture: a PNG or a JPEG followed by a
// hole of a gigabyte decodes, and nothing is said of either.
TEST_F(HubPage, TheLabelThreadReadsAPictureOnlyAsFarAsItNeeds) {
  const fs::path folder = disc_label::folder();
  fs::create_directories(folder);
  std::vector<uint8_t> px(16 * 16 * 4, 200);
  std::vector<uint8_t> png;
  ASSERT_TRUE(doredo::png::encode_rgba(px.data(), 16, 16, png));
  const uint64_t hole = uint64_t(1) << 30;
  for (const char* name : {"hole.png", "hole.jpg"}) {
    const std::vector<uint8_t> bytes = std::string(name) == "hole.png" ? png : vask_test::jpeg_from_rgba(16, 16, px);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    fs::resize_file(folder / name, bytes.size() + hole);
  }
  ::testing::internal::CaptureStdout();
  hub::request_small("hole.png");
  hub::request_small("hole.jpg");
  std::vector<std::pair<std::string, disc_label::Rgba>> done;
  vask_test::wait_until(
      [&] {
        for (auto& d : hub::take_small_done()) done.push_back(std::move(d));
        return done.size() >= 2;
      },
      "two small pictures");
  hub::stop_small_worker();
  const std::string log = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].second.w, 16);
  EXPECT_EQ(done[1].second.w, 16);
  EXPECT_EQ(log.find("disc label hole."), std::string::npos) << log;
}

// A file of the program's own pictures far larger than any of them is left unread, and says so.
TEST_F(HubPage, AnOversizedPictureOfTheProgramsIsLeftUnread) {
  const fs::path ui = pc_paths_str(PC_PLACE_UI, "");
  std::ofstream(ui / "big.svg", std::ios::binary) << "<svg xmlns='http://www.w3.org/2000/svg'/>";
  std::string text;
  ASSERT_TRUE(hub::read_ui_file("big.svg", text));
  EXPECT_EQ(text.substr(0, 4), "<svg");
  fs::resize_file(ui / "big.svg", uint64_t(64) << 20);
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(hub::read_ui_file("big.svg", text));
  const std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("big.svg is 67108864 bytes, more than a picture of the program's takes: left unread"),
            std::string::npos)
      << log;
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(hub::read_ui_file("none.svg", text));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "a missing file is no news";
}

TEST_F(HubPage, ThePageScalesToTheWindowAndMovesItsSidePagesOnlyWhenTheExtraHeightChanges) {
  ASSERT_TRUE(hub::setup());
  ui.width_px = 1600, ui.height_px = 1200;
  hub::fit();
  EXPECT_EQ(doredo::rmlui::get_ui_scale(), 0.0f);  // 1 is the context's own
  EXPECT_EQ(element("saves").property("top").value_or(""), "-24dp");
  EXPECT_EQ(element("saves").property("bottom").value_or(""), "-32dp");
  EXPECT_EQ(element("labels").property("top").value_or(""), "72dp");
  EXPECT_EQ(element("right").property("bottom").value_or(""), "-40dp");
  element("saves").set_property("top", "kept");
  ui.height_px = 1200 + 0;  // the same extra: nothing is written
  hub::fit();
  EXPECT_EQ(element("saves").property("top").value_or(""), "kept");
  ui.width_px = 800, ui.height_px = 480;
  hub::fit();
  EXPECT_FLOAT_EQ(doredo::rmlui::get_ui_scale(), 0.5f);
  EXPECT_EQ(element("saves").property("top").value_or(""), "96dp");
  EXPECT_EQ(element("labels").property("top").value_or(""), "108dp");
  hub::teardown();
  EXPECT_EQ(doredo::rmlui::get_ui_scale(), 0.0f);
}

TEST_F(HubPage, TheSystemScaleIsTheFirstFitsAndCapsTheScale) {
  ASSERT_TRUE(hub::setup());
  ui.ratio = 2.0f;
  ui.width_px = 3200, ui.height_px = 1920;
  hub::fit();
  EXPECT_FLOAT_EQ(doredo::rmlui::get_ui_scale(), 1.6f);  // 0.8 of the system's 2
  ui.ratio = 4.0f;  // a later ratio is the hub's own, not the system's
  hub::fit();
  EXPECT_FLOAT_EQ(doredo::rmlui::get_ui_scale(), 1.6f);
  EXPECT_EQ(element("saves").property("top").value_or(""), "-24dp");  // 1,920 / 1.6 leaves 240 extra
  hub::teardown();
}

}  // namespace
}  // namespace hub_art_test
