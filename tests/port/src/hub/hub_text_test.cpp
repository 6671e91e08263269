// The hub's name fitting cuts between the letters a player sees: a letter keeps its mark
// and a flag keeps both halves. The fake measures a fixed advance per code point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hub_text.h"
#include "support/ui_doc_fake.h"

namespace hub_text_test {
namespace {

TEST(HubFitName, ANameIsCutBetweenWholeLettersAndKeepsItsMarks) {
  vask_test::FakeUiContext ui;
  vask::ui::UiDocument* doc =
      ui.load_document_from_memory("<rml><body id=\"body\"><div id=\"name\"></div></body></rml>", "fit");
  ASSERT_NE(doc, nullptr);
  vask::ui::UiElement* e = doc->element_by_id("name");
  ASSERT_NE(e, nullptr);
  // The room is 11 code points wide. Each name's cut counted in code points would keep a
  // part of a letter ("Abcdefghie…" without its accent, one half of a flag).
  struct Case {
    const char* name;
    const char* fitted;
  } cases[] = {
      {"Abcdefghij", "Abcdefghij"},  // fits whole
      {"Abcdefghie\xCC\x81xyz", "Abcdefghi\xE2\x80\xA6"},  // e + combining acute
      {"Abcdefghi\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5xyz", "Abcdefghi\xE2\x80\xA6"},  // the flag of Japan
      {"Abcdefgh \xF0\x9F\x87\xAF\xF0\x9F\x87\xB5xy", "Abcdefgh\xE2\x80\xA6"},  // the blank before the cut goes
      {"Abcdefghijklmnop", "Abcdefghij\xE2\x80\xA6"},
  };
  for (const Case& c : cases) EXPECT_EQ(hub_fit_name(e, c.name), c.fitted) << c.name;
  EXPECT_EQ(hub_fit_name_px(e, "Abcdefghie\xCC\x81xyz", 8 * 11, [](const std::string& s) { return s; }),
            "Abcdefghi\xE2\x80\xA6");
}

TEST(HubFitName, ARightToLeftNameIsTurnedHereOnlyWhenThePresenterDrawsLettersAsGiven) {
  vask_test::FakeUiContext ui;
  vask::ui::UiDocument* doc =
      ui.load_document_from_memory("<rml><body id=\"body\"><div id=\"name\"></div></body></rml>", "fit");
  ASSERT_NE(doc, nullptr);
  vask::ui::UiElement* e = doc->element_by_id("name");
  ASSERT_NE(e, nullptr);
  // Thirteen Hebrew letters, U+05D0 on; the room is eleven.
  std::vector<std::string> letter;
  for (const unsigned cp :
       {0x5D0u, 0x5D1u, 0x5D2u, 0x5D3u, 0x5D4u, 0x5D5u, 0x5D6u, 0x5D7u, 0x5D8u, 0x5D9u, 0x5DBu, 0x5DCu, 0x5DEu}) {
    letter.push_back({char(0xC0 | cp >> 6), char(0x80 | (cp & 0x3F))});
  }
  const auto join = [&](size_t from, size_t to, bool backwards) {
    std::string out;
    for (size_t i = from; i < to; ++i) out += letter[backwards ? to - 1 - (i - from) : i];
    return out;
  };
  const std::string ellipsis = "\xE2\x80\xA6";
  const std::string short_name = join(0, 3, false), long_name = join(0, 13, false);
  const auto same = [](const std::string& s) { return s; };
  // Drawn as given: turned, and cut from its end, the ellipsis on the left.
  EXPECT_EQ(hub_fit_name(e, short_name, 0), join(0, 3, true));
  EXPECT_EQ(hub_fit_name(e, long_name, 0), ellipsis + join(0, 10, true));
  EXPECT_EQ(hub_fit_name_px(e, long_name, 8 * 11, same, 0), ellipsis + join(0, 10, true));
  // Ordered by the font engine: left in its own order, cut at its end, where the engine's
  // line ordering shows the ellipsis on the left.
  EXPECT_EQ(hub_fit_name(e, short_name, 1), short_name);
  EXPECT_EQ(hub_fit_name(e, long_name, 1), join(0, 10, false) + ellipsis);
  EXPECT_EQ(hub_fit_name_px(e, long_name, 8 * 11, same, 1), join(0, 10, false) + ellipsis);
  EXPECT_EQ(hub_fit_name(nullptr, long_name, 1), long_name);
}

}  // namespace
}  // namespace hub_text_test
