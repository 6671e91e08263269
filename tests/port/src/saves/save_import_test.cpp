// Saves coming in and going out: export then import keeps the bytes, one-file saves with
// paths, a second save or an oversized member change nothing, a loose save file replaces
// nothing, a card image's save comes out whole, and a console copy leaves the long names
// behind.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_zip.h"
#include "pelorin/card.h"
#include "saves_fixture.h"
#include "support/child_process.h"
#include "support/zip_test_writer.h"

namespace {

using namespace savestest;
using vask_test::has;

// Every test works on real files: slots under saves(), and sources and exports under temp(). An
// import answers with the number of the slot it made, or 0 when it made none, so the tests check
// the number first and then the bytes in that slot's folder.
class SaveImport : public SavesRoot {
 protected:
  // The save file as a string, because the zip writer's entries take their contents as text; the
  // bytes, zeros included, are unchanged.
  std::string gci_text() {
    const std::vector<uint8_t> g = cardsavew::save_gci({cardsavew::Save{}});
    return std::string(g.begin(), g.end());
  }
};

// Slot 1 goes out to a one-file save and comes back as slot 2, which must match it byte for byte.
TEST_F(SaveImport, ExportThenImportGivesTheSameSaveAndLongNames) {
  const std::vector<uint8_t> gci = save_in(1, cardsavew::Save{}, "Journey");
  // Includes two bytes above 0x7F, so a copy that treated the file as plain ASCII text would be
  // noticed.
  const std::vector<uint8_t> extras = {'[', 'n', 'a', 'm', 'e', 's', ']', '\n', 0xC3, 0xA9, '\n'};
  put(slot(1) + "extras.ini", extras);
  ready();
  char written[1100];
  testing::internal::CaptureStdout();
  ASSERT_EQ(pc_saves_export(1, temp("out.vasksave").c_str(), written, sizeof written), 1);
  EXPECT_EQ(std::string(written), temp("out.vasksave"));
  // The name is taken now: the next export goes beside it.
  ASSERT_EQ(pc_saves_export(1, temp("out.vasksave").c_str(), written, sizeof written), 1);
  EXPECT_EQ(std::string(written), temp("out (2).vasksave"));
  // Slot 1 is taken, so the import lands in slot 2 and the original stays there to compare with.
  const int slot2 = pc_saves_import(temp("out.vasksave").c_str());
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(slot2, 2);
  EXPECT_EQ(bytes(slot(2) + cardsavew::gci_name()), gci);
  EXPECT_EQ(bytes(slot(2) + "extras.ini"), extras);
  PcSaveInfo info;
  ASSERT_EQ(pc_saves_get(2, &info), 1);
  EXPECT_STREQ(info.name, "Journey");
  EXPECT_EQ(info.is_vasksave, 1);
  EXPECT_EQ(info.has_save, 1);
  // No partly written file may stay beside the finished export.
  EXPECT_FALSE(fs::exists(temp("out.vasksave.part")));
  // The whole folder is compared, so anything else the import left among the slots would fail here
  // too.
  EXPECT_EQ(names(saves()), (std::vector<std::string>{"Slot 1", "Slot 2"}));
  // The archive holds the manifest and the slot's three files.
  const std::vector<uint8_t> zip = bytes(temp("out.vasksave"));
  size_t size = 0;
  EXPECT_NE(pc_zip_find(zip.data(), zip.size(), "manifest.ini", &size), nullptr);
  EXPECT_NE(pc_zip_find(zip.data(), zip.size(), cardsavew::gci_name().c_str(), &size), nullptr);
  // The size is the one set by the lookup just above; the next lookup overwrites it.
  EXPECT_EQ(size, gci.size());
  EXPECT_NE(pc_zip_find(zip.data(), zip.size(), "slot.ini", &size), nullptr);
}

// Each archive breaks one rule, and the reason logged has to be the one for that rule. A bare 0
// would not show which check refused it.
TEST_F(SaveImport, UnsafeOrOversizedOneFileSavesAreRefusedAndChangeNothing) {
  save_in(1);
  ready();
  const std::string gci = gci_text();
  // A well-formed save file under another game's code, so the refusal is about whose save it is
  // and not about damage.
  const std::vector<uint8_t> other_game_gci = cardsavew::gci(std::vector<uint8_t>(8192, 0), "GZZE");
  const std::string other(other_game_gci.begin(), other_game_gci.end());
  struct Case {
    const char* what;
    std::vector<ziptest::Entry> entries;
    const char* why;
  };
  // An entry is a name and its contents, then optionally whether it is compressed and a second
  // size to state. 17 << 20 is 17825792 bytes: one case really holds that many, the other holds a
  // single byte and only claims them. The cut save keeps 64 + 8192 = 8256 bytes, the entry and one
  // block.
  const Case cases[] = {
      {"a path up", {{"../x", "x"}, {"save.gci", gci}}, "which is no member of a one-file save"},
      {"an absolute path", {{"/a", "a"}, {"save.gci", gci}}, "which is no member of a one-file save"},
      {"a save in a folder", {{"saves/a.gci", gci}}, "which is no member of a one-file save"},
      {"two saves", {{"a.gci", gci}, {"b.gci", gci}}, "it holds two save files"},
      {"an oversized member",
       {{"a.gci", gci}, {"extras.ini", std::string(17 << 20, 'x')}},
       "larger than a memory card"},
      // A stored member that states two sizes is no sound archive, whatever the larger says.
      {"a member whose sizes differ", {{"a.gci", gci}, {"extras.ini", "x", false, 17 << 20}}, "a damaged one"},
      {"a compressed member", {{"a.gci", gci, true}}, "is compressed"},
      {"slot.ini twice", {{"a.gci", gci}, {"slot.ini", "name = a"}, {"slot.ini", "name = b"}}, "twice"},
      {"no save", {{"slot.ini", "name = a\n"}}, "it holds no save file"},
      {"another game's save", {{"a.gci", other}}, "belongs to another game"},
      {"a cut save", {{"a.gci", gci.substr(0, 64 + 8192)}}, "damaged or no memory-card save file"},
      {"an unknown member", {{"a.gci", gci}, {"readme.txt", "hi"}}, "which is no member of a one-file save"},
  };
  // The same path is written anew for each case, so the message can be checked against one name.
  for (const Case& c : cases) {
    const std::string zip = ziptest::zip_of(c.entries);
    const std::string path = temp("bad.vasksave");
    put_text(path, zip);
    testing::internal::CaptureStderr();
    EXPECT_EQ(pc_saves_import(path.c_str()), 0) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(err, path + " is not imported: ")) << c.what << ": " << err;
    EXPECT_TRUE(has(err, c.why)) << c.what << ": " << err;
    // Checked inside the loop, so a slot folder left behind by a refused import is reported under
    // the case that left it.
    EXPECT_EQ(names(saves()), std::vector<std::string>{"Slot 1"}) << c.what;
  }
  put_text(temp("junk.vasksave"), "not a zip");
  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_saves_import(temp("junk.vasksave").c_str()), 0);
  // This test writes no notes.txt; the import has to answer 0 for it as well.
  EXPECT_EQ(pc_saves_import(temp("notes.txt").c_str()), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(has(err, temp("junk.vasksave") + " is not imported: it is no zip archive\n")) << err;
  EXPECT_EQ(names(saves()), std::vector<std::string>{"Slot 1"});
}

