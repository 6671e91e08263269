// The hub's Saves page through the recording fake: the slots as rows, choosing one, a
// dropped save becoming a slot, renaming through the name field, the console-copy offer,
// and the console-accurate list the Settings window shows.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>

#include "doredo/png.hpp"
#include "hub_internal.h"
#include "hub_page_fixture.h"
#include "hub_pages.h"
#include "hub_text.h"
#include "support/autosave_writer.h"
#include "rml_tree.h"
#include "pc_options.h"
#include "pc_saves.h"
#include "pc_settings.h"
#include "records/card_save.h"
#include "support/card_save_writer.h"

namespace {

namespace fs = std::filesystem;
using doredo::input::ButtonChanged;
using doredo::input::EventResult;
using doredo::input::InputEvent;
using doredo::input::KeyChanged;

// Only the keycode and the pressed flag are filled in; the other fields keep their defaults. The
// tests send presses alone, so each step must take effect on the press, without a release.
InputEvent saves_key_event(SDL_Keycode k) {
  InputEvent e;
  KeyChanged key;
  key.keycode = k;
  key.pressed = true;
  e.payload = key;
  return e;
}

InputEvent saves_button_event(SDL_GamepadButton b) {
  InputEvent e;
  ButtonChanged button;
  button.button = b;
  button.pressed = true;
  e.payload = button;
  return e;
}

// Slots, settings and the autosave belong to the whole process rather than to the fixture, so
// SetUp and TearDown both reset the saves and the settings. A slot or a chosen number left by one
// test would shift the slot numbers the next one expects.
struct HubSavesPage : hubtest::HubPage {
  std::string saves;
  // Counts the calls of the callback given to hub_saves_attach. Tests compare it exactly, so a
  // change told twice fails just as one not told at all.
  int changed = 0;

