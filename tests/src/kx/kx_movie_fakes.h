// Recording fakes of what the movie, VTR and meter code calls: the console movie player
// and the engine's frame and immediate-mode drawing.
#pragma once

#include <string>
#include <vector>

#include "kx/kx_gfx.h"
#include "thp/thp_player.h"


struct FakeMoviePlayer {
  bool openOk = true;
  bool prepareOk = true;
  u32 needMemory = 4096;
  THPVideoInfo video = {320, 240, 0};
  THPAudioInfo audio = {2, 32000, 0, 1};
  s32 state = 2;
  SND_STREAMID left = 0xFFFFFFFFu;
  SND_STREAMID right = 0xFFFFFFFFu;
  s32 preparedTrack = -1;
  u8* buffer = nullptr;
  std::vector<std::string> calls;
};
extern FakeMoviePlayer g_fake_movie;

// Every drawing call as one line, e.g. "pos 6 24", "colour 255 0 0 255", "prim 7".
struct FakeGfx {
  std::vector<std::string> calls;
  bool noDisplayList = false;  // a display list's capture cannot be opened
};
extern FakeGfx g_fake_gfx;

// The text the engine prints through the game's services, as a drawing call
// ("print x y text"); kx_fakes.cpp registers it.
void fake_print_text(s32 x, s32 y, u32 colour, const char* text);
