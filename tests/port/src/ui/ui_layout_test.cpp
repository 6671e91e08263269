// The one layout of the UI documents, on small documents with styles of their own and the
// plain measure (every letter half its font size wide, lines 1.2 of it): blocks and their
// edges, lines broken at spaces and inside a word too long for a line, flex rows and
// columns, absolute boxes, hidden elements, the topmost element for the pointer, scrolled
// lists, ellipses and line breaks.
#include <gtest/gtest.h>

#include <string>

#include "rml_tree.h"
#include "ui_layout.h"

namespace {

using vask::ui::DocumentLayout;
using vask::ui::PlainMeasure;
using vask::ui::RmlDocument;
using vask::ui::RmlElement;
using vask::ui::TextFragment;
using vask::ui::UiBox;
using vask::ui::UiRect;

struct Laid {
  RmlDocument doc;
  DocumentLayout layout{doc};
  PlainMeasure measure;
  float width, height, ratio;

  // The test's style follows the base body rule, so a test can override the font or line height
  // with a rule of its own. Sizes default to a window of 400 x 300 at a dp ratio of 1.
  Laid(const std::string& style, const std::string& body, float w = 400, float h = 300, float dp = 1)
      : doc("<rml><head><style>body { font-size: 10px; line-height: 1.2; } " + style + "</style></head><body>" + body +
                "</body></rml>",
            "test"),
        width(w),
        height(h),
        ratio(dp) {
    // Changes to classes, properties and the like reach the layout through this hook; without it a
    // later run() would not learn of them. It captures this, so a Laid has to stay where it was
    // built.
    doc.set_change_hook(
        [this](const RmlElement* e, std::string_view call, std::string_view arg) { layout.changed(e, call, arg); });
    run();
  }
  // Calling this does not force a new layout: when no change asks for one, the count from
  // layouts() stays as it was, which the transform test relies on.
  void run() { layout.lay_out(doc, width, height, ratio, measure); }
  RmlElement& el(const char* id) {
    auto* e = static_cast<RmlElement*>(doc.element_by_id(id));
    EXPECT_NE(e, nullptr) << id;
    return *e;
  }
  UiRect box(const char* id, UiBox which = UiBox::Border) { return el(id).box(which); }
  // Gives the element's own text only; text inside a child element is found under the child's id.
  // The fragments are copied out of the layout, so a vector taken before a later run() still holds
  // the old ones.
  std::vector<TextFragment> texts(const char* id) {
    const auto [f, n] = layout.fragments_of(el(id));
    return std::vector<TextFragment>(f, f + n);
  }
};

void expect_rect(const UiRect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_FLOAT_EQ(r.left, x) << what;
  EXPECT_FLOAT_EQ(r.top, y) << what;
  EXPECT_FLOAT_EQ(r.width, w) << what;
  EXPECT_FLOAT_EQ(r.height, h) << what;
}

TEST(UiLayout, BlocksStackWithTheirMarginsBordersAndPadding) {
  Laid l(
      "#a { margin: 10px 20px; padding: 5px; border: 2px #fff; height: 30px; }"
      "#b { width: 50%; box-sizing: border-box; padding: 4px; margin-left: auto; margin-right: auto; height: 2em; }"
      "#c { width: 100px; min-width: 150px; max-height: 8px; height: 40px; }",
      "<div id='a'></div><div id='b'></div><div id='c'></div>", 400, 300, 2);
  // Width 400 - 20 - 20 = 360; height 30 + 2 * 5 + 2 * 2 = 44. The ratio of 2 given to this
  // document must not touch px lengths.
  expect_rect(l.box("a"), 20, 10, 360, 44, "a: its margins outside, its edges in its box");
  // The content starts 2 px of border and 5 px of padding in: 20 + 7 = 27 across, 10 + 7 = 17
  // down, and is 360 - 14 = 346 wide.
  expect_rect(l.box("a", UiBox::Content), 27, 17, 346, 30, "a's content");
  // The top is 10 + 44 + 10 = 64, after a's lower margin. The auto margins share 400 - 200, so 100
  // on each side, and border-box keeps the padding within the 200 x 20.
  expect_rect(l.box("b"), 100, 64, 200, 20, "b: half the line, in the middle, 2em of its 10px");
  expect_rect(l.box("c"), 0, 84, 150, 8, "c: its min width and its max height win");
  // The dp ratio scales dp lengths.
  Laid d("#a { width: 100dp; height: 10dp; }", "<div id='a'></div>", 400, 300, 1.5f);
  expect_rect(d.box("a"), 0, 0, 150, 15, "dp");
}

TEST(UiLayout, LinesBreakAtSpacesAndInsideAWordTooLongForALine) {
  // Letters are 5 px at 10 px: 12 letters to a 60 px line.
  Laid l("#p { width: 60px; } #q { width: 60px; text-align: center; } #r { width: 30px; }",
         "<div id='p'>aaaa bbbb cccc dd</div><div id='q'>ab</div><div id='r'>abcdefghijklmnop</div>");
  // "aaaa bbbb" takes 45 px; with " cccc" it would be 70, past the 60 there are. The space at the
  // break belongs to neither line.
  const std::vector<TextFragment> p = l.texts("p");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].text, "aaaa bbbb");
  EXPECT_EQ(p[1].text, "cccc dd");
  EXPECT_FLOAT_EQ(p[1].top - p[0].top, 12) << "one line height down";
  EXPECT_FLOAT_EQ(l.box("p").height, 24);
  const std::vector<TextFragment> q = l.texts("q");
  ASSERT_EQ(q.size(), 1u);
  // Two letters are 10 px wide, so (60 - 10) / 2 = 25 is left before them.
  EXPECT_FLOAT_EQ(q[0].x, 25) << "centred";
  const std::vector<TextFragment> r = l.texts("r");
  ASSERT_EQ(r.size(), 3u) << "16 letters cut into lines of 6";
  EXPECT_EQ(r[0].text, "abcdef");
  EXPECT_EQ(r[2].text, "mnop");
  for (const TextFragment& f : r) EXPECT_LE(f.x + f.width, 30.01f);
}

