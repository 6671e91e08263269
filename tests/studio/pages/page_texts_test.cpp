// Placeholders are filled through the text table as the pages fill them, and Velmaris's
// own wording of a shared text wins. (That every key has a text where the program reads its
// files is the front's program-texts test.)
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "studio/lang.h"
#include "studio/page_texts.h"

namespace {

using namespace studio;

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
