// The battle modes' neighbours, scripted: the card task (records what the card received and
// fails on request), the gift, yes/no answers and message windows, the hero's place, room
// requests, the trainer data (a small party per trainer id) and a fixed-seed random
// generator. The link routes the menus', field's and battle's calls here (see the test
// CMake), the card task's calls included; the gift is defined here outright.
#pragma once

#include <stdint.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace bztest {

struct CardWrite {
  int task;
  uint32_t gameMode;  // story flag 2222 as the card received it
  uint8_t ready;
  uint16_t playerIds[8];
  int32_t couponRun;
  int32_t heroCoupons;
  uint8_t backupDirty;
};

struct Fakes {
  // Card.
  bool cardInUse = true;
  std::deque<int> cardStates;  // next task states; 4 when empty
  std::vector<CardWrite> writes;
  // Gift.
  int giftResult = -1;
  std::vector<int> giftScenes;
  int giftsGiven = 0;
  // Yes/no answers (0 yes, 1 no) and the messages shown.
  std::deque<int> answers;
  std::vector<uint32_t> messages;
  int darkListDone = 1;
  // Answers of the face service's readiness still to come as "loading", one per ask.
  int facesLoading = 0;
  // Field.
  float pos[3] = {1.5f, 2.5f, -3.0f};
  float rot[3] = {0.0f, 1.25f, 0.0f};
  uint32_t room = 76, prevRoom = 75;
  std::vector<uint32_t> warps;
  std::vector<uint32_t> stoppedSounds;
  int yields = 0;
  // The room: music started, menus opened and closed, room requests, the room's kind byte
  // and the versus entry buffer.
  std::vector<uint32_t> music;
  std::vector<uint32_t> opened, closed;
  std::vector<uint32_t> roomRequests;
  // Whether a room is pushed below the current one (the room stack one deep), the
  // room-script ends and the fade scripts set.
  bool roomPushed = false;
  int scriptEnds = 0;
  std::vector<uint32_t> fadeScripts;
  uint8_t roomKind = 0;
  int entryBuilt = 0, entryFreed = 0;
  // The room's characters: the models asked for, the id each gets, the ids removed.
  std::vector<uint32_t> characters;
  uint32_t nextCharacter = 0x7FFE0001;
  std::vector<uint32_t> charactersRemoved;
  // Trainer data: trainer id -> levels of its party (species = 20 + id % 300 + slot).
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> trainers;
  std::vector<uint16_t> built;  // trainer ids built, in order
  // Random draws, and the order of draws and trainer builds: a draw's value, or -1 - id
  // where a trainer is built.
  uint32_t seed = 12345;
  int draws = 0;
  std::vector<int64_t> events;
  // The menu system: answers by menu id (a waiting open with none scripted fails the test,
  // except the screens that answer by themselves), the menus opened in order with their
  // first parameter, and which are open.
  std::map<uint32_t, std::deque<int>> menuAnswers;
  struct Opened {
    uint32_t id, param;
  };
  std::vector<Opened> menus;
  std::map<uint32_t, int> openNow;
  int menuOpens = 0;
  // Controllers, rooms left for, fights (scripted results, encounters started, the
  // encounter's music and kind as each fight saw it), sounds and message values.
  bool controller1 = true;
  // Transfers with the handheld asked for (mode, command); none ever succeeds.
  std::vector<std::pair<int, int>> transfers;
  std::vector<uint32_t> links;
  std::vector<uint32_t> changes;
  std::deque<int> fightResults;
  uint16_t lastResult = 0;
  struct Fight {
    uint16_t encounter;
    uint32_t music;
    uint8_t kind;
    uint32_t intro;
  };
  std::vector<Fight> fights;
  std::vector<uint32_t> sounds;
  std::vector<std::pair<uint32_t, uint32_t>> values;
  int couponEarned = 100;
  uint32_t storySaves = 1;
  std::vector<uint32_t> shops;
  // Pads 1-4: held buttons and the frame step in retraces (rate 60).
  uint16_t padHeld[5] = {};
  uint16_t padPrevious[5] = {};
  // Handhelds on link channels 1-4: linked and idle, the keys they hold (the handheld's
  // own key bits) and what a key read answers (0 read).
  bool linked[5] = {};
  uint16_t handheldKeys[5] = {};
  int32_t handheldAnswer[5] = {};
  uint32_t frameStep = 1;
  uint32_t soundBusy = 0;
  // The item under a window's cursor.
  int cursorItem = -1;
  // Drawing: texts printed (position, colour, message), shapes drawn (the vertices between
  // a begin and its end), menu sprites drawn, item sequences started, and the width every
  // message measures.
  struct Print {
    int32_t x, y;
    int32_t colour;
    uint32_t message;
  };
  std::vector<Print> prints;
  struct Vertex {
    float x, y;
    uint8_t rgba[4];
  };
  std::vector<std::vector<Vertex>> shapes;
  std::vector<uint16_t> sprites;
  std::vector<std::pair<int16_t, uint16_t>> itemSequences;
  int32_t textWidth = 40;
};

Fakes& fakes();
void reset_fakes();

}  // namespace bztest
