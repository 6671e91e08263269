// Long names beside the save and in messages, over the recording fake of the game's
// services: a temporary slot folder holds the save and its extras.ini; the card task's end
// reads and writes it as the game's card task would call it, and the message hook is asked
// with texts in low memory as the message engine asks it.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "../saves/saves_fixture.h"
#include "doredo/byte_order.hpp"
#include "pc_names.h"
#include "pc_names_internal.h"
#include "pc_shape.h"
#include "pc_species.h"
#include "pc_text_standin.h"
#include "support/game_ui_fake.h"
#include "support/refuse_writes.h"
#include "vask/bridge/hooks.h"

namespace names_test {
namespace {

using pc_names::Units;
using vask_test::GameUiFake;

Units units(const std::u16string& s) { return Units(s.begin(), s.end()); }

// Reads big-endian units up to the zero, at most 200 of them. A null pointer gives an empty
// string, so a hook that inserts nothing reads as empty.
std::u16string read(const uint16_t* t) {
  std::u16string out;
  for (size_t i = 0; t != nullptr && i < 200; ++i) {
    const uint16_t u = doredo::load_be16(t + i);
    if (u == 0) break;
    out.push_back(char16_t(u));
  }
  return out;
}

// The hook takes the text's address as 32 bits, so the text must lie in low memory; an ordinary
// 64-bit heap or stack address would be cut by the cast.
const uint16_t* ask(const uint16_t* text) { return pc_names::insert(0x1A, uint32_t(uintptr_t(text))); }

// The kept names outlive a single test, so they are cleared both before and after each one;
// otherwise a name committed in one test could be shown or written in the next.
class LongNames : public savestest::SavesRoot {
 protected:
  void SetUp() override {
    SavesRoot::SetUp();
    ready();
    save_in(1);
    pc_names::clear_all();
  }
  void TearDown() override {
    pc_names::clear_all();
    SavesRoot::TearDown();
  }
  std::string extras() const { return slot(1) + "extras.ini"; }
  // mode picks what is named: 0 the hero, 1 the partner, 2 the creature whose record is given, 3
  // the box at a zero-based index. full is the long name and ts the short one that the game itself
  // stores.
  void commit(int mode, int index, const void* record, const std::u16string& full, const std::u16string& ts) {
    pc_names_commit(mode, index, record, GameUiFake::text(full), GameUiFake::text(ts));
  }
  GameUiFake game_;
};

// Commits one name of each sort, writes the file, forgets everything and reads it back. The game's
// own names are set first to the same short forms, because a long name is accepted only while its
// .ts still matches what the game holds.
TEST_F(LongNames, NamesRoundTripThroughTheSlotFile) {
  game_.hero(u"Elodie");
  game_.partner(u"Mira");
  game_.box(1, u"BOX 2");
  game_.species(25, u"Voltik");
  // A name is made of 16-bit units, so a letter beyond U+FFFF is held as one private-use code. 0
  // would mean that no code could be given.
  const char16_t emoji = char16_t(pc_text_standin(0x1F600));
  ASSERT_NE(emoji, 0);
  u8* a = game_.creature(0x11223344, 0x55667788, u"Sparky", 25);
  u8* b = game_.creature(0x01020304, 0x0A0B0C0D, u"Voltik", 25);
  commit(0, 0, nullptr, u"\u00C9lodie", u"Elodie");
  commit(1, 0, nullptr, std::u16string(u"Mira ") + emoji, u"Mira");
  commit(3, 1, nullptr, u"Boîte des rêves", u"BOX 2");
  commit(2, 0, a, u"Sparky the Brave", u"Sparky");
  commit(2, 0, b, u"\u05E9\u05DC\u05D5\u05DD", u"Voltik");
  // In these tests (4, 4) and (10, 4) end in a write of the slot's file, and (1, 3) ends in a
  // read.
  pc_names::card_task_end(4, 4);

  const std::string text = SavesRoot::text(extras());
  char digest[41] = {};
  ASSERT_EQ(pc_saves_save_digest(1, digest), 1);
  EXPECT_EQ(text.rfind("# Velmaris's extras for this save", 0), 0u);
  // One search text across several lines also fixes their order: the version, the save's digest,
  // then the hero.
  EXPECT_NE(text.find("version=3\ngci=" + std::string(digest) + "\nhero.full=\xC3\x89lodie\nhero.ts=Elodie\n"),
            std::string::npos);
  EXPECT_NE(text.find("partner.full=Mira \xF0\x9F\x98\x80\n"), std::string::npos) << "U+1F600 as 4 bytes";
  EXPECT_NE(text.find("box2.full=Boîte des rêves\nbox2.ts=BOX 2\n"), std::string::npos);
  // Each 32-bit half of the key is turned around by itself: 0x01020304 becomes 04030201 and
  // 0x0A0B0C0D becomes 0d0c0b0a, without swapping the halves.
  EXPECT_NE(text.find("nick.040302010d0c0b0a.full="), std::string::npos) << "key bytes read little-endian";
  EXPECT_NE(text.find("nick.44332211887766"
                      "55.species=Voltik\n"),
            std::string::npos);

  // Without this the checks below would pass on the names still in memory, whatever the file held.
  pc_names::clear_all();
  pc_names::card_task_end(1, 3);
  const pc_names::Kept& k = pc_names::kept();
  EXPECT_EQ(k.hero.full, units(u"\u00C9lodie"));
  EXPECT_EQ(k.partner.full, units(std::u16string(u"Mira ") + emoji)) << "the private-use code comes back";
  EXPECT_EQ(k.box[1].full, units(u"Boîte des rêves"));
  EXPECT_EQ(k.nick.size(), 2u);

  PcLongName listed[2];
  // The last argument caps how many entries are filled in. Five names are in the file, yet a cap
  // of 1 returns 1 and a cap of 2 returns 2.
  ASSERT_EQ(pc_names_read_slot(1, listed, 1), 1);
  EXPECT_STREQ(listed[0].id, "box2") << "the first id in byte order";
  EXPECT_EQ(pc_names_read_slot(1, listed, 2), 2);
}

// A digest that does not match is only logged; the names are still read and each is judged by its
// own .ts line. The comment, the carriage return and the line without an equals sign do not stop
// the reading.
TEST_F(LongNames, VersionTwoKeysAndAnotherSavesDigest) {
  game_.hero(u"Ash");
  game_.partner(u"Rei");
  game_.creature(0x01020304, 0x05060708, u"Nibbles", 3);
  put_text(extras(),
           "# an older file\r\nversion=2\ngci=0000\nno equals sign here\n"
           "hero.full=Ashton\nhero.ts=Ash\npartner.full=Reiko\npartner.ts=Someone\n"
           "nick.0102030405060708.full=Sir Nibbles\nnick.0102030405060708.ts=Nibbles\n"
           "box1.full=Lonely\n");
  testing::internal::CaptureStderr();
  pc_names::card_task_end(1, 3);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[names] extras.ini belongs to another version of this save"), std::string::npos);
  EXPECT_NE(log.find("[names] extras.ini read (1 nicknames)"), std::string::npos);
  const pc_names::Kept& k = pc_names::kept();
  EXPECT_EQ(k.hero.full, units(u"Ashton"));
  EXPECT_FALSE(k.partner.present()) << "the game's partner is no longer Someone";
  EXPECT_FALSE(k.box[0].present()) << "no .ts line";
  // The conversion reverses the bytes within each half, so 01020304 becomes 04030201 and 05060708
  // becomes 08070605.
  ASSERT_EQ(k.nick.count(0x0403020108070605ull), 1u) << "version 2 key 01..08 is version 3 key 04 03 02 01 08 07 06 05";
  EXPECT_EQ(pc_names::key_from_v2(0x0102030405060708ull), 0x0403020108070605ull);
}

TEST_F(LongNames, NothingKeptRemovesTheFileAndAFailedWriteKeepsIt) {
  game_.hero(u"Ash");
  put_text(extras(), "version=3\nhero.full=Ashton\nhero.ts=Ash\n");
  pc_names::card_task_end(1, 3);
  // A short name typed in game letters fits: nothing kept, the earlier long one goes.
  commit(0, 0, nullptr, u"Ash", u"Ash");
  EXPECT_FALSE(pc_names::kept().hero.present());
  pc_names::card_task_end(4, 4);
  EXPECT_FALSE(savestest::fs::exists(extras()));

  commit(0, 0, nullptr, u"Ashton Hale", u"Ash");
  pc_names::card_task_end(10, 4);
  const std::string first = SavesRoot::text(extras());
  ASSERT_NE(first.find("hero.full=Ashton Hale\n"), std::string::npos);
  commit(0, 0, nullptr, u"Ashton Hale the Second", u"Ash");
  {
    vask_test::RefuseWrites refuse(slot(1));
    if (!refuse.held()) GTEST_SKIP() << "the folder cannot be made to refuse writes here";
    // Capturing starts only after the skip above, which returns from the test and would otherwise
    // leave the capture open.
    testing::internal::CaptureStderr();
    pc_names::card_task_end(4, 4);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[names] extras.ini could not be written: "),
              std::string::npos);
  }
  EXPECT_EQ(SavesRoot::text(extras()), first);
  EXPECT_EQ(pc_names::kept().hero.full, units(u"Ashton Hale the Second")) << "written at the next save";
}

// The file is written whole beside itself as extras.ini.new and then moved over it; when the
// move fails the old one stays, the line says why, and the written text is left under that name.
TEST_F(LongNames, TheFileIsWrittenAsDotNewAndMovedOverTheOldOne) {
  game_.hero(u"Ash");
  commit(0, 0, nullptr, u"Ashton Hale", u"Ash");
  // A folder with something in it stands at the file's path. Writing extras.ini.new beside it
  // still works, but a file cannot be moved over it, so just the last step fails.
  savestest::fs::create_directories(extras() + "/in the way");
  testing::internal::CaptureStderr();
  pc_names::card_task_end(4, 4);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[names] extras.ini could not be written: "),
            std::string::npos);
  EXPECT_TRUE(savestest::fs::is_directory(extras())) << "the old one stays";
  ASSERT_TRUE(savestest::fs::exists(extras() + ".new"));
  EXPECT_NE(SavesRoot::text(extras() + ".new").find("hero.full=Ashton Hale\n"), std::string::npos);
  savestest::fs::remove_all(extras());
  savestest::fs::remove(extras() + ".new");
  // No new commit comes before this write, so it also shows that the failed one left the name
  // kept.
  pc_names::card_task_end(4, 4);
  EXPECT_NE(SavesRoot::text(extras()).find("hero.full=Ashton Hale\n"), std::string::npos);
  EXPECT_FALSE(savestest::fs::exists(extras() + ".new")) << "moved, not copied";
}

