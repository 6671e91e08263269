// The text of a message key for code that copies it (names, the records' texts), apart
// so that tests can answer it with texts of their own.
#include "msg/kx_msg_text.h"

#include "msg/kx_msg_engine.h"

extern "C" const u16* KXmsgGetKXchar(u32 key) {
  VaskHook_MessageForCopy = 1;
  const u8* text = _msgLookup(key, nullptr);
  VaskHook_MessageForCopy = 0;
  return reinterpret_cast<const u16*>(text);
}
