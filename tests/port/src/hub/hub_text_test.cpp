// The hub's name fitting cuts between the letters a player sees: a letter keeps its mark
// and a flag keeps both halves. The fake measures a fixed advance per code point.
#include <gtest/gtest.h>

#include "hub_text.h"
#include "support/ui_doc_fake.h"

namespace {

TEST(HubFitName, ANameIsCutBetweenWholeLettersAndKeepsItsMarks) {
  vask_test::FakeUiContext ui;
  vask::ui::UiDocument* doc = ui.load_document_from_memory("<rml><body id=\"body\"><div id=\"name\"></div></body></rml>", "fit");
  ASSERT_NE(doc, nullptr);
  vask::ui::UiElement* e = doc->element_by_id("name");
  ASSERT_NE(e, nullptr);
  // The room is 11 code points wide. Each name's cut counted in code points would keep a
  // part of a letter ("Abcdefghie…" without its accent, one half of a flag).
  struct Case {
    const char* name;
    const char* fitted;
  } cases[] = {
      {"Abcdefghij", "Abcdefghij"},                                          // fits whole
      {"Abcdefghie\xCC\x81xyz", "Abcdefghi\xE2\x80\xA6"},                    // e + combining acute
      {"Abcdefghi\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5xyz", "Abcdefghi\xE2\x80\xA6"},  // the flag of Japan
      {"Abcdefgh \xF0\x9F\x87\xAF\xF0\x9F\x87\xB5xy", "Abcdefgh\xE2\x80\xA6"},  // the blank before the cut goes
      {"Abcdefghijklmnop", "Abcdefghij\xE2\x80\xA6"},
  };
  for (const Case& c : cases) EXPECT_EQ(hub_fit_name(e, c.name), c.fitted) << c.name;
  EXPECT_EQ(hub_fit_name_px(e, "Abcdefghie\xCC\x81xyz", 8 * 11, [](const std::string& s) { return s; }),
            "Abcdefghi\xE2\x80\xA6");
}

}  // namespace