TEST_F(LongNames, BadLinesAndLongValuesAreHandledAsTheFileIs) {
  std::string huge(2000, 'x');
  put_text(extras(), "hero.full=" + huge + "\nhero.ts=\xE2\x82\nhero.species=\xF0\n" + "=novalue\n#x=1\n");
  PcLongName out[4];
  // Only the hero counts as an entry; the line with an empty key and the one starting with # add
  // none.
  ASSERT_EQ(pc_names_read_slot(1, out, 4), 1);
  // The 2000 letters are cut to fill the field, leaving one byte for the ending zero.
  EXPECT_EQ(strlen(out[0].full), sizeof out[0].full - 1);
  EXPECT_EQ(out[0].full[0], 'x');
  // The lead E2 gives 2 and the byte 82 gives 2, so the two bytes present make 2 * 64 + 2 = 0x82.
  EXPECT_EQ(pc_names::from_utf8("\xE2\x82"), Units{0x0082}) << "cut at the string's end";
  // The explicit length 3 carries the zero byte into the view. Zero ends a text in the game's
  // format, so it must become U+FFFD rather than cut the name short.
  EXPECT_EQ(pc_names::from_utf8(std::string_view("a\0b", 3)), (Units{'a', 0xFFFD, 'b'}));
  EXPECT_EQ(pc_names::from_utf8(std::string(400, 'y')).size(), pc_names::kFullMax);
  EXPECT_EQ(pc_names_read_slot(7, out, 4), 0) << "no file";

  // An overlong line feed in a value is read as U+000A; written back it must not start a
  // line of its own that reads as another key.
  pc_names::Kept set;
  set.hero.full = pc_names::from_utf8("Ash\xC0\x8Apartner.full=Mallory");
  set.hero.ts = units(u"Ash");
  const pc_names::Extras back = pc_names::parse_extras_text(pc_names::extras_text(set, ""));
  EXPECT_EQ(back.count("partner.full"), 0u);
  // Equal length shows that the line feed was replaced by one other unit, not dropped, and that
  // the text after it stayed in the hero's value.
  EXPECT_EQ(pc_names::from_utf8(back.at("hero.full")).size(), set.hero.full.size());
}

