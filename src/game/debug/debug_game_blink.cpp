// The toolkit's "blink" command: SLOT:VALUE pairs poke the move-sequence owners by the bytes
// the owners' state log reads (the 16-bit word at 32, written while the byte at 25 is 0).
// Every number is checked before an owner is touched.
#include "debug/debug_game_commands.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "moves/waza_effect.h"
#include "sequence/waza_sequence.h"

namespace {

constexpr size_t kBlinkGate = 25;
constexpr size_t kBlinkWord = 32;
static_assert(sizeof(WazaEffect) >= kBlinkWord + sizeof(u16), "the blink word lies in the owner record");

}  // namespace

extern "C" int dbgGameBlink(int count, char** words) {
  int asked = 0;
  int set = 0;
  for (int i = 1; i < count; ++i) {
    ++asked;
    const char* colon = strchr(words[i], ':');
    if (colon == nullptr || size_t(colon - words[i]) >= 32) continue;
    char slot_word[32];
    memcpy(slot_word, words[i], size_t(colon - words[i]));
    slot_word[colon - words[i]] = '\0';
    long slot = 0, value = 0;
    if (!dbgGameWordNumber(slot_word, &slot) || !dbgGameWordNumber(colon + 1, &value)) continue;
    if (slot < 0 || slot > 0x7FFFFFFF || value < 0 || value > 0xFFFF) continue;
    WazaEffect* owner = pc_waza_owner(static_cast<s32>(slot), nullptr);
    if (owner == nullptr) continue;
    u8* bytes = reinterpret_cast<u8*>(owner);
    if (bytes[kBlinkGate] != 0) continue;
    const u16 word = static_cast<u16>(value);
    memcpy(bytes + kBlinkWord, &word, sizeof word);
    ++set;
  }
  printf("[debug] blink: %d of %d owners set\n", set, asked);
  return set == asked ? 1 : 0;
}

namespace {

__attribute__((constructor)) void offer_blink() { dbgGameBlinkCommand = dbgGameBlink; }

}  // namespace
