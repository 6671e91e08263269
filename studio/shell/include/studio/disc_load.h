// The studio shows one game disc at a time. Opening it and turning its species table into
// the list the whole studio browses (names, categories and mug shots of every species)
// runs on a worker thread, so the window stays responsive on large compressed images; the
// result arrives at the window as one posted record. The Japanese disc, whose looks the
// studio offers as styles, is opened on the window thread when a page first asks for it.
// Discs are shared by the threads that use them and close when the last lets go.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

// The application messages of the loading.
inline constexpr int32_t kListLoaded = 1;

struct ListResult : AppRecord {
  std::shared_ptr<VaskDisc> disc;  // null when no usable disc was opened
  std::vector<Entry> entries;
  std::string error;
  std::string identity;
  double ms = 0;
};

// Opens an image as a shared disc that closes when its last holder lets go; null with the
// reason in `error`.
std::shared_ptr<VaskDisc> open_shared_disc(const std::filesystem::path& path, std::string& error);
// Discs open now in the process (tests and the exit check).
int discs_open();

// The species list of an open disc in national order (stable).
std::vector<Entry> species_list(VaskDisc* disc);
// Rows by national number, rows of one number in table order.
void order_species(std::vector<Entry>& rows);
// One line about a disc: id, game, region, main program digest, whether it is the US
// release, and (with a record path) what the game program's disc check found for the file.
std::string disc_identity(VaskDisc* disc, const std::filesystem::path& path, const std::filesystem::path& record);
// The same from its parts (the disc-check text already made, or empty for none).
std::string identity_line(const std::string& id, const std::string& digest, int original, const std::string& check);
// "Velmaris's disc check: ..." for the image file and the game program's record.
std::string disc_check_text(const std::filesystem::path& image, const std::filesystem::path& record);
// The game program's disc-check record, from its folder layout.
std::filesystem::path disc_check_record();

// Starts the loading thread for g.disc_path; false (nothing changes) without one.
bool start_loading();
// The window's side of a finished load: keeps or replaces the disc and the list.
void list_loaded(std::unique_ptr<ListResult> result);
// The Japanese disc: the first call since the link was last reset opens the --region-disc
// image, or the newest accepted one of the ROM Other Regions folder, and logs what it
// found; later calls give the same answer. Null when none is linked or it can't be read.
VaskDisc* japanese_disc();
// Hands an application message of the loading to its receiver; false for other codes.
bool take_loading_message(int32_t code, std::unique_ptr<AppRecord> record);

// The whole file; empty when it cannot be opened.
std::string read_all(const std::filesystem::path& path);

}  // namespace studio