// A file of 60 names of 132 rare letters each (35 KB) once took every standin code for the
// run: an emoji typed afterwards had no code and shaped names none for their clusters.
TEST_F(LongNames, AFileOfRareLettersLeavesCodesForWhatIsTypedLater) {
  // Codes are handed out for the whole process, so this test means something only with a fresh
  // registry. A code already given at U+E000, where the private-use range starts, shows that
  // another test came first.
  if (pc_text_is_standin(0xE000) != 0) GTEST_SKIP() << "the registry was used before in this process";
  std::string file = "version=3\n";
  // cp runs on across all names, so no letter repeats: 60 names of 132 letters ask for 7920 codes,
  // more than the 6400 places of the 16-bit private-use range.
  uint32_t cp = 0x20000;
  auto name = [&](const std::string& prefix) {
    std::string full;
    for (size_t i = 0; i < pc_names::kFullMax; ++i, ++cp) {
      full += char(0xF0 | (cp >> 18));
      full += char(0x80 | ((cp >> 12) & 0x3F));
      full += char(0x80 | ((cp >> 6) & 0x3F));
      full += char(0x80 | (cp & 0x3F));
    }
    file += prefix + ".full=" + full + "\n" + prefix + ".ts=Ash\n";
  };
  for (const char* prefix : {"hero", "partner", "box1", "box2", "box3"}) name(prefix);
  for (int i = 0; i < 55; ++i) {
    char prefix[32];
    // The running number as 16 hex digits gives each nickname a key of its own.
    snprintf(prefix, sizeof prefix, "nick.%016x", i + 1);
    name(prefix);
  }
  ASSERT_GT(file.size(), 34000u);
  put_text(extras(), file);
  testing::internal::CaptureStderr();
  pc_names::card_task_end(1, 3);
  testing::internal::GetCapturedStderr();

  EXPECT_NE(pc_text_standin(0x1F9A9), 0) << "an emoji typed on the name keyboard";
  const char key[] = "a shaped cluster";
  EXPECT_NE(pc_text_standin_cluster(key, sizeof key, 0x1F9A9), 0);
  EXPECT_EQ(pc_text_standin(0x20000), pc_text_standin_stored(0x20000)) << "a letter keeps its one code";
  // These bytes are U+E0000, a letter not seen before. Read as file text it gets the replacement,
  // while the typed emoji above still got a code.
  EXPECT_EQ(pc_names::from_utf8("\xF3\xA0\x80\x80").front(), 0xFFFD) << "the file's share is used up";
}