// Three files lie beside the slot folders: a save, a broken one and a one-file save. The two good
// ones become new slots and leave the folder, the broken one stays where it is, and slot 1 keeps
// its bytes.
TEST_F(SaveImport, ALooseSaveFileReplacesNothing) {
  const std::vector<uint8_t> first = save_in(1);
  cardsavew::Save other;
  // Another trainer name makes the loose save differ from slot 1's. Both use the same file name,
  // so only the contents show which one ended up where.
  other.trainer = u"Loose";
  const std::vector<uint8_t> loose = cardsavew::save_gci({other});
  put(saves() + cardsavew::gci_name(), loose);
  put(saves() + "broken.gci", std::vector<uint8_t>(100, 1));
  ready();
  // A one-file save lying loose too.
  ASSERT_EQ(pc_saves_export(1, (saves() + "mine.vasksave").c_str(), nullptr, 0), 1);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Counts the saves that came in; broken.gci is logged and left out, and does not stop the
  // others.
  EXPECT_EQ(pc_saves_import_loose(), 2);
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(has(err, saves() + "broken.gci is not imported: it is no memory-card save file")) << err;
  EXPECT_EQ(bytes(slot(1) + cardsavew::gci_name()), first);
  // The names sort "01-..." before "mine...": the loose save is slot 2, the one-file save 3.
  EXPECT_EQ(bytes(slot(2) + cardsavew::gci_name()), loose);
  // mine.vasksave was exported from slot 1, so its slot holds slot 1's save again.
  EXPECT_EQ(bytes(slot(3) + cardsavew::gci_name()), first);
  EXPECT_FALSE(fs::exists(saves() + cardsavew::gci_name())) << "the imported loose save stayed";
  EXPECT_TRUE(fs::exists(saves() + "broken.gci"));
  EXPECT_TRUE(fs::exists(saves() + "Imported/mine.vasksave"));
  PcSaveInfo info;
  ASSERT_EQ(pc_saves_get(2, &info), 1);
  EXPECT_STREQ(info.trainer, "Loose");
  // A loose save file brings no slot name of its own, so the slot is named after the file without
  // its ending.
  EXPECT_STREQ(info.name, "01-RQ4E-vexlorn_brekkaton");
}

