// A root folder of the test's own for the save slots: the flat layout (or the portable
// one) over a temporary folder, settings loaded from it, the game's reader of save facts
// registered and one clock the test steps. UI texts show their keys ("saves.slot_name n=1").
#pragma once

#include <stdint.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_paths.h"
#include "pc_saves.h"
#include "pc_settings.h"
#include "records/card_save.h"
#include "support/card_save_writer.h"
#include "support/key_texts.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace savestest {

namespace fs = std::filesystem;

inline int64_t g_now_ms = 0;
inline int64_t test_clock() { return g_now_ms; }

class SavesRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    vask_test::load_key_texts({"saves.slot_name n"});
    folder_ = std::make_unique<vask_test::TempFolder>("vask_saves");
    ASSERT_FALSE(folder_->path().empty());
    env_.set("VASK_ROOT", (folder_->path() + "/root").c_str());
    for (const char* name : {"VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_PRESET", "VASK_CARD_LOG"}) env_.set(name, nullptr);
    layout(false);
    g_now_ms = 1700000000000;
    pc_saves_reset();
    pc_saves_set_facts_reader(cardSaveReadFacts);
    pc_saves_set_clock(test_clock);
  }
  void TearDown() override {
    pc_saves_reset();
    pc_settings_reset();
    env_.restore();
    pc_paths_reset();
  }

  // The flat layout (the program in "<temp>/program/") or the portable one ("<temp>/app/").
  void layout(bool portable) {
    pc_paths_setup((folder_->path() + (portable ? "/app/" : "/program/")).c_str());
    pc_settings_reset();
    pc_settings_load(place(PC_PLACE_SETTINGS).c_str());
  }
  static std::string place(PcPlace p, const char* name = nullptr) {
    char out[1400];
    return pc_paths_get(p, name, out, sizeof out);
  }
  std::string saves() const { return place(PC_PLACE_SAVES); }
  std::string slot(int n) const { return saves() + "Slot " + std::to_string(n) + "/"; }
  std::string temp(const std::string& name) const { return folder_->path() + "/" + name; }

  // Sets the store up on the saves folder.
  void ready() { ASSERT_EQ(pc_saves_init(saves().c_str()), 1); }

  static void put(const std::string& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static void put_text(const std::string& path, const std::string& text) {
    put(path, std::vector<uint8_t>(text.begin(), text.end()));
  }
  static std::vector<uint8_t> bytes(const std::string& path) { return vask_test::read_bytes(path); }
  static std::string text(const std::string& path) {
    const std::vector<uint8_t> b = bytes(path);
    return std::string(b.begin(), b.end());
  }
  static ino_t inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // A slot holding the game's save (and slot.ini when a name is given).
  std::vector<uint8_t> save_in(int n, const cardsavew::Save& s = {}, const std::string& name = "") {
    std::vector<uint8_t> gci = cardsavew::save_gci({s});
    put(slot(n) + cardsavew::gci_name(), gci);
    if (!name.empty()) put_text(slot(n) + "slot.ini", "name = " + name + "\ntessaron_accurate = 0\n");
    return gci;
  }
  // Names in a folder, sorted; "" entries for none.
  static std::vector<std::string> names(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  vasktest::ScopedEnv env_;
  std::unique_ptr<vask_test::TempFolder> folder_;
};

}  // namespace savestest