TEST(UiLayout, InlinePiecesShareALineAndABreakEndsIt) {
  // The About row: a line, a break, then a span; and a key chip beside its word.
  Laid l(".k { display: inline-block; padding: 0 4px; } #lines { width: 300px; }",
         "<div id='lines'>one version<br/><span id='st'>No news</span></div>"
         "<div id='hint'><span class='k' id='chip'>Esc</span>Close</div>");
  const std::vector<TextFragment> a = l.texts("lines");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].text, "one version");
  const std::vector<TextFragment> b = l.texts("st");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_GT(b[0].top, a[0].top + a[0].height - 0.01f) << "the span begins a line of its own";
  const UiRect chip = l.box("chip");
  EXPECT_FLOAT_EQ(chip.width, 3 * 5 + 8) << "its letters and its padding";
  // One fragment, "Close": the chip's letters belong to the chip.
  const std::vector<TextFragment> close = l.texts("hint");
  ASSERT_EQ(close.size(), 1u);
  EXPECT_GE(close[0].x, chip.left + chip.width) << "the word after the chip, not under it";
}

TEST(UiLayout, FlexRowsGrowCentreAndKeepTheirContentsWidth) {
  Laid l(
      "#row { display: flex; width: 300px; column-gap: 10px; align-items: center; height: 40px; }"
      "#a { width: 50px; height: 10px; } #b { flex: 1 1 0; height: 20px; } #c { flex: 0 0 auto; }"
      "#j { display: flex; width: 300px; justify-content: space-between; } #j div { width: 20px; height: 5px; }",
      "<div id='row'><div id='a'></div><div id='b'></div><div id='c'>abcd</div></div>"
      "<div id='j'><div id='j1'></div><div id='j2'></div><div id='j3'></div></div>");
  // Across the row: (40 - 10) / 2 = 15.
  expect_rect(l.box("a"), 0, 15, 50, 10, "a: its width, in the middle across");
  // Four letters make 20 px, so the item starts at 300 - 20 = 280; its one line of 12 sits at (40
  // - 12) / 2 = 14.
  expect_rect(l.box("c"), 280, 14, 20, 12, "c: its text's width at the end");
  // What is left to grow into is 300 - 50 - 20 - 2 * 10 = 210, starting after a and one gap at 60.
  expect_rect(l.box("b"), 60, 10, 210, 20, "b: the rest between the gaps");
  EXPECT_FLOAT_EQ(l.box("j1").left, 0);
  // Three items of 20 leave 240 px, shared by two gaps of 120: 20 + 120 = 140, then 280.
  EXPECT_FLOAT_EQ(l.box("j2").left, 140);
  EXPECT_FLOAT_EQ(l.box("j3").left, 280);
  // A row too narrow for its items shrinks them, never below their words.
  Laid s("#row { display: flex; width: 60px; } #a { flex: 1 1 auto; } #b { flex: 1 1 auto; }",
         "<div id='row'><div id='a'>aaaa bb</div><div id='b'>cccccc dd</div></div>");
  // Unbroken the texts need 35 + 45 = 80 px of the 60. The floors are the longest words, 4 * 5 =
  // 20 and 6 * 5 = 30, which fit together in the row.
  EXPECT_GE(s.box("a").width, 20);
  EXPECT_GE(s.box("b").width, 30);
  for (const char* id : {"a", "b"}) {
    for (const TextFragment& f : s.texts(id)) EXPECT_LE(f.x + f.width, s.box(id).left + s.box(id).width + 0.01f);
  }
  // A row only its min-height makes taller centres its items in that height.
  Laid m("#sel { display: flex; align-items: center; min-height: 40px; padding: 2px; box-sizing: border-box; }",
         "<div id='sel'><span id='st'>abc</span></div>");
  // The text alone would make the row 12 + 4 = 16 high. The min-height raises it to 40 with its
  // padding, and the text goes to 2 + (36 - 12) / 2 = 14.
  expect_rect(m.box("sel"), 0, 0, 400, 40, "the row: its min-height");
  expect_rect(m.box("st"), 2, 14, 15, 12, "the text: in the middle of the 36 px inside");
}

