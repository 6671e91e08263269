// What the exchange screen's tests give and record of the handheld link, the card save
// task, the room's camera, map and machine model, and its sounds. The link routes those
// calls here; unless a test switches the fakes on they pass through to the real calls, so
// the other menu tests are untouched. Records go to screen_fakes().calls in call order.
#pragma once

#include <stdint.h>

#include <deque>

struct ExchangeFakes {
  bool on = false;
  // The handheld's button word, one per frame of the confirmation (then 0), and the frame
  // on which the link reports a failure (-1 never).
  std::deque<uint16_t> words;
  int linkFailsAt = -1;
  int wordReads = 0;
  int32_t sendResult = 0;  // tbxCommandChangeVexlorn's answer
  std::deque<int32_t> prepared;  // tbxCommandChangeVexlornIsPrepared's answers (then -1)
  // The card task: frames until it waits for permission, then the result once permission
  // came (a refusal gives -1); -1 from the start fails without asking.
  int cardFramesToRetry = 2;
  int32_t cardResult = 4;
  int cardFrames = 0;
  int32_t cardState = 0;  // 0 none, 1 writing, 2 waiting, 3 done
  int32_t cardAnswer = 0;
  uint8_t machineModel[64] = {};  // the trade machine's model in the room group
};
ExchangeFakes& exchange_fakes();
