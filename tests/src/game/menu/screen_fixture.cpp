/*
 * Runs a game menu flow on an engine thread under a test's control, one frame at a time. A test
 * describes menus and items in tables, calls install() to hand them to the menu system, then
 * start() to create the thread. After that step() and the helpers built on it feed pad input and
 * advance the thread and the menus together until the flow's body returns. The wrapped engine
 * calls record themselves in one shared ScreenFakes object or answer from it, so room changes,
 * fades and card access need no real game behind them.
 */
#include "screen_fixture.h"

#include <string.h>

#include <gtest/gtest.h>

#include "kx/kx_input.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/party_menu.h"
#include "menu/window.h"
#include "records/savedata.h"

extern "C" {
u8* __wrap_KXmsgGetText(u8* destination, s32 capacity, u32 key);
void __wrap_floorLink(u32 room, u32 entry);
void __wrap_floorRequestChange(u32 room);
void __wrap_floorReturnToSavedRoom(void);
void __wrap_floorChangePos(u32 room, s32 direction, f32 x, f32 y, f32 z);
void __wrap_fadeSet(u16 type, f32 seconds);
u8 __wrap_fadeCheck(u8 wait);
void __wrap_soundSetOutputMode(s32 mode);
u32 __wrap_KXsndGetOutputMode(void);
void __wrap_savedataCreate(void* body, const u16* name);
void __wrap_KXinputMotorStart(s32 id, u8 motor, u8 strength, u32 frames, u8 decay);
u32 __wrap_std104_soundSetBackgroundMusic(u32 id, u32 start, u32 volume);
void __wrap_heroMoveSyncWithHero(void);
void __wrap_soundDuck(u32 limit, u32 time, u32 songs, u32 effects);
void __wrap_soundUnduck(u32 time, u32 songs, u32 effects);
void __wrap_heroMoveInitEvent(void);
void __wrap_heroMoveTermEvent(void);
u32 __wrap_heroMoveCheckEvent(void* out);
void __wrap_heroMoveAddAutoEvent(u32 script, u32 a, u32 b, u32 c, u32 d);
void __wrap_mailMainReceiveTerminate(void);
u32 __wrap_floorGetCurrentContext(void);
void __wrap_std098_mapWarpToMenuRoom(u32 room);
void __wrap_floorSetFadeScript(u32 out, u32 in);
void __wrap_KXgappBlock(u32 task);
void __wrap_KXgappUnblock(u32 task);
u32 __wrap_std092_getCurrentRoomID(void);
BOOL __wrap_memcardGetFlag41(void);
s32 __wrap_memcardExecTask(s32 kind, s32 windowKind, s32 channel);
u32 __real_winMsgOpenWithSE(u8 kind, u32 key, u8 wait, u8 pause, u8 talkSound);
u32 __wrap_winMsgOpenWithSE(u8 kind, u32 key, u8 wait, u8 pause, u8 talkSound);
}