TEST(UiLayout, AColumnGivesItsListTheRoomLeftAndTheListScrollsItsRowIntoView) {
  Laid l(
      "#col { display: flex; flex-direction: column; height: 100px; } #head, #foot { height: 20px; }"
      "#list { flex: 1 1 0; min-height: 0; overflow-y: auto; } .row { height: 25px; }",
      "<div id='col'><div id='head'></div><div id='list'><div class='row' id='r0'></div><div class='row' id='r1'>"
      "</div><div class='row' id='r2'></div><div class='row' id='r3'></div></div><div id='foot'></div></div>");
  // 100 - 20 - 20 = 60 is left for the list, though its four rows need 100.
  expect_rect(l.box("list"), 0, 20, 400, 60, "the list between head and foot");
  EXPECT_FLOAT_EQ(l.box("foot").top, 80);
  EXPECT_FLOAT_EQ(l.box("r3").top, 95) << "below the list's end, cut by it";
  l.el("r3").scroll_into_view();
  l.run();
  // The rows are 100 high in a list of 60, so 40 is also the furthest it can scroll. It moves r3
  // from 95 to 55, and its end from 120 to 80.
  EXPECT_FLOAT_EQ(l.el("list").scroll_top(), 40);
  EXPECT_FLOAT_EQ(l.box("r3").top + l.box("r3").height, 80) << "its bottom at the list's";
  // At y 50 the pointer is 50 - 20 + 40 = 70 px into the rows, within r2's 50 to 75: the hit has
  // to count the scroll offset in.
  EXPECT_EQ(l.layout.hit(10, 50), &l.el("r2"));
  EXPECT_EQ(l.layout.hit(10, 85), &l.el("foot")) << "a row scrolled past the list's end takes no clicks there";
}

// The controls screen's side panel: a scrolling item of a row, as tall as the row because
// it is stretched to it, with its contents wrapped in lines. Its first layout, at its
// contents' height, once took the offset back to nothing, so that the row below never came.
TEST(UiLayout, AStretchedPanelOfARowScrollsItsRowIntoView) {
  Laid l(
      "#frame { display: flex; flex-direction: column; height: 100px; } #top { height: 20px; }"
      "#main { display: flex; flex: 1 1 0; min-height: 0; } #stage { flex: 1 1 0; }"
      "#side { flex: 0 0 200px; overflow-y: auto; display: flex; flex-wrap: wrap; } .h { flex: 0 0 100%; height: 30px; }",
      "<div id='frame'><div id='top'></div><div id='main'><div id='stage'></div><div id='side'><div class='h' id='r0'>"
      "</div><div class='h' id='r1'></div><div class='h' id='r2'></div><div class='h' id='r3'></div></div></div></div>");
  // The panel's rows each fill a line and add up to 120, yet its height is the row's, 100 - 20 =
  // 80.
  expect_rect(l.box("side"), 200, 20, 200, 80, "the panel: as tall as the row");
  EXPECT_FLOAT_EQ(l.box("r3").top, 110) << "below the panel's end";
  l.el("r3").scroll_into_view();
  l.run();
  // 120 px of rows in a panel of 80 leave 40 to scroll; r3's end goes from 140 to 100.
  EXPECT_FLOAT_EQ(l.el("side").scroll_top(), 40);
  EXPECT_FLOAT_EQ(l.box("r3").top + l.box("r3").height, 100) << "its bottom at the panel's";
}

