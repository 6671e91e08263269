// The small game's disc in this process: the disc image the small game's writer makes,
// opened through the disc layer, with the engine pieces the game's loaders stand on (the
// engine heap, resources, tasks, auxiliary RAM, the archive system over the disc's table of
// archives) and the read callbacks of the archive system given the small game's file-type
// codes. What the main executable's tables hold for the disc (those codes, the name of the
// table of archives, where the module publishes) comes from the writer; the game's own
// code does the rest. Frames run until what a test waits for happens.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "doredo/config.h"
#include "field/floor_read.h"
#include "fsys/fsys_slot.h"
#include "kx/kx_dvd.h"
#include "kx/kx_gapp.h"
#include "kx/kx_mem.h"
#include "kx/kx_res.h"
#include "pc_disc_timing.h"
#include "pc_lowmem.h"
#include "pc_mem.h"
#include "pc_rel_link.h"
#include "pc_vi.h"
#include "pelorin/ar.h"
#include "pelorin/dvd.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"
#include "support/disc_image_fixture.h"
#include "support/small_game.h"

namespace smallgametest {

// Where the module's publications land in this program: the game's own globals, at
// console addresses of the program's choosing for those without one in their name.
struct Globals {
  std::map<std::string, uint32_t*> native;
  std::map<std::string, uint32_t> console;
  uint32_t next = 0x80470000;

  uint32_t address_of(const std::string& name) {
    if (native.count(name) == 0) return 0;
    auto it = console.find(name);
    if (it != console.end()) return it->second;
    uint32_t a = smallgame::address_in_name(name);
    if (a == 0) a = next += 4;
    console[name] = a;
    return a;
  }
  uint32_t resolve(uint32_t console_address) const {
    for (const auto& [name, a] : console)
      if (a == console_address) return uint32_t(uintptr_t(native.at(name)));
    return 0;
  }
};
Globals& globals();

// The main executable's pieces placed in low memory as the data fill would place them: each
// at its own 32-byte aligned place, every pointer word holding the native address of its
// target (big-endian, or in the machine's order for the relocated slots).
struct Placed {
  std::map<std::string, u8*> at;
  std::map<std::string, uint32_t> rows;
  std::vector<std::shared_ptr<void>> blocks;  // freed with the last copy
  u8* operator[](const std::string& name) const { return at.at(name); }
};
Placed place(const std::vector<smallgame::Piece>& pieces);

// The growth curves of the placed pieces, turned from the disc's order as the fill turns
// them into the game's table (and cleared again by the fixture).
void use_growth(const Placed& p);
// The battle's record tables behind their holders, each with a count word in native order
// as the fill leaves a counted object's count (kept with the placed pieces), and cleared.
void use_fight_tables(Placed& p);
void clear_fight_tables();
// The battle's command menus of the placed pieces laid over their rows of the game's menu
// tables, their functions' slots given the handlers the game's declarations bind there,
// with the menu sprite and sequence tables the windows and panels draw from, and the
// tables put behind their holders (and taken away again). The battle's message
// window keeps its record only with `message_window`, for a program that draws the frames:
// the window stays up until its line has been drawn to its end.
void use_battle_menus(const std::vector<smallgame::Piece>& pieces, bool message_window = false);
void clear_battle_menus();

// The hero's save as the small game's card holds it, made by the game's own save code in
// the current save (which must be set): named, in the field room at its entry, with play
// time, and a LEAFLET in the party; the body in host order.
std::vector<uint8_t> hero_save();

class SmallGameDisc : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One game frame: the end of the frame before, the archive update, the engine's tasks,
  // then the retrace.
  static void frame();
  // A program that draws the frames sets both before SetUp: `start` runs where the game
  // starts its graphics layer (before the engine's pools and the message and menu systems,
  // which draw through it; the scene graph's library is then the graphics layer's), `end`
  // where a frame ends, handing its command stream to the device. Unset, nothing is drawn
  // and each frame's stream is thrown away.
  struct Drawing {
    void (*start)();
    void (*end)();
  };
  static inline Drawing drawing{};
  // Runs frames until `done`, however slow the machine; a bound of ten minutes only keeps
  // a load that never ends from hanging the run.
  template <typename Done, typename Step>
  static bool frames_until(Done done, const char* what, Step step) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) {
        ADD_FAILURE() << what << " did not happen within ten minutes of frames";
        return false;
      }
      step();
    }
    return true;
  }
  template <typename Done>
  static bool frames_until(Done done, const char* what) {
    return frames_until(done, what, frame);
  }
  // Loads an archive whole through the archive system; false (with a failure) when it
  // does not load.
  static bool load_archive(uint32_t archive);

  smallgame::Game game_;

 private:
  static constexpr size_t kHeap = 12u << 20;
  u8* heap_ = nullptr;
  u32 block_lengths_[8] = {};
  u32 saved_mem2_ = 0;
  std::string disc_;
};

}  // namespace smallgametest
