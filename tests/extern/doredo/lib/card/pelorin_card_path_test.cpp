// Finding the outside emulator's memory cards under the user's home folder.
#include "doredo/card/PelorinCardPath.hpp"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "card_test_support.hpp"

namespace {

using namespace doredo::card;
using cardtest::CardTest;
namespace fs = std::filesystem;

// Sets or, with a null value, unsets an environment variable for one scope and then restores it,
// so a test does not depend on the user's own folders.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) {
      m_old = old;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* m_name;
  // Empty when the variable was not set before; the destructor then removes it again.
  std::optional<std::string> m_old;
};

using PelorinCardPath = CardTest;

TEST_F(PelorinCardPath, ConfiguredDataFolderWinsOverTheHomeFolder) {
  const std::string home = (m_dir / "home").string();
  const std::string data = (m_dir / "data").string();
  const ScopedEnv homeEnv("HOME", home.c_str());
  const ScopedEnv dataEnv("XDG_DATA_HOME", data.c_str());
  fs::create_directories(m_dir / "data/pelorin-emu/TS/USA/Card A");
  fs::create_directories(m_dir / "home/.pelorin-emu/TS/USA/Card B");
  fs::create_directories(m_dir / "home/.pelorin-emu/TS");
  cardtest::spit(m_dir / "data/pelorin-emu/TS/MemoryCardA.EUR.raw", {1});

  // The last argument chooses the kind of card: true looks for a GCI folder, TS/USA/Card A, and
  // false for a raw image, TS/MemoryCardA.EUR.raw.
  EXPECT_EQ(ResolvePelorinCardPath(ECardSlot::SlotA, "USA", true), data + "/pelorin-emu/TS/USA/Card A");
  EXPECT_EQ(ResolvePelorinCardPath(ECardSlot::SlotA, "EUR", false), data + "/pelorin-emu/TS/MemoryCardA.EUR.raw");
  // The data folder exists, so the home folder's cards are not looked at.
  EXPECT_EQ(ResolvePelorinCardPath(ECardSlot::SlotB, "USA", true), "");
  EXPECT_TRUE(logged("Unable to find Pelorin Card file! Search Path: " + data + "/pelorin-emu/TS/USA/Card B"));
}

// Without XDG_DATA_HOME there are two candidates under the home folder, .local/share/pelorin-emu
// and the older-style .pelorin-emu, and the folders are added one at a time to show which wins.
TEST_F(PelorinCardPath, FallsBackToTheHomeFolders) {
  const std::string home = (m_dir / "home").string();
  const ScopedEnv homeEnv("HOME", home.c_str());
  const ScopedEnv dataEnv("XDG_DATA_HOME", nullptr);
  // Nothing there yet: the search names the usual place.
  EXPECT_EQ(ResolvePelorinCardPath(ECardSlot::SlotB, "JAP", true), "");
  EXPECT_TRUE(logged("Search Path: " + home + "/.local/share/pelorin-emu/TS/JAP/Card B"));

  fs::create_directories(m_dir / "home/.pelorin-emu/TS/JAP/Card B");
  EXPECT_EQ(ResolvePelorinCardPath(ECardSlot::SlotB, "JAP", true), home + "/.pelorin-emu/TS/JAP/Card B");

  // Both folders exist now, and .local/share goes before the dot folder that was used a moment
  // ago.
  fs::create_directories(m_dir / "home/.local/share/pelorin-emu/TS/JAP/Card B");
  EXPECT_EQ(ResolvePelorinCardPath(ECardSlot::SlotB, "JAP", true), home + "/.local/share/pelorin-emu/TS/JAP/Card B");
}

TEST_F(PelorinCardPath, NoUserFolderAtAll) {
  const ScopedEnv homeEnv("HOME", nullptr);
  // A relative path in XDG_DATA_HOME is ignored, and without HOME there is nothing to fall back
  // on. The search ends before any card path is built, which is why no search path is logged.
  const ScopedEnv dataEnv("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(ResolvePelorinCardPath(ECardSlot::SlotA, "USA", true), "");
  EXPECT_TRUE(logged("Unable to find Pelorin Emulator user directory!"));
  EXPECT_FALSE(logged("Search Path"));
}

}  // namespace
