// What the title and top-menu rooms' tests give and record of the engine: the opening
// model's animation, the camera, the music, the disc drive, the battle archives' preload,
// the room's kind byte and its objects. The link routes those calls here; unless a test
// switches the fakes on they pass through to the real calls, so the other menu tests are
// untouched. Records go to screen_fakes().calls in call order.
#pragma once

#include <stdint.h>

#include <map>

struct TitleFakes {
  bool on = false;
  uint8_t roomKind = 0;  // fn_800FF548's answer
  int32_t drive = 0;  // the disc drive status
  bool musicPlaying = true;  // KXsndGetStatus of the title music
  int animatingFrames = 0;  // frames the model still animates after an animation starts
  float animFrame = 0;  // the model's animation frame
  std::map<uint32_t, int> loadingRounds;  // archive -> rounds it reports loading
  uint8_t model[64] = {};  // the opening model's block
  uint32_t nextObject = 0x7FFE0001;
  // A sound that plays for some more status questions, asked or not while the title's
  // fakes are on (the cologne's cry).
  uint32_t busySound = 0;
  int busyAnswers = 0;
};
TitleFakes& title_fakes();
