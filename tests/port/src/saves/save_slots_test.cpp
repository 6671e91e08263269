// The save slots: the current slot, what a slot lists of its save (a damaged one too), its
// details and digest, its spot (rewritten only on change, a failed write reported) and its
// name.
#include <signal.h>
#include <string.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_text.h"

#include "saves_fixture.h"
#include "support/child_process.h"

namespace {

using namespace savestest;
using vask_test::has;

// Checks the store against real files in a temporary root. Most tests fill slot folders first,
// then call ready(), which points the store at them, and then compare what the calls return with
// what the files hold. Some rewrite a file after ready() and ask again, so they also rely on the
// answers following the disk. Logged lines are caught by capturing the stream around the call that
// prints them, so a capture has to begin before that call.
class SaveSlots : public SavesRoot {};

TEST_F(SaveSlots, TheCurrentSlotIsTheSettingWithinItsRange) {
  struct Case {
    // A null value means the setting is not touched, so that row has to stay first: later rows
    // leave save_slot set for the rows after them. The accepted range is 1 to 4095; 0, 4096, -3
    // and text without leading digits fall back to 1, while "12abc" is read up to its first letter
    // and gives 12.
    const char* value;
    int slot;
  } cases[] = {{nullptr, 1}, {"0", 1}, {"4096", 1}, {"x", 1}, {"-3", 1}, {"7", 7}, {"4095", 4095}, {"12abc", 12}};
  for (const Case& c : cases) {
    if (c.value != nullptr) pc_settings_set_string("save_slot", c.value);
    EXPECT_EQ(pc_saves_current(), c.slot) << (c.value != nullptr ? c.value : "(none)");
  }
  // The current slot has been answered ten lines of settings long before any setup, so it needs
  // only the settings. The slot's folder is asked for after ready(), which gives the store its
  // saves folder.
  EXPECT_EQ(pc_saves_ready(), 0);
  ready();
  EXPECT_EQ(pc_saves_ready(), 1);
  char dir[1100];
  EXPECT_EQ(std::string(pc_saves_slot_dir(12, dir, sizeof dir)), slot(12));
}

// A run killed while it wrote a slot's slot.ini or extras.ini leaves the writer's temporary
// copy beside the whole old file; the next start removes those, and nothing else.
TEST_F(SaveSlots, UnfinishedCopiesFromAStoppedRunAreRemovedAtStart) {
  save_in(2, {}, "Kept");
  const std::vector<std::string> left = {"slot.ini.tmp-12", "extras.ini.tmp-3", "slot.ini.tmp-9"};
  for (const std::string& name : left) put_text(slot(2) + name, "half");
  // Two near misses: a temporary-looking name of a file the store does not write, and a slot.ini
  // name whose tail is not a number. A looser match would delete either of them.
  put_text(slot(2) + "notes.txt.tmp-1", "the player's");
  put_text(slot(2) + "slot.ini.tmp-x", "not a temporary name");
  // The removal happens inside ready() and logs there, so the capture has to be open before it.
  testing::internal::CaptureStderr();
  ready();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(has(log, "[saves] slot 2: 3 unfinished copies of its files from a stopped run removed")) << log;
  for (const std::string& name : left) EXPECT_FALSE(fs::exists(slot(2) + name)) << name;
  EXPECT_TRUE(fs::exists(slot(2) + "notes.txt.tmp-1"));
  EXPECT_TRUE(fs::exists(slot(2) + "slot.ini.tmp-x"));
  EXPECT_EQ(text(slot(2) + "slot.ini"), "name = Kept\ntessaron_accurate = 0\n");
}

TEST_F(SaveSlots, SlotsListTheirSavesFactsByNumber) {
  cardsavew::Save s;
  s.trainer = u"Wes";
  // The half second shows that play time is cut and not rounded up: 3725.5 is listed as 3725.
  s.play_seconds = 3725.5f;
  s.floor_id = 0x0207;
  s.story_word0 = 5;
  const std::vector<uint8_t> gci = save_in(1, s);
  // A slot folder with nothing in it is still listed, with has_save 0 and an empty file path.
  fs::create_directories(slot(2));
  save_in(3, cardsavew::Save{}, "Mine");
  // This slot asks for accurate play and also has an extras.ini. The second wins, so accurate
  // comes back 0; slot 4 has the same setting without extras.ini and gives 1.
  put_text(slot(3) + "slot.ini", "name = Mine\ntessaron_accurate = 1\n");
  put_text(slot(3) + "extras.ini", "[names]\n");
  fs::create_directories(slot(4));
  put_text(slot(4) + "slot.ini", "name = Console\ntessaron_accurate = 1\n");
  // None of these folders is a slot: a padded number, a letter, both numbers just outside 1 to
  // 4095, and another name altogether.
  for (const char* other : {"Slot 0010", "Slot x", "Slot 0", "Slot 4096", "Backups"}) {
    fs::create_directories(saves() + other);
  }
  // The name fits but it is not a folder, so the list stays at four and asking for slot 5 gives 0.
  put_text(saves() + "Slot 5", "a file, not a slot");
  ready();

  PcSaveInfo list[8];
  ASSERT_EQ(pc_saves_list(list, 8), 4);
  EXPECT_EQ(list[0].slot, 1);
  EXPECT_EQ(list[1].slot, 2);
  EXPECT_EQ(list[2].slot, 3);
  EXPECT_EQ(list[3].slot, 4);
  // The result is the number of entries written, bounded by the room given: 2 here, although four
  // slots exist.
  EXPECT_EQ(pc_saves_list(list, 2), 2);

  PcSaveInfo a;
  ASSERT_EQ(pc_saves_get(1, &a), 1);
  EXPECT_STREQ(a.name, "saves.slot_name n=1");
  EXPECT_EQ(std::string(a.file), slot(1) + cardsavew::gci_name());
  EXPECT_EQ(a.has_save, 1);
  EXPECT_EQ(a.damaged, 0);
  EXPECT_STREQ(a.trainer, "Wes");
  EXPECT_EQ(a.play_seconds, 3725u);
  EXPECT_EQ(a.region, 2);
  EXPECT_EQ(a.is_vasksave, 0);
  EXPECT_EQ(a.accurate, 0);
  // The listed time is the file's modification time in seconds, so it is compared with stat and
  // not with the test's own clock.
  struct stat st {};
  ASSERT_EQ(stat(a.file, &st), 0);
  EXPECT_EQ(a.saved_time, int64_t(st.st_mtime));

  PcSaveInfo b;
  ASSERT_EQ(pc_saves_get(2, &b), 1);
  EXPECT_EQ(b.has_save, 0);
  EXPECT_STREQ(b.file, "");
  PcSaveInfo c;
  ASSERT_EQ(pc_saves_get(3, &c), 1);
  EXPECT_STREQ(c.name, "Mine");
  EXPECT_EQ(c.is_vasksave, 1);
  EXPECT_EQ(c.accurate, 0);  // long names never play console-accurate
  PcSaveInfo d;
  ASSERT_EQ(pc_saves_get(4, &d), 1);
  EXPECT_EQ(d.accurate, 1);
  EXPECT_EQ(pc_saves_get(5, &d), 0);
  EXPECT_EQ(pc_saves_get(0, &d), 0);

  // The accurate answer follows the setting on each call, with no new setup between: slot 4 gives
  // 1, slot 3 gives 0.
  pc_settings_set_int("save_slot", 4);
  EXPECT_EQ(pc_saves_current_accurate(), 1);
  pc_settings_set_int("save_slot", 3);
  EXPECT_EQ(pc_saves_current_accurate(), 0);

  PcSaveDetails details;
  ASSERT_EQ(pc_saves_read_details(a.file, &details), 1);
  EXPECT_EQ(details.floor_id, 0x0207u);
  EXPECT_EQ(details.card_time, int64_t(0x2C000000));
  EXPECT_EQ(details.story_flags[0], 5u);
  // A failed read must not leave the last save's facts behind: card_time goes from 0x2C000000 to
  // -1.
  EXPECT_EQ(pc_saves_read_details((slot(2) + "none.gci").c_str(), &details), 0);
  EXPECT_EQ(details.card_time, -1);

  // Forty hex digits for the 20 bytes of a SHA-1, and the closing zero.
  char hex[41];
  ASSERT_EQ(pc_saves_save_digest(1, hex), 1);
  char want[41];
  // The digest covers the whole file as written, its leading entry included.
  pc_saves_sha1_hex(gci.data(), gci.size(), want);
  EXPECT_STREQ(hex, want);
  // Without a save the call gives 0 and empties the buffer, so the digest of slot 1 cannot be
  // taken for slot 2's.
  EXPECT_EQ(pc_saves_save_digest(2, hex), 0);
  EXPECT_STREQ(hex, "");
  // The comparison above uses the same hash function on both sides, so a wrong hash would pass it;
  // the known SHA-1 of "abc" pins the function itself.
  pc_saves_sha1_hex("abc", 3, hex);
  EXPECT_STREQ(hex, "a9993e364706816aba3e25717850c26c9cd0d89d");
}

// A slot whose extras.ini keeps the hero's name as typed lists that name as the trainer,
// but only while its short form is the one the save holds.
TEST_F(SaveSlots, TheTrainerIsTheHerosLongNameWhenItsShortFormIsTheSaves) {
  // The default save's trainer is Wes, so a row yields the long name only when hero.ts is Wes too.
  // The last row mixes three-byte and four-byte UTF-8 letters, 13 bytes in all, which must come
  // through unchanged.
  struct Case {
    const char* extras;
    const char* trainer;
  } cases[] = {
      {"hero.full=Wesley of the Dunes\nhero.ts=Wes\n", "Wesley of the Dunes"},
      {"hero.full=Ann of the Dunes\nhero.ts=Ann\n", "Wes"},  // written beside another save
      {"hero.full=Wesley of the Dunes\n", "Wes"},  // no short form: no name
      {"partner.full=Rui the Brave\npartner.ts=Wes\n", "Wes"},
      {"hero.full=\xe3\x82\xa6\xe3\x82\xa7\xe3\x82\xb9\xf0\x9f\x8c\xb5\nhero.ts=Wes\n",
       "\xe3\x82\xa6\xe3\x82\xa7\xe3\x82\xb9\xf0\x9f\x8c\xb5"},
  };
  save_in(1, cardsavew::Save{});
  ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extras);
    // Rewritten after ready() for each row, so the facts must be read from extras.ini again on
    // every call.
    put_text(slot(1) + "extras.ini", std::string("version=3\ngci=\n") + c.extras);
    PcSaveInfo info;
    ASSERT_EQ(pc_saves_get(1, &info), 1);
    // The file's presence decides this, even in the rows where its name is not used.
    EXPECT_EQ(info.is_vasksave, 1);
    EXPECT_STREQ(info.trainer, c.trainer);
  }
  // The longest name a player can type fits whole.
  const std::string longest(132 * 3, 'x');
  // That is 396 bytes, so the trainer field needs room for at least 397 with the closing zero.
  put_text(slot(1) + "extras.ini", "hero.full=" + longest + "\nhero.ts=Wes\n");
  PcSaveInfo info;
  ASSERT_EQ(pc_saves_get(1, &info), 1);
  EXPECT_EQ(std::string(info.trainer), longest);
}

