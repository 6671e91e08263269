// The preview's model load, animations, effect hand-overs, target and playhead.
#include "studio/preview.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <SDL3/SDL_timer.h>

#include "studio/disc_load.h"
#include "studio/lang.h"
#include "studio/log.h"
#include "studio/species_data.h"

namespace studio {

namespace {

// `kiv` is matched with the species' national_kiv and `anim` with the animation's number; `note`
// is what anim_name passes out through `noted`.
struct KnownUnused {
  int kiv, anim;
  const char* key;
  bool note;
};
// One number may have several rows: 164 has one for animation 8 and one for animation 1. A row
// counts only while no slot of the loaded model owns that animation.
constexpr KnownUnused kKnownUnused[22] = {
    {97, 8, "studio.anim.name.10", false},       {16, 6, "studio.anim.faint_flying", true},
    {17, 6, "studio.anim.faint_flying", true},   {18, 6, "studio.anim.faint_flying", true},
    {83, 8, "studio.anim.faint_flying", true},   {84, 8, "studio.anim.faint_flying", true},
    {85, 9, "studio.anim.faint_flying", true},   {144, 2, "studio.anim.faint_flying", true},
    {146, 3, "studio.anim.faint_flying", true},  {163, 7, "studio.anim.faint_flying", true},
    {164, 8, "studio.anim.faint_flying", true},  {225, 6, "studio.anim.faint_flying", true},
    {249, 9, "studio.anim.faint_flying", true},  {250, 2, "studio.anim.faint_flying", true},
    {276, 7, "studio.anim.faint_flying", true},  {277, 10, "studio.anim.faint_flying", true},
    {279, 7, "studio.anim.faint_flying", true},  {333, 10, "studio.anim.faint_flying", true},
    {334, 11, "studio.anim.faint_flying", true}, {357, 8, "studio.anim.faint_flying", true},
    {164, 1, "studio.anim.idle_alt", true},      {21, 8, "studio.anim.idle_alt", true},
};

// turn1_slot's remembered question and answer.
int s_t1_pos = -2, s_t1_form = -2, s_t1_move = -2, s_t1_slot = -1;
// The last hand-over of sync_move_effects.
int s_fx[7] = {-2, -2, -2, -2, -2, -2, -2};
// The row chosen_row returns on the Animations tab. Each such call rewrites it, so its pointer
// must not be kept.
LearnRow s_anim_row;

template <size_t N>
bool listed(const int (&list)[N], int move) {
  return std::find(std::begin(list), std::end(list), move) != std::end(list);
}

// Points into g.all, so it holds only until that list changes; null when the selection is out of
// range.
const Entry* shown() {
  return g.selected >= 0 && size_t(g.selected) < g.all.size() ? &g.all[size_t(g.selected)] : nullptr;
}

// The form's own model comes first, and the species' model stands in when the form has none. 0
// means no species or no disc.
uint32_t model_id() {
  const Entry* e = shown();
  if (!e || !g.disc) return 0;
  const uint32_t id = vask_species_form_model_id(g.disc.get(), e->index, g.form);
  return id != 0 ? id : e->s.model_id;
}

// True when the move's part 3 plays in place of part 1. chosen_animation and sync_move_effects
// both ask here, so the body's animation and the effect stay in step.
bool third_part_alone(int move) {
  return (g.turn == 1 && listed(kTame, move)) || (g.parts == 1 && listed(kEvent, move));
}

// Reads the slot from the header of the move's part 3. The answer is kept for the same selection,
// form and move, since chosen_animation runs on each sync; a failed look-up is remembered as -1
// too.
int turn1_slot(int move) {
  if (g.selected == s_t1_pos && g.form == s_t1_form && move == s_t1_move) return s_t1_slot;
  s_t1_pos = g.selected, s_t1_form = g.form, s_t1_move = move, s_t1_slot = -1;
  if (!g.disc || !shown()) return -1;
  if (VaskWzx* w = vask_move_wzx(g.disc.get(), move, model_id(), 3)) {
    VaskWzxHeader h{};
    if (vask_wzx_header(w, &h)) s_t1_slot = h.slot;
    vask_wzx_free(w);
  }
  return s_t1_slot;
}

// Adds to g.mugs and g.pcs without emptying them, so release_pics must run first. A picture that
// can't be read is skipped, so a place in the list doesn't tell which picture it holds; its
// caption does.
void load_pictures() {
  const Entry* e = shown();
  if (!e || !g.disc) return;
  static const char* const kMugKeys[2][2] = {{"studio.pic.normal", "studio.pic.shiny"},
                                             {"studio.pic.normal_other_way", "studio.pic.shiny_other_way"}};
  for (int cell = 0; cell < 2; ++cell) {
    for (int shiny = 0; shiny < 2; ++shiny) {
      VaskImage img{};
      if (vask_species_form_mug_shot(g.disc.get(), e->index, g.form, shiny, cell, &img) && img.rgba) {
        g.mugs.push_back({std::vector<uint8_t>(img.rgba, img.rgba + size_t(img.width) * size_t(img.height) * 4),
                          img.width, img.height, tx(kMugKeys[cell][shiny])});
      }
      // The pixels were copied above, so the image is freed whether or not it was used.
      vask_image_free(&img);
    }
  }
  for (int shiny = 0; shiny < 2; ++shiny) {
    VaskImage img{};
    if (vask_species_form_pc_picture(g.disc.get(), e->index, g.form, shiny, &img) && img.rgba) {
      g.pcs.push_back({std::vector<uint8_t>(img.rgba, img.rgba + size_t(img.width) * size_t(img.height) * 4), img.width,
                       img.height, tx(shiny ? "studio.pic.shiny" : "studio.pic.normal")});
    }
    vask_image_free(&img);
  }
}

}  // namespace

// The pictures are read here at once, while the model is read on a thread of its own and arrives
// later in model_loaded.
void show_form() {
  const Entry* e = shown();
  if (!e) return;
  const auto t0 = std::chrono::steady_clock::now();
  release_pics();
  load_pictures();
  logf(Level::Info, "select", "%s: %zu mug shots, %zu PC pictures in %.1f ms", mon_name().c_str(), g.mugs.size(),
       g.pcs.size(), std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  g.model_loading = true;
  // Each call takes a new number. If load 7 finishes after load 8 was started, model_loaded sees 7
  // against 8 and drops it.
  const int generation = ++g.model_generation;
  g.model_info = tx("studio.model.loading");
  // Empties the view now, so the former model isn't seen beside the new pictures.
  g.viewer.set_model(nullptr);
  std::shared_ptr<VaskDisc> files = g.disc;
  // For this one species and style the model's files come from the second disc, if one is open;
  // the first is still passed along with it.
  if (e->index == 124 && style_now(124) == 1 && g.jp_disc) files = g.jp_disc;
  // The thread holds both discs: they stay open until it lets go.
  std::thread([disc = g.disc, files, species = e->index, form = g.form, shiny = g.shiny, generation,
               window = g.window] {
    const WorkerThreadScope scope;
    auto r = std::make_unique<ModelResult>();
    // The thread works on its captured copies and never touches g, which may belong to another
    // selection by the time the load ends.
    r->generation = generation;
    const auto t = std::chrono::steady_clock::now();
    r->ok = vask_species_form_model_from(disc.get(), files.get(), species, form, shiny ? 1 : 0, &r->model) != 0;
    r->ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    post_app_message(window, kModelLoaded, std::move(r));
  }).detach();
  // The pictures are there now; the model follows.
  invalidate_window(g.window);
}

// Makes the bitmap on first use and keeps it in the picture. The size test matters because
// make_bitmap gets only a pointer and the dimensions; pixels that don't fit them give null.
const Bitmap* pic_bitmap(Canvas& c, Pic& pic) {
  if (!pic.bmp && pic.w > 0 && pic.h > 0 && pic.rgba.size() == size_t(pic.w) * size_t(pic.h) * 4) {
    pic.bmp = c.make_bitmap(pic.rgba.data(), pic.w, pic.h);
  }
  return pic.bmp.get();
}

void release_pics() {
  g.mugs.clear();
  g.pcs.clear();
}

// The model must be in the view before sync_preview, which asks the view for animations and slots.
// An overtaken result leaves model_loading set, as the newer load is still running.
void model_loaded(std::unique_ptr<ModelResult> r) {
  if (r->generation != g.model_generation) return;  // overtaken: freed with the record
  g.model_loading = false;
  if (r->ok) {
    g.viewer.set_model(&r->model);  // the view takes the contents; the record frees what is left
  } else {
    g.model_info = tx("studio.model.missing");
  }
  sync_preview();
}

// Tries the table of known unused animations, then the slot that owns the animation, then the eye
// or numbered name. Both out pointers may be null.
std::u16string anim_name(int a, bool* unused, bool* noted) {
  if (noted) *noted = false;
  // When several slots share an animation, the one earliest in kAnimNameOrder names it.
  auto owned = [](int anim) {
    for (int s : kAnimNameOrder) {
      if (g.viewer.slot_own(s) == anim) return s;
    }
    return -1;
  };
  if (const Entry* e = shown()) {
    for (const KnownUnused& k : kKnownUnused) {
      if (k.kiv == e->s.national_kiv && k.anim == a && owned(a) < 0) {
        if (unused) *unused = false;
        if (noted) *noted = k.note;
        return tx(k.key);
      }
    }
  }
  if (const int s = owned(a); s >= 0) {
    if (unused) *unused = false;
    return tx(("studio.anim.name." + std::to_string(s)).c_str());
  }
  const bool eye = g.viewer.eye_animation(a);
  if (unused) *unused = !eye;
  return tx(eye ? "studio.anim.eyes" : "studio.anim.numbered", {{"n", widen(std::to_string(a))}});
}

// Named animations come first in kAnimNameOrder's order, the rest after them by number.
std::vector<int> anim_order() {
  std::vector<std::pair<int, int>> ranked;
  for (int a = 0; a < g.viewer.animation_count(); ++a) {
    // Starting at 100 keeps unowned animations behind the ranks 0 to 15. If animation 3 belongs to
    // the first slot and 0 and 1 to none, the ranks are 0, 100 and 101 and the order is 3, 0, 1.
    int rank = a + 100;
    for (int i = 0; i < 16; ++i) {
      if (g.viewer.slot_own(kAnimNameOrder[i]) == a) {
        rank = i;
        break;
      }
    }
    ranked.emplace_back(rank, a);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<int> out;
  for (const auto& r : ranked) out.push_back(r.second);
  return out;
}

// Off the Animations tab this looks up the chosen move in g.learn; on it, it builds a row and may
// correct the selection in g. Null means no matching move, or a model without animations.
const LearnRow* chosen_row() {
  if (g.tab != 4) {
    for (const LearnRow& r : g.learn) {
      if (r.group == g.learn_group && r.move == g.learn_move) return &r;
    }
    return nullptr;
  }
  const int count = g.viewer.animation_count();
  if (count <= 0) return nullptr;
  const std::vector<int> order = anim_order();
  // One number for species and form: selection 3 with form 2 gives 194. It stays unique while
  // forms are below 64.
  const int key = g.selected * 64 + g.form;
  // Another species or form starts at the first animation with the list scrolled to the top. The
  // value -2 means none was noted yet: then the present choice is kept and only the key stored.
  if (g.anim_for != -2 && g.anim_for != key) {
    g.anim_for = key;
    g.used_scroll = 0;
    g.anim_sel = order.front();
  } else if (g.anim_for == -2) {
    g.anim_for = key;
  }
  // The model may have fewer animations than the one the number was chosen for.
  if (g.anim_sel < 0 || g.anim_sel >= count) g.anim_sel = order.front();
  s_anim_row = LearnRow{};
  s_anim_row.group = 4;
  s_anim_row.move = 20000 + g.anim_sel;
  s_anim_row.name = anim_name(g.anim_sel);
  s_anim_row.anim = g.anim_sel;
  return &s_anim_row;
}

// Gives -1 for no row, no slot or an animation without frames, so callers need only test for a
// negative number.
int chosen_animation() {
  const LearnRow* r = chosen_row();
  if (!r) return -1;
  if (r->group == 4) return g.viewer.animation_frames(r->anim) > 0 ? r->anim : -1;
  if (r->slot < 0) return -1;
  // If part 3 names no slot, or one whose animation has no frames, the row's own slot below is
  // used instead.
  if (third_part_alone(r->move)) {
    const int slot = turn1_slot(r->move);
    if (slot >= 0) {
      const int a = g.viewer.slot_animation(slot);
      if (g.viewer.animation_frames(a) > 0) return a;
    }
  }
  const int a = g.viewer.slot_animation(r->slot);
  return g.viewer.animation_frames(a) > 0 ? a : -1;
}

// Gives the view the target's model and the move's effects. The effects are read from the disc
// again only when one of the seven values below changed or fx_dirty is set.
void sync_move_effects() {
  const int a = chosen_animation();
  const LearnRow* r = chosen_row();
  // target_loaded is set even when the read fails, so a target that can't be read isn't tried
  // again on each call. A negative target hands over null.
  if (g.prefs.target_species != g.target_loaded && g.disc) {
    VaskModel target{};
    const bool ok = g.prefs.target_species >= 0 && vask_species_model(g.disc.get(), g.prefs.target_species, 0, &target);
    g.viewer.set_target_model(ok ? &target : nullptr);
    vask_model_free(&target);  // what the view left of it
    g.target_loaded = g.prefs.target_species;
  }
  g.viewer.set_play_tail(-1, 45);
  const int move = r && r->has_effect ? r->move : 0;
  const int now[7] = {g.selected, g.form, move, a, g.prefs.target_species, g.turn, g.parts};
  // The dirty flag covers a case the values can't show: effects that were cleared while the choice
  // stayed the same.
  if (!g.fx_dirty && std::equal(std::begin(now), std::end(now), std::begin(s_fx))) return;
  g.fx_dirty = false;
  std::copy(std::begin(now), std::end(now), std::begin(s_fx));
  if (move == 0 || a < 0 || !g.disc) {
    g.viewer.set_move_effect(nullptr, nullptr, move, 1, a);
    g.viewer.set_move_after(nullptr);
    return;
  }
  VaskDisc* d = g.disc.get();
  const uint32_t model = model_id();
  VaskWzx* user = third_part_alone(move) ? nullptr : vask_move_wzx(d, move, model, 1);
  // Reached when part 3 is to play alone and also when the move has no part 1. Part 3 then goes in
  // as the main effect, with nothing to follow it.
  if (user == nullptr) {
    g.viewer.set_move_effect(vask_move_wzx(d, move, model, 3), nullptr, move, 3, a);
    g.viewer.set_move_after(nullptr);
    return;
  }
  // Stays at this value unless a target species is set, can be read and has a model of its own.
  uint32_t target_model = 0xFFFF;
  VaskSpecies ts{};
  if (g.prefs.target_species >= 0 && vask_species_get(d, g.prefs.target_species, &ts) && ts.model_id != 0) {
    target_model = ts.model_id;
  }
  VaskWzx* target = vask_move_wzx(d, move, target_model, 2);
  // A move in kAfterHit gets its part 3 afterwards only if it has a target part; one in kEvent
  // gets it when both parts are asked for.
  const bool after = (target != nullptr && listed(kAfterHit, move)) || (g.parts == 2 && listed(kEvent, move));
  // The effects go to the view and are not freed here, unlike the one turn1_slot opens for itself.
  g.viewer.set_move_effect(user, target, move, 1, a);
  g.viewer.set_move_after(after ? vask_move_wzx(d, move, model, 3) : nullptr);
}

// Reads the room once; later calls return at the first test while the view has it. After a failed
// read the next call tries again.
void ensure_arena_model() {
  if (!g.disc || g.viewer.has_arena_model()) return;
  std::string archive = "D2_valley_1_bf";
  int entry = 2;
  // A modder's other room: "archive:entry"; anything without the colon keeps the arena.
  if (const char* v = std::getenv("VASK_ARENA"); v && std::strchr(v, ':')) {
    const char* colon = std::strchr(v, ':');
    archive.assign(v, size_t(colon - v));
    const char* end = colon + std::strlen(colon);
    // from_chars leaves the number alone when it finds no digits, so "room:" means entry 0 and not
    // the default 2. "room:5" gives archive "room" and entry 5.
    entry = 0;
    std::from_chars(colon + 1, end, entry);
  }
  VaskModel room{};
  if (vask_fsys_model(g.disc.get(), archive.c_str(), entry, &room)) {
    g.viewer.set_arena_model(&room);
  } else {
    logf(Level::Error, "viewer", "the arena's room (%s entry %d) couldn't be read", archive.c_str(), entry);
  }
  vask_model_free(&room);  // what the view left of it
}

// Call this after each change to the play or the tab: it either sets the timer or ends it. A held
// play needs no ticks, as its frame doesn't move.
void playhead_timer() {
  if (g.window == 0) return;
  // Runs only while a one-shot play moves, so an idle window never wakes for it.
  if ((g.tab == 1 || g.tab == 4) && g.viewer.playing() >= 0 && !g.viewer.held()) {
    window_timers().set(g.window, TIMER_PLAYHEAD, kPlayheadMs, SDL_GetTicks());
  } else {
    window_timers().kill(g.window, TIMER_PLAYHEAD);
  }
}

// Brings the view in line with g: stage, camera, animation and effects. The Moves and Animations
// tabs of a species page take the first way, everything else the second.
void sync_preview() {
  if (g.fx_tab != g.tab) {
    // Leaving a tab ends its play and clears its effects. A negative fx_tab means no tab was
    // synced before, so there is nothing to clear.
    if (g.fx_tab >= 0) {
      g.viewer.stop_once();
      g.viewer.set_move_effect(nullptr, nullptr, 0, 0, -1);
      g.viewer.set_move_after(nullptr);
    }
    g.fx_tab = g.tab;
    // Without this, coming back to the same move would match the remembered values in
    // sync_move_effects and the cleared effects would stay away.
    g.fx_dirty = true;
  }
  const bool species_page =
      g.cur_tab >= 0 && size_t(g.cur_tab) < g.page_tabs.size() && g.page_tabs[size_t(g.cur_tab)] >= 0;
  if ((g.tab == 1 || g.tab == 4) && shown() && species_page) {
    // Must come first: chosen_animation looks for its row in the learnset.
    ensure_learnset();
    const bool anims = g.tab == 4;
    g.viewer.set_stage_camera(anims);
    // On the Animations tab an_stage decides: 0 is no plain stage, 1 the plain stage and 2 the
    // arena, which sets the plain stage as well. The Moves tab uses its own two flags.
    g.viewer.set_plain_stage(anims ? g.an_stage != 0 : (g.arena || g.plain));
    ensure_arena_model();
    g.viewer.set_arena(anims ? g.an_stage == 2 : g.arena);
    g.viewer.set_frame_animation(chosen_animation());
    sync_move_effects();
    return;
  }
  // A game camera in use turns the stage camera off here, and only with one does g.plain ask for
  // the plain stage.
  const bool game_camera = !g.game_camera.empty();
  g.viewer.stop_once();
  g.viewer.set_plain_stage(g.ov_stage != 0 || (g.plain && game_camera));
  g.viewer.set_stage_camera(!game_camera);
  if (g.ov_stage == 2) ensure_arena_model();
  g.viewer.set_arena(g.ov_stage == 2);
  g.viewer.set_frame_animation(-1);
}

// Sets the target in each open window, then saves once. A negative species means the box and
// leaves the recent list as it was.
void set_target(int species, const PrefsPlace& place) {
  std::vector<int> recent = g.prefs.target_recent;
  if (species >= 0) {
    // A species chosen again moves to the front instead of appearing twice: choosing 9 from 4, 7,
    // 9 gives 9, 4, 7. The sixth entry drops off.
    recent.erase(std::remove(recent.begin(), recent.end(), species), recent.end());
    recent.insert(recent.begin(), species);
    if (recent.size() > 5) recent.resize(5);
  }
  // The loop activates each window in turn, so the one that was active is noted here and brought
  // back before saving.
  const uint32_t was = g.window;
  for (const WindowSlot& s : g_windows) {
    activate(s.window);
    g.prefs.target_species = species;
    g.prefs.target_recent = recent;
    sync_preview();
    invalidate_window(g.window);
  }
  activate(was);
  // With no window the loop above never ran, so the preferences are set directly and still get
  // saved.
  if (g_windows.empty()) g.prefs.target_species = species, g.prefs.target_recent = recent;
  save_prefs(g.prefs, place);
  logf(Level::Info, "moves", "target: %s", species < 0 ? "the box" : narrow(target_name(species)).c_str());
}

// Turns a position on the timeline into a frame and holds the play there. From 100 to 300 with 41
// frames, x = 150 is a quarter of 40 steps, frame 10; beyond the ends it stops at frame 0 or 40.
void scrub_to(float x) {
  const int a = chosen_animation();
  // The position is divided by the bar's width and multiplied by the frames less one, so a bar
  // without width or a single frame has nothing to scrub.
  if (a < 0 || g.tl_frames <= 1 || !(g.tl_x1 > g.tl_x0)) return;
  long frame = lroundf((x - g.tl_x0) / (g.tl_x1 - g.tl_x0) * float(g.tl_frames - 1));
  frame = std::clamp(frame, 0L, long(g.tl_frames - 1));
  // Small pointer moves often land on the same frame; then there is no seek and no redraw.
  if (g.viewer.playing() == a && g.viewer.held() && g.viewer.once_frame() == int(frame)) return;
  g.viewer.seek(a, int(frame));
  playhead_timer();
  invalidate_window(g.window);
}

// -2 differs from the -1 used for "nothing chosen", so the next look-up and the next effect sync
// can't match a remembered answer.
void preview_reset() {
  s_t1_pos = s_t1_form = s_t1_move = -2;
  s_t1_slot = -1;
  std::fill(std::begin(s_fx), std::end(s_fx), -2);
}

}  // namespace studio
