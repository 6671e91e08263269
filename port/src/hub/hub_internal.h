// What the hub's files share: its state (one hub per process, main thread unless a line
// says otherwise), the page operations every part of the hub sets its texts and classes
// through, and the steps of its life that the screen's tests drive one at a time. Only
// the hub's own files and its tests include this.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <string_view>

#include <optional>

#include <SDL3/SDL_dialog.h>

#include "doredo/input/router.hpp"
#include "hub_pages.h"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/text.hpp"
#include "pc_update.h"
#include "ui_doc.h"

namespace hub {

// ---- State ----------------------------------------------------------------------------
extern vask::ui::UiContext* s_ui;  // the context the page was loaded into
extern vask::ui::UiDocument* s_doc;  // the loaded page; null before setup, after teardown
extern bool s_no_disc;  // the waiting form: no disc accepted yet
extern bool s_disc_found;  // the waiting form's scan found the supported disc
extern bool s_play;  // PLAY was accepted; the disc lifts and the hub ends
extern uint64_t s_play_at;  // tick of the accepted PLAY
extern bool s_quit;  // the window was closed while the hub showed
extern std::vector<uint8_t> s_banner;  // the disc's banner, 96 x 32 RGBA; empty when unread
extern std::string s_wear;  // the key of the label the disc wears
extern bool s_labels;  // the disc-label page is open
extern bool s_report;  // the problem report is open

// Milliseconds of the platform's monotonic clock (the tests' clock stands in for it).
uint64_t now_ms();

// Return, keypad Enter or Space: the keys that act like the pad's A.
bool is_enter(const doredo::input::KeyChanged& k);

// ---- Page operations (nothing while no page is loaded) -------------------------------
void set_body_class(std::string_view name, bool on);
// Replaces the inner RML of the element with that id.
void set_text(std::string_view id, std::string_view rml);
// The note line, escaped.
void set_note(std::string_view text);
// The status line: the dot and the escaped text.
void set_status(std::string_view text);
// The three lines of the drop area, escaped.
void drop_texts(const std::string& title, const std::string& sub, const std::string& sub2);
// The drop area's own texts; the kept language discs are counted once per run.
void default_drop_texts();
// The line under the column naming the keyboard's keys for A, B and START, kept up to date.
void keys_frame();
// Forgets what the page operations remember (tests).
void page_reset();

// ---- The disc: offers, the copy, the ROM folder's watchers ----------------------------
void consider(const std::string& path);
void accept_offer(bool move);
void cancel_offer();
void browse();
// The system's open dialog for a disc image; `answer` gets its list on any thread.
void browse_disc_image(SDL_DialogFileCallback answer);
void open_rom_folder();
// Each entry's "name:size;" as the folder lists them; "" for an empty or unreadable one.
std::string rom_signature();
// The full hub's watcher, once per frame.
void watch_open_disc();
// The waiting form's start: the folder as it is now counts as scanned.
void wait_disc_start();
// After a scan that found no disc: the note names a damaged disc image in the ROM folder and
// why it could not be read; false when the scan saw none.
bool note_damaged_disc();
// One pass of the waiting form over the disc: the dialog's pick, the test path, the copy
// and the watcher, in that order.
void wait_disc_pass(uint64_t since_start_ms);
// The part after the last "\" or "/".
using doredo::text::file_name;
// "hub.add.size" with the byte count in binary gigabytes, one decimal; under a gigabyte the
// size in the unit that fits ("4.0 MB").
std::string gigabytes(uint64_t bytes);
// Forgets the disc part's state (tests; no copy may run).
void disc_reset();
// Tests: heard by the copy thread after each block it wrote, with the bytes so far; it
// may hold the copy there. Null for none; set only while no copy runs.
void set_copy_gate(std::function<void(uint64_t done)> gate);

// ---- The banner ---------------------------------------------------------------------------
// "opening.bnr": its first 6,208 bytes are read; at least 6,176 must come, starting "BNR".
inline constexpr int kBannerW = 96, kBannerH = 32;
inline constexpr size_t kBannerRead = 6208, kBannerNeed = 6176;
// The picture at offset 32 (RGB5A3 tiles of 4 x 4, big-endian words) as RGBA rows; false
// and empty when the bytes are too few or not a banner.
bool decode_banner(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba);
// The disc's banner into s_banner through the disc layer.
void read_banner();

// ---- The current save ---------------------------------------------------------------------
void show_save();
// Whole hours and the minutes left: "1:02".
std::string play_time(uint32_t seconds);
// A save's day in the language's date pattern, without the time; "" for a time the
// computer's calendar cannot place.
std::string save_date(int64_t unix_time);

// ---- The update panel ---------------------------------------------------------------------
extern bool s_upd_panel;  // the update panel is open
// "update.size" with the MiB: one decimal below 10 MiB, none from there on.
std::string update_size_text(uint64_t bytes);
// A status of the update client taken in: the note, and the panel when open. A status that
// differs only in what the note and panel do not show changes nothing.
void upd_apply(const PcUpdateStatus& now);
// upd_apply of the client's status now.
void upd_frame();
void upd_open();
void upd_panel_fill();
// The panel's main action; "Restart now" ends the process with PC_UPDATE_EXIT_CODE.
void upd_go();
void upd_close(const char* reason);
void update_reset();

// ---- The problem report, the crash bar and the studio link --------------------------------
extern bool s_report_saved;  // the report of this opening was written
extern std::string s_report_zip;  // the path of the last written report
extern int s_focus_note;  // frames until the note field takes the focus
// Opens the report panel with an empty note; nothing after PLAY or when open.
void report();
// The note field's text; "" without the page or the field.
std::string report_note();
// Writes the note with the hub's closing sentence; once per opening.
void save_report();
void close_report(const char* reason);
void report_open_folder();
// The report panel's share of the input while it is open.
doredo::input::EventResult report_event(const doredo::input::InputEvent& event);
// The note field's focus, two frames after the panel opened.
void report_frame();
void crash_bar_show(bool on);
// "Not now" on the crash bar: the previous run's reason is forgotten.
void crash_bar_dismiss();
// A click on "b-studio": the studio brought forward, or started.
void studio_link();
// At most once a second: the test variables, and the link's label when the studio's
// running state changed.
void studio_link_frame();
void report_reset();

// ---- Pictures -----------------------------------------------------------------------------
// A picture of w x h straight-alpha RGBA pixels, rows top to bottom; no pixels: none.
struct Picture {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> px;
};
// A "hubring", "hubfill" or "hubbox" source ("hubring://WxHxRxSxRRGGBB", the box with the
// outline width and colours "...xLxFFFFFFxKKKKKK"; radius and widths in hundredths of a
// pixel) drawn into `out`; false for a malformed one or a side outside 1 to 8192.
bool draw_ring(std::string_view source, Picture& out);
// The providers' answer: the cached picture of the source, drawn at the first ask.
std::optional<doredo::rmlui::RuntimeTexture> ring_texture(std::string_view source);
size_t rings_cached();
// Sets the element's decorator (and its "data-ring") when it changed; the picture of the
// URL it used before is released and dropped unless another element still names it.
void set_decorator(vask::ui::UiElement* e, const std::string& decorator);
// A rounded box behind the element at its border-box size (radius and line in dp).
void smooth_box(vask::ui::UiElement* e, float dp, float radius, float line, uint32_t fill, uint32_t outline);
// The focus rings, PLAY's face and the tag boxes of this frame.
void update_rings();
void register_ring_providers();
void pictures_reset();

// ---- The disc's pictures, drawn once per process at set-up ------------------------------
// Sizes in pixels: the disc picture, the label editor's picture and the shelf's tiles.
extern int s_disc_px, s_edit_px, s_thumb_px;
// The disc's faces as the page shows them ("disc" sources), with their margins: the label,
// the blank and the empty disc, and the spinning smear; the bare disc at hub size without
// its printing; and the built-in art's copies the label page goes back to.
extern Picture s_label, s_blank, s_empty, s_smear, s_frame_hub, s_label_own, s_smear_own, s_blank_own;
// The label page's editor picture, served as "label://e/...".
extern Picture s_edit;
// A shelf tile's picture, served as "label://t/<id>" once ready.
struct Thumb {
  int id = 0;
  int ver = 0;
  bool ready = false;
  Picture pic;
  std::string shown;  // the address last written into the page; "" none yet
};
extern std::map<std::string, Thumb> s_thumbs;  // by picture key
// The fill colours of the disc art's printed label, left out of the blank and empty discs.
const std::vector<std::string>& blank_skips();
// The nine fill colours of all the art's printing; without them the art is the bare disc.
const std::vector<std::string>& page_printing();
// The UI folder's file as text; false when it cannot be read.
bool read_ui_file(const char* file, std::string& text);
// The UI folder's SVG drawn `width` pixels across with the fills of `skip` left out; false,
// `out` untouched, when the file cannot be read or the drawing refuses it.
bool load_svg(const char* file, int width, Picture& out, const std::vector<std::string>& skip);
// Every fill="FROM" of the text made fill="TO", left to right, inserted text not looked at again.
std::string recolour_fill(const std::string& svg, std::string_view from, std::string_view to);
// load_svg of the file with its fill `from` drawn as `to`.
bool load_svg_recoloured(const char* file, std::string_view from, std::string_view to, int width, Picture& out,
                         const std::vector<std::string>& skip);
// The disc's centre hole punched and its clear hub band painted (the picture spans the
// 420-unit disc); nothing for an empty picture.
void tessaron_hole(Picture& p);
// The picture `pad` pixels larger on every side, the new border transparent.
void add_margin(Picture& p, int pad);
// The spinning disc, size x size, its rows shared out among up to `bands` threads at once.
void make_smear(int size, Picture& out, int bands = 8);
// The spinning look of a label picture: each ring of it averaged round, size x size.
void smear_from(const Picture& label, int size, Picture& out);
// The set-up's sizes for a density-independent pixel ratio (below 1 counts as 1).
struct PictureSizes {
  float scale = 1;
  int disc = 1024, wordmark = 512, edit = 400, thumb = 96;
};
PictureSizes picture_sizes(float dp_ratio);
// An icon's side: its base size, or larger by the scale.
int icon_px(int base, float scale);
// The seven set-up jobs for those sizes, to run together; the sizes become the hub's, and
// the jobs say whether the disc label and the dark wordmark were drawn.
std::vector<std::function<void()>> picture_jobs(const PictureSizes& z, bool& label_ok, bool& wordmark_ok);
// The seven jobs run together, the built-in copies kept, and the pictures line logged.
void draw_pictures(float dp_ratio);
// The answer of the "disc", "label", "brand" and "hubicon" providers.
std::optional<doredo::rmlui::RuntimeTexture> picture_texture(std::string_view source);
// Those four schemes and the ring schemes with the UI layer.
void register_picture_providers();
void art_reset();

// ---- The "disc labels" thread -------------------------------------------------------------
// Asks for the small copy of a labels-folder file; a file asked before changes nothing.
void request_small(const std::string& name);
// The small copies made since the last call (an empty picture for one that failed).
std::vector<std::pair<std::string, disc_label::Rgba>> take_small_done();
void stop_small_worker();
void small_reset();

// ---- The UI scale -------------------------------------------------------------------------
// The page scaled to the window and its side pages' offsets, once a frame.
void fit();
// The UI back to the platform's own scale.
void fit_end();
void fit_reset();

// ---- Life -----------------------------------------------------------------------------
bool setup();
// A file dropped on the window: without a disc it can only be a disc offer; after PLAY
// nothing is taken. Otherwise the language-discs page may take another region's disc,
// and a save file is imported.
void drop_file(const std::string& path);
void frame();
void teardown();
// The waiting form's set-up after setup(): classes, texts, the watcher's start; its
// clock starts now.
void wait_start();
// One pass of the waiting loop, its frame included: 1 the disc was found (its two frames
// drawn), 0 the window was closed, -1 go on.
int wait_pass();
// The automated runs' entries (VASK_HUB_TEST_SAVES, VASK_HUB_TEST_LABEL...), once a pass
// of the full hub's loop before its frame, on the page's clock from the first pass.
void test_hooks_frame();
void test_hooks_reset();
// Forgets the whole hub (tests): closes a page, clears every flag.
void reset();
// The full hub's loop after its page is ready: 1 into the game, 0 the window closed.
int run_loop();
// The full hub from its set-up to its end: 1 into the game (also when it cannot show), 0
// when the window was closed in it; pc_hub_run.
int run();

// PLAY: the disc lifts and the hub ends 1,050 ms later; refused after PLAY, without a disc
// and in the console-accurate mode with a .vasksave (its copy is offered instead).
void play();
// PLAY held down by the pad or keyboard, or by the mouse: the disc's sway holds its pose.
void hitch(bool mouse);
void unhitch();
// Keeps the disc's sway as it is drawn now (on), or lets it move again.
void freeze_sway(bool on);
// The held pose written again in the frames after the press.
void sway_frame();

// ---- Turning the disc -------------------------------------------------------------------
extern float s_turn_angle;  // degrees, clockwise, any size
extern float s_turn_speed;  // degrees per second
// The disc's centre and radius in context pixels; false without the page or "disc".
bool disc_centre(float& x, float& y, float& radius);
// The turn listener's work (mouse down, move and up on the page).
void on_turn(const vask::ui::UiEvent& event);
// A drag of the disc let go of without a flick (a page opened over it).
void turn_drag_end();
// The free spin and the spring to a whole turn, once per frame.
void turn_update();
void turn_reset();

// ---- The hub's own file chooser ---------------------------------------------------------
// Where the system's file dialog does not open, the hub lists folders itself: a disc image
// it offers as a dropped one is, a picture goes to the label page, another region's disc
// to the language discs.
enum class Pick { Disc, Picture, LangDisc };
void pick_open(Pick what);
void pick_close(const char* reason);
bool pick_is_open();
// The system's dialog answered without a list (any thread): the chooser opens at the next
// frame. `why` is the system's reason, for the log.
void pick_system_failed(Pick what, const char* why);
void pick_frame();
// A click while the chooser is open: true, it takes every click.
bool pick_click(vask::ui::UiElement* target);
doredo::input::EventResult pick_event(const doredo::input::InputEvent& event);
void pick_reset();

// ---- Input ----------------------------------------------------------------------------
enum Nav { kNavGear = -1, kNavPlay = 0, kNavCard = 1, kNavLinks = 2, kNavPencil = 3 };
extern doredo::input::LayerId s_layer;  // the hub's layer with the input router
extern int s_nav, s_link;  // the keyboard and pad focus
extern bool s_hitch, s_hitch_mouse;  // PLAY held down, and whether by the mouse
// A disc image is offered and waits for copy or move.
bool offer_pending();
doredo::input::EventResult on_event(const doredo::input::InputEvent& event);
// The hub captures every source unless the settings overlay is open over it.
bool captures(const doredo::input::InputSource& source);
void set_nav(int nav, int link);
// The bottom link of that index exists and is laid out.
bool link_shown(int index);
// The element or one of its ancestors has that id.
bool inside(vask::ui::UiElement* element, std::string_view id);
// The press listener's work (mouse down and up on the page).
void on_press(const vask::ui::UiEvent& event);
// The click listener's work for a click whose target is `target`: the first element on
// the way up that has an id the hub knows takes it.
void on_click(vask::ui::UiElement* target);
// The listeners on the page and the layer with the router; and their end.
void input_attach();
void input_detach();
void input_reset();

}  // namespace hub