  void SetUp() override {
    HubPage::SetUp();
    pc_saves_reset();
    pc_settings_reset();
    saves = pc_paths_str(PC_PLACE_SAVES, "");
    env.set("VASK_PAD_SCRIPT", nullptr);
    env.set("VASK_WINDOW", nullptr);
    pc_settings_load(pc_paths_str(PC_PLACE_SETTINGS, "").c_str());
    // Set after the reset and before any pc_saves_init, the same order that the console-copy entry
    // test repeats when it resets midway.
    pc_saves_set_facts_reader(cardSaveReadFacts);
  }
  void TearDown() override {
    pc_saves_reset();
    pc_settings_reset();
    HubPage::TearDown();
  }
  // Ends in a slash because callers append file names directly: slot_dir(2) + "slot.ini" gives
  // "Slot 2/slot.ini" under the saves folder. The saves path must itself end in a separator for
  // the same reason.
  std::string slot_dir(int n) const { return saves + "Slot " + std::to_string(n) + "/"; }
  // Writes one slot folder straight to disk, so it has to run before pc_saves_init. An empty
  // trainer makes a slot that has a name but no save.
  void slot_with(int n, const char* name, const std::u16string& trainer) {
    fs::create_directories(slot_dir(n));
    // The name goes in as it is, without escaping, so "Second <2>" reaches the page with its
    // brackets and the page has to escape them.
    std::ofstream(slot_dir(n) + "slot.ini") << "name = " << name << "\ntessaron_accurate = 0\n";
    if (trainer.empty()) return;
    cardsavew::Save s;
    s.trainer = trainer;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the row is expected to show "1:02", with
    // the seconds dropped.
    s.play_seconds = 3725.0f;
    const std::vector<uint8_t> gci = cardsavew::save_gci({s});
    // The stream is a temporary that closes at the end of this statement, so the whole save is on
    // disk before anything lists the slots.
    std::ofstream(slot_dir(n) + cardsavew::gci_name(), std::ios::binary)
        .write(reinterpret_cast<const char*>(gci.data()), std::streamsize(gci.size()));
  }
  // Three slots, the hub set up and the page attached with a counting callback.
  void three_slots() {
    slot_with(1, "First", u"Wes");
    slot_with(2, "Second <2>", u"Ann");
    slot_with(3, "Third", u"");
    // The result is 1 here with three slots and also where a test makes a single one, so it is not
    // a count of slots.
    ASSERT_EQ(pc_saves_init(saves.c_str()), 1);
    ASSERT_TRUE(hub::setup());
    hub_saves_attach(hub::s_doc, [this] { ++changed; });
  }
  // Returned by value: a string taken before a click keeps the old markup, which is why tests call
  // this again after each step.
  std::string page() { return element("saves").inner_rml(); }
  // The sign of `newer` decides the case: 100 makes an autosave later than the slot's save, -100
  // one that is older and must not be offered.
  void autosave_in(int n, int64_t newer) {
    cardsavew::Save later;
    later.play_seconds = 9000.0f;
    ASSERT_FALSE(autosavew::write(slot_dir(n), later, newer, "Crater Town").empty());
  }
};

TEST_F(HubSavesPage, ThreeSlotsGiveTheirRowsAndChoosingOneMakesItCurrent) {
  three_slots();
  EXPECT_FALSE(hub_saves_is_open());
  hub_saves_open();
  ASSERT_TRUE(hub_saves_is_open());
  EXPECT_TRUE(body("saves"));
  const std::string rml = page();
  PcSaveInfo one{};
  ASSERT_EQ(pc_saves_get(1, &one), 1);
  // The expected line is built from the listing's own saved time, so the test needs no fixed date.
  // Only the trainer and the play time are spelled out.
  const std::string line1 = hub_save_line_rml(one, "Wes", "1:02", hub::save_date(one.saved_time), true, "sregion-1");
  const std::string icon = "<div class=\"sicon\"></div><div class=\"stext\">";
  EXPECT_NE(rml.find("<div class=\"srow sfocus scur\" id=\"srow-1\">" + icon +
                     "<div class=\"sname\">First</div><div "
                     "class=\"sline\">" +
                     line1 + "</div></div></div>"),
            std::string::npos)
      << rml;
  // The class is exactly "srow": a row that is neither focused nor current carries no further
  // class, so this also proves that slot 1 alone was marked on opening.
  EXPECT_NE(rml.find("<div class=\"srow\" id=\"srow-2\">" + icon + "<div class=\"sname\">Second &lt;2&gt;</div>"),
            std::string::npos)
      << rml;
  EXPECT_NE(
      rml.find("<div class=\"srow\" id=\"srow-3\">" + icon + "<div class=\"sname\">Third</div><div class=\"sline\">" +
               vask::ui::rml_escape(hubtest::text_of("hub.save.none")) + "</div></div></div>"),
      std::string::npos)
      << rml;

  // The choice has to arrive in several places: the setting in memory, the current slot, the
  // callback, the row's classes and the settings file. The checks below take them in turn.
  hub_saves_click(&element("srow-2"));
  EXPECT_EQ(pc_settings_int("save_slot", 0), 2);
  EXPECT_EQ(pc_saves_current(), 2);
  EXPECT_EQ(changed, 1) << "the hub's current save is shown again";
  EXPECT_NE(page().find("<div class=\"srow sfocus scur\" id=\"srow-2\">"), std::string::npos) << page();
  EXPECT_NE(hubtest::read(fs::path(pc_paths_str(PC_PLACE_SETTINGS, "settings.ini"))).find("save_slot = 2"),
            std::string::npos)
      << "the settings were saved";

  // The pad: down to slot 3 and A chooses it; B closes.
  EXPECT_EQ(hub_saves_event(saves_button_event(SDL_GAMEPAD_BUTTON_DPAD_DOWN)), EventResult::Consume);
  EXPECT_EQ(hub_saves_event(saves_button_event(SDL_GAMEPAD_BUTTON_SOUTH)), EventResult::Consume);
  // The click had moved the focus to slot 2, so one step down lands on slot 3. That slot holds no
  // save, and can be chosen all the same.
  EXPECT_EQ(pc_saves_current(), 3);
  EXPECT_EQ(changed, 2);
  hub_saves_event(saves_button_event(SDL_GAMEPAD_BUTTON_EAST));
  EXPECT_FALSE(hub_saves_is_open());
  EXPECT_FALSE(body("saves"));
  // Esc closes as well.
  hub_saves_open();
  hub_saves_event(saves_key_event(SDLK_ESCAPE));
  EXPECT_FALSE(hub_saves_is_open());
}

// A picture dropped on the window while the Saves page is open opens the label page with
// it as a draft, and the keys then go to the label page: Escape asks about the draft.
TEST_F(HubSavesPage, APictureDroppedOverTheSavesPageTakesTheKeys) {
  three_slots();
  hub::s_no_disc = false;
  hub_saves_open();
  ASSERT_TRUE(hub_saves_is_open());
  std::vector<uint8_t> png;
  const std::vector<uint8_t> px(size_t(16) * 16 * 4, 200);
  ASSERT_TRUE(doredo::png::encode_rgba(px.data(), 16, 16, png));
  const fs::path picture = put(outside / "Sky.png", png);
  hub::drop_file(picture.string());
  ASSERT_TRUE(hub::s_labels);
  ASSERT_EQ(hub::s_wear, "draft");
  // The key goes through the hub's own on_event and not hub_saves_event, because what is tested is
  // which of the two open pages the hub hands it to.
  EXPECT_EQ(hub::on_event(saves_key_event(SDLK_ESCAPE)), EventResult::Consume);
  EXPECT_TRUE(body("lleaving"));
  EXPECT_TRUE(hub_saves_is_open());
}

TEST_F(HubSavesPage, ADroppedSaveBecomesASlotAndOtherFilesAreNoSaves) {
  three_slots();
  for (const char* name : {"a.vasksave", "B.GCI", "card.raw"}) EXPECT_TRUE(hub_saves_is_save_file(name)) << name;
  // The near misses: another extension, an extension's letters without a dot, a known extension
  // that is not the last one, and an extension with no name before it.
  for (const char* name : {"a.iso", "gci", "x.vasksave.txt", ".raw"})
    EXPECT_FALSE(hub_saves_is_save_file(name)) << name;

  // A slot exported as a one-file save, then dropped: it comes back as slot 4.
  char written[PC_SAVES_PATH_MAX];
  const std::string out = (outside / "mine.vasksave").string();
  ASSERT_EQ(pc_saves_export(1, out.c_str(), written, sizeof written), 1);
  // Drops the path the export reported in `written`, not the one asked for in `out`, so the test
  // holds even if the two differ.
  hub_saves_drop(written);
  EXPECT_TRUE(hub_saves_is_open()) << "the page opens for the drop";
  PcSaveInfo four{};
  ASSERT_EQ(pc_saves_get(4, &four), 1);
  EXPECT_EQ(four.has_save, 1);
  EXPECT_STREQ(four.trainer, "Wes");
  // The new row has sfocus but not scur: a dropped save gets the focus without becoming the save
  // that PLAY starts.
  EXPECT_NE(page().find("<div class=\"srow sfocus\" id=\"srow-4\">"), std::string::npos) << page();

  // A file that is no save changes nothing and says so.
  const fs::path junk = put(outside / "junk.gci", nodtest::Bytes(100, 7));
  hub_saves_drop(junk.string());
  EXPECT_EQ(pc_saves_get(5, &four), 0);
  EXPECT_NE(note().find("saves.page.import_failed"), std::string::npos) << note();
}

TEST_F(HubSavesPage, TheNameFieldRenamesTheFocusedSlotOnEnter) {
  three_slots();
  hub_saves_open();
  vask::ui::UiElement& field = element("sname");
  EXPECT_EQ(field.value(), "First");
  field.focus();
  field.set_value("Grass & rocks");
  // With the field focused a letter is consumed as typing; the rename itself is looked for only
  // after Enter.
  EXPECT_EQ(hub_saves_event(saves_key_event(SDLK_A)), EventResult::Consume) << "the field takes its keys";
  EXPECT_EQ(hub_saves_event(saves_key_event(SDLK_RETURN)), EventResult::Consume);
  PcSaveInfo one{};
  ASSERT_EQ(pc_saves_get(1, &one), 1);
  // The slot keeps the name as typed, with a bare ampersand; only the page's markup escapes it.
  EXPECT_STREQ(one.name, "Grass & rocks");
  EXPECT_NE(page().find("<div class=\"sname\">Grass &amp; rocks</div>"), std::string::npos) << page();
  EXPECT_EQ(changed, 1) << "the current slot's name shows under PLAY";
}

TEST_F(HubSavesPage, TheConsoleCopyIsAskedThenMade) {
  slot_with(1, "Long", u"Wes");
  // With slot 1 as the only slot, the console copy has to become slot 2. Its is_vasksave of 0 is
  // what marks it below as a plain save.
  std::ofstream(slot_dir(1) + "extras.ini") << "names\n";
  ASSERT_EQ(pc_saves_init(saves.c_str()), 1);
  ASSERT_TRUE(hub::setup());
  hub_saves_attach(hub::s_doc, [this] { ++changed; });
  hub_saves_offer_copy(1);
  ASSERT_TRUE(hub_saves_is_open());
  EXPECT_NE(page().find("id=\"sask\""), std::string::npos) << page();
  // Back leaves it unmade; asked again and answered yes, slot 2 is made and chosen.
  hub_saves_click(&element("scopy-no"));
  EXPECT_EQ(page().find("id=\"sask\""), std::string::npos);
  PcSaveInfo info{};
  EXPECT_EQ(pc_saves_get(2, &info), 0);
  hub_saves_offer_copy(1);
  hub_saves_click(&element("scopy-yes"));
  ASSERT_EQ(pc_saves_get(2, &info), 1);
  EXPECT_EQ(info.is_vasksave, 0);
  EXPECT_EQ(pc_saves_current(), 2);
  // One call for both answers: declining made nothing and told nobody, and accepting reported its
  // new current slot once.
  EXPECT_EQ(changed, 1);
}

TEST_F(HubSavesPage, TheAccurateListIsTheIntroductionThenEachEntryEscaped) {
  const std::string rml = hub_accurate_list_rml();
  std::string want = "<div class=\"awi\">" + vask::ui::rml_escape(tx("accurate.what_off.intro")) + "</div>";
  // Without this an empty list would pass, since the loop would add nothing and the introduction
  // alone would be compared.
  ASSERT_GT(pc_accurate_list_count(), 0);
  for (int i = 0; i < pc_accurate_list_count(); ++i) {
    want += "<div class=\"adr\">" + vask::ui::rml_escape(tx(pc_accurate_list_at(i)->key)) + "</div>";
  }
  EXPECT_EQ(rml, want);
}

}  // namespace