// A scrolled column keeps each of its rows as tall as its text: the rows overflow the
// list, which scrolls, rather than shrinking under their words.
TEST(UiLayout, AScrolledColumnsRowsKeepTheirTextsHeight) {
  Laid l(
      "#list { height: 50px; display: flex; flex-direction: column; min-height: 0; overflow-y: auto; row-gap: 2px; }"
      ".row { display: flex; flex-direction: column; padding: 3px; }",
      "<div id='list'><div class='row' id='r0'>one</div><div class='row' id='r1'>two</div>"
      "<div class='row' id='r2'>three</div><div class='row' id='r3'>four</div></div>");
  // The four rows and their gaps need 4 * 18 + 3 * 2 = 78 px in a list of 50, so a layout that
  // shrank its items would show it here.
  for (const char* id : {"r0", "r1", "r2", "r3"}) {
    EXPECT_FLOAT_EQ(l.box(id).height, 18) << id << ": a line of 12 and its padding";
    const std::vector<TextFragment> t = l.texts(id);
    ASSERT_EQ(t.size(), 1u) << id;
  }
  // Three rows of 18 and three gaps of 2 lie above it.
  EXPECT_FLOAT_EQ(l.box("r3").top, 60) << "past the list's end";
}

TEST(UiLayout, AbsoluteBoxesTakeTheirSidesAndAutoMarginsCentreThem) {
  Laid l(
      "#frame { position: relative; margin-left: 10px; width: 200px; height: 100px; }"
      "#tl { position: absolute; left: 5px; top: 6px; width: 10px; height: 10px; }"
      "#br { position: absolute; right: 5px; bottom: 6px; width: 10px; height: 10px; }"
      "#mid { position: absolute; left: 0; right: 0; top: 0; bottom: 0; margin: auto; width: 40px; height: 20px; }"
      "#fill { position: absolute; left: 10px; right: 10px; top: 50%; height: 5px; }"
      "#fix { position: fixed; right: 0; top: 0; width: 20px; height: 20px; }"
      "#pc { position: absolute; left: 75%; top: 50%; width: 10%; height: 16%; }",
      "<div id='frame'><div id='tl'></div><div id='br'></div><div id='mid'></div><div id='fill'></div>"
      "<div id='fix'></div><div id='pc'></div></div>");
  // The frame's left edge is at 10, so every left here except the fixed box's includes it: 10 + 5
  // = 15.
  expect_rect(l.box("tl"), 15, 6, 10, 10, "top left");
  // From the far edges: 10 + 200 - 5 - 10 = 195 across and 100 - 6 - 10 = 84 down.
  expect_rect(l.box("br"), 195, 84, 10, 10, "bottom right");
  // The auto margins halve what the size leaves between the sides: 10 + (200 - 40) / 2 = 90 and
  // (100 - 20) / 2 = 40.
  expect_rect(l.box("mid"), 90, 40, 40, 20, "centred");
  expect_rect(l.box("fill"), 20, 50, 180, 5, "between its sides");
  // A fixed box goes by the window, not by the positioned frame around it: 400 - 20 = 380.
  expect_rect(l.box("fix"), 380, 0, 20, 20, "the window's corner");
  // Percentages are of the containing block, however far in the left side puts the box.
  expect_rect(l.box("pc"), 160, 50, 20, 16, "a piece placed by percentages");
}

