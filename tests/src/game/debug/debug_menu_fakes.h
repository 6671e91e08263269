// What the debug menu tests answer and record in place of the menu system's windows and
// inputs, the drawing and the controller (the link routes those calls here; every call
// passes through while nothing is scripted): editor windows answer from a script of
// results, the number panel and the yes/no box from queues, and primitives, vertices and
// printed lines are recorded.
#pragma once

#include <stdint.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct DebugVertex {
  float x, y;
  uint8_t rgba[4];
};

struct DebugMenuFakes {
  // (menu id, result) answered by menuOpenCustom while the front names that menu.
  std::deque<std::pair<uint32_t, int32_t>> windows;
  // Steps a scripted window stores through its second argument (the creature editor's).
  std::deque<int32_t> steps;
  // Called as a scripted window answers (the window's own changes while it is open).
  std::function<void(uint32_t menuId)> onWindow;
  std::deque<int64_t> numbers;  // typed numbers; -1000000 stands for a cancelled panel
  std::deque<int32_t> yesNo;  // 0 yes, 1 no, -1 cancelled
  std::vector<uintptr_t> nameRoutines;  // the routines the choosers' panels were given
  std::vector<int32_t> yesNoInitial;  // the initial rows the yes/no box was given
  std::vector<std::string> calls;  // "window 14 89", "number 5 mode 1", "yesno 0"
  bool record = false;  // record drawing and printing
  uint8_t primitive = 0;
  int begun = -1;  // the count the open primitive declared
  std::vector<DebugVertex> vertices;
  std::vector<std::string> printed;  // "x,y colour text"
  std::vector<std::vector<int32_t>> triangles;  // menuDrawRect's corners
  std::vector<int32_t> mailbox;  // mails received (the mail calls answer from it while recording)
  int32_t flagValue = -1;  // when not negative, std082_flagGetValue answers it plus the flag id
  int messageWindowOpen = 0;  // winMsgCloseCheckFight's answer
  bool aPressed = false;  // controller 1's A newly pressed
  uint16_t held = 0;  // controller 1's buttons held (console bits)
  bool partnerIn = false;  // member 1 walks with the hero
  // The room system, the camera and the screens while recording: a pending room change,
  // the current room's held script (word 13; 0: no room), whether a camera list is active,
  // and the sounds that report themselves playing.
  bool roomChangePending = false;
  uint32_t roomScript = 0;
  bool cameraListActive = false;
  std::vector<uint32_t> playing;
  std::vector<void*> party;  // the hero's party records while not empty
  int movieActiveFrames = 0;  // how many more asks a closed movie still reports itself active
  int count_yes_no() const {
    int n = 0;
    for (const std::string& c : calls) n += c.compare(0, 6, "yesno ") == 0;
    return n;
  }
};
DebugMenuFakes& debug_menu_fakes();

constexpr int64_t kDebugNumberCancel = -1000000;
