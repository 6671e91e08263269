// What the front's layout and drawing tests share: a small writer-made disc opened as the
// studio's, its species list in `g`, and a recording canvas that text is measured with.
#pragma once

#include <memory>
#include <string>

#include "studio/disc_load.h"
#include "studio/layout.h"
#include "studio/theme.h"
#include "studio/win_state.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "support/studio_recording_canvas.h"
#include "support/temp_folder.h"

namespace studio_test {

class FrontDisc {
 public:
  // Opens the writer's game disc into `g`; false when it can't be read.
  bool open() {
    if (dir_.path().empty()) return false;
    static const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
    const std::string path = dir_.write("game.iso", gamedisc::container(image, "iso"));
    std::string error;
    studio::g.disc = studio::open_shared_disc(path, error);
    if (!studio::g.disc) return false;
    studio::g.all = studio::species_list(studio::g.disc.get());
    studio::g.by_index.clear();
    for (size_t i = 0; i < studio::g.all.size(); ++i) studio::g.by_index[studio::g.all[i].index] = int(i);
    return !studio::g.all.empty();
  }

 private:
  vask_test::TempFolder dir_{"studio_front_disc"};
};

// A fresh `g` measured by `canvas`, in the light palette.
inline void fresh_window(vask_test::RecordingCanvas& canvas) {
  studio::win_state_reset();
  studio::g.pal = studio::make_palette(1);
  studio::g.scale = 1;
  studio::set_measure_canvas(&canvas);
}

// The window shows one tab on `page` (a species' position in `all`, or kHome, kSettings)
// at the species page's tab `tab`.
inline void show_page(int page, int tab) {
  using studio::g;
  g.page_tabs = {page};
  g.tab_hist = {{page}};
  g.tab_pos = {0};
  g.cur_tab = 0;
  g.selected = page >= 0 ? page : -1;
  g.tab = tab;
}

}  // namespace studio_test