// A transform the painters turn each frame lays nothing out again, yet a box placed by its
// sides moves by it, and one placed later takes the transform it was given while it flowed.
TEST(UiLayout, ATransformMovesOnlyAPlacedBoxAndLaysOutOnlyWhenItDoes) {
  Laid l(
      ".placed { position: absolute; left: 50px; top: 10px; }"
      "#a, #b { width: 20px; height: 10px; }",
      "<div id='a'></div><div id='b' class='placed'></div>");
  // The starting count, so that the checks below see just the layouts this test causes.
  const uint64_t before = l.layout.layouts();
  l.el("a").set_property("transform", "rotate(3deg) translateX(7px)");
  l.run();
  EXPECT_EQ(l.layout.layouts(), before) << "a flowing box's transform is the painters'";
  expect_rect(l.box("a"), 0, 0, 20, 10, "the flowing box stays");
  l.el("b").set_property("transform", "translateX(-50%)");
  l.run();
  EXPECT_EQ(l.layout.layouts(), before + 1);
  // The percentage is of the box's own width: 50 - 10 = 40.
  expect_rect(l.box("b"), 40, 10, 20, 10, "the placed box moves by half its width");
  l.el("a").set_class("placed", true);
  l.run();
  // Only the shift moves the box, 50 + 7 = 57; the rotation leaves its rectangle alone.
  expect_rect(l.box("a"), 57, 10, 20, 10, "placed now, it takes its transform");
  l.el("a").remove_property("transform");
  l.run();
  expect_rect(l.box("a"), 50, 10, 20, 10, "and lets it go");
}

TEST(UiLayout, AHiddenElementTakesNoRoomAndNoClicksAndTheTopmostTakesThePointer) {
  Laid l(
      ".off { display: none; } .ghost { visibility: hidden; } #a, #b, #c, #g { height: 10px; }"
      "#cover { position: absolute; left: 0; top: 0; width: 50px; height: 50px; }"
      "#under { position: absolute; left: 0; top: 0; width: 50px; height: 50px; z-index: -1; }"
      "#glass { position: absolute; left: 0; top: 0; width: 400px; height: 300px; pointer-events: none; }",
      "<div id='a'></div><div id='b' class='off'></div><div id='g' class='ghost'></div><div id='c'></div>"
      "<div id='cover'></div><div id='under'></div><div id='glass'></div>");
  EXPECT_FALSE(l.el("b").visible());
  EXPECT_FLOAT_EQ(l.box("c").top, 20) << "b takes no room, g its own";
  // At y 15 the point is in g's row, and x 100 is clear of the two 50 px boxes. The glass covers
  // it but lets the pointer through, so the body is what remains.
  EXPECT_EQ(l.layout.hit(100, 15), l.doc.body_element()) << "the hidden one takes no click: what lies under it does";
  // The point is inside c, cover and under. Under comes later in the document, so its z-index of
  // -1 is what puts it below.
  EXPECT_EQ(l.layout.hit(10, 25), &l.el("cover")) << "the positioned box over c, not c, and not the one under it";
  l.el("b").set_class("off", false);
  l.run();
  EXPECT_TRUE(l.el("b").visible());
  EXPECT_FLOAT_EQ(l.box("c").top, 30);
}

TEST(UiLayout, ALineThatDoesNotFitEndsWithAnEllipsis) {
  Laid l("#e { width: 52px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }",
         "<div id='e'>abcdefghijklmnop</div>");
  const std::vector<TextFragment> e = l.texts("e");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_TRUE(e[0].cut);
  // 52 px hold ten glyphs of 5; the ellipsis takes one of them, for it is measured as one letter
  // although it is three bytes long.
  EXPECT_EQ(e[0].text, "abcdefghi\xE2\x80\xA6") << "nine letters and the ellipsis fill 50 of 52 px";
  EXPECT_LE(e[0].width, 52);

  // An inline box the ellipsis stands for is neither drawn nor clicked, nor left where the
  // measuring put it over the text.
  Laid b(
      "#f { width: 52px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }"
      " #badge { display: inline-block; cursor: pointer; }",
      "<div id='f'>abcdefgh<span id='badge'>xyz</span></div>");
  // The letters and the badge need 40 + 15 = 55 px of 52. The text fits whole, so the ellipsis is
  // a fragment of its own in the badge's place, ending at 45.
  ASSERT_EQ(b.texts("f").size(), 2u);
  EXPECT_EQ(b.texts("f")[0].text, "abcdefgh");
  EXPECT_EQ(b.texts("f")[1].text, "\xE2\x80\xA6");
  EXPECT_FALSE(b.el("badge").laid_out());
  EXPECT_TRUE(b.texts("badge").empty());
  EXPECT_NE(b.layout.hit(b.box("f").left + 2, b.box("f").top + 2), &b.el("badge"));
}

