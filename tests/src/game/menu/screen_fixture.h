// A fixture for the story's menu screens: menu tables with the screens' menu ids (minimal
// items and sprites), a current save body, message texts by key, and a cooperative thread
// that runs the screen's flow while scripted pads press keys frame by frame. The link
// routes the rooms, fades, sound mode and message-text calls to the recorders here.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/kx/kx_test_support.h"
#include "menu_fakes.h"

namespace screentest {

constexpr uint16_t kPadLeft = 0x0001, kPadRight = 0x0002, kPadDown = 0x0004, kPadUp = 0x0008;
constexpr uint16_t kPadR = 0x0020, kPadA = 0x0100, kPadB = 0x0200, kPadX = 0x0400, kPadStart = 0x1000;

struct ScreenFakes {
  std::map<uint32_t, std::u16string> texts;  // message key -> text
  std::vector<std::string> calls;  // "link 928 0", "create ABC", "fade 3" ...
  int32_t soundMode = 1;  // 1 stereo, 0 mono
  uint32_t roomContext = 5;  // the room's thread group
  bool cardUsed = false;  // memcardGetFlag41's answer
  int32_t cardResult = 0;  // memcardExecTask's answer ("card N" in calls)
  std::function<int32_t(int32_t kind)> card;  // when set, answers memcardExecTask instead
  int count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
};
ScreenFakes& screen_fakes();

// Game text (big-endian units) of a plain string.
std::vector<uint16_t> game_text(const std::u16string& s);
std::u16string from_game_text(const void* text);

class Screen : public kxtest::EngineHeap {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a menu record (result kind, cursor mode, action kind, first item, callbacks).
  void menu(int id, int resultKind, int cursorMode, int actionKind, int firstItem, const void* cursorCb = nullptr,
            const void* buttonCb = nullptr, const void* tickCb = nullptr);
  // Adds a chain of `rows` selectable items from `first` (rows 20 pixels apart); the id of
  // the last. Items before it may be placed with item().
  int rows(int first, int count);
  void item(int id, uint8_t flags, int16_t y, int16_t next, const void* draw = nullptr);
  // The party window (menu 99: slot rows from item 3600 and the Cancel row 950, with its
  // handlers), the creature sub-menu 107 (Summary, Switch, Item, Cancel) and the panes'
  // layout; the caller installs the tables and clears the layout afterwards.
  void party_window();
  void install();

  // Starts the flow on a thread of its own (in the room's thread group, which the pause
  // menu blocks while its own thread runs).
  void start(std::function<void()> body);
  bool finished() const;
  // One frame holding these buttons: the flow's thread, then the menu daemon.
  void step(uint16_t pad = 0);
  // A press and a release.
  void press(uint16_t pad);
  // Runs frames without keys until the menu is open and ready; fails with its own message.
  ::testing::AssertionResult wait_ready(int menuId, int frames = 60);
  ::testing::AssertionResult wait_finished(int frames = 120);
  // An item's sprite of that size, its colour bytes all 9 so that a change shows.
  static WinSprite item_sprite(int itemId, int w, int h) {
    WinSprite s{};
    s.itemId = s16(itemId);
    s.width = s16(w);
    s.height = s16(h);
    s.color[0] = s.color[1] = s.color[2] = s.color[3] = 9;
    return s;
  }

  menutest::Tables tables;
  uint8_t* body = nullptr;

 private:
  void* previousBody_ = nullptr;
};

}  // namespace screentest
