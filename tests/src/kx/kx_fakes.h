// What the recording fakes of kx_fakes.cpp saw and answer.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kx/kx_input.h"
#include "kaisyn/kaisyn.h"
#include "kaisyn/pc.h"

extern u32 g_kxtest_frame_step;
// The video refresh rate the fakes report (60 or 50).
extern u32 g_kxtest_refresh_rate;

struct FakePads {
  PADStatus status[4] = {};
  u32 probe[4] = {8, 8, 8, 8};
  std::vector<u32> resets;
  std::vector<std::array<u32, 4>> motors;
};
extern FakePads g_fake_pads;

struct FakeSound {
  bool live = true;  // voices and sequences the engine still knows
  std::vector<std::string> calls;
  ARAMUploadCallback upload = nullptr;
  void* uploaded = nullptr;
  std::vector<u8> uploadedBytes;  // what the upload gave, copied while the push runs
  int pushes = 0;
  const void* pushedSamples = nullptr;  // the sample data the last push was given
  SND_PC_BLOCK_SIZE sizeLookup = nullptr;  // the block-size lookup added to the back end
};
extern FakeSound g_fake_sound;
