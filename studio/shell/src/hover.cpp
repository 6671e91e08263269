/*
 * Turns the id of a clickable area into a hover card, into short plain words, or into the answer
 * whether a click would change anything. All three read the shared state `g` at the time of the
 * call, so the same id can give another result after a tab or selection change. The hover card
 * handles tabs and navigation first and passes the rest to species_card for the selected entry.
 * The words come from a table of single ids, then from live names, then from a table of ranges.
 * The toast functions at the end set a message with a timer and clear it when that timer fires.
 */
#include "studio/hover.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_timer.h>

#include <cstdio>
#include <iterator>

#include "studio/hit.h"
#include "studio/preview.h"
#include "studio/lang.h"
#include "studio/species_data.h"
#include "studio/text_util.h"
#include "studio/win_state.h"

namespace studio {

// Indexed like g.page_tabs; hover_card_text gives a tab a title only while its flag is set.
bool g_tab_cut[kTabSlots] = {};

namespace {

struct Named {
  int id;
  const char* word;
};
// The words of single elements; searched first, in order.
constexpr Named kNamed[] = {
    {10, "inspector"},
    {11, "spin"},
    {12, "reset view"},
    {13, "choose disc"},
    {14, "motion"},
    {15, "model"},
    {16, "open editor"},
    {19, "Idle"},
    {20, "Standing pose"},
    {21, "Normal"},
    {22, "Shiny"},
    {23, "copy"},
    {24, "Create a mod"},
    {25, "Particles switch"},
    {26, "Game lighting switch"},
    {27, "Battle camera switch"},
    {28, "Target"},
    {7200, "Home"},
    {7201, "new tab"},
    {7202, "Back"},
    {7203, "Forward"},
    {7204, "tab menu"},
    {7205, "first tab"},
    {7206, "last tab"},
    {7300, "Settings"},
    {7399, "search everything"},
    {7397, "Ctrl K chip (palette)"},
    {7396, "clear the list search"},
    {7510, "Play / Pause"},
    {7511, "step back"},
    {7512, "step forward"},
    {7513, "Studio view"},
    {7514, "Plain stage"},
    {7518, "Arena"},
    {7515, "open in Move editor"},
    {7516, "timeline"},
    {7517, "rate menu"},
    {7560, "Turn 1"},
    {7561, "Turn 2"},
    {7562, "parts: Move"},
    {7563, "parts: Follow-up"},
    {7564, "parts: Both"},
    {7860, "Overview stage menu"},
    {7861, "play the cry"},
    {7862, "play the fainting preview"},
    {7863, "cries: to the Sound tab"},
    {7864, "see the move's animation"},
    {7330, "Settings: Report a problem"},
    {7331, "Settings: open the reports folder"},
    {7332, "Settings: open the logs folder"},
    {7350, "outside the report panel"},
    {7351, "report: screenshots tick"},
    {7352, "report: what's open tick"},
    {7355, "report: Save report"},
    {7356, "report: Cancel"},
    {7357, "report: Open folder"},
    {7358, "report: Done"},
    {7360, "crash bar: Make a report"},
    {7361, "crash bar: Not now"},
    {7370, "discs: US Add / Replace"},
    {7371, "discs: European Add / Replace"},
    {7372, "discs: Japanese Add / Replace"},
    {7373, "discs: US Remove"},
    {7374, "discs: European Remove"},
    {7375, "discs: Japanese Remove"},
    {7376, "discs: Copy into Velmaris"},
    {7377, "discs: Move"},
    {7378, "discs: Cancel"},
    {7379, "discs: Remove (confirmed)"},
    {7380, "discs: US Open file location"},
    {7381, "discs: European Open file location"},
    {7382, "discs: Japanese Open file location"},
    {8313, "Home's Add disc"},
    {8314, "removed-disc bar: Discs"},
    {8315, "removed-disc bar: OK"},
    {8300, "update: Download"},
    {8301, "update: What's new"},
    {8302, "update: Restart now"},
    {8303, "update: Try again"},
    {8304, "update: Check for updates"},
    {8305, "update: Download automatically switch"},
    {8306, "update: Check for updates switch"},
    {8307, "update: Go back"},
    {8308, "update: Go back (confirmed)"},
    {8309, "update: Go back cancelled"},
    {8312, "outside the Go back pop-up"},
    {8310, "Home: Open Velmaris / Velmaris is opened"},
    {8311, "update: Close Velmaris"},
    {8320, "outside the disc dialog"},
    {8321, "disc dialog: Up"},
    {8322, "disc dialog: Open"},
    {8323, "disc dialog: Cancel"},
};
// Adding or dropping a row stops the build until this count is changed with it.
static_assert(std::size(kNamed) == 92);

// Both ends belong to the range. Id 412 lies in 400 to 417 and reads "type 12".
struct Range {
  int first, last;
  const char* word;
};
// Ranges described by their word and the index from the range's start.
constexpr Range kRanges[] = {
    {300, 309, "stat"},
    {310, 319, "ability"},
    {320, 339, "training row"},
    {340, 359, "era"},
    {400, 417, "type"},
    {420, 437, "matchup type"},
    {5000, 5999, "evolution member"},
    {6000, 6099, "form"},
    {6200, 6299, "evolution method"},
    {7310, 7319, "settings pane"},
    {7320, 7329, "theme option"},
    {7400, 7499, "search result"},
    {7500, 7509, "learnset group"},
    {7520, 7559, "later button"},
    {7600, 7799, "learnset row"},
    {8000, 8299, "used by move"},
    {8330, 8369, "disc dialog row"},
};

// Indexed by id - 200, for ids 200 to 205.
constexpr const char* kTabs[6] = {"studio.tab.overview", "studio.tab.moves",      "studio.tab.styles",
                                  "studio.tab.sound",    "studio.tab.animations", "studio.tab.status"};
// Indexed by id - 320, so 323 is the friendship row. The same index picks the help text, so the
// order here must match the studio.help.train keys.
constexpr const char* kTrainRowKeys[8] = {"studio.train.exp_group",  "studio.train.catch_rate", "studio.train.gender",
                                          "studio.train.friendship", "studio.train.exp_given",  "studio.train.effort",
                                          "studio.train.held",       "studio.train.eggs"};
constexpr const char* kTitle[9] = {"studio.moves.edit",      "studio.moves.test",      "studio.moves.rate_title",
                                   "studio.moves.particles", "studio.moves.swap_anim", "studio.moves.swap_particles",
                                   "studio.moves.attach",    "studio.moves.sounds",    "studio.moves.reaction"};

// Counted in bytes, not characters.
constexpr size_t kWordsMax = 63;

bool in(int id, int first, int last) { return id >= first && id <= last; }

// Cut at a character boundary so the words stay valid UTF-8.
std::string cut_words(std::string s) {
  if (s.size() <= kWordsMax) return s;
  // s[n] is the first byte to be dropped. If it is a continuation byte, its character began before
  // the cut, so n steps back to the lead byte and the whole character goes. The size check above
  // keeps s[63] in range.
  size_t n = kWordsMax;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  return s;
}

std::string word_and_index(const char* word, int index) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s %d", word, index);
  return buf;
}

std::u16string decimal(int n) { return widen(std::to_string(n)); }

// format must hold one %d: "studio.help.stat.%d" with 2 looks up "studio.help.stat.2". A key over
// 39 characters would be cut and so name another text.
std::u16string tx_index(const char* format, int i) {
  char key[40];
  std::snprintf(key, sizeof key, format, i);
  return tx(key);
}

// An id without a text gives an empty string.
std::u16string game_text(uint32_t id) {
  const char* s = vask_text(g.disc.get(), id);
  return s ? widen(s) : std::u16string();
}

// The page of the current tab, or none.
bool current_page(int& page) {
  // On false, page is left untouched, so callers must test the result before using it.
  if (g.cur_tab < 0 || size_t(g.cur_tab) >= g.page_tabs.size()) return false;
  page = g.page_tabs[size_t(g.cur_tab)];
  return true;
}

// Writes title and body only when the id has a card; otherwise they stay as the caller passed
// them. The numeric ranges here can be narrower than in kRanges: 300 to 309 are all worded as
// "stat", but only 300 to 305 index the six base stats.
void species_card(int id, const Entry& e, std::u16string& title, std::u16string& body) {
  auto set = [&](const char* t, const char* b) {
    title = tx(t);
    body = tx(b);
  };
  switch (id) {
    case HIT_RESET:
      // No card while the view stands where a reset would put it.
      if (g.viewer.view_moved()) set("studio.view.reset", "studio.help.reset");
      return;
    case HIT_COPY: return set("studio.page.copy", "studio.help.copy");
    case HIT_CREATE_MOD: return set("studio.page.create_mod", "studio.help.create_mod");
    case HIT_PARTICLES:
      return set("studio.moves.particles", g.tab == 1 ? "studio.help.particles_moves" : "studio.help.particles");
    case HIT_LIGHTING:
      return set("studio.view.lighting", g.prefs.game_light ? "studio.help.lighting_on" : "studio.help.lighting_off");
    case HIT_BATTLECAM:
      return set("studio.view.battle_camera",
                 g.prefs.battle_cam ? "studio.help.battle_camera_on" : "studio.help.battle_camera_off");
    case HIT_TARGET: return set("studio.moves.target", "studio.help.target");
    case HIT_ABILITY_HIDDEN: return set("studio.ability.hidden", "studio.help.hidden");
    case HIT_STEP_BACK: return set("studio.moves.step_back", "studio.moves.help_step");
    case HIT_STEP_FWD: return set("studio.moves.step_forward", "studio.moves.help_step");
    case HIT_MOVE_EDITOR: return set("studio.moves.editor_title", "studio.moves.editor_help");
    default: break;
  }
  if (in(id, 300, 305)) {
    const int i = id - 300;
    title = tx("studio.help.stat_title", {{"stat", tx(kStatKeys[i])}, {"value", decimal(e.s.base_stats[i])}});
    body = tx_index("studio.help.stat.%d", i);
  } else if (in(id, 310, 311)) {
    uint32_t name = 0, desc = 0;
    // Returns before anything is written when the ability has no messages, so no half-filled card
    // appears.
    if (!vask_ability_messages(g.disc.get(), e.s.abilities[id - 310], &name, &desc)) return;
    title = title_case(game_text(name));
    body = game_text(desc) + u"\n" + tx("studio.help.ability_open");
  } else if (in(id, 320, 327)) {
    title = tx(kTrainRowKeys[id - 320]);
    body = tx_index("studio.help.train.%d", id - 320);
  } else if (in(id, 340, 359)) {
    if (id <= 346) {
      // 340 to 346 are numbered 3 to 9: id 341 gives 341 - 337 = 4.
      title = tx("studio.era.gen", {{"n", decimal(id - 337)}});
    } else {
      // 347 and 348 have names of their own; everything from 349 to 359 shares the last one.
      title = tx(id == 347 ? "studio.era.wayfarer" : id == 348 ? "studio.era.annals_prime" : "studio.era.annals_city");
    }
    body = tx("studio.help.era");
  } else if (in(id, 400, 417) || in(id, 420, 437)) {
    // Both id blocks fold onto the same type numbers: 405 and 425 are both type 5.
    const int t = id < 420 ? id - 400 : id - 420;
    title = type_name(t);
    const int cat = vask_type_category(g.disc.get(), t);
    // Any category other than 1 and 2 takes the "neither" wording.
    const char* key = cat == 1 ? "studio.type.physical" : cat == 2 ? "studio.type.special" : "studio.type.neither";
    body = tx(key, {{"type", title}}) + u"\n" + tx("studio.help.type_open");
  } else if (in(id, HIT_EVO_METHOD, HIT_EVO_METHOD_END)) {
    const std::vector<EvoStep> family = evolution_family(e.index);
    // The id counts steps in the family of the shown entry. The id range can be longer than the
    // family, so a place past its end gives no card.
    const size_t k = size_t(id - HIT_EVO_METHOD);
    if (k >= family.size()) return;
    title = evo_method(family[k].kind, family[k].param);
    // Kinds 6 and 7 get the item help; every other kind gets the friend help.
    body = tx(family[k].kind == 6 || family[k].kind == 7 ? "studio.help.item_link" : "studio.help.friend_link");
  } else if (in(id, 7520, 7528)) {
    title = tx(kTitle[id - 7520]);
    body = tx_index("studio.moves.help_later.%d", id - 7520);
  }
}

uint64_t sdl_ms() { return SDL_GetTicks(); }

// Starts with nothing set, which makes the toast functions use the window's own timers, SDL's
// clock and invalidate_window.
ToastSources g_toast_sources;

}  // namespace