TEST(UiLayout, StylesCascadeBySpecificityAndOrderWithTheInlineStyleLast) {
  Laid l(
      "div { font-size: 10px; } .big { font-size: 20px; } #x.big { font-size: 30px; } #x { font-size: 40px; }"
      "body.light #y { font-weight: 700; } #z:not(.on) { display: none; } span { font-size: 2em; }"
      "#pp > span { font-size: 12px; } #lh { line-height: 1.5; font-size: 10px; } #lh span { font-size: 20px; }",
      "<div id='x' class='big'>x</div><div id='y'>y</div><div id='z'>z</div><div id='pp'><span id='s'>s</span></div>"
      "<div id='w' style='font-size: 14px'>w</div><div id='lh'><span id='lhs'>t</span></div>");
  // Looks the style up anew on each call and returns a copy, so the same lambda serves before and
  // after the second run.
  const auto style = [&](const char* id) { return *l.layout.style_of(l.el(id)); };
  // The id rule is the later of the two and would give 40 if order alone decided.
  EXPECT_FLOAT_EQ(style("x").font_size, 30) << "id and class beat the id alone";
  EXPECT_EQ(style("y").font_weight, 400);
  EXPECT_FALSE(l.el("z").visible());
  // The plain span rule would give 2em of the parent's 10px, so 20.
  EXPECT_FLOAT_EQ(style("s").font_size, 12) << "the child combinator";
  EXPECT_FLOAT_EQ(style("w").font_size, 14) << "the inline style wins";
  // 1.5 * 20 = 30; a length inherited from the parent would have been 15.
  EXPECT_FLOAT_EQ(style("lhs").line_height, 30) << "a unitless line height follows the element's own size";
  // A class on the body has to restyle y, a descendant whose own attributes did not change.
  l.doc.body()->set_class("light", true);
  l.el("z").set_class("on", true);
  l.run();
  EXPECT_EQ(style("y").font_weight, 700);
  EXPECT_TRUE(l.el("z").visible());
}

TEST(UiLayout, WhatAStyleSheetCannotSayIsReportedAndLeftOut) {
  struct Case {
    const char* sheet;
    const char* problem;
  };
  // A null problem marks a sheet that has to pass without a report.
  const Case cases[] = {
      {"#a { colour: red; }", "an unknown property"},
      {"#a { width: 10px", "a rule left open"},
      {"@media screen { #a { width: 1px; } }", "an at-rule"},
      {"#a::before { width: 1px; }", "a selector the subset does not read"},
      {"#a { width: wide; height: 5px; }", nullptr},  // an unreadable value leaves the property alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    vask::ui::StyleSheet sheet;
    vask::ui::StyleReport report;
    sheet.add(c.sheet, report);
    if (c.problem != nullptr) {
      EXPECT_GE(report.problems, 1u);
      EXPECT_NE(report.first.find(c.problem), std::string::npos) << report.first;
    } else {
      EXPECT_EQ(report.problems, 0u);
    }
  }
  Laid l("#a { width: wide; height: 5px; }", "<div id='a'></div>");
  // An auto width fills the 400 px line, and the height beside the unreadable value still counts.
  expect_rect(l.box("a"), 0, 0, 400, 5, "width left as it was");
  // An edge list takes one to four values: five or more leave the edges alone (the fifth
  // was once written past the parts' room).
  Laid edges(
      "#b { margin: 1px 2px 3px 4px 5px; padding: 1px 2px 3px 4px 5px 6px 7px 8px; height: 5px; }"
      "#c { margin: 1px 2px 3px 4px; height: 5px; }",
      "<div id='b'></div><div id='c'></div>");
  expect_rect(edges.box("b"), 0, 0, 400, 5, "five margins and eight paddings refused");
  // The order is top, right, bottom, left: the top is b's 5 plus 1, the left 4, and the width 400
  // - 4 - 2 = 394.
  expect_rect(edges.box("c"), 4, 6, 394, 5, "four margins taken");
}

}  // namespace
