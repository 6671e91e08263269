// What the menu tests record of the menu core's drawing, sounds and message calls (the
// link routes those calls here), the frame step they give it, and a writer of menu tables
// in the game's big-endian layouts.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "src/kx/kx_test_support.h"
#include "menu/window.h"

struct DrawnPrim {
  uint8_t primitive;
  std::vector<float> xy;  // x, y per vertex
  std::vector<float> st;  // texture s, t per vertex (first set)
  uint8_t rgba[4];  // of the first vertex
  void* texture;
  uint16_t begun;  // the vertex count gfxBegin declared
  uint32_t flags;  // the drawing flags set at its begin
};

// A tag for the frame-smoothing 2D pass.
struct Drawn2DTag {
  int32_t kind;
  uint32_t variant, id;
  float value;
  size_t primsBefore;  // primitives drawn before the tag
};

struct MenuFakes {
  std::vector<DrawnPrim> prims;
  std::vector<Drawn2DTag> tags;
  std::vector<int> coplanar;  // gfxSetCoPlanar's arguments
  int frameTimes = 0;  // pc_vi_frame_times_active's answer
  std::vector<std::string> events;  // "sound 12", "fade", "msg exec 0x..." in call order
  std::vector<std::vector<uint16_t>> scissors;  // gfxSetScissor's left, top, right, bottom
  uint32_t frameStep = 1;
  uint32_t msgRect = 0;  // KXmsgGetRect's answer
  uint32_t msgRunning = 1;  // KXmsgIsCheck's answer
  void* boundTexture = nullptr;
  uint32_t flags = 0;  // what gfxSetFlags and gfxClearFlags leave
  std::vector<std::pair<uint32_t, uint32_t>> descAttrs;  // gfxVtxDescSetAttr's slot and count, in order
  void clear() {
    prims.clear();
    events.clear();
    tags.clear();
    coplanar.clear();
  }
  int count(const std::string& e) const {
    int n = 0;
    for (const std::string& x : events) n += x == e;
    return n;
  }
};
MenuFakes& menu_fakes();

namespace menutest {

struct Item {
  uint8_t flags;  // 0x80 selectable, 0x40 last
  uint8_t alpha;
  int16_t x, y, w, h;
  int16_t sprite;
  int16_t cursorSprite;
  uint32_t message;
  uint32_t draw;
  int16_t next;
};

struct Menu {
  uint8_t flags;  // result kind << 6, 0x10 topmost, 0x08 stays, sound table
  uint8_t control;  // cursor mode << 5 | action kind << 2
  uint8_t type;
  uint8_t cursorSlot;
  int16_t firstItem;
  int16_t x, y;
  uint32_t cursorCb, buttonCb, tickCb, drawCb;
};

struct Sprite {
  uint16_t head;  // 0x8000 last, 0x4000 window size, type << 12, sequence id
  int8_t offX, offY;
  uint8_t alpha;
  int16_t cropX, cropY, cropW, cropH;
  uint32_t image;
  int16_t next;
};

struct Cmd {
  uint8_t flag;
  uint8_t type;
  int16_t duration;
  int32_t value0;
  int32_t value1;
};

// Places the tables in low memory and points the game's table globals at them.
struct Tables {
  std::vector<Menu> menus;
  std::vector<Item> items;
  std::vector<Sprite> sprites;
  std::vector<Cmd> seq;
  std::vector<std::vector<uint16_t>> sounds;  // open, close, cursor, decide, cancel
  void install() const;
};

uint32_t fn_addr(const void* fn);

// A pad on port 1 holding these console buttons.
void hold(uint16_t buttons);
// One frame: advance the frame step's retraces, run the daemon.
void frame();

}  // namespace menutest
