// What the PDA's tests give the screens in place of the save's mail and shadow records,
// the sound engine, the archive loader and the story flags, and what they record of the
// screens' calls (the link routes those calls to the __wrap_ substitutes of pda_fakes.cpp).
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

struct FakeMail {
  int id;
  uint32_t sender;  // message ids (texts in PdaFakes::texts)
  uint32_t subject;
  int receiveNumber;
  uint32_t attachGroup;
  bool read;
};

struct FakeShadow {
  uint16_t species = 0;
  bool flag0C = false, flag12 = false, flag14 = false, flag16 = false;
  int32_t flag1C = 0;
  int16_t activeIndex = -1;
  uint16_t side0 = 9, side1 = 0;
  uint32_t listValue = 0;
  uint8_t variant = 0;
  uint32_t room = 0;
};

struct PdaFakes {
  // Mail: the mailbox in received order, the sort byte, the tone table and its choice.
  std::vector<FakeMail> mailbox;
  int sortMode = 0;
  std::vector<std::pair<uint32_t, uint32_t>> tones;  // sound id, name message
  int toneIndex = 0;
  // Game texts by message id (plain ASCII here).
  std::map<uint32_t, std::string> texts;
  // Shadow creatures by id 1-96.
  std::map<int, FakeShadow> shadows;
  // Story flags that are set; hero status values by id.
  std::map<uint32_t, bool> flags;
  std::map<uint32_t, uint32_t> heroStatus;
  // An attached group's entries once loaded (entry ids); loading while `loading` is set.
  std::map<uint32_t, std::vector<uint32_t>> groups;
  bool loading = false;
  // Calls in order: "sound start 35", "log [mail] ...", "opening 7", "sprite 352 x y", ...
  std::vector<std::string> calls;
  uint32_t musicToken = 77;
  // The strategy memo: its ids in memo order (bit 15: details not known), the size class of
  // every sequence owner, and the status every sound answers (2 playing).
  std::vector<uint16_t> memo;
  int32_t sizeClass = 0;
  uint32_t soundStatus = 0;

  int count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
  bool has(const std::string& call) const {
    for (const std::string& c : calls) {
      if (c == call) return true;
    }
    return false;
  }
};
PdaFakes& pda_fakes();

// The mailbox of `count` mails with ids 100.., sender 5000 + id, subject 6000 + id, receive
// numbers in received order.
void fake_mailbox(int count);