namespace screentest {

namespace {
// The thread entry takes only integers, so the body reaches it through this global. The three
// variables describe a single flow, so a test must finish one before starting the next.
std::function<void()> g_body;
bool g_done = false;
KXThread* g_thread = nullptr;

u32 thread_entry(u32, u32, u32, u32, u32, u32, u32, u32) {
  g_body();
  // Set only after the body has returned, so values the body stored are complete once finished()
  // is true.
  g_done = true;
  return 0;
}
}  // namespace

ScreenFakes& screen_fakes() {
  static ScreenFakes f;
  return f;
}

// Stores text as big-endian 16-bit units with a closing zero, by swapping the bytes of each unit:
// U+0041 becomes 0x4100, which a little-endian host lays out as the bytes 00 41.
std::vector<uint16_t> game_text(const std::u16string& s) {
  std::vector<uint16_t> out;
  for (char16_t c : s) out.push_back(uint16_t((c >> 8) | ((c & 0xFF) << 8)));
  out.push_back(0);
  return out;
}

// Reads the units byte by byte, so host byte order does not matter. It stops at the first zero or
// after 64 units, and null gives an empty string.
std::u16string from_game_text(const void* text) {
  std::u16string s;
  const uint8_t* p = static_cast<const uint8_t*>(text);
  for (int i = 0; p != nullptr && i < 64; ++i) {
    const uint16_t c = uint16_t(p[2 * i] << 8 | p[2 * i + 1]);
    if (c == 0) break;
    s.push_back(char16_t(c));
  }
  return s;
}

void Screen::SetUp() {
  EngineHeap::SetUp();
  // The fakes are replaced before anything else is prepared, so no answers or records carry over
  // from an earlier test.
  menu_fakes() = MenuFakes{};
  screen_fakes() = ScreenFakes{};
  ASSERT_EQ(KXthread(8), 1);
  tables = menutest::Tables{};
  // These sizes bound the ids a test may use: menus below 240 and items below 4000, since the
  // helpers below index the tables directly.
  tables.menus.resize(240);
  tables.items.resize(4000);
  tables.items[0] = {0x40, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  tables.sprites.push_back({0x8000, 0, 0, 255, 0, 0, 0, 0, 0, 0});
  tables.sounds = {{0, 0, 0, 0, 0}, {11, 12, 13, 14, 15}};
  // Plain windows without input for every id a screen opens and does not steer.
  for (auto& m : tables.menus) m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The yes/no menu 17: two rows, the row is the result.
  menu(17, 1, 1, 1, rows(3900, 2));
  body = static_cast<uint8_t*>(savedataBiosGetSavedataBufferPtr());
  memset(body, 0, SAVEDATA_SIZE);
  previousBody_ = savedataBiosGetNowSavedataPtr();
  // The zeroed body has to be current before savedataInit runs, so that the initial values go into
  // it. The earlier pointer is kept for TearDown to restore.
  savedataBiosSetNowSavedataPtr(body);
  savedataInit(nullptr);
  memset(_inputPads, 0, sizeof _inputPads);
  g_done = false;
  g_thread = nullptr;
}

void Screen::TearDown() {
  // A test that stopped early leaves its thread in the middle of the flow. It is ended first,
  // while the heap and the save body are still in place.
  if (g_thread != nullptr && !g_done) KXthreadTerminate(kxtest::addr32(g_thread));
  savedataBiosSetNowSavedataPtr(previousBody_);
  // The table pointers and their counts are cleared together, so the menu system is not left
  // referring to this test's tables.
  _menu_data = _menu_item = _menu_sprite = _menu_seq = menu_se = 0;
  _menu_data_number = _menu_item_number = _menu_sprite_number = _menu_seq_number = menu_se_number = 0;
  EngineHeap::TearDown();
}

// Packs the result kind into the top two bits of the first byte, and the cursor mode and action
// kind into the second from bits 5 and 2. Kinds 1, 4, 4 give 0x40 and 0x80 | 0x10 = 0x90. A null
// callback is stored as address 0. The whole entry is overwritten, so single fields must be
// changed after this call.
void Screen::menu(int id, int resultKind, int cursorMode, int actionKind, int firstItem, const void* cursorCb,
                  const void* buttonCb, const void* tickCb) {
  tables.menus[id] = {uint8_t(resultKind << 6),
                      uint8_t(cursorMode << 5 | actionKind << 2),
                      0,
                      0,
                      int16_t(firstItem),
                      0,
                      0,
                      cursorCb ? menutest::fn_addr(cursorCb) : 0u,
                      buttonCb ? menutest::fn_addr(buttonCb) : 0u,
                      tickCb ? menutest::fn_addr(tickCb) : 0u,
                      0};
}

// Chains items 20 pixels apart, each naming the next, and marks the last with 0x40 and next 0.
// rows(3900, 2) gives 3900 with flags 0x80, y 0, next 3901, and 3901 with flags 0xC0, y 20, next
// 0. Returning the first id lets the call sit inside a menu() call.
int Screen::rows(int first, int count) {
  for (int k = 0; k < count; ++k) {
    const bool last = k == count - 1;
    tables.items[first + k] = {uint8_t(0x80 | (last ? 0x40 : 0)), 255, 0, int16_t(20 * k), 100, 16, 0, 0, 0, 0,
                               int16_t(last ? 0 : first + k + 1)};
  }
  return first;
}

void Screen::item(int id, uint8_t flags, int16_t y, int16_t next, const void* draw) {
  tables.items[id] = {flags, 255, 0, y, 10, 10, 0, 0, 0, draw ? menutest::fn_addr(draw) : 0u, next};
}

void Screen::party_window() {
  // Six rows, 3600 to 3605, lead to item 950, which closes the chain through its 0x40 flag.
  for (int k = 0; k < 6; ++k) item(3600 + k, 0x80, int16_t(20 * k), int16_t(k == 5 ? 950 : 3601 + k));
  item(950, 0xC0, 140, 0);
  menu(99, 1, 4, 4, 3600, reinterpret_cast<const void*>(&menuVexlornCursor),
       reinterpret_cast<const void*>(&menuVexlornButton), reinterpret_cast<const void*>(&menuVexlornCtrl));
  // Set after menu(), which would reset the type to 0.
  tables.menus[99].type = 7;
  const int16_t sub[4] = {975, 976, 977, 978};
  for (int k = 0; k < 4; ++k)
    item(sub[k], uint8_t(0x80 | (k == 3 ? 0x40 : 0)), int16_t(20 * k), k == 3 ? 0 : sub[k + 1]);
  menu(107, 3, 1, 1, 975);
  for (int i = 0; i < 6; ++i) {
    // Two columns of three: even entries at x 100, odd ones at 300, with 60 pixels between lines.
    // Entry 3 thus lands at 300, 60.
    menuVexlornLayouts[1][i] = {int16_t(200 + i), int16_t(3620 + i), int16_t(i % 2 == 0 ? 100 : 300),
                                int16_t(60 * (i / 2))};
  }
}

// Tables must be filled before this call, since it passes them on and then initialises the menu
// system.
void Screen::install() {
  tables.install();
  menuInit(24);
}

void Screen::start(std::function<void()> body_fn) {
  g_body = std::move(body_fn);
  // Cleared before the thread exists, so a finished earlier flow in the same test cannot make this
  // one look done.
  g_done = false;
  g_thread = KXthreadCreate(10, screen_fakes().roomContext, 0x10000, 1, 1, reinterpret_cast<void*>(thread_entry));
  ASSERT_NE(g_thread, nullptr);
}

bool Screen::finished() const { return g_done; }

void Screen::step(uint16_t pad) {
  menutest::hold(pad);
  // The pad is set first so that the flow and the menus see the same input in this frame. Once the
  // body has returned the threads are no longer run, but menu frames go on.
  if (!g_done) KXthreadExecuteAll();
  menutest::frame();
}

void Screen::press(uint16_t pad) {
  step(pad);
  // The frame with nothing held releases the button, so a second press of the same button counts
  // as a new one.
  step(0);
}

::testing::AssertionResult Screen::wait_ready(int menuId, int frames) {
  for (int i = 0; i < frames; ++i) {
    const WindowWork* w = windowSearchID(menuId);
    // Existing is not enough: the window must have reached phase 2, not be closing, and be the
    // active one, or a press could be lost or go to another menu.
    if (w != nullptr && w->phase == 2 && w->close == 0 && s32(winSysWork.activeID) == menuId)
      return ::testing::AssertionSuccess();
    step(0);
  }
  return ::testing::AssertionFailure() << "menu " << menuId << " was not open and active within " << frames
                                       << " frames";
}

::testing::AssertionResult Screen::wait_finished(int frames) {
  for (int i = 0; i < frames && !g_done; ++i) step(0);
  if (g_done) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the flow did not end within " << frames << " frames (active menu "
                                       << winSysWork.activeID << ")";
}

}  // namespace screentest

extern "C" {

u8* __wrap_KXmsgGetText(u8* destination, s32 capacity, u32 key) {
  auto& texts = screentest::screen_fakes().texts;
  auto it = texts.find(key);
  if (destination == nullptr || capacity <= 0 || it == texts.end()) return nullptr;
  const std::vector<uint16_t> t = screentest::game_text(it->second);
  const size_t n = std::min(t.size(), size_t(capacity));
  memcpy(destination, t.data(), n * 2);
  // The last copied unit becomes the terminator even when the text was cut: "ABC" into a capacity
  // of 3 arrives as "AB". Capacity is counted in 16-bit units, hence the doubled byte count above.
  reinterpret_cast<uint16_t*>(destination)[n - 1] = 0;
  return destination;
}
void __wrap_floorLink(u32 room, u32 entry) {
  screentest::screen_fakes().calls.push_back("link " + std::to_string(room) + " " + std::to_string(entry));
}
void __wrap_floorRequestChange(u32 room) {
  screentest::screen_fakes().calls.push_back("request " + std::to_string(room));
}
void __wrap_floorReturnToSavedRoom(void) { screentest::screen_fakes().calls.push_back("saved room"); }
void __wrap_floorChangePos(u32 room, s32, f32, f32, f32) {
  screentest::screen_fakes().calls.push_back("change " + std::to_string(room));
}
void __wrap_fadeSet(u16 type, f32) { screentest::screen_fakes().calls.push_back("fade " + std::to_string(type)); }
// Reports no fade in progress, so a flow waiting on one goes straight on.
u8 __wrap_fadeCheck(u8) { return 0; }
void __wrap_soundSetOutputMode(s32 mode) { screentest::screen_fakes().soundMode = mode; }
u32 __wrap_KXsndGetOutputMode(void) { return u32(screentest::screen_fakes().soundMode); }
void __wrap_savedataCreate(void*, const u16* name) {
  const std::u16string s = screentest::from_game_text(name);
  // Each unit is narrowed to one char, so the recorded name is readable for plain ASCII names.
  screentest::screen_fakes().calls.push_back("create " + std::string(s.begin(), s.end()));
}
void __wrap_KXinputMotorStart(s32, u8, u8, u32, u8) { screentest::screen_fakes().calls.push_back("rumble"); }
u32 __wrap_std104_soundSetBackgroundMusic(u32 id, u32, u32) {
  screentest::screen_fakes().calls.push_back("music " + std::to_string(id));
  return 0;
}
void __wrap_heroMoveSyncWithHero(void) { screentest::screen_fakes().calls.push_back("sync partner"); }

namespace {
void record_call(const std::string& s) { screentest::screen_fakes().calls.push_back(s); }
}  // namespace
void __wrap_soundDuck(u32 limit, u32, u32, u32) { record_call("duck " + std::to_string(limit)); }
void __wrap_soundUnduck(u32, u32 songs, u32) { record_call("unduck " + std::to_string(songs)); }
void __wrap_heroMoveInitEvent(void) { record_call("hero stops"); }
void __wrap_heroMoveTermEvent(void) { record_call("hero moves"); }
u32 __wrap_heroMoveCheckEvent(void*) { return 0; }
void __wrap_heroMoveAddAutoEvent(u32 script, u32 a, u32 b, u32, u32) {
  record_call("event " + std::to_string(script) + " " + std::to_string(a) + " " + std::to_string(b));
}
void __wrap_mailMainReceiveTerminate(void) {}
u32 __wrap_floorGetCurrentContext(void) { return screentest::screen_fakes().roomContext; }
void __wrap_std098_mapWarpToMenuRoom(u32 room) { record_call("warp " + std::to_string(room)); }
void __wrap_floorSetFadeScript(u32 out, u32 in) {
  record_call("fade script " + std::to_string(out) + " " + std::to_string(in));
}
void __wrap_KXgappBlock(u32) {}
void __wrap_KXgappUnblock(u32) {}
u32 __wrap_std092_getCurrentRoomID(void) { return 12; }
BOOL __wrap_memcardGetFlag41(void) { return screentest::screen_fakes().cardUsed ? TRUE : FALSE; }
u32 __wrap_winMsgOpenWithSE(u8 kind, u32 key, u8 wait, u8 pause, u8 talkSound) {
  menu_fakes().events.push_back("message " + std::to_string(kind) + " " + std::to_string(key));
  // The real message window still opens after the event is noted, so a flow has to get through it
  // as in the game.
  return __real_winMsgOpenWithSE(kind, key, wait, pause, talkSound);
}
s32 __wrap_memcardExecTask(s32 kind, s32, s32) {
  record_call("card " + std::to_string(kind));
  const auto& card = screentest::screen_fakes().card;
  // A scripted card function takes precedence and can change the save body during the call, as a
  // real read would. Without one, the fixed cardResult is the answer to each kind of task.
  return card ? card(kind) : screentest::screen_fakes().cardResult;
}

}  // extern "C"