TEST_F(SaveSlots, AFlippedByteGivesDamagedAndOneLine) {
  std::vector<uint8_t> gci = save_in(1);
  // One flipped bit beyond the header region leaves the file's size right, so only verification
  // can find it and the reason is "verify", not "size".
  gci[64 + CARD_SAVE_HEADER_REGION + 4000] ^= 0x01;
  put(slot(1) + cardsavew::gci_name(), gci);
  put(slot(2) + cardsavew::gci_name(), std::vector<uint8_t>(gci.begin(), gci.begin() + 64 + 8192));  // cut short
  ready();
  testing::internal::CaptureStderr();
  PcSaveInfo info;
  ASSERT_EQ(pc_saves_get(1, &info), 1);
  // Asked twice on purpose: the second call must report the damage again without logging it again.
  ASSERT_EQ(pc_saves_get(1, &info), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(info.has_save, 1);
  EXPECT_EQ(info.damaged, 1);
  EXPECT_EQ(std::string(info.damaged_why), pc_text("saves.damaged.verify"));
  const std::string line = "[saves] slot 1: the save in " + slot(1) + cardsavew::gci_name() +
                           " does not verify (damaged: " + pc_text("saves.damaged.verify") + "); it is left as it is";
  EXPECT_TRUE(has(err, line)) << err;
  // The first and the last place found are the same only when the line occurs once.
  EXPECT_EQ(err.find(line), err.rfind(line)) << "logged once: " << err;
  EXPECT_EQ(bytes(slot(1) + cardsavew::gci_name()), gci);  // left as it is
  // A file whose size does not fit its own entry is the slot's save all the same, damaged,
  // with what is wrong with it; it too is left as it is.
  testing::internal::CaptureStderr();
  ASSERT_EQ(pc_saves_get(2, &info), 1);
  const std::string cut_err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(info.has_save, 1);
  EXPECT_EQ(info.damaged, 1);
  EXPECT_EQ(std::string(info.file), slot(2) + cardsavew::gci_name());
  char why[PC_SAVES_WHY_MAX];
  // The expected reason is built from its key with name and value pairs, closed by a null pointer:
  // size is 8256 (64 + 8192) and claimed is the length of the uncut file.
  pc_text_format(why, sizeof why, "saves.damaged.size", "size", std::to_string(64 + 8192).c_str(), "claimed",
                 std::to_string(gci.size()).c_str(), (const char*)nullptr);
  EXPECT_STREQ(info.damaged_why, why);
  EXPECT_TRUE(has(cut_err, "[saves] slot 2: the save in " + slot(2) + cardsavew::gci_name() +
                               " does not verify (damaged: " + why + "); it is left as it is"))
      << cut_err;
  EXPECT_EQ(bytes(slot(2) + cardsavew::gci_name()).size(), size_t(64 + 8192));
}

TEST_F(SaveSlots, TheSpotIsRewrittenOnlyWhenItChanges) {
  save_in(1, cardsavew::Save{}, "Mine");
  // The comment and the unknown key are there to show that storing a spot leaves the other lines
  // and their order alone.
  put_text(slot(1) + "slot.ini", "# kept\nname = Mine\nfuture_key = 7\ntessaron_accurate = 0\n");
  ready();
  char spot[256];
  EXPECT_EQ(pc_saves_spot_get(1, spot, sizeof spot), 0);
  // The line break is dropped, since it would end the value in slot.ini and leave "PC" as a line
  // of its own. With no spot line yet, one is added at the end.
  EXPECT_EQ(pc_saves_spot_set(1, "Phenac City\nPC"), 1);
  EXPECT_EQ(text(slot(1) + "slot.ini"),
            "# kept\nname = Mine\nfuture_key = 7\ntessaron_accurate = 0\nspot = Phenac CityPC\n");
  EXPECT_EQ(pc_saves_spot_get(1, spot, sizeof spot), 1);
  EXPECT_STREQ(spot, "Phenac CityPC");
  // A rewrite puts a new file in the old one's place, which shows as a new inode number; an equal
  // spot must keep the old one.
  const ino_t before = inode(slot(1) + "slot.ini");
  EXPECT_EQ(pc_saves_spot_set(1, "Phenac CityPC"), 1);
  EXPECT_EQ(inode(slot(1) + "slot.ini"), before) << "an equal spot rewrote slot.ini";

  // 210 letters and a two-byte one are cut to 199 bytes: 150 of a and 49 of b.
  const std::string long_spot = std::string(150, 'a') + std::string(60, 'b');
  EXPECT_EQ(pc_saves_spot_set(1, (long_spot + "\xC3\xA9").c_str()), 1);
  ASSERT_EQ(pc_saves_spot_get(1, spot, sizeof spot), 1);
  EXPECT_EQ(std::string(spot), long_spot.substr(0, 199));
  // Null clears the spot, and reading it then gives 0 as if none had been stored.
  EXPECT_EQ(pc_saves_spot_set(1, nullptr), 1);
  EXPECT_EQ(pc_saves_spot_get(1, spot, sizeof spot), 0);
  EXPECT_EQ(pc_saves_spot_set(9, "nowhere"), 0);  // no such slot
}

TEST_F(SaveSlots, ASpotThatCannotBeWrittenIsNotReportedAsStored) {
  save_in(1, cardsavew::Save{}, "Mine");
  const std::string ini = slot(1) + "slot.ini";
  const std::string before = text(ini);
  ready();
  // The size limit and the ignored signal hold for a whole process, so they are set in a child;
  // here they would make later tests' writes fail.
  const vask_test::ChildResult r = vask_test::run_child(
      [] {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error that the store can report.
        signal(SIGXFSZ, SIG_IGN);
        // The old slot.ini is already 34 bytes, so a new copy cannot fit in 16.
        const rlimit tiny{16, 16};
        setrlimit(RLIMIT_FSIZE, &tiny);
        return pc_saves_spot_set(1, "A spot longer than sixteen bytes") == 0 ? 0 : 1;
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(r.exited(0)) << r.status << " " << r.out;
  EXPECT_TRUE(has(r.out, "[saves] slot 1: its spot could not be stored (slot.ini not written")) << r.out;
  // The failed write must leave the old file whole and, as the folder's names show next, no
  // partial copy beside it.
  EXPECT_EQ(text(ini), before);
  EXPECT_TRUE(names(slot(1)) == (std::vector<std::string>{cardsavew::gci_name(), "slot.ini"})) << "a temporary stayed";
}

TEST_F(SaveSlots, ANameLosesItsControlsAndIsCutBetweenLetters) {
  save_in(1, cardsavew::Save{}, "Mine");
  ready();
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_saves_rename(1, "New\tname\n= 2"), 1);
  testing::internal::GetCapturedStdout();
  PcSaveInfo info;
  ASSERT_EQ(pc_saves_get(1, &info), 1);
  // The tab and the line break go, but the equals sign stays: only the first one on a line parts
  // key from value.
  EXPECT_STREQ(info.name, "Newname= 2");
  std::string wide;
  for (int i = 0; i < 80; ++i) wide += "\xC3\xA9";  // 160 bytes
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_saves_rename(1, wide.c_str()), 1);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(pc_saves_get(1, &info), 1);
  // Names hold at most 159 bytes. Byte 159 would be the first half of the eightieth letter, so 79
  // letters, 158 bytes, are kept.
  EXPECT_EQ(std::string(info.name), wide.substr(0, 158));
  EXPECT_EQ(pc_saves_rename(1, "\n"), 0);  // nothing left of it
  EXPECT_EQ(pc_saves_rename(3, "x"), 0);
}

}  // namespace
