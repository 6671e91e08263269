/*
 * Finds an existing memory card of the Pelorin emulator for a slot and region. Candidate user
 * folders come from the environment, the first that exists is chosen, and the card's path is built
 * below it and checked. Failure is logged and returned as an empty string.
 */
#include "doredo/card/PelorinCardPath.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "doredo/log.hpp"

#include "card_internal.hpp"

namespace doredo::card {
namespace fs = std::filesystem;

namespace {

constexpr const char* kEmulatorFolder = "pelorin-emu";

// An unset variable and an empty one read the same.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// In the order a configured place wins over the default one.
std::vector<std::string> user_folder_candidates() {
  std::vector<std::string> candidates;
  const std::string home = env("HOME");
  const std::string xdgData = env("XDG_DATA_HOME");
  // Relative values of XDG variables are to be ignored.
  if (!xdgData.empty() && xdgData.front() == '/') {
    candidates.push_back(xdgData + "/" + kEmulatorFolder);
  } else if (!home.empty()) {
    candidates.push_back(home + "/.local/share/" + kEmulatorFolder);
  }
  if (!home.empty()) {
    candidates.push_back(home + "/." + kEmulatorFolder);
  }
  return candidates;
}

}  // namespace

std::string ResolvePelorinCardPath(ECardSlot slot, const char* region, bool isGciFolder) {
  const std::vector<std::string> candidates = user_folder_candidates();
  if (candidates.empty()) {
    Log.error("Unable to find Pelorin Emulator user directory!");
    return {};
  }
  // If no candidate exists, the first one stays, so the error below still names a full search
  // path.
  std::string userFolder = candidates.front();
  for (const std::string& candidate : candidates) {
    std::error_code ec;
    // The error_code form doesn't throw on a folder that can't be examined; it just counts as
    // absent.
    if (fs::is_directory(candidate, ec)) {
      userFolder = candidate;
      break;
    }
  }
  const char letter = slot == ECardSlot::SlotA ? 'A' : 'B';
  const char* regionText = region != nullptr ? region : "USA";
  // Slot A with a null region gives "TS/MemoryCardA.USA.raw", or "TS/USA/Card A" as a GCI folder.
  const std::string path = isGciFolder ? fmt::format("{}/TS/{}/Card {}", userFolder, regionText, letter)
                                       : fmt::format("{}/TS/MemoryCard{}.{}.raw", userFolder, letter, regionText);
  std::error_code ec;
  // symlink_status doesn't follow a link at the path itself, so a link counts as found even when
  // its target is gone.
  if (fs::exists(fs::symlink_status(path, ec))) {
    return path;
  }
  Log.error("Unable to find Pelorin Card file! Search Path: {}", path);
  return {};
}

}  // namespace doredo::card
