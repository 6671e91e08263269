// The event log against a message bank and dialogue windows of the test's own: the text
// conversion, the switch's decision, battle messages opened twice, dialogue boxes measured or
// left unmeasured, speakers, talks held open, move names, and the flag hook chained behind
// the autosave's.
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_debug.h"
#include "pc_event_log.h"
#include "support/child_process.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/hooks.h"

namespace {

// Drives the event log through its own calls and compares the exact text it writes. The two maps
// play the message bank and the open dialogue windows, and kEvlogText passes them to the log as
// three plain functions; these carry no context, hence the globals, which the tests that depend on
// them clear first. The fixture points a Log at a memory stream and at a frame counter that the
// tests move by hand, so the expected lines hold fixed numbers. The on/off switch belongs to the
// process, so the battle line cases run in child processes and the install test decides it here.
std::map<uint32_t, std::vector<uint16_t>> g_evlog_bank;
// Window to message key; a window set to 0 and a window not in the map both read as showing no
// message.
std::map<int32_t, uint32_t> g_evlog_boxes;

void EvlogStore(uint32_t key, const std::vector<uint16_t>& codes) { g_evlog_bank[key] = codes; }
std::vector<uint16_t> EvlogCodes(const std::string& ascii) { return std::vector<uint16_t>(ascii.begin(), ascii.end()); }

// Copies as the game does: up to cap codes, the count copied.
uint32_t EvlogMessage(uint32_t key, uint16_t* out, uint32_t cap) {
  auto it = g_evlog_bank.find(key);
  // An unknown key gives 0, the same answer as a stored message without codes.
  if (it == g_evlog_bank.end()) return 0;
  uint32_t n = 0;
  // No terminating zero is written, so the returned count alone tells the caller where the text
  // ends.
  for (; n < cap && n < it->second.size(); ++n) out[n] = it->second[n];
  return n;
}
uint32_t EvlogBoxKey(int32_t window) {
  auto it = g_evlog_boxes.find(window);
  return it != g_evlog_boxes.end() ? it->second : 0;
}
// Three outcomes for move_name: 33 has a key that gets text, 34 has a key whose text is left out
// of the bank, and other moves have no key.
uint32_t EvlogMoveKey(uint32_t move) { return move == 33 ? 0x500 : move == 34 ? 0x501 : 0; }

const PcEventLogText kEvlogText = {EvlogMessage, EvlogBoxKey, EvlogMoveKey};

std::string EvlogConvert(const std::vector<uint16_t>& codes, size_t cap) {
  // One byte more than the cap passed on, filled with 'x', so the string built below ends where
  // to_text put its zero and not at a zero that was already there.
  std::vector<char> out(cap + 1, 'x');
  pc_event_log::to_text(codes.data(), codes.size(), out.data(), cap);
  return std::string(out.data());
}

TEST(EventLogText, ToTextFoldsBlanksDropsBracketsAndLeavesOutWhatDoesNotFit) {
  struct Case {
    const char* name;
    std::vector<uint16_t> codes;
    size_t cap;
    const char* want;
  };
  // The cap counts bytes and includes the closing zero. With a cap of 4, 'a' takes one byte and
  // 0x3042 would need three more plus the zero, five in all, so it is left out; 'b' then fits and
  // gives "ab".
  const Case cases[] = {
      {"plain", EvlogCodes("Hello"), 64, "Hello"},
      {"leading, doubled and trailing blanks", EvlogCodes("  a  b\n\nc  "), 64, "a b c"},
      {"ideographic space and line feed fold into one", {'a', 0x3000, '\n', ' ', 'b'}, 64, "a b"},
      {"corner brackets and control codes dropped", {0x300C, 'h', 'i', 0x300D, 0x01, '!'}, 64, "hi!"},
      {"two- and three-byte codes", {0xE9, 0x3042}, 64, "\xC3\xA9\xE3\x81\x82"},
      {"a code that does not fit is left out, a shorter one after still fits", {'a', 0x3042, 'b'}, 4, "ab"},
      {"the zero always fits", EvlogCodes("abcdef"), 4, "abc"},
      {"only blanks", EvlogCodes("   "), 64, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EvlogConvert(c.codes, c.cap), c.want) << c.name;
  char untouched = 'x';
  // With a cap of 0 there is no room even for the zero, so the byte must stay as it was.
  EXPECT_EQ(pc_event_log::to_text(nullptr, 0, &untouched, 0), 0u);
  EXPECT_EQ(untouched, 'x');
}

TEST(EventLogText, BankTextSkipsMarkersWithTheirArgumentsAndStopsAtSixtyFourCodes) {
  g_evlog_bank.clear();
  // The font code's one argument and the colour's four are no letters; a code without
  // arguments is followed by a letter.
  EvlogStore(0x10, {'A', 0xFFFF, 0x0007, 0x0002, 'B', 0xFFFF, 0x08, 'r', 'g', 'b', 'a', 0xFFFF, 0x4D});
  EvlogStore(0x11, std::vector<uint16_t>(100, 'z'));
  char out[128];
  // The colour's arguments are letters on purpose: a walk that skipped too few codes would let
  // some of "rgba" through after "AB".
  pc_event_log::bank_text(&kEvlogText, 0x10, out, sizeof out);
  EXPECT_STREQ(out, "AB");
  pc_event_log::bank_text(&kEvlogText, 0x11, out, sizeof out);
  // 100 codes are stored and the buffer holds 128 bytes, so the cut at 64 comes from the limit on
  // codes and not from the buffer.
  EXPECT_EQ(std::string(out), std::string(64, 'z'));
  // The buffer still holds the 64 z's here, so an empty result shows that the zero is written even
  // when there is no text.
  pc_event_log::bank_text(&kEvlogText, 0, out, sizeof out);
  EXPECT_STREQ(out, "");
  pc_event_log::bank_text(&kEvlogText, 0x99, out, sizeof out);
  EXPECT_STREQ(out, "");
  pc_event_log::bank_text(nullptr, 0x10, out, sizeof out);
  EXPECT_STREQ(out, "");
}

TEST(EventLogText, LongBankTextTurnsControlCodesIntoBlanksAndPlaceholders) {
  g_evlog_bank.clear();
  // Code 43 becomes <player>. Codes 0 and 7, the latter with its argument 0x1234, leave a single
  // blank between the comma and "meet", and the 1 to 4 after code 8 are arguments that must not
  // reach the text.
  EvlogStore(0x20, {'H', 'i',    0xFFFF, 43, ',', 0xFFFF, 0, 0xFFFF, 7,  0x1234, 'm', 'e',    'e', 't', 0xFFFF,
                    44,  0xFFFF, 8,      1,  2,   3,      4, 0xFFFF, 89, 0xFFFF, 20,  0xFFFF, 61,  '.'});
  // Large enough for the 500 letters stored below, so the stop at 390 is the walk's own.
  char out[1024];
  pc_event_log::long_bank_text(&kEvlogText, 0x20, out, sizeof out);
  EXPECT_STREQ(out, "Hi<player>, meet<partner><speaker><name>.");
  // The walk stops at 390 codes.
  EvlogStore(0x21, std::vector<uint16_t>(500, 'q'));
  pc_event_log::long_bank_text(&kEvlogText, 0x21, out, sizeof out);
  EXPECT_EQ(std::string(out).size(), 390u);
  // A control marker or its parameters cut off by the text's end end the text there.
  EvlogStore(0x22, {'o', 'k', 0xFFFF});
  pc_event_log::long_bank_text(&kEvlogText, 0x22, out, sizeof out);
  EXPECT_STREQ(out, "ok");
  EvlogStore(0x23, {'o', 'k', 0xFFFF, 8, 1});
  pc_event_log::long_bank_text(&kEvlogText, 0x23, out, sizeof out);
  EXPECT_STREQ(out, "ok");
}

TEST(EventLogSwitch, EnvironmentFirstAndOnlyANonZeroNumberMeansOn) {
  struct Case {
    const char* env;
    int settings;
    bool on;
  };
  // A variable that is set decides alone, even when empty or not a number: "yes" and "" give off
  // with the setting at 1. The setting counts only when the variable is unset.
  const Case cases[] = {{"0", 1, false},    {"yes", 1, false},   {"1", 0, true}, {"7", 0, true},
                        {nullptr, 1, true}, {nullptr, 0, false}, {"", 1, false}, {"-2", 0, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(pc_event_log::decide(c.env, c.settings), c.on) << (c.env ? c.env : "(unset)") << " " << c.settings;
  }
}

class EventLogLines : public ::testing::Test {
 protected:
  void SetUp() override {
    g_evlog_bank.clear();
    g_evlog_boxes.clear();
    // The stream allocates the buffer and keeps text_ and size_ up to date, but the test must free
    // the buffer.
    out_ = open_memstream(&text_, &size_);
    ASSERT_NE(out_, nullptr);
    // The log gets the address of frame_, so a plain assignment in a test moves the log's clock.
    log_ = new pc_event_log::Log(pc_event_log::Sources{out_, &frame_});
    log_->set_text(&kEvlogText);
    log_->room(0x2A);
  }
  void TearDown() override {
    // The log goes before the stream it writes to, and the buffer is freed only after fclose,
    // which may still write to it.
    delete log_;
    fclose(out_);
    free(text_);
  }
  std::string Lines() {
    // text_ and size_ are valid only after a flush, and the buffer may move as it grows, so both
    // are read afresh on each call.
    fflush(out_);
    return std::string(text_, size_);
  }
  void Measure(uint32_t key, const std::string& ascii) {
    // The codes live only for this call, so the log must convert or copy them before
    // message_measured returns.
    std::vector<uint16_t> codes = EvlogCodes(ascii);
    log_->message_measured(key, codes.data(), static_cast<uint32_t>(codes.size()));
  }

  FILE* out_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
  volatile uint32_t frame_ = 100;
  pc_event_log::Log* log_ = nullptr;
};

TEST_F(EventLogLines, ABattleMessageOpenedTwiceGivesOneUnmeasuredLineForTheFirst) {
  log_->battle_message(0x300);
  // One battle message is pending at a time: opening 0x301 gives up on 0x300, which is why its
  // line comes first.
  log_->battle_message(0x301);
  Measure(0x301, " It hit!  ");
  Measure(0x301, "again");  // no longer pending, and in no box
  EXPECT_EQ(Lines(),
            "[btext] (message 0x300 opened, no text measured)\n"
            "[btext] It hit!   (message 0x301, frame 100)\n");
}

TEST_F(EventLogLines, ADialogueGivesOneLineMeasuredOrFromTheBankWithItsSpeaker) {
  EvlogStore(0x700, EvlogCodes("Tavin"));
  EvlogStore(0x401, {'B', 'y', 'e', ' ', 0xFFFF, 43});
  // The speaker is announced before the box shows 0x400 and is matched to the line by message key;
  // 0x700 is the bank key of the name.
  log_->character_talk(3, 4, 0x400, 12, 0x700);
  g_evlog_boxes[0x40] = 0x400;
  log_->dialog_frame();
  // The text is measured at 105, yet its line says 100, the frame in which the box was first seen
  // with the message.
  frame_ = 105;
  Measure(0x400, "Hello there");
  Measure(0x400, "Hello there");  // printed once
  log_->dialog_frame();
  g_evlog_boxes[0x40] = 0x401;
  // A second window opens at 105 beside the first; each box keeps its own message and opening
  // frame, so 0x402 still says 105 when measured at 110.
  g_evlog_boxes[0x10] = 0x402;
  log_->dialog_frame();
  frame_ = 110;
  g_evlog_boxes[0x40] = 0;
  log_->dialog_frame();  // 0x401 leaves unmeasured
  Measure(0x402, "second box");
  log_->character_talk(5, 6, 0x403, 0xFFFFFFFFu, 0);
  // 0x402 already has its line, so replacing it in the box adds none from the bank.
  g_evlog_boxes[0x10] = 0x403;
  log_->dialog_frame();
  Measure(0x403, "nameless");
  EXPECT_EQ(Lines(),
            "[text] Hello there   (message 0x400, box 0x40, frame 100, room 0x2A, speaker Tavin (name record 12, "
            "people group 3 index 4))\n"
            "[text] Bye <player>   (message 0x401, box 0x40, frame 105, room 0x2A, from the bank)\n"
            "[text] second box   (message 0x402, box 0x10, frame 105, room 0x2A)\n"
            "[text] nameless   (message 0x403, box 0x10, frame 110, room 0x2A, speaker people group 5 index 6 (no "
            "name record))\n");
}

TEST_F(EventLogLines, ATalkHeldOpenOrRepeatedWithin120FramesIsLoggedOnce) {
  log_->talk_started(1, 2);
  frame_ = 200;
  log_->talk_started(1, 2);  // 100 frames: renews
  frame_ = 319;
  // This is 219 frames after the logged line, so it stays silent only because the call at 200
  // restarted the count.
  log_->talk_started(1, 2);  // 119 after the renewal: still the same talk
  frame_ = 439;
  log_->talk_started(1, 2);  // 120 frames: a new talk
  // The same frame but another index: the person is part of what makes a talk the same.
  log_->talk_started(1, 3);
  EXPECT_EQ(Lines(),
            "[talk] TAVIN talks to people group 1 index 2 (frame 100, room 0x2A)\n"
            "[talk] TAVIN talks to people group 1 index 2 (frame 439, room 0x2A)\n"
            "[talk] TAVIN talks to people group 1 index 3 (frame 439, room 0x2A)\n");
}

TEST_F(EventLogLines, EveryLineIsWrittenHoweverLongTheRun) {
  // A long run's flags and its dialogue after them, each with its line, and no note that
  // the log went quiet.
  for (int i = 0; i < 1200; ++i) log_->flag_changed(i, 0, 1);
  g_evlog_boxes[0x40] = 0x400;
  log_->dialog_frame();
  Measure(0x400, "still written");
  const std::string lines = Lines();
  size_t count = 0;
  for (char c : lines) count += c == '\n' ? 1 : 0;
  // 1200 flag lines and the one dialogue line.
  EXPECT_EQ(count, 1201u);
  EXPECT_NE(lines.find("[flag] 1199: 0 -> 1"), std::string::npos);
  EXPECT_NE(lines.find("[text] still written   (message 0x400, box 0x40"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("[events]"), std::string::npos);
}

TEST_F(EventLogLines, FlagsAndMoveNames) {
  log_->flag_changed(-3, 0, 1);
  EXPECT_EQ(Lines(), "[flag] -3: 0 -> 1 (frame 100, room 0x2A)\n");
  EvlogStore(0x500, EvlogCodes("Tackle"));
  // Move 0 has no key, just like 99, but is answered with "-" instead of "?", so the two cases
  // must stay apart.
  EXPECT_STREQ(log_->move_name(0), "-");
  EXPECT_STREQ(log_->move_name(33), "Tackle");
  EXPECT_STREQ(log_->move_name(34), "?");  // the name has no text
  EXPECT_STREQ(log_->move_name(99), "?");  // no name message
}

std::vector<std::string> g_evlog_calls;
void EvlogAutosave(int flag, uint32_t, uint32_t) { g_evlog_calls.push_back("autosave " + std::to_string(flag)); }

// The switch belongs to the process: each case runs in a child of its own, with
// the environment it names, and reports the battle lines it was allowed.
struct EvlogBattleRun {
  int allowed = -1;  // of the lines asked for
  int on_after = -1;  // pc_battle_log_on once they were asked for
};
EvlogBattleRun EvlogBattleLines(const char* event_log, const char* battle_log, int asked) {
  const vask_test::ChildResult child = vask_test::run_child(
      [&] {
        if (freopen("/dev/null", "w", stdout) == nullptr) return 1;
        // Null skips the setting, which is not the same as an empty string: an empty
        // VASK_BATTLE_LOG turns the battle lines on in the third case below.
        if (event_log != nullptr) setenv("VASK_EVENT_LOG", event_log, 1);
        if (battle_log != nullptr) setenv("VASK_BATTLE_LOG", battle_log, 1);
        int allowed = 0;
        for (int i = 0; i < asked; ++i) allowed += pc_battle_log_line();
        // The answer goes to stderr, the stream the parent captures, and must be the first thing
        // there because sscanf matches from the start.
        fprintf(stderr, "allowed %d on %d\n", allowed, pc_battle_log_on());
        return 0;
      },
      vask_test::Capture::StandardError);
  EvlogBattleRun run;
  // A failed child or unreadable answer returns the -1 defaults, which match no expected count and
  // so fail the case.
  if (!child.exited(0) || sscanf(child.out.c_str(), "allowed %d on %d", &run.allowed, &run.on_after) != 2) return {};
  return run;
}

TEST(EventLogBattleLines, TurnedOnByTheEventLogOrByTheUserTheyAreAllKept) {
  struct Case {
    const char* name;
    const char* event_log;
    const char* battle_log;
    int allowed;
    int on_after;
  };
  const Case cases[] = {
      {"through the event log: all kept", "1", nullptr, 2000, 1},
      {"set by the user as well: all kept", "1", "1", 2000, 1},
      {"set by the user, even empty, with the event log off", "0", "", 2000, 1},
      {"neither", "0", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    const EvlogBattleRun run = EvlogBattleLines(c.event_log, c.battle_log, 2000);
    EXPECT_EQ(run.allowed, c.allowed) << c.name;
    EXPECT_EQ(run.on_after, c.on_after) << c.name;
  }
}

// The process's switch is decided once; this is the only test here that decides it.
TEST(EventLogInstall, OnTheFlagHookCallsTheAutosavesHandlerFirstAndInstallingTwiceDoesNotChainItself) {
  setenv("VASK_EVENT_LOG", "1", 1);
  // The handler must be in place before installing, since the install keeps the one it finds and
  // calls it from its own.
  VaskHook_FlagChanged = EvlogAutosave;
  pc_event_log_install();
  // The second call finds the log's own handler in the hook; keeping that as the previous one
  // would make it call itself without end.
  pc_event_log_install();
  ASSERT_NE(VaskHook_FlagChanged, nullptr);
  ASSERT_NE(VaskHook_FlagChanged, EvlogAutosave);
  EXPECT_NE(VaskHook_BattleMessage, nullptr);
  EXPECT_NE(VaskHook_MessageMeasured, nullptr);
  EXPECT_NE(VaskHook_TalkStarted, nullptr);
  EXPECT_NE(VaskHook_CharacterTalk, nullptr);
  VaskHook_FlagChanged(7, 0, 1);
  // Exactly one entry: the autosave's handler is still reached, and only once after two installs.
  EXPECT_EQ(g_evlog_calls, std::vector<std::string>{"autosave 7"});
  EXPECT_EQ(pc_event_log_on(), 1);
  EXPECT_EQ(pc_battle_log_on(), 1);
  // The hooks are globals of the process, so they are cleared to keep later tests from calling
  // into the log.
  VaskHook_FlagChanged = nullptr;
  VaskHook_BattleMessage = nullptr;
  VaskHook_MessageMeasured = nullptr;
  VaskHook_TalkStarted = nullptr;
  VaskHook_CharacterTalk = nullptr;
  unsetenv("VASK_EVENT_LOG");
}

}  // namespace
