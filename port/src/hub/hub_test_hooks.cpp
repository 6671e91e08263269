// The test entries of automated runs of the full hub: VASK_HUB_TEST_SAVES drives the Saves
// page or the Settings window once the page has shown for a while, VASK_HUB_TEST_LABEL
// opens the disc-label page with a picture and VASK_HUB_TEST_LABEL_PLACE then places it.
// Each entry runs once.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <string>

#include "hub_internal.h"
#include "hub_labels.h"
#include "hub_pages.h"
#include "hub_text.h"
#include "pc_overlay.h"
#include "pc_paths.h"

namespace hub {
namespace {

// Milliseconds. The first two count from the first frame with a document and a disc, kPlaceAfterMs
// from the label entry.
constexpr uint64_t kSavesAtMs = 2500, kLabelAtMs = 2500, kPlaceAfterMs = 1500, kHangMs = 13000;

// What has run so far. `first` means something only once `begun` is set, as a clock value of 0
// can't be told from unset.
struct Hooks {
  bool begun = false;
  uint64_t first = 0;
  bool saves_done = false;
  bool label_done = false;
  uint64_t label_at = 0;  // when the label entry ran; 0 not yet
  bool place_done = false;
};
Hooks s_hooks;

// The slot number after a "name:" prefix, or -1 when the value does not start so.
int slot_after(const char* value, const char* prefix) {
  const size_t n = strlen(prefix);
  // "gcopy:3" with the prefix "gcopy:" gives 3. Text without digits after the prefix gives 0,
  // which the callers take as a slot number.
  return strncmp(value, prefix, n) == 0 ? atoi(value + n) : -1;
}

// Fixed words and prefixes are tried first; any other value is taken as the path of a file to drop
// on the page.
void saves_entry(const char* value) {
  int slot = -1;
  if (strcmp(value, "open") == 0) {
    hub_saves_open();
  } else if (strcmp(value, "versions") == 0) {
    hub_saves_test_versions();
  } else if ((slot = slot_after(value, "accurate:")) >= 0) {
    hub_saves_test_accurate(slot);
  } else if ((slot = slot_after(value, "gcopyacc:")) >= 0) {
    // Drops the test file on the page before the copy, where plain "gcopy:" passes no path. The
    // colon in each prefix keeps the two apart.
    hub_saves_test_gcopy(slot, pc_paths_str(PC_PLACE_TEST, "gcopy_test.gci").c_str());
  } else if ((slot = slot_after(value, "gcopy:")) >= 0) {
    hub_saves_test_gcopy(slot, nullptr);
  } else if ((slot = slot_after(value, "playauto:")) >= 0) {
    hub_saves_test_play_autosave(slot);
  } else if (strcmp(value, "whatoff") == 0) {
    hub_saves_test_whatoff();
  } else if (strncmp(value, "importask:", 10) == 0) {
    hub_saves_test_import_ask(value + 10);
  } else if (strcmp(value, "settings") == 0) {
    pc_settings_overlay_open_in_hub();
  } else if (strcmp(value, "settings_discart") == 0) {
    pc_settings_overlay_open_in_hub_disc_art();
  } else if (strcmp(value, "settings_whatoff") == 0) {
    pc_settings_overlay_open_in_hub();
    pc_settings_overlay_test_whatoff();
  } else if (strcmp(value, "settings_whatadds") == 0) {
    pc_settings_overlay_open_in_hub();
    pc_settings_overlay_test_whatadds();
  } else if (strcmp(value, "hang") == 0) {
    // Blocks the calling thread for 13 seconds, so no frame is run meanwhile.
    SDL_Delay(kHangMs);
  } else {
    hub_saves_drop(value);
  }
}

void place_entry(const char* value) {
  float zoom = 0, turn = 0;
  const int read = sscanf(value, "%f,%f", &zoom, &turn);
  // "1.5,90" reads two values and "1.5" one, which sets the turn to 0 below; text that isn't a
  // number stops here.
  if (read < 1 || !labels::is_editable(s_wear)) return;
  // Starts from the present place, so only the zoom and the turn change.
  disc_label::Place p = labels::place_of(s_wear);
  p.zoom = zoom;
  p.rot = read >= 2 ? turn : 0;
  labels::place_changed(p);
  labels::place_settled();
}

}  // namespace

void test_hooks_frame() {
  // The clock doesn't start until both hold, so the waits don't run out while the hub is still
  // without a disc.
  if (s_doc == nullptr || s_no_disc) return;
  const uint64_t now = now_ms();
  if (!s_hooks.begun) s_hooks.begun = true, s_hooks.first = now;
  const uint64_t since = now - s_hooks.first;
  const char* saves = getenv("VASK_HUB_TEST_SAVES");
  if (saves != nullptr && !s_hooks.saves_done && since > kSavesAtMs) {
    // Set before the entry runs, so it can't start a second time.
    s_hooks.saves_done = true;
    saves_entry(saves);
  }
  const char* label = getenv("VASK_HUB_TEST_LABEL");
  // The place entry further down needs this variable too, since it works on the label opened here.
  if (label == nullptr) return;
  const char* at = getenv("VASK_HUB_TEST_LABEL_MS");
  const uint64_t label_ms = at != nullptr ? strtoull(at, nullptr, 10) : kLabelAtMs;
  if (!s_hooks.label_done && since >= label_ms) {
    s_hooks.label_done = true;
    // At least 1, because 0 in label_at means the entry hasn't run.
    s_hooks.label_at = std::max<uint64_t>(1, now);
    open_labels();
    // "open" shows the page alone; any other value is a picture to add to it.
    if (strcmp(label, "open") != 0) labels::add_picture(label);
  }
  const char* place = getenv("VASK_HUB_TEST_LABEL_PLACE");
  // With the label entry run at 2500 ms, the placing comes at 4000 ms at the earliest.
  if (place != nullptr && s_hooks.label_at != 0 && !s_hooks.place_done && now - s_hooks.label_at >= kPlaceAfterMs) {
    s_hooks.place_done = true;
    place_entry(place);
  }
}

// Clears the flags and the clock, so the entries can run again after a fresh wait.
void test_hooks_reset() { s_hooks = Hooks{}; }

}  // namespace hub