// The save is first put into a card image, and importing that image must give it back as a normal
// save file.
TEST_F(SaveImport, ACardImagesSaveBecomesASlot) {
  ready();
  const std::vector<uint8_t> gci = cardsavew::save_gci({cardsavew::Save{}});
  const std::string image = temp("MemoryCardA.USA.raw");
  ASSERT_TRUE(doredo_card_raw_insert(image.c_str(), gci.data(), gci.size(), false));
  testing::internal::CaptureStdout();
  const int n = pc_saves_import(image.c_str());
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(n, 1);
  const std::vector<uint8_t> got = bytes(slot(1) + cardsavew::gci_name());
  // Has to stop the test on a mismatch: the comparison below takes its length from got and would
  // read past the end of a shorter gci.
  ASSERT_EQ(got.size(), gci.size());
  // The entry's place on the card differs; the save itself is the same.
  EXPECT_TRUE(std::equal(got.begin() + 64, got.end(), gci.begin() + 64));
  PcSaveInfo info;
  ASSERT_EQ(pc_saves_get(1, &info), 1);
  EXPECT_EQ(info.has_save, 1);
  EXPECT_EQ(info.damaged, 0);
  // Only the last ending is dropped, so "MemoryCardA.USA.raw" keeps its ".USA".
  EXPECT_STREQ(info.name, "MemoryCardA.USA");
  EXPECT_TRUE(fs::exists(image));  // the source stays
}

// Slot 1 has an extras.ini and slot 2 has none, which is the difference the copy acts on.
TEST_F(SaveImport, AConsoleCopyLeavesTheLongNamesBehind) {
  const std::vector<uint8_t> gci = save_in(1, cardsavew::Save{}, "Long");
  put_text(slot(1) + "extras.ini", "names\n");
  save_in(2, cardsavew::Save{}, "Plain");
  ready();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The copy goes to a new slot, 3, as 1 and 2 are taken. Slot 2 has nothing to leave behind and
  // slot 7 does not exist, so both answer 0 and make no slot.
  EXPECT_EQ(pc_saves_console_copy(1), 3);
  EXPECT_EQ(pc_saves_console_copy(2), 0);
  EXPECT_EQ(pc_saves_console_copy(7), 0);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(bytes(slot(3) + cardsavew::gci_name()), gci);
  EXPECT_FALSE(fs::exists(slot(3) + "extras.ini"));
  // Only the copy goes without the file; the slot it was made from keeps its own.
  EXPECT_TRUE(fs::exists(slot(1) + "extras.ini"));
  PcSaveInfo info;
  ASSERT_EQ(pc_saves_get(3, &info), 1);
  EXPECT_STREQ(info.name, "Long");
  // Without extras.ini the new slot no longer counts as a one-file save, though it keeps the name
  // "Long".
  EXPECT_EQ(info.is_vasksave, 0);
}

}  // namespace
