// A message bank from random bytes, as a room or a screen opens it from the disc: the bank
// lies in a block of the engine heap (so its size is known, as in the game) with a
// poisoned zone after it, so that AddressSanitizer reports any read past its end. It is
// opened, every message its entries name (and one it does not) is looked up, copied with
// its insertions expanded through the game's control table, measured and compared with
// itself, and the bank is closed again. (A copy is not read again: its escapes keep their
// codes but not the operands of what they inserted, as the console's copies do.)
#include <stdint.h>
#include <string.h>

#include "fuzz_message_bank.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "msg/msgctrl.h"

namespace {

void look_up(uint32_t key) {
  MessageGroup* group = nullptr;
  const uint8_t* text = _msgLookup(key, &group);
  static uint8_t copy[2 * 256];
  KXmsgGetText(copy, 256, key);
  KXmsgGetLength(key);
  if (text != nullptr) {
    _msgGetSize(text);
    KXcharCmp(text, text);
  }
  KXmsgGetKXchar(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vaskfuzz::LowMemory memory;
  pc_msgctrl_table_fill();  // the table a disc holds
  KXmsgSetCtrlFunc(msgctrlcode);
  vaskfuzz::over_message_bank(memory, data, size, look_up);
  return 0;
}
