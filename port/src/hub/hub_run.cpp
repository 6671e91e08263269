// The full hub's run: the disc's banner read, the page made ready, frames until PLAY has
// lifted the disc for 1,050 ms or the window closes, and PLAY itself.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "hub_internal.h"
#include "hub_labels.h"
#include "hub_pages.h"
#include "pc_hub.h"
#include "pc_log.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_saves.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pc_update.h"
#include "pc_vi.h"
#include "pc_window.h"
#include "pelorin/dvd.h"
#include "rml_tree.h"

namespace hub {

// Takes the hub from a readable disc to the game or to a closed window. run sets the page up,
// reads the banner, fills in the texts and enters run_loop, which draws frames until play has been
// in effect long enough or s_quit is set. play only marks the start in s_play and s_play_at; the
// loop does the leaving. The result is 1 to go on into the game and 0 when the window was closed.
std::vector<uint8_t> s_banner;
// The disc art in use; "velmaris" is the value for which run draws no other label.
std::string s_wear = "velmaris";
bool s_labels = false;
bool s_report = false;

namespace {
constexpr uint64_t kLiftMs = 1050;
}  // namespace

// Turns the picture after the 32-byte header into RGBA rows. On false rgba is empty, which run
// reads as a missing banner.
bool decode_banner(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba) {
  rgba.clear();
  // The only bound on the reads below, so kBannerNeed has to cover 32 bytes plus two for each
  // pixel.
  if (data == nullptr || size < kBannerNeed || memcmp(data, "BNR", 3) != 0) return false;
  rgba.resize(size_t(kBannerW) * kBannerH * 4);
  const uint8_t* p = data + 32;
  for (int tile_y = 0; tile_y < kBannerH / 4; ++tile_y) {
    for (int tile_x = 0; tile_x < kBannerW / 4; ++tile_x) {
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x, p += 2) {
          // Pixels are stored in tiles of 4 by 4, tile after tile, as big-endian 16-bit values.
          // The 28th value, tile 1 with y 2 and x 3, lands in row 2, column 7.
          const size_t at = (size_t(tile_y * 4 + y) * kBannerW + size_t(tile_x * 4 + x)) * 4;
          pc_window_rgb5a3_pixel(uint32_t(p[0]) << 8 | p[1], &rgba[at]);
        }
      }
    }
  }
  return true;
}

void read_banner() {
  s_banner.clear();
  // The zeroed block has to be at least as large as DVDFileInfo, and it is freed below whether or
  // not the file opens.
  DVDFileInfo* info = static_cast<DVDFileInfo*>(calloc(1, 256));
  if (info == nullptr) return;
  if (DVDOpen("opening.bnr", info)) {
    std::vector<uint8_t> raw(kBannerRead);
    const s32 n = DVDReadPrio(info, raw.data(), s32(raw.size()), 0, 2);
    DVDClose(info);
    // The count actually read is passed on, so a short read fails the size check instead of being
    // decoded as zeros.
    if (n > 0) decode_banner(raw.data(), size_t(n), s_banner);
  }
  free(info);
}

void play() {
  if (s_play || s_no_disc) return;
  if (s_upd_panel) upd_close("PLAY");
  pc_update_set_playing(1);
  const int slot = pc_saves_current();
  PcSaveInfo info{};
  // In accurate mode a .vasksave isn't started: the copy is offered and s_play stays false, so the
  // hub keeps running.
  if (pc_option_tessaron_accurate() && pc_saves_ready() && pc_saves_get(slot, &info) && info.is_vasksave) {
    printf("[hub] Play: accurate mode and an .vasksave (slot %d): a Tessaron copy is offered\n", slot);
    hub_saves_offer_copy(slot);
    return;
  }
  s_play = true;
  s_play_at = now_ms();
  // Has to come before s_hitch is cleared on the next line, or the page would never learn that the
  // disc was already raised.
  set_body_class("prelifted", s_hitch);
  s_hitch = s_hitch_mouse = false;
  set_body_class("playing", true);
  printf("[hub] Play: Brekkaton, slot %d\n", slot);
}

int run_loop() {
  const char* autoplay = getenv("VASK_HUB_AUTOPLAY");
  // Text that isn't a number reads as 0, which plays almost at once.
  const uint64_t autoplay_ms = autoplay != nullptr ? strtoull(autoplay, nullptr, 10) : 0;
  const uint64_t start = now_ms();
  pc_vi_close_first_frame();
  while (!s_quit) {
    test_hooks_frame();
    if (autoplay != nullptr && !s_play && now_ms() - start > autoplay_ms) play();
    if (s_play && now_ms() - s_play_at > kLiftMs) break;
    frame();
  }
  // Closing the window wins even during the lift, so the game doesn't start then.
  return s_quit ? 0 : 1;
}

int run() {
  // A skipped or failed hub returns 1, so the game starts without it. setup may fail after making
  // the document, hence the teardown.
  if (pc_platform_automated_run() || getenv("VASK_SKIP_HUB") != nullptr || !setup()) {
    if (s_doc != nullptr) teardown();
    return 1;
  }
  read_banner();
  pc_startup_mark("hub: banner read from the disc");
  s_wear = disc_label::wearing(labels::kLabelGame);
  if (s_wear != "velmaris") {
    labels::apply_label_to_hub();
    pc_startup_mark("hub: the chosen disc art drawn");
  }
  pc_window_icon_game(pc_settings_int("ui_window_icon", 0) == 1 ? 1 : 0);
  pc_startup_mark("hub: window icon read from the disc");
  if (s_no_disc) {
    // play refuses to start while this is set, so it must be cleared before the loop begins.
    s_no_disc = false;
    set_body_class("nodisc", false);
  }
  set_status(tx("hub.status.ready"));
  set_text("sub", "NTSC-U \xC2\xB7 RQ4E01");
  show_save();
  set_note("");
  printf("[hub] showing the hub (banner %s): A / Enter / click PLAY starts Brekkaton\n",
         s_banner.empty() ? "missing" : "read from the disc");
  hub_saves_ask_loose();
  const int into_game = run_loop();
  if (s_doc != nullptr) teardown();
  printf("[hub] %s\n", into_game ? "into the game" : "window closed in the hub");
  // Only after teardown, and not at all when the window was closed.
  if (into_game) pc_vi_begin();
  return into_game;
}

}  // namespace hub

extern "C" int pc_hub_run(void) { return hub::run(); }
