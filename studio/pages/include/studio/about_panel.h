// What the studio shows of its own version and of the updater: the status line and icon
// button its state calls for, the About pane of the settings (version, status, the two
// update switches, going back, the logs folder), the dialog that confirms going back, and
// the crash bar offering a report after the previous run ended uncleanly.
#pragma once

#include <string>

#include "pc_update.h"
#include "studio/canvas.h"
#include "studio/draw.h"

namespace studio {

// The version shown when the updater doesn't run or knows none.
inline constexpr const char* kBuiltInVersion = "0.1.1";
inline constexpr uint32_t kConfirmRed = 0xB5452E;
inline constexpr uint32_t kConfirmRedHover = 0xC9533A;

// The status line and the About header's icon button for an update state.
struct UpdLine {
  std::u16string text;
  enum Tone { Faint, Accent, Failure } tone = Faint;
  bool medium = false;  // weight 500, else 400
  const char* icon = "download.svg";
  int id = 8300;
  bool enabled = false;
};
// `running` the updater runs in this process; `checking` the shared setting to check is on;
// `can_restart` the launcher can apply an update; `game` the game program runs.
UpdLine update_line(const PcUpdateStatus& s, bool running, bool checking, bool can_restart, bool game);
// The version the About pane shows.
std::u16string shown_version(const PcUpdateStatus& s, bool running);

void draw_about(Canvas& c, const PageLook& look, float rx, float ly, float rw);
// A byte count in MiB, at least 1, without decimals.
std::u16string mb_text(uint64_t bytes);
// Whether the release notes are unfolded on the home card (id 8301 toggles it).
bool& update_notes_open();
// The home page's update card centred on cx from y, `w` wide; nothing without news.
void draw_update_line(Canvas& c, const PageLook& look, float cx, float y, float w);
// The go-back dialog over a window `w` x `h`, while the window has it open.
void draw_goback(Canvas& c, const PageLook& look, float w, float h);
// The crash bar over the page rectangle.
void draw_crash_bar(Canvas& c, const PageLook& look, Rect page);

}  // namespace studio