TEST_F(HubSavesPage, SavesImportedLooseAreAskedAboutUntilTheAnswerIsNever) {
  three_slots();
  cardsavew::Save s;
  s.trainer = u"Loo";
  const std::vector<uint8_t> gci = cardsavew::save_gci({s});
  // Puts the same bytes under the same name into the saves folder itself, outside any slot, and
  // returns how many files were imported. Each later call must give 1 again, even for identical
  // content.
  const auto drop_loose = [&] {
    std::ofstream(saves + "loose.gci", std::ios::binary)
        .write(reinterpret_cast<const char*>(gci.data()), std::streamsize(gci.size()));
    return pc_saves_import_loose();
  };
  // Nothing imported: nothing asked.
  ASSERT_EQ(pc_saves_import_loose(), 0);
  hub_saves_ask_loose();
  EXPECT_FALSE(hub_saves_is_open());

  ASSERT_EQ(drop_loose(), 1);
  hub_saves_ask_loose();
  ASSERT_TRUE(hub_saves_is_open());
  EXPECT_NE(page().find("id=\"sloose\""), std::string::npos) << page();
  EXPECT_NE(page().find(vask::ui::rml_escape(tx("saves.page.imported", {{"file", "loose.gci"}, {"n", "4"}}))),
            std::string::npos)
      << page();
  // A answers it; the rows come back.
  hub_saves_event(saves_button_event(SDL_GAMEPAD_BUTTON_SOUTH));
  EXPECT_EQ(page().find("id=\"sloose\""), std::string::npos);
  EXPECT_NE(page().find("id=\"srow-4\""), std::string::npos) << page();
  EXPECT_EQ(pc_saves_current(), 1) << "answering chooses nothing";
  hub_saves_close();

  // "Don't ask again" is kept in the settings, and later imports are not asked about.
  ASSERT_EQ(drop_loose(), 1);
  hub_saves_ask_loose();
  hub_saves_click(&element("sloose-never"));
  // The fallback is 1, so a 0 can only come from a stored answer.
  EXPECT_EQ(pc_settings_int("import_ask", 1), 0);
  EXPECT_NE(hubtest::read(fs::path(pc_paths_str(PC_PLACE_SETTINGS, "settings.ini"))).find("import_ask = 0"),
            std::string::npos);
  hub_saves_close();
  // The import still happens and still returns 1; the stored answer silences only the question.
  ASSERT_EQ(drop_loose(), 1);
  hub_saves_ask_loose();
  EXPECT_FALSE(hub_saves_is_open());
}

