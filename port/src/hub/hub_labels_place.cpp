// Placing a picture on the disc-label page: every control changes the place through one
// function, changes are gathered into gestures that undo takes back one at a time, the
// editor's picture is redrawn once a frame at most, and work that is not yet saved (a new
// picture or a moved one) is asked about before anything leaves it.
#include <stdio.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "hub_internal.h"
#include "hub_labels.h"
#include "pc_text.h"
#include "rml_tree.h"

namespace hub {
namespace labels {
namespace {

// Edits a working copy, s_page.work_place, while the stored entry keeps the last saved place;
// comparing the two tells whether anything is unsaved. Pad, mouse and step controls feed
// place_changed, which opens a gesture, and place_settled closes it: at once, on mouse release, or
// from place_frame after a quiet spell. Leaving goes through guarded, which parks the wanted
// action in after_leave; save_pressed or name_confirmed runs it once the work is stored, and
// name_cancelled drops it.
constexpr float kDeadZone = 0.2f;

bool naming() { return s_page.ask == ASK_NAME_NEW || s_page.ask == ASK_RENAME; }

// The name the hub's disc wears now, for the draft's status line.
std::string hub_name() {
  // Asks for the disc really worn, not s_wear, because during a draft s_wear is the draft itself.
  const std::string worn = disc_label::wearing(kLabelGame);
  if (worn == "velmaris") return tx("label.hub_name.velmaris");
  if (worn == "classic") return tx("label.hub_name.classic");
  if (worn == "banner") return tx("label.hub_name.banner");
  return stem_of(key_file(worn));
}

// Cuts without rescaling: 0.19 gives 0 but 0.5 stays 0.5, so movement starts at about a fifth of
// full speed.
float dead(float v) { return std::fabs(v) < kDeadZone ? 0 : v; }

// Expects s_wear to name a stored picture. A draft has no entry yet and is stored by
// name_confirmed instead.
void commit_place() {
  if (disc_label::Entry* entry = disc_label::find(key_file(s_wear))) {
    entry->place = s_page.work_place;
    disc_label::save();
    thumb_stale(s_wear);
    s_page.shelf_dirty = true;
    printf("[hub] disc art saved: %s\n", entry->file.c_str());
  }
  s_page.dirty = false;
  save_state();
}

void pad_motion() {
  const uint64_t now = now_ms();
  // The first call counts as no time, and a long frame as 0.05 s at most: after a 400 ms stall a
  // full stick moves the picture 11 units, not 88.
  const float dt = !s_page.pad_begun ? 0 : std::min(0.05f, float(now - s_page.pad_last) / 1000.0f);
  // Stamped before the returns below, so time spent in a question or in the grid is not charged as
  // movement afterwards.
  s_page.pad_last = now;
  s_page.pad_begun = true;
  if (!is_editable(s_wear) || s_page.all || s_page.ask != ASK_NONE) return;
  const float x = dead(s_page.ax), y = dead(s_page.ay);
  const float rate = dead(s_page.art) - dead(s_page.alt) - dead(s_page.arz);
  // Idle input must not reach place_changed: it would renew place_changed_at each frame and the
  // gesture would never settle.
  if (x == 0 && y == 0 && rate == 0) return;
  disc_label::Place p = place_of(s_wear);
  p.zoom += 60 * rate * dt;
  p.x += 220 * x * dt;
  p.y += 220 * y * dt;
  place_changed(p);
}

}  // namespace

// The worn picture answers with its unsaved working place while the page is open, so its tile and
// the editor agree. A key with no stored entry gets a default Place.
disc_label::Place place_of(const std::string& key) {
  if (s_labels && key == s_wear) return s_page.work_place;
  const disc_label::Entry* entry = is_picture_key(key) ? disc_label::find(key_file(key)) : nullptr;
  return entry != nullptr ? entry->place : disc_label::Place{};
}

// Rotation is compared as a plain number, so 180 and -180 differ; turn_by folds -180 to 180 for
// that case. A value that is not a number matches nothing, so such a place counts as changed.
bool same_place(const disc_label::Place& a, const disc_label::Place& b) {
  return std::fabs(a.zoom - b.zoom) <= 0.01f && std::fabs(a.x - b.x) <= 0.01f && std::fabs(a.y - b.y) <= 0.01f &&
         std::fabs(a.rot - b.rot) <= 0.01f;
}

void place_changed(disc_label::Place p) {
  if (!is_editable(s_wear) || s_page.ask != ASK_NONE) return;
  // Only the first change of a gesture records the start, so a drag made of fifty moves is undone
  // in one step.
  if (!s_page.gesture_open) {
    s_page.gesture_start = s_page.work_place;
    s_page.gesture_open = true;
  }
  s_page.work_place = p;
  disc_label::clamp(s_page.work, s_page.work_place);
  s_page.edit_dirty = true;
  // 0 means none pending, so a clock that starts at 0 still counts as a change.
  s_page.place_changed_at = std::max<uint64_t>(1, now_ms());
  // Runs after the clamp, so the comparison sees the place that would be saved; moving back to the
  // saved place clears the unsaved mark.
  update_dirty();
}

void place_settled() {
  // Zero stops place_frame from settling again on the frames that follow.
  s_page.place_changed_at = 0;
  if (s_page.gesture_open) {
    s_page.gesture_open = false;
    // A gesture that ends where it began adds no undo step and leaves redo usable.
    if (!same_place(s_page.gesture_start, s_page.work_place)) {
      s_page.undo.push_back(s_page.gesture_start);
      if (s_page.undo.size() > kUndoKept) s_page.undo.erase(s_page.undo.begin());
      s_page.redo.clear();
    }
  }
  thumb_stale(s_wear);
  s_page.shelf_dirty = true;
}

void update_dirty() {
  // A draft is unsaved by its key alone, so the dirty flag is left as it is; guarded and
  // save_state test for both.
  if (s_wear != kDraft) {
    const disc_label::Entry* entry = disc_label::find(key_file(s_wear));
    s_page.dirty = entry == nullptr || !same_place(entry->place, s_page.work_place);
  }
  save_state();
}

// Undo steps are bare places with no picture key, so they must go when another picture is taken
// up. Closing the gesture and its timer keeps a late settle from pushing a place of the former
// picture.
void forget_history() {
  s_page.undo.clear();
  s_page.redo.clear();
  s_page.gesture_open = false;
  s_page.place_changed_at = 0;
}

void zoom_step(float d) {
  if (!is_editable(s_wear)) return;
  disc_label::Place p = place_of(s_wear);
  p.zoom = std::clamp(p.zoom + d, -100.0f, 100.0f);
  // Changing and settling together makes the step its own undo entry. If a pad or wheel gesture is
  // still open, the step joins it and both are undone together.
  place_changed(p);
  place_settled();
}

void turn_by(float degrees) {
  if (!is_editable(s_wear)) return;
  disc_label::Place p = place_of(s_wear);
  p.rot += degrees;
  // A quarter turn lands on a right angle even from a free one: 37 + 90 = 127 becomes 90, and 50 +
  // 90 = 140 becomes 180.
  if (std::fabs(degrees) == 90) p.rot = SDL_roundf(p.rot / 90) * 90;
  // Folds the angle into the range above -180 up to 180: 270 becomes -90, and -180 becomes 180.
  // One fold is enough for an angle already in range and a step of at most a full turn.
  if (p.rot > 180) {
    p.rot -= 360;
  } else if (p.rot <= -180) {
    p.rot += 360;
  }
  place_changed(p);
  place_settled();
}

void zoom_from_mouse(float mx) {
  vask::ui::UiElement* track = s_doc != nullptr ? s_doc->element_by_id("lzoom") : nullptr;
  if (track == nullptr || !is_picture_key(s_wear)) return;
  const float left = track->absolute_left();
  // At least 1, so a track not yet laid out cannot cause a division by zero.
  const float width = std::max(1.0f, track->box(vask::ui::UiBox::Border).width);
  disc_label::Place p = place_of(s_wear);
  // The track's left end is -100 and its right end 100: with left 200 and width 400, a mouse at
  // 300 gives -50. The gesture is left open for the mouse release to settle.
  p.zoom = std::clamp((mx - left) / width * 200 - 100, -100.0f, 100.0f);
  place_changed(p);
}

// Centres the picture and takes the zoom from the full-size pixels, so it does nothing until those
// are loaded. The rotation is kept.
void fit_whole() {
  if (!is_editable(s_wear) || s_page.full.px.empty()) return;
  disc_label::Place p = place_of(s_wear);
  p.x = p.y = 0;
  p.zoom = disc_label::fit_zoom(s_page.full);
  place_changed(p);
  place_settled();
}

void undo_place(bool redo) {
  if (!is_editable(s_wear) || s_page.ask != ASK_NONE || s_page.edit_drag || s_page.zoom_drag) return;
  // Movement still in progress becomes a step of its own first, so undo takes back just that.
  // Before a redo, a real change settled here empties the redo list and nothing is redone.
  if (s_page.gesture_open) place_settled();
  std::vector<disc_label::Place>& source = redo ? s_page.redo : s_page.undo;
  std::vector<disc_label::Place>& target = redo ? s_page.undo : s_page.redo;
  if (source.empty()) return;
  // The two lists trade places: with undo A, B and C on show, undo shows B, leaves A and puts C on
  // redo.
  target.push_back(s_page.work_place);
  // Written directly, because place_changed would open a new gesture, and settling that would
  // clear redo.
  s_page.work_place = source.back();
  source.pop_back();
  printf("[hub] disc art %s: zoom %.1f, offset %.1f, %.1f\n", redo ? "redo" : "undo", double(s_page.work_place.zoom),
         double(s_page.work_place.x), double(s_page.work_place.y));
  s_page.edit_dirty = true;
  update_dirty();
  thumb_stale(s_wear);
  s_page.shelf_dirty = true;
}

void label_mouse(vask::ui::UiEvent& event) {
  if (!s_labels || s_page.ask != ASK_NONE) return;
  const bool on_picture = is_editable(s_wear) && !s_page.all && inside(event.target, "leditbox");
  if (event.type == "mousedown") {
    if (on_picture) {
      s_page.edit_drag = true;
      s_page.drag_mx = event.mouse_x;
      s_page.drag_my = event.mouse_y;
    } else if (inside(event.target, "lzoom")) {
      s_page.zoom_drag = true;
      set_body_class("ldragging", true);
      zoom_from_mouse(event.mouse_x);
    }
  } else if (event.type == "mousemove") {
    if (s_page.edit_drag) {
      vask::ui::UiElement* box = s_doc != nullptr ? s_doc->element_by_id("leditbox") : nullptr;
      float scale = 1.05f;
      if (box != nullptr) {
        const float w = box->box(vask::ui::UiBox::Content).width;
        // A drag across the whole box moves the place 420 units: in a box 300 wide the scale is
        // 1.4, so 10 pixels move it 14.
        scale = w < 1 ? 420 : 420 / w;
      }
      disc_label::Place p = place_of(s_wear);
      p.x += (event.mouse_x - s_page.drag_mx) * scale;
      p.y += (event.mouse_y - s_page.drag_my) * scale;
      // Each move adds only the distance since the last event to the clamped place, so whatever
      // the clamp cut off is not owed when the mouse turns back.
      s_page.drag_mx = event.mouse_x;
      s_page.drag_my = event.mouse_y;
      place_changed(p);
    } else if (s_page.zoom_drag) {
      zoom_from_mouse(event.mouse_x);
    }
  } else if (event.type == "mouseup") {
    // Does not look at the target, so a drag also ends when the button is released outside the box
    // or track.
    if (s_page.edit_drag || s_page.zoom_drag) {
      s_page.edit_drag = s_page.zoom_drag = false;
      set_body_class("ldragging", false);
      place_settled();
    }
  } else if (event.type == "mousescroll" && on_picture) {
    disc_label::Place p = place_of(s_wear);
    if ((SDL_GetModState() & SDL_KMOD_SHIFT) != 0) {
      p.rot += 5 * event.wheel_delta_y;
    } else {
      p.zoom -= 5 * event.wheel_delta_y;
    }
    // Not settled here: wheel notches that follow closely gather into one gesture, which
    // place_frame closes.
    place_changed(p);
    event.stop_propagation();
  }
}

void start_draft(const std::string& path) {
  disc_label::Rgba pic;
  std::string why;
  // Decoded into a local first, so a file that cannot be read leaves the page as it was.
  if (!disc_label::decode(path, pic, why)) {
    label_note(why);
    return;
  }
  // A second picture chosen over a draft keeps the earlier value, so discarding still returns to
  // the disc worn before either.
  if (s_wear != kDraft) s_page.before_draft = s_wear;
  s_page.full = std::move(pic);
  s_page.full_file.clear();
  disc_label::shrink(s_page.full, 2 * s_edit_px, s_page.work);
  s_page.draft_source = path;
  const std::string name = disc_label::clean_name(file_name(path));
  s_page.draft_name = stem_of(name);
  // Erased before it is inserted, so the draft stands in the order once, right after the built-in
  // looks.
  std::erase(s_page.order, std::string(kDraft));
  s_page.order.insert(s_page.order.begin() + std::min<ptrdiff_t>(kBuiltIns, ptrdiff_t(s_page.order.size())), kDraft);
  thumb_stale(kDraft);
  if (s_page.all) show_all(false);
  s_wear = kDraft;
  s_page.work_place = {};
  forget_history();
  s_page.dirty = false;
  set_body_class("lpic", true);
  save_state();
  label_note(tx("label.note.place_it"));
  s_page.shelf_dirty = s_page.edit_dirty = true;
  printf("[hub] disc art draft: %s\n", path.c_str());
}

void guarded(std::function<void()> action) {
  // An open question keeps its own parked action; a second request is dropped rather than
  // replacing it.
  if (s_page.ask != ASK_NONE) return;
  if (s_wear == kDraft || s_page.dirty) {
    s_page.after_leave = std::move(action);
    s_page.ask = ASK_LEAVE;
    const bool draft = s_wear == kDraft;
    set_text("lleavet", vask::ui::rml_escape(tx(draft ? "label.leave.new.title" : "label.leave.changed.title")));
    set_text("lleaves", vask::ui::rml_escape(draft ? tx("label.leave.new")
                                                   : tx("label.leave.changed", {{"name", name_of(s_wear)}})));
    set_body_class("lleaving", true);
    return;
  }
  if (action) action();
}

// Leaves after_leave alone, because save_pressed closes the question first and still needs the
// action.
void close_ask() {
  s_page.ask = ASK_NONE;
  set_body_class("lnaming", false);
  set_body_class("lleaving", false);
}

void run_after_leave() {
  // The slot is emptied before the call, so the action may itself go through guarded and park a
  // new one.
  std::function<void()> action = std::exchange(s_page.after_leave, nullptr);
  if (action) action();
}

void save_pressed() {
  if (naming()) return;
  close_ask();
  // The parked action stays waiting until name_confirmed has stored the draft.
  if (s_wear == kDraft) return open_name_box(ASK_NAME_NEW);
  if (s_page.dirty) commit_place();
  run_after_leave();
}

void discard_unsaved() {
  if (s_wear == kDraft) {
    std::erase(s_page.order, std::string(kDraft));
    drop_thumb(kDraft);
    s_page.draft_source.clear();
    s_page.full_file.clear();
    const std::string back = s_page.before_draft.empty() ? std::string("velmaris") : s_page.before_draft;
    // The draft key has just left the order, so s_wear is moved to a built-in look before wear
    // runs. If wear does not take the former disc, the built-in one is worn instead.
    s_wear = "velmaris";
    wear(back);
    if (s_wear != back) wear("velmaris");
    printf("[hub] new disc art not saved: let go\n");
    return;
  }
  if (const disc_label::Entry* entry = disc_label::find(key_file(s_wear))) s_page.work_place = entry->place;
  forget_history();
  s_page.dirty = false;
  s_page.edit_dirty = true;
  thumb_stale(s_wear);
  s_page.shelf_dirty = true;
  save_state();
}

void open_name_box(Ask kind) {
  s_page.ask = kind;
  set_text("lnamet", vask::ui::rml_escape(tx(kind == ASK_RENAME ? "label.rename_box" : "label.name_box")));
  if (vask::ui::UiElement* in = s_doc != nullptr ? s_doc->element_by_id("lnamein") : nullptr) {
    in->set_value(name_of(s_wear));
  }
  set_body_class("lnaming", true);
  // place_frame counts this down and focuses the field on its second run from here.
  s_page.name_focus = 2;
}

void name_confirmed() {
  vask::ui::UiElement* in = s_doc != nullptr ? s_doc->element_by_id("lnamein") : nullptr;
  std::string want = in != nullptr ? in->value() : std::string();
  if (disc_label::clean_name(want).empty()) want = name_of(s_wear);
  std::string file, why;
  if (s_page.ask == ASK_NAME_NEW) {
    if (!disc_label::add(s_page.draft_source, file, why, want)) {
      // A refused name leaves the box open and the draft untouched, so another can be tried.
      label_note(why);
      return;
    }
    const std::string key = "picture:" + file;
    // add is given only the path and the name, so the place is carried into the new entry here,
    // before wear turns to it.
    if (disc_label::Entry* entry = disc_label::find(file)) entry->place = s_page.work_place;
    std::replace(s_page.order.begin(), s_page.order.end(), std::string(kDraft), key);
    drop_thumb(kDraft);
    s_page.draft_source.clear();
    s_page.full_file = file;
    close_ask();
    wear(key);
    label_note(tx("label.note.saved_as", {{"name", name_of(key)}}));
    printf("[hub] disc art added and saved: %s\n", file.c_str());
    run_after_leave();
    return;
  }
  if (s_page.ask == ASK_RENAME && is_picture_key(s_wear)) {
    const std::string old = s_wear, old_file = key_file(old);
    if (!disc_label::rename(old_file, want, file, why)) {
      label_note(why);
      return;
    }
    const std::string key = "picture:" + file;
    std::replace(s_page.order.begin(), s_page.order.end(), old, key);
    // Only the name changed, so the drawn tile and the small copy move to the new key instead of
    // being made again.
    if (auto it = s_thumbs.find(old); it != s_thumbs.end()) {
      Thumb moved = std::move(it->second);
      s_thumbs.erase(it);
      s_thumbs.emplace(key, std::move(moved));
    }
    if (auto it = s_page.small.find(old_file); it != s_page.small.end()) {
      disc_label::Rgba moved = std::move(it->second);
      s_page.small.erase(it);
      s_page.small.emplace(file, std::move(moved));
    }
    if (s_page.full_file == old_file) s_page.full_file = file;
    s_wear = key;
    close_ask();
    s_page.shelf_dirty = true;
    label_note(tx("label.note.renamed", {{"name", name_of(key)}}));
  }
}

void name_cancelled() {
  close_ask();
  s_page.after_leave = nullptr;
}

void save_state() {
  const bool draft = s_wear == kDraft;
  set_body_class("lunsaved", draft || s_page.dirty);
  set_body_class("ldraft", draft);
  set_text("l-save", vask::ui::rml_escape(tx(draft || s_page.dirty ? "common.save" : "label.saved")));
  if (draft) {
    set_text("lstatus", vask::ui::rml_escape(tx("label.status.unsaved", {{"name", hub_name()}})));
  } else if (s_page.dirty) {
    set_text("lstatus", vask::ui::rml_escape(tx("label.status.unsaved_saved")));
  } else {
    set_text("lstatus", "<span class=\"lsdot\"></span> " + vask::ui::rml_escape(tx("label.status.shown")));
  }
}

void place_frame() {
  // The pad goes first, so its movement renews the timer before the quiet check below; the redraw
  // goes last and shows all of this frame's changes.
  pad_motion();
  if (s_page.name_focus > 0 && --s_page.name_focus == 0) {
    if (vask::ui::UiElement* in = s_doc != nullptr ? s_doc->element_by_id("lnamein") : nullptr) {
      in->focus();
      in->select_all();
    }
  }
  // A drag held still does not settle, however long the pause.
  if (s_page.place_changed_at != 0 && !s_page.edit_drag && !s_page.zoom_drag &&
      now_ms() - s_page.place_changed_at > kSettleMs) {
    place_settled();
  }
  if (s_page.edit_dirty) edit_refresh();
}

void edit_refresh() {
  s_page.edit_dirty = false;
  s_edit = to_picture(label_at(s_wear, s_page.frame_edit, s_page.work, s_page.own_edit));
  const std::string old = "label://e/" + std::to_string(s_page.edit_ver);
  // A new address makes the page fetch the new picture instead of a kept texture. The old one is
  // released only after the markup has stopped using it.
  ++s_page.edit_ver;
  set_text("leditbox", "<img id=\"ledit\" src=\"label://e/" + std::to_string(s_page.edit_ver) + "\"/>");
  if (s_ui != nullptr) s_ui->release_texture(old);
  zoom_knob();
}

void zoom_knob() {
  // The knob shows the zoom the picture is drawn at: a hand-edited labels.txt may hold one
  // beyond the track, or none that is a number.
  disc_label::Place shown = place_of(s_wear);
  disc_label::clamp(s_page.work, shown);
  // Maps -100 to 100 onto 0 to 100 percent: zoom 50 puts the knob at 75.00%. Looks that cannot be
  // edited show the middle.
  const float z = is_editable(s_wear) ? (100 + shown.zoom) / 2 : 50;
  char text[32];
  snprintf(text, sizeof text, "%.2f%%", double(z));
  if (s_doc == nullptr) return;
  if (vask::ui::UiElement* knob = s_doc->element_by_id("lzoomknob")) knob->set_property("left", text);
  if (vask::ui::UiElement* fill = s_doc->element_by_id("lzoomfill")) fill->set_property("width", text);
}

}  // namespace labels
}  // namespace hub
