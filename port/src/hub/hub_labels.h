// What the disc-label page's three files share: the page's state (main thread only, except
// the picked path under its mutex), the keys that name each choice, the placing and its
// history, the drafts and the question boxes, and the shelf's tiles. The page is split so
// that each file stays readable; only the hub's files and its tests include this.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "disc_label.h"
#include "doredo/input/router.hpp"
#include "ui_doc.h"

namespace hub {

struct Picture;

namespace labels {

inline constexpr const char* kLabelGame = "brekkaton";
inline constexpr const char* kDraft = "draft";
inline constexpr int kBuiltIns = 3;
inline constexpr int kShelfPictures = 4;
inline constexpr size_t kUndoKept = 200;
inline constexpr uint64_t kSettleMs = 400;

enum Ask : unsigned { ASK_NONE = 0, ASK_NAME_NEW = 1, ASK_RENAME = 2, ASK_LEAVE = 3 };

// The page's state in one place, so that a test can see it and reset() forgets it whole.
struct State {
  bool all = false;  // the all-pictures grid is shown instead of the shelf row
  int ltop = 0;  // the top row's keyboard focus: 0 none, 1 Done, 2 the settings button
  std::vector<std::string> order;  // the shelf order
  bool shelf_dirty = false;
  bool edit_dirty = false;
  disc_label::Rgba full;  // the selected or drafted picture at full size
  std::string full_file;  // the store file `full` holds; empty for a draft or none
  disc_label::Rgba work;  // `full` shrunk to twice the editor's size: the editor composes from it
  // The bare disc and the built-in art (hole punched) at tile and editor size; made once.
  disc_label::Rgba frame_thumb, frame_edit, own_thumb, own_edit;
  std::map<std::string, disc_label::Rgba> small;  // small copies by file; empty: undecodable
  std::map<int, disc_label::Rgba> classic;  // the classic art by side, hole punched
  int next_thumb_id = 1;

  disc_label::Place work_place;
  bool dirty = false;  // work_place differs from the stored place (never for the draft)
  std::vector<disc_label::Place> undo, redo;
  bool gesture_open = false;
  disc_label::Place gesture_start;
  uint64_t place_changed_at = 0;  // the open gesture's last change; 0 none pending
  bool edit_drag = false, zoom_drag = false;
  float drag_mx = 0, drag_my = 0;
  float ax = 0, ay = 0, arz = 0, alt = 0, art = 0;  // the pad's axes
  uint64_t pad_last = 0;  // the page frame's previous tick
  bool pad_begun = false;  // the page's frame has run
  int edit_ver = 0;
  Ask ask = ASK_NONE;
  std::function<void()> after_leave;
  int name_focus = 0;
  std::string draft_source, draft_name, before_draft;
};
extern State s_page;
// The path picked in the dialog, from the dialog's thread to the frame.
extern std::mutex s_pick_mutex;
extern std::string s_label_picked;

// ---- Keys -----------------------------------------------------------------------------
bool is_picture_key(const std::string& key);
std::string key_file(const std::string& key);
bool is_editable(const std::string& key);
// The file's name without its extension (a leading dot is no extension).
std::string stem_of(const std::string& file);
std::string name_of(const std::string& key);
// The note line of the page, escaped; "" clears it.
void label_note(const std::string& text);

// ---- The page -------------------------------------------------------------------------
void close_labels();
void labels_back();
void show_all(bool on);
void wear(const std::string& key);
void step_label(int d);
bool ensure_full(const std::string& file);
void pick_picture();
void add_picture(const std::string& path);
void remove_worn();
void get_template();
void ltop_set(int v);
bool ltop_event(int dx, int dy, bool press);
// The settings button while the page is open: the page closes and the Settings window opens
// at its disc-art row.
void back_to_settings();
// The hub disc's label, smear and blank made from what it wears.
void apply_label_to_hub();
doredo::input::EventResult labels_event(const doredo::input::InputEvent& event);
void label_click(vask::ui::UiElement* target);
void labels_frame();
// Forgets the page (tests): closed, every picture, tile and history dropped.
void labels_reset();

// ---- Placing and drafts ---------------------------------------------------------------
disc_label::Place place_of(const std::string& key);
bool same_place(const disc_label::Place& a, const disc_label::Place& b);
void place_changed(disc_label::Place p);
void place_settled();
void update_dirty();
void forget_history();
void zoom_step(float d);
void turn_by(float degrees);
void zoom_from_mouse(float mx);
void fit_whole();
void undo_place(bool redo);
// The label-mouse listener's work: mouse down, move, up and scroll on the page.
void label_mouse(vask::ui::UiEvent& event);
void start_draft(const std::string& path);
void guarded(std::function<void()> action);
void close_ask();
void run_after_leave();
void save_pressed();
void discard_unsaved();
void open_name_box(Ask kind);
void name_confirmed();
void name_cancelled();
void save_state();
// The page frame's share of placing: pad motion, the name box's focus, the settle, the
// editor's redraw.
void place_frame();
void edit_refresh();
void zoom_knob();

// ---- The shelf ------------------------------------------------------------------------
void order_shelf();
std::vector<std::string> shelf_visible();
std::vector<std::string> shelf_pictures();
void ensure_visible();
void build_shelf();
std::string tile_rml(const std::string& key, int index);
std::string add_tile();
// The file's name without its extension, cut to 13 bytes and "…" past 14.
std::string shelf_name(const std::string& file);
void thumb_stale(const std::string& key);
// The tile's record dropped, its shown texture released first.
void drop_thumb(const std::string& key);
// The look of `key` on `frame`, from `pic` (may be empty), `own` the fallback.
disc_label::Rgba label_at(const std::string& key, const disc_label::Rgba& frame, const disc_label::Rgba& pic,
                          const disc_label::Rgba& own);
// Between the hub's pictures and the store's: the same pixels moved across.
disc_label::Rgba to_rgba(Picture&& p);
Picture to_picture(disc_label::Rgba&& p);

}  // namespace labels
}  // namespace hub