// Bytes that UTF-8 has no letter for are U+FFFD, and what is written back is UTF-8.
TEST_F(LongNames, BytesWithoutALetterReadAndWriteAsTheReplacement) {
  const struct {
    const char* bytes;
    const char* why;
  } cases[] = {
      {"\xF8", "a five-byte lead"},     {"\xFC", "a six-byte lead"},      {"\xFF", "no lead at all"},
      {"\xF4\x90\x80\x80", "U+110000"}, {"\xF7\xBF\xBF\xBF", "U+1FFFFF"}, {"\xED\xA0\x80", "the surrogate U+D800"},
  };
  for (const auto& c : cases) {
    const pc_names::Units got = pc_names::from_utf8(c.bytes);
    ASSERT_FALSE(got.empty()) << c.why;
    EXPECT_EQ(got.front(), 0xFFFD) << c.why;
    // A bad sequence may give one replacement or one for each byte; the number is left open, but
    // no other unit may come out.
    for (uint16_t u : got) EXPECT_EQ(u, 0xFFFD) << c.why;
  }
  EXPECT_EQ(pc_names::to_utf8(Units{'a', 0xD800, 'b'}),
            "a\xEF\xBF\xBD"
            "b");
}

TEST_F(LongNames, MessagesTellCreaturesWithOneShortNicknameApart) {
  game_.species(25, u"Voltik");
  game_.species(30, u"Pebblit");
  // The last three arguments are whether the game lists the creature, its level and its maximum
  // HP. Both are called Rex, so the short name alone cannot tell them apart.
  u8* a = game_.creature(0x100, 0x1, u"Rex", 25, true, 12, 40);
  u8* b = game_.creature(0x200, 0x2, u"Rex", 30, true, 15, 51);
  u8* plain = game_.creature(0x300, 0x3, u"Voltik", 25);
  u8* other_plain = game_.creature(0x400, 0x4, u"Voltik", 25);
  commit(2, 0, a, u"Rex the First", u"Rex");
  commit(2, 0, b, u"Rex the Second", u"Rex");
  commit(2, 0, plain, u"Thunderhoof", u"Voltik");
  // The nickname lies 46 bytes into the record, so this asks with the address inside the record
  // itself, not with a copy of the text.
  auto field = [](u8* r) { return reinterpret_cast<const uint16_t*>(r + 46); };

  EXPECT_EQ(read(ask(field(a))), u"Rex the First") << "by record";
  EXPECT_EQ(read(ask(field(b))), u"Rex the Second");
  EXPECT_EQ(ask(field(a)), ask(field(a))) << "one low copy per shown form";
  // A menu copy of the nickname leads to its creature.
  u16* summary = GameUiFake::text(u"Rex");
  EXPECT_EQ(ask(summary), nullptr) << "two candidates and no record around the copy";
  // Ties this buffer to b's record. The same text at the same address, which led nowhere a line
  // earlier, now has an owner.
  pc_names::menu_name_copy(summary, b);
  EXPECT_EQ(read(ask(summary)), u"Rex the Second");
  // The species name kept as the game's name shows the long one only for its own creature.
  EXPECT_EQ(read(ask(field(plain))), u"Thunderhoof");
  EXPECT_EQ(ask(field(other_plain)), nullptr);
  EXPECT_EQ(ask(GameUiFake::text(u"Voltik")), nullptr);
  // In battle the display's level and maximum HP single the creature out.
  game_.battle = {a, b};
  u8* display = static_cast<u8*>(pc_lowmem_alloc(64));
  GameUiFake::put(reinterpret_cast<u16*>(display), u"Rex");
  display[23] = 15;
  doredo::store_be16(display + 24, 51);
  const std::u16string shown = read(ask(reinterpret_cast<const uint16_t*>(display)));
  EXPECT_TRUE(shown.empty()) << "real nicknames with two candidates need their record";
  game_.battle = {plain, other_plain};
  u8* plain_display = static_cast<u8*>(pc_lowmem_alloc(64));
  GameUiFake::put(reinterpret_cast<u16*>(plain_display), u"Voltik");
  plain_display[23] = 5;
  doredo::store_be16(plain_display + 24, 20);
  EXPECT_EQ(ask(reinterpret_cast<const uint16_t*>(plain_display)), nullptr) << "both fit: no owner";
  // Byte 96 of the record is the level. At 9 it no longer matches the display's 5, which leaves
  // the other creature, and that one has no long name to show.
  plain[96] = 9;
  EXPECT_EQ(ask(reinterpret_cast<const uint16_t*>(plain_display)), nullptr) << "only the other fits";
  plain[96] = 5;
  other_plain[96] = 9;
  EXPECT_EQ(read(ask(reinterpret_cast<const uint16_t*>(plain_display))), u"Thunderhoof");
  // A text is never taken for the nickname field of whatever lies 46 bytes before it: a
  // copy of the creature's record that the game does not list leads nowhere.
  game_.battle.clear();
  // Same key and same short name as plain, but not listed by the game, so only the listing can
  // turn it away.
  u8* lookalike = game_.creature(0x300, 0x3, u"Voltik", 25, false);
  EXPECT_EQ(ask(field(lookalike)), nullptr);
  EXPECT_EQ(ask(GameUiFake::text(u"Voltik")), nullptr);
}

