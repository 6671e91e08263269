// Fuzz target: the game's own debug commands as the interpreter hands them on, from lines
// a player or a script types. The input is up to 32 lines of at most 159 characters, each
// cut into at most 16 words at spaces and tabs as the interpreter cuts them; every line goes
// to the game's command table over a zeroed save, four open windows and three sequence
// owners (one inactive, one whose blink gate is set). Nothing may stop, and nothing may be
// written outside the save, the windows, the owners and the game's own records.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "debug/debug_game_commands.h"
#include "kx/kx_uses.h"
#include "menu/window.h"
#include "moves/waza_effect.h"
#include "records/savedata.h"
#include "sequence/waza_sequence.h"

namespace {

constexpr size_t kLines = 32;
constexpr size_t kLineChars = 159;
constexpr size_t kWords = 16;

// Windows and owners below 4 GB, where console addresses can name them.
WindowWork g_fuzz_windows[4];
WazaEffect g_fuzz_owners[3];

void place_owners() {
  memset(g_fuzz_owners, 0, sizeof g_fuzz_owners);
  g_fuzz_owners[0].active = g_fuzz_owners[1].active = 1;
  reinterpret_cast<u8*>(&g_fuzz_owners[1])[25] = 1;
  lbl_80467CC0.entries = kx_addr32(g_fuzz_owners, __FILE__, __LINE__);
  lbl_80467CC0.count = 3;
  dbgGameBlinkCommand = dbgGameBlink;
}

void open_windows() {
  memset(g_fuzz_windows, 0, sizeof g_fuzz_windows);
  for (int i = 0; i < 4; ++i) {
    g_fuzz_windows[i].state = i == 2 ? 0 : 1;  // one closed slot
    g_fuzz_windows[i].id = 0x30 + i;
  }
  winSysWork.works = kx_addr32(g_fuzz_windows, __FILE__, __LINE__);
  winSysWork.count = 4;
}

void run_line(std::string line) {
  std::vector<char*> words;
  char* save = nullptr;
  for (char* w = strtok_r(line.data(), " \t", &save); w != nullptr && words.size() < kWords;
       w = strtok_r(nullptr, " \t", &save)) {
    words.push_back(w);
  }
  if (words.empty()) return;
  int ok = 0;
  (void)pc_debug_game_run_command(static_cast<int>(words.size()), words.data(), &ok);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  u8* body = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
  memset(body, 0, SAVEDATA_SIZE);
  savedataBiosSetNowSavedataPtr(body);
  open_windows();
  place_owners();
  size_t at = 0;
  for (size_t n = 0; n < kLines && at < size; ++n) {
    size_t end = at;
    while (end < size && data[end] != '\n') ++end;
    std::string line(reinterpret_cast<const char*>(data + at), end - at < kLineChars ? end - at : kLineChars);
    line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
    run_line(line);
    at = end + 1;
  }
  savedataBiosSetNowSavedataPtr(nullptr);
  winSysWork.works = 0;
  winSysWork.count = 0;
  lbl_80467CC0.entries = 0;
  lbl_80467CC0.count = 0;
  return 0;
}