void hover_card_text(int id, std::u16string& title, std::u16string& body) {
  // Without a disc there are no cards at all, not even for tabs and navigation.
  if (id < 0 || !g.disc) return;
  // Tested before the selection, so a shortened tab label can be read with no species chosen. The
  // return covers every tab id: a tab that isn't cut gets no card instead of falling through to
  // the species texts.
  if (const int t = hit_tab(id); t >= 0) {
    const size_t k = size_t(t);
    if (k < g.page_tabs.size() && g_tab_cut[k]) title = tab_label(g.page_tabs[k]);
    return;
  }
  if (id == HIT_BACK || id == HIT_FORWARD) {
    const bool back = id == HIT_BACK;
    // A direction with nowhere to go has no card, matching does_something, which also asks can_go.
    if (!can_go(back ? -1 : 1)) return;
    title = tx(back ? "studio.nav.back" : "studio.nav.forward");
    body = tx(back ? "studio.nav.back_help" : "studio.nav.forward_help");
    return;
  }
  // The texts from here on describe the selected entry, so without a valid one there is nothing to
  // show.
  if (g.selected < 0 || size_t(g.selected) >= g.all.size()) return;
  species_card(id, g.all[size_t(g.selected)], title, body);
}

// Always yields something: the first match in the order single ids, live names, ranges, and at
// last "id" with the number. An id added to the program but to neither table still shows up by its
// number.
std::string hit_words(int id) {
  for (const Named& n : kNamed) {
    if (n.id == id) return n.word;
  }
  if (in(id, HIT_RAIL, HIT_RAIL + kEditorCount - 1)) {
    return std::string("rail: ") + kEditors[id - HIT_RAIL] + " editor";
  }
  if (in(id, 200, 205)) return cut_words("tab " + narrow(tx(kTabs[id - 200])));
  if (in(id, HIT_ROW, HIT_ROW_END)) {
    const size_t i = size_t(id - HIT_ROW);
    // A row number leads through g.shown to an entry of g.all. Both steps are checked, since the
    // id may outlive the list it was made for; if either fails, row 4 is worded "list row 4".
    if (i < g.shown.size() && g.shown[i] >= 0 && size_t(g.shown[i]) < g.all.size()) {
      return cut_words("list: " + narrow(g.all[size_t(g.shown[i])].name));
    }
    return word_and_index("list row", int(i));
  }
  if (in(id, HIT_AROW, HIT_AROW_END)) {
    const int a = id - HIT_AROW;
    // Past the current model's animations there is no name to ask for, so the bare number is used.
    if (a < g.viewer.animation_count()) return cut_words("animation: " + narrow(anim_name(a)));
    return word_and_index("animation", a);
  }
  if (const int t = hit_tab(id); t >= 0) return word_and_index("page tab", t);
  if (const int t = hit_tab_close(id); t >= 0) return word_and_index("close page tab", t);
  for (const Range& r : kRanges) {
    if (in(id, r.first, r.last)) return word_and_index(r.word, id - r.first);
  }
  return word_and_index("id", id);
}