TEST_F(LongNames, SpeciesNamesAreKnownWholeAndCutToTheNameField) {
  pc_species::species_reset();
  game_.species(12, u"Thunderbeast");
  game_.species(13, u"Mossit");
  // The name field holds 10 letters, so the 12 of Thunderbeast arrive as Thunderbea and are
  // completed. Mossi below is no such cut: the 6 letters of Mossit would have fitted whole.
  EXPECT_EQ(read(ask(GameUiFake::text(u"Thunderbea"))), u"Thunderbeast") << "a name stored cut to 10 letters";
  EXPECT_EQ(ask(GameUiFake::text(u"Mossit")), nullptr) << "already the chosen language's name";
  EXPECT_EQ(ask(GameUiFake::text(u"Mossi")), nullptr);
  u16* control = GameUiFake::text(u"Mossit");
  doredo::store_be16(control + 2, 0xFFFF);
  EXPECT_EQ(pc_species::species_in_language(control), nullptr) << "a control code is never a name";
  pc_species::species_reset();
}

TEST_F(LongNames, ShownFormsOfRightToLeftAndJoinedNames) {
  game_.hero(u"Dan");
  commit(0, 0, nullptr, u"\u05D3\u05E0\u05D9", u"Dan");
  EXPECT_EQ(read(ask(GameUiFake::text(u"Dan"))), u"\u05D9\u05E0\u05D3") << "Hebrew in display order";
  const char16_t man = char16_t(pc_text_standin(0x1F468));
  const char16_t girl = char16_t(pc_text_standin(0x1F467));
  // Unshaped (shaping switched off), a joined sequence keeps its first.
  const char* shaping = getenv("VASK_SHAPING");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string was = shaping != nullptr ? shaping : "";
  setenv("VASK_SHAPING", "0", 1);
  // The reset makes the changed variable take effect; it is needed again after the old value is
  // back, or later tests would run unshaped.
  pc_shape_reset();
  EXPECT_EQ(pc_names::shown(Units{'A', man, 0x200D, girl}), (Units{'A', man})) << "a joined sequence keeps its first";
  if (shaping != nullptr) {
    setenv("VASK_SHAPING", was.c_str(), 1);
  } else {
    // A variable that was not set is removed again, since an empty value is not the same as none.
    unsetenv("VASK_SHAPING");
  }
  pc_shape_reset();
  EXPECT_EQ(ask(GameUiFake::text(u"Nobody")), nullptr);
}

}  // namespace
}  // namespace names_test
