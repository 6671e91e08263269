// Every key the pages look up has an English text, from the studio's own file or from the
// words it shares with Velmaris, and each text uses only the placeholders the page fills in:
// a brace the page doesn't fill would show as it is.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "studio/lang.h"
#include "studio/page_texts.h"

namespace {

using namespace studio;

std::set<std::string> words_of(const char* list) {
  std::set<std::string> out;
  std::istringstream in(list);
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

TEST(StudioPageTexts, EveryKeyHasAnEnglishTextWithThePagesPlaceholders) {
  lang_load(VASK_STUDIO_LANG_DIR, "en");
  lang_load_shared(VASK_SHARED_LANG_DIR, "en");
  std::set<std::string> seen;
  const std::regex brace("\\{([a-z_0-9]+)\\}");
  for (const PageText& t : kPageTexts) {
    EXPECT_TRUE(seen.insert(t.key).second) << t.key << " is listed twice";
    ASSERT_TRUE(has_text(t.key)) << t.key << " has no English text";
    const std::string text = narrow(tx(t.key));
    EXPECT_FALSE(text.empty()) << t.key;
    const std::set<std::string> filled = words_of(t.placeholders);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), brace); it != std::sregex_iterator(); ++it) {
      EXPECT_TRUE(filled.count((*it)[1].str())) << t.key << ": {" << (*it)[1].str() << "} is never filled in";
    }
  }
  EXPECT_GT(seen.size(), 400u);
}

TEST(StudioPageTexts, PlaceholdersAreFilledThroughTheList) {
  lang_load(VASK_STUDIO_LANG_DIR, "en");
  lang_load_shared(VASK_SHARED_LANG_DIR, "en");
  // A few texts with their values, as the pages fill them.
  EXPECT_EQ(tx("studio.list.number", {{"number", u"025"}}), u"No. 025");
  EXPECT_EQ(tx("discs.copying", {{"disc", tx("discs.eu")}, {"percent", u"40"}}), u"Copying the European disc: 40%");
  EXPECT_EQ(tx("studio.search.corrected", {{"typed", u"pikal"}, {"word", u"Pikkal"}}), u"\"pikal\" read as \"Pikkal\"");
  // Velmaris's own wording of a shared text wins over the studio's copy.
  EXPECT_EQ(tx("common.cancel"), u"Cancel");
}

}  // namespace