// False where a click would change nothing, such as a choice already made or an element that only
// explains itself. Unlisted ids fall through to true, so a new element without an action needs its
// own case.
bool does_something(int id) {
  if (id < 0) return false;
  const ViewHandle& v = g.viewer;
  switch (id) {
    // The exact opposite of HIT_STANDING, so one of the two does something at any moment. A loaded
    // model without an idle animation is treated as standing, whatever v.idle() says.
    case HIT_IDLE: return !v.idle() || (v.has_model() && !v.has_idle());
    case HIT_STANDING: return v.idle() && (!v.has_model() || v.has_idle());
    case HIT_NORMAL: return g.shiny;
    case HIT_SHINY: return !g.shiny;
    case HIT_CREATE_MOD: return false;
    case HIT_ABILITY_HIDDEN: return false;
    case HIT_HOME: {
      int page = 0;
      // With editor 0 and no current tab this is false: home counts as shown already.
      return g.editor != 0 || (current_page(page) && page != kHome);
    }
    case HIT_BACK: return can_go(-1);
    case HIT_FORWARD: return can_go(1);
    case HIT_PAL_BG: return false;
    default: break;
  }
  if (in(id, HIT_RAIL, HIT_RAIL + kEditorCount - 1)) {
    const int ed = id - HIT_RAIL;
    if (ed != g.editor) return true;
    int page = 0;
    // The button of the editor already open matters only for editor 0, when there is no current
    // tab or its page is below 0, so the click has a species page to go to.
    return ed == 0 && (!current_page(page) || page < 0);
  }
  if (in(id, 200, 205)) return id - 200 != g.tab;
  // Stat, training and era cells have cards but no action.
  if (in(id, 300, 305) || in(id, 320, 327) || in(id, 340, 359)) return false;
  if (in(id, HIT_ROW, HIT_ROW_END)) {
    const size_t i = size_t(id - HIT_ROW);
    if (i >= g.shown.size()) return false;
    // The selected row still counts when no tab is current.
    return g.shown[i] != g.selected || g.cur_tab < 0;
  }
  if (in(id, HIT_FORM, HIT_FORM_END)) return id - HIT_FORM != g.form;
  if (const int k = hit_tab(id); k >= 0) return size_t(k) < g.page_tabs.size() && k != g.cur_tab;
  if (in(id, 7500, 7503)) return id - 7500 != g.learn_group;
  if (id == HIT_VIEW_STUDIO || id == HIT_VIEW_PLAIN || id == HIT_VIEW_ARENA) {
    const int mine = id == HIT_VIEW_STUDIO ? 0 : id == HIT_VIEW_PLAIN ? 1 : 2;
    // Tab 4 keeps a stage choice of its own in an_stage. Elsewhere arena goes before plain, so
    // with both set the answer is 2.
    const int now = g.tab == 4 ? g.an_stage : g.arena ? 2 : g.plain ? 1 : 0;
    return mine != now;
  }
  if (in(id, 7520, 7528)) return false;
  // Any turn other than 1 is treated as turn 2.
  if (id == HIT_TURN1 || id == HIT_TURN2) return id != (g.turn == 1 ? HIT_TURN1 : HIT_TURN2);
  if (in(id, HIT_PARTS_MOVE, HIT_PARTS_BOTH)) {
    // Maps g.parts to the button that stands for it: 1 is follow-up, 2 is both, anything else is
    // move. With parts = 2 a click on "both" does nothing.
    return id != (g.parts == 1 ? HIT_PARTS_FOLLOW : g.parts == 2 ? HIT_PARTS_BOTH : HIT_PARTS_MOVE);
  }
  if (in(id, HIT_LROW, HIT_LROW_END)) {
    const size_t r = size_t(id - HIT_LROW);
    // Compares moves, not rows, so another row with the chosen move counts as chosen too.
    return r < g.learn.size() && g.learn[r].move != g.learn_move;
  }
  if (in(id, HIT_AROW, HIT_AROW_END)) return id - HIT_AROW != g.anim_sel;
  return true;
}

// The struct is copied and may go away after the call, but what its members point to must stay
// valid. Null brings all defaults back.
void set_toast_sources(const ToastSources* sources) { g_toast_sources = sources ? *sources : ToastSources{}; }

// Each unset member falls back by itself, so the clock can be replaced while the window's timers
// stay. ms is how long the toast stays, counted from the time handed to the table.
void show_toast(std::u16string_view s, uint32_t ms) {
  const ToastSources& src = g_toast_sources;
  g.toast.assign(s);
  TimerTable& timers = src.timers ? *src.timers : window_timers();
  timers.set(g.window, TIMER_TOAST, ms, (src.now_ms ? src.now_ms : sdl_ms)());
  (src.invalidate ? src.invalidate : invalidate_window)(g.window);
}

void toast_timer() {
  const ToastSources& src = g_toast_sources;
  (src.timers ? *src.timers : window_timers()).kill(g.window, TIMER_TOAST);
  g.toast.clear();
  (src.invalidate ? src.invalidate : invalidate_window)(g.window);
}

}  // namespace studio
