// Recorders for the world map's tests: the link routes the map's room, map-object, menu,
// texture, capture, model, sound, camera, fade and text calls to the __wrap_ substitutes
// of world_map_fakes.cpp. Calls leave lines in the room-event recorder's `calls`, in order
// with its yields; each yield runs one frame of the running screen captures.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "kx/kx_gfx.h"
#include "menu/window.h"
#include "pelorin/types.h"

namespace worldtest {

struct Capture {
  KXtextureHandle* texture = nullptr;
  KXbackFBCallback callback = nullptr;
  u32 frame = 0;
  bool active = false;
};

struct World {
  u32 previousRoom = 50;
  std::map<u32, std::array<u8, 28>> items;  // menu item records by id
  s32 menuResult = -1;  // what the map's menu answers
  u32 cursorGiven = 0xFFFFFFFFu;  // the cursor the menu was opened with
  bool itemUnderCursor = true;
  MenuKeyInfo keys{};
  bool refuseCapture = false;
  std::vector<Capture> captures;
  u32 texturesMade = 0;
  std::vector<KXtextureHandle*> freed;
  std::map<u32, bool> openMenus;
  u32 music = 77;  // the background music playing
  u32 modelCounter = 0;
};

extern World w;
// Clears the world map's recorder and the room-event recorder, and hooks the captures to
// the room-event recorder's yields.
void reset();
// A menu item at (x, y), selectable or not.
void item(u32 id, s16 x, s16 y, bool selectable = true);
// The index among recorded calls of the first line starting with `prefix` at or after
// `from`, or -1.
int find(const std::string& prefix, int from = 0);
// The console address the text of a message has (message value slots hold it).
u32 text_address(u32 message);
// Recorded lines starting with `prefix`.
int count(const std::string& prefix);

}  // namespace worldtest
