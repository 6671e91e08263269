// The controls screen's cut names: whole UTF-8 letters kept, trailing spaces dropped, and
// outside names escaped after the cut.
#include <string>

#include <gtest/gtest.h>

#include "pc_controls_ui_text.h"

namespace controls_ui_text_test {
namespace {

using vask_controls_ui::short_raw;
using vask_controls_ui::short_text;

TEST(ControlsUiText, ShortTextCutsBetweenWholeLetters) {
  // 17 bytes: 14 letters and a two-byte letter across the 15-byte budget.
  const std::string name = "Abcdefghijklmn\xc3\xa9x";
  ASSERT_EQ(name.size(), 17u);
  EXPECT_EQ(short_text(name, 16), "Abcdefghijklmn&#8230;") << "the letter at bytes 14 and 15 is left out whole";
  EXPECT_EQ(short_text("Abcdefghijklmnopq", 16), "Abcdefghijklmno&#8230;");
  EXPECT_EQ(short_text("0123456789", 10), "0123456789") << "exactly max bytes stays";
  EXPECT_EQ(short_text("Work    profiles", 8), "Work&#8230;") << "trailing spaces go before the ellipsis";
  EXPECT_EQ(short_text("\xc3\xa9\xc3\xa9\xc3\xa9", 3), "\xc3\xa9&#8230;");
  EXPECT_EQ(short_text("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "&#8230;") << "no whole letter fits";
  EXPECT_EQ(short_text("abc", 1), "&#8230;");
}

TEST(ControlsUiText, OutsideNamesAreEscapedAfterTheCut) {
  EXPECT_EQ(short_raw("<b>&", 28), "&lt;b&gt;&amp;");
  // The cut counts the raw bytes, so an escape is never cut in half.
  EXPECT_EQ(short_raw("Pad & <Pro> Controller Xtra Long", 12), "Pad &amp; &lt;Pro&gt;&#8230;");
}

}  // namespace
}  // namespace controls_ui_text_test