TEST_F(HubSavesPage, TheImportAskTestEntryImportsAFileAndAsksAboutItOnce) {
  three_slots();
  char written[PC_SAVES_PATH_MAX];
  const std::string out = (outside / "mine.vasksave").string();
  ASSERT_EQ(pc_saves_export(1, out.c_str(), written, sizeof written), 1);
  env.set("VASK_HUB_TEST_SAVES", ("importask:" + std::string(written)).c_str());
  hub::test_hooks_frame();  // the page's clock starts
  // The limit is exclusive: at exactly 2500 ms the entry must still wait, and the one millisecond
  // added below sets it off.
  advance(2500);
  hub::test_hooks_frame();
  EXPECT_FALSE(hub_saves_is_open()) << "not before 2.5 s have passed";
  advance(1);
  hub::test_hooks_frame();
  ASSERT_TRUE(hub_saves_is_open());
  EXPECT_NE(page().find("id=\"sloose\""), std::string::npos) << page();
  PcSaveInfo four{};
  EXPECT_EQ(pc_saves_get(4, &four), 1);
  hub_saves_click(&element("sloose-ok"));
  advance(10000);
  hub::test_hooks_frame();
  EXPECT_EQ(pc_saves_get(5, &four), 0) << "the entry runs once";
}

// The console-copy entry: "gcopy:" copies the slot alone; "gcopyacc:" first imports the
// test place's "gcopy_test.gci" as a dropped save is imported (the page opens, the file
// becomes the next slot, the note names it), then copies the slot.
TEST_F(HubSavesPage, TheConsoleCopyEntryWithTheTestFileImportsItFirst) {
  struct Case {
    const char* value;
    bool file;  // gcopy_test.gci lies in the test place
    int imported;  // the slot the file became, 0 for none
    int copy;  // the console copy's slot
  };
  // In the first case the file is present but "gcopy:" must ignore it, so the copy is slot 2. In
  // the second the file takes slot 2 and pushes the copy to 3. In the third the import fails, yet
  // the copy is still made, as slot 2.
  for (const Case c : {Case{"gcopy:1", true, 0, 2}, Case{"gcopyacc:1", true, 2, 3}, Case{"gcopyacc:1", false, 0, 2}}) {
    SCOPED_TRACE(std::string(c.value) + (c.file ? " with the file" : " without it"));
    // The first round has no document yet, so there is no page to close; later rounds close the
    // one that the round before left open.
    if (hub::s_doc != nullptr) hub_saves_close();
    pc_saves_reset();
    pc_saves_set_facts_reader(cardSaveReadFacts);
    fs::remove_all(saves);
    slot_with(1, "Long", u"Wes");
    std::ofstream(slot_dir(1) + "extras.ini") << "names\n";
    ASSERT_EQ(pc_saves_init(saves.c_str()), 1);
    if (hub::s_doc == nullptr) ASSERT_TRUE(hub::setup());
    hub_saves_attach(hub::s_doc, [this] { ++changed; });
    // Cleared so that a note from the round before cannot satisfy this round's check.
    hub::set_note("");
    const fs::path test_file = fs::path(pc_paths_str(PC_PLACE_TEST, "gcopy_test.gci"));
    fs::remove(test_file);
    if (c.file) {
      cardsavew::Save other;
      other.trainer = u"Ann";
      fs::create_directories(test_file.parent_path());
      put(test_file, cardsavew::save_gci({other}));
    }
    env.set("VASK_HUB_TEST_SAVES", c.value);
    // The entry runs once, so without this reset the second and third cases would do nothing.
    hub::test_hooks_reset();
    hub::test_hooks_frame();
    advance(2501);
    hub::test_hooks_frame();
    PcSaveInfo info{};
    if (c.imported > 0) {
      ASSERT_EQ(pc_saves_get(c.imported, &info), 1);
      EXPECT_STREQ(info.trainer, "Ann");
      EXPECT_TRUE(hub_saves_is_open()) << "the import opens the page";
      EXPECT_NE(note().find(vask::ui::rml_escape(
                    tx("saves.page.imported", {{"file", "gcopy_test.gci"}, {"n", std::to_string(c.imported)}}))),
                std::string::npos)
          << note();
    }
    ASSERT_EQ(pc_saves_get(c.copy, &info), 1) << "the console copy";
    EXPECT_STREQ(info.trainer, "Wes");
    EXPECT_EQ(info.is_vasksave, 0);
    // No slot follows the copy, which also shows in the first case that the unused file was not
    // imported.
    EXPECT_EQ(pc_saves_get(c.copy + 1, &info), 0);
    if (!c.file && std::string(c.value).rfind("gcopyacc:", 0) == 0)
      EXPECT_NE(note().find("saves.page.import_failed"), std::string::npos) << note();
  }
}

