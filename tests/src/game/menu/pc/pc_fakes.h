// What the PC terminal and storage box tests answer and record beyond the menu fixture: the
// archive loads (which entries are loaded, how many frames an archive stays busy), the
// prints with their places, the sounds, the status screen and the box screen's command
// menu and box list, the camera and the key-code input screen.
#pragma once

#include <stdint.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct PcPrint {
  int32_t x, y;
  uint32_t key;
};

struct PcFakes {
  std::vector<std::string> calls;  // in call order: "request 5", "load 1647", "status" ...
  std::vector<PcPrint> prints;  // KXmsgPrintColor and KXmsgPrintRight
  std::vector<uint32_t> sounds;  // soundStart
  std::set<uint32_t> loaded;  // loaded entries of the picture archive
  std::map<uint32_t, int> busy;  // frames an archive stays busy after a load starts
  int loadFrames = 2;  // the busy frames a new load or request gets
  std::deque<int32_t> commands;  // the command menu's answers (8 when none)
  std::deque<int32_t> boxes;  // the box list's answers (-1 when none)
  int32_t keyAnswer = 0;  // the key-code input screen's answer
  std::function<void()> onStatus;  // runs inside the status screen
  bool noBodyBuffer = false;  // memcardAllocBuffer finds no room
  int bodyBuffers = 0;  // body buffers allocated and not yet freed
  int count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
  int index(const std::string& call) const {
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i] == call) return int(i);
    }
    return -1;
  }
};
PcFakes& pc_fakes();
