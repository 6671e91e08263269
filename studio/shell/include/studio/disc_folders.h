// The disc folders the studio shares with the game program: ROM holds the US release the
// studio browses, ROM Other Regions the European and Japanese releases. The discs panel
// checks an image the user chose and copies or moves it into its row's folder under a
// ".part" name, renamed (never over another file) once complete; the folders are watched
// each second so that images added by any other means are noticed. Opening and hashing
// images runs on workers: the window goes on meanwhile. Results come back as posted
// records.
#pragma once

#include <stdint.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "studio/window.h"

namespace studio {

inline constexpr int kDiscRows = 3;
inline constexpr const char* kDiscIds[kDiscRows] = {"RQ4E01", "RQ4P01", "RQ4J01"};
inline constexpr const char* kDiscNames[kDiscRows] = {"discs.us", "discs.eu", "discs.jp"};
inline constexpr const char* kDiscLogNames[kDiscRows] = {"US", "European", "Japanese"};

inline constexpr int32_t kDiscOpDone = 40;
inline constexpr int32_t kDiscsRead = 41;
inline constexpr int32_t kDiscPicked = 43;
inline constexpr int32_t kDiscPickOwn = 44;

// While a copy or move runs, the window that started it repaints its progress on this timer.
inline constexpr int TIMER_DISC_PROGRESS = 21;
inline constexpr uint32_t kDiscProgressMs = 100;

struct DiscsUi {
  std::filesystem::path path[kDiscRows];  // the accepted image per row
  std::filesystem::path bad[kDiscRows];  // an image of the row's id refused for its program
  std::string sig;
  int busy = -1;
  bool busy_move = false;
  std::atomic<int> pct{0};
  int pick = -1;
  std::filesystem::path pick_path;
  uint64_t pick_bytes = 0;
  int confirm = -1;
  int msg_row = -1;
  std::u16string msg;
  bool msg_err = false;
  bool wait_logged = false;
  uint32_t shown_in = 0;  // the window that showed the page at its last paint; 0 none
  bool gone_logged = false;  // the loss of the open US disc was logged
  bool gone_hidden = false;  // the user dismissed the removed-disc bar
  bool bar_shown = false;  // the bar was last reported as shown
};
extern DiscsUi g_discs;

struct DiscsRead : AppRecord {
  std::filesystem::path path[kDiscRows], bad[kDiscRows];
  unsigned gen = 0;
  bool act = false;
};
struct DiscOpResult : AppRecord {
  int row = 0;
  bool move = false, ok = false;
  std::string error;
  std::string file;
};
// A file chosen in the desktop's dialog, or the dialog's refusal, handed to the window.
struct DiscCheckResult : AppRecord {
  int row = 0;
  std::filesystem::path file;
  std::string error;
  // What the window does once a file was chosen, before the check (none: nothing).
  void (*chosen)() = nullptr;
};

std::filesystem::path disc_folder(int row);
// The folders' contents as text: names, sizes and times in ns; no file is opened.
std::string discs_signature();
DiscsRead discs_read(const std::filesystem::path folders[kDiscRows]);
// Once a second: reads the folders on a worker when they changed and no image in them is
// still growing (its size or time changed since the previous tick).
void discs_watch();
// Checks the chosen image for the row on the window thread: the row's message, or the
// pick that the panel then offers to copy or move.
void discs_check(int row, const std::filesystem::path& file);
// Copies or moves the pending pick into its row's folder on a worker.
void discs_start(bool move);
void disc_op_done(std::unique_ptr<DiscOpResult> r);
// Takes a reading over: rows recorded and new refusals logged; with its `act` also a new US
// disc loaded, the loss of the open one noted, the removed-disc bar followed, a changed
// Japanese disc let go, and every window repainted. A reading older than the last one
// started is dropped.
void discs_apply(std::unique_ptr<DiscsRead> r);
// Reads the folders now, on the calling thread, and takes the reading over.
void discs_scan(bool act);
// Moves the row's image (its accepted one, else its refused one) to the trash and says how
// that went in the row; then reads the folders again.
void discs_remove(int row);
// Whether the removed-disc bar is wanted: a disc is open, not one given on the command
// line, the ROM folder has no accepted image, the bar wasn't dismissed and no report panel
// is open.
bool disc_gone_bar();
// The bar's buttons: it hides until a US image comes back.
void discs_gone_dismiss();
// A paint of the current window, `showing` whether it shows the disc folders page: the page
// left in the window that last showed it forgets its choice, question and message.
void discs_page_painted(bool showing);
// What places the current window's children (the front's page layout registers it; none by
// default). When the bar comes or goes it runs for every window in turn, each made current,
// since the page moves down under the bar.
void set_discs_place_children(void (*place_all)());
bool take_discs_message(int32_t code, std::unique_ptr<AppRecord> record);
// The copy thread's work, run where it is called.
DiscOpResult disc_copy(const std::filesystem::path& source, const std::filesystem::path& folder,
                       const std::filesystem::path& old, uint64_t bytes, int row, bool move, std::atomic<int>& pct);

// Chosen images that the Open dialog gives without showing itself (a test's picks).
void pick_disc_queue(const std::filesystem::path& file);
// The Open dialog for a disc image for the row; the chosen file is checked for it, after
// `chosen` (when given) has run in the window that asked. Nothing happens when the dialog
// is cancelled.
void pick_disc_file(int row, void (*chosen)() = nullptr);
// What opens where the desktop shows no file dialog at all (no portal, no zenity): the
// front registers the studio's own dialog, which ends in the same check (none: the press
// is logged and does nothing).
void set_disc_pick_fallback(void (*open)(int row, void (*chosen)()));
std::filesystem::path find_folder(const std::vector<std::filesystem::path>& candidates, const std::string& probe);
std::filesystem::path reports_dir();
// Shows the folder in the file manager (the file selected when given) and notes it.
// Shows the folder (made first) in the desktop's file browser; when none can, the person is
// told so with the folder's path in a toast, and the log says why. False then.
bool open_folder(const std::filesystem::path& dir, const std::filesystem::path& select_file);
std::u16string gb_text(uint64_t bytes);
// Back to a fresh run (tests).
void discs_reset();
unsigned& discs_generation();

}  // namespace studio