// The current save panel follows the autosaves as the autosave keeps them: an autosave
// newer than its slot's save counts for that slot alone, one older does not, and the test
// entry's autosave of another slot never does.
TEST_F(HubSavesPage, TheCurrentSaveShowsAnAutosaveOfItsOwnSlotOnly) {
  three_slots();
  autosave_in(2, 100);
  autosave_in(1, -100);
  pc_autosave_reset();
  hub::show_save();
  EXPECT_FALSE(body("autosavecur")) << "slot 1's autosave is older than its save";
  testing::internal::CaptureStdout();
  // Arms slot 2's autosave while slot 1 is current, so the panel must compare slots and not merely
  // see that an autosave is armed.
  hub_saves_test_play_autosave(2);
  hub::show_save();
  const std::string armed = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(body("autosavecur")) << "another slot's autosave does not count\n" << armed;
  // Drops what the test entry armed, so that the offer below has to come from slot 2's own newer
  // autosave.
  pc_autosave_reset();
  testing::internal::CaptureStdout();
  hub_saves_open();
  hub_saves_click(&element("srow-2"));
  hub::show_save();  // what the hub's own change callback does
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(body("autosavecur")) << log;
  // The log has the slot's name raw, as "Second <2>", where the page shows it escaped.
  EXPECT_NE(log.find("[hub] current save: slot 2 \"Second <2>\" (Ann), PLAY starts its autosave"), std::string::npos)
      << log;
  EXPECT_NE(element("cursub").inner_rml().find("hub.save.autosave_line"), std::string::npos)
      << element("cursub").inner_rml();
  pc_autosave_reset();
}
