// The document tree and its parser, through the recording fake the screens' tests use.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "doredo/rmlui/text_translator.hpp"
#include "rml_tree.h"
#include "support/ui_doc_fake.h"

namespace {

using vask::ui::RmlDocument;
using vask::ui::RmlElement;
using vask::ui::UiBox;
using vask::ui::UiElement;
using vask::ui::UiEvent;
using vask::ui::UiRect;

// The text of an element's subtree, in document order.
std::string text_of(const RmlElement& e) {
  // Depth-first join with nothing put between the pieces, so neighbouring elements run together: a
  // span holding x beside a b holding y gives "xy". An element without nodes gives an empty
  // string.
  if (e.is_text()) return e.text();
  std::string out;
  for (const auto& node : e.nodes()) out += text_of(*node);
  return out;
}

// One row of the table: the input and what must come of it. Text nodes do not count as children,
// so a body of plain text expects 0 while the same text inside a div expects 1. The last field
// says whether any problem is reported, not how many.
struct ParseCase {
  const char* rml;
  const char* body_text;  // the texts of the body, joined
  int body_children;  // element children of the body
  bool warns;
};

// Two kinds of bad input are told apart. Markup or entities the parser does not take stay in the
// text as written, as with blink or &#0;. Tags left open or closed out of order are repaired: in
// "<div><span>a</div>b" the closing div ends the span too, so b lands in the body, giving the text
// "ab" and one child.
TEST(RmlParse, SubsetEntitiesAndBadInput) {
  const ParseCase cases[] = {
      {"<rml><body><div>a &amp; b</div></body></rml>", "a & b", 1, false},
      {"<body>&lt;&gt;&quot;</body>", "<>\"", 0, false},
      {"<body>&#233;&#x263A;&#X1F600;</body>", "\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80", 0, false},
      {"<body>h\xC3\xA9llo \xE6\x97\xA5</body>", "h\xC3\xA9llo \xE6\x97\xA5", 0, false},
      {"<body><span id='a'>x</span><b id=\"b\">y</b><br/><img src='p.png'/></body>", "xy", 4, false},
      {"<body><input type='text' id=n value='v' maxlength=8></body>", "", 1, false},
      {"<body>&nbsp;&#0;&#xD800;&#99999999;&amp</body>", "&nbsp;&#0;&#xD800;&#99999999;&amp", 0, true},
      {"<body><blink>x</blink></body>", "<blink>x</blink>", 0, true},
      {"<body>1 < 2 <div</body>", "1 < 2 <div", 0, true},
      {"<body><div><span>open", "open", 1, true},
      {"<body><div>a</span>b</div></body>", "a</span>b", 1, true},
      {"<body><div><span>a</div>b</body>", "ab", 1, true},
      {"<body><div class='x></body>", "<div class='x>", 0, true},
      {"", "", 0, false},
      {"<", "<", 0, true},
      {"&", "&", 0, true},
  };
  for (const ParseCase& c : cases) {
    RmlDocument doc(c.rml, "case");
    // The result is dereferenced at once, so a body has to exist for every row, the empty input
    // and the rows without a body tag included.
    const auto& body = *doc.body_element();
    EXPECT_EQ(text_of(body), c.body_text) << c.rml;
    EXPECT_EQ(body.child_count(), c.body_children) << c.rml;
    EXPECT_EQ(doc.parse_report().problems > 0, c.warns) << c.rml;
  }
}

// The four bytes become entities and every other byte, UTF-8 and "'" included, stays;
// the escaped text parses back to the text.
TEST(RmlEscape, FourBytesBecomeEntitiesAndTheTextReadsBack) {
  EXPECT_EQ(vask::ui::rml_escape("a<b>&\"c'\xC3\xA9"), "a&lt;b&gt;&amp;&quot;c'\xC3\xA9");
  EXPECT_EQ(vask::ui::rml_escape(""), "");
  // Escaping is not idempotent: the ampersand of an entity already there is escaped again. Text
  // must therefore pass through it exactly once before it is put into markup.
  EXPECT_EQ(vask::ui::rml_escape("&amp;"), "&amp;amp;");
  RmlDocument doc("<body><div id=\"t\">" + vask::ui::rml_escape("<&\">") + "</div></body>", "escape");
  auto* t = static_cast<RmlElement*>(doc.element_by_id("t"));
  ASSERT_NE(t, nullptr);
  // The three entities must come back joined in one text node, not split into a node per entity.
  // nodes() holds the text nodes, which child_count() leaves out.
  ASSERT_EQ(t->nodes().size(), 1u);
  EXPECT_EQ(t->nodes()[0]->text(), "<&\">");
}

TEST(RmlParse, AttributesEitherQuoteAndInlineStyle) {
  RmlDocument doc(
      "<rml><head><style>div { color: red; } <b></style></head><body>"
      "<div id=\"row\" class=' a  b ' style=\"width: 10px; transform : scale(2) ;\" value='1&amp;2'>t</div>"
      "<input type=text id='note' maxlength='5' value=\"h&#233;\"/></body></rml>",
      "attrs");
  // Zero problems means that the unquoted type=text, the blanks around the colon in the style and
  // the unclosed '<b>' inside the style element are all accepted input.
  EXPECT_EQ(doc.parse_report().problems, 0u);
  UiElement* row = doc.element_by_id("row");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->has_class("a"));
  EXPECT_TRUE(row->has_class("b"));
  // The names are put back together with single spaces: ' a  b ' reads as "a b".
  EXPECT_EQ(row->class_names(), "a b");
  EXPECT_EQ(row->property("width"), "10px");
  EXPECT_EQ(row->property("transform"), "scale(2)");
  EXPECT_EQ(row->attribute("value"), "1&2");
  EXPECT_EQ(row->value(), "1&2");
  row->set_property("transform", "translateX(4px)");
  EXPECT_EQ(row->property("transform"), "translateX(4px)");
  // Setting a property rewrites the style attribute from the held properties, in one form: "name:
  // value;" joined by spaces. The transform keeps its second place and the blanks of the source
  // are gone.
  EXPECT_EQ(row->attribute("style"), "width: 10px; transform: translateX(4px);");
  UiElement* note = doc.element_by_id("note");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->value(), "h\xC3\xA9");
  EXPECT_EQ(note->attribute("maxlength"), "5");
  // The style is kept as it stands, its '<b>' included, and applies to nothing.
  UiElement* head = doc.root()->child(0)->child(0);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->tag(), "head");
  EXPECT_EQ(head->child(0)->inner_rml(), "div { color: red; } <b>");
}

// A name given twice keeps its first value and its first place, in a short tag and in one
// of 20,000 attributes (which took seconds while each name was compared with every other).
TEST(RmlParse, RepeatedNamesKeepTheirFirstValueInTagsOfAnyLength) {
  // Names are compared without regard to case, so ID and the last id repeat the first, and Style
  // repeats style. Six attributes are written and three are held. A class named twice is likewise
  // kept once.
  RmlDocument small("<body><div id='a' class='x x y' ID='b' style='width: 1px' Style='width: 2px' id='c'/></body>",
                    "repeat");
  UiElement* a = small.element_by_id("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(small.element_by_id("b"), nullptr);
  EXPECT_EQ(a->class_names(), "x y");
  EXPECT_EQ(a->property("width"), "1px");
  const auto& held = static_cast<vask::ui::RmlElement*>(a)->attributes();
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0].first, "id");
  EXPECT_EQ(held[1].first, "class");
  EXPECT_EQ(held[2].first, "style");

  std::string tag = "<body><div id='big'";
  std::string classes;
  for (int i = 0; i < 20000; ++i) {
    tag += " data-" + std::to_string(i) + "='" + std::to_string(i) + "'";
    // The remainder makes the names c0 to c4999 come twice in the class attribute, so the list of
    // classes meets repeats at length as well; c14999 is the last distinct one.
    classes += " c" + std::to_string(i % 15000);
  }
  tag += " data-7='again' class='" + classes + "'/></body>";
  RmlDocument big(tag, "many");
  UiElement* e = big.element_by_id("big");
  ASSERT_NE(e, nullptr);
  // 20,000 data attributes, the id and the class make 20,002; the second data-7 adds no entry and
  // leaves the value "7" alone.
  EXPECT_EQ(static_cast<vask::ui::RmlElement*>(e)->attributes().size(), 20002u);
  EXPECT_EQ(e->attribute("data-7"), "7");
  EXPECT_EQ(e->attribute("data-19999"), "19999");
  EXPECT_TRUE(e->has_class("c14999"));

  // And a long tag costs its length: 80,000 attributes in one tag take no more processor time
  // than 20 times that of as many small tags (a name compared with every other took a
  // thousand times as long). Processor time, and against work of the same machine at the same
  // moment, so that a loaded machine slows both alike.
  std::string longTag = "<body><div id='long'", manyTags = "<body>";
  // Both texts carry the same 80,000 attributes. They differ in whether one tag holds them all or
  // each p holds one, so the ratio of the two times shows what the length of a tag costs.
  for (int i = 0; i < 80000; ++i) {
    longTag += " data-" + std::to_string(i) + "='" + std::to_string(i) + "'";
    manyTags += "<p data-" + std::to_string(i) + "='" + std::to_string(i) + "'/>";
  }
  longTag += "/></body>";
  manyTags += "</body>";
  const auto cpu = [](const std::string& text) {
    const std::clock_t start = std::clock();
    RmlDocument doc(text, "timed");
    EXPECT_NE(doc.root(), nullptr);
    // The time is taken before doc goes out of scope, so parsing is measured and the destruction
    // of the tree is not.
    return double(std::clock() - start);
  };
  const double baseline = cpu(manyTags), one = cpu(longTag);
  // The fixed 0.05 s keeps the bound meaningful when the baseline is close to the clock's
  // resolution. With a baseline of 0.1 s, the long tag may take up to 2.05 s.
  EXPECT_LT(one, 20 * baseline + 0.05 * CLOCKS_PER_SEC) << "one tag " << one << ", many tags " << baseline;
}

TEST(RmlParse, NestingBeyondTheBoundBecomesText) {
  std::string deep;
  // The 200 levels have to exceed kMaxRmlDepth, or the depth reached would be that of the input
  // and not the bound. If the bound is raised, this count must stay above it.
  for (int i = 0; i < 200; ++i) deep += "<div>";
  deep += "x";
  RmlDocument doc(deep, "deep");
  int depth = 0;
  // Follows the first element child down from the root, whose own level is not counted. Text is no
  // child here, so the walk ends at the deepest element even though the tags refused below it are
  // present as text.
  for (const UiElement* at = doc.root(); at->child_count() > 0; at = at->child(0)) ++depth;
  EXPECT_EQ(depth, vask::ui::kMaxRmlDepth);
  EXPECT_GT(doc.parse_report().problems, 0u);
}

TEST(RmlTree, InnerRmlReadsBackAsSetAndParsedContentsAsWritten) {
  RmlDocument doc("<body><div id='list'>  <span class='k'>&lt;a&gt;</span>\n</div></body>", "inner");
  UiElement* list = doc.element_by_id("list");
  EXPECT_EQ(list->inner_rml(), "  <span class='k'>&lt;a&gt;</span>\n");
  // Chosen so that writing the tree out anew would change it: the single quotes, &#65;, the
  // refused blink and the unknown entity all have another generated form. Equality below thus
  // shows that the source itself was remembered.
  const std::string odd = "<div id='r1'>caf\xC3\xA9 &amp; &#65;</div><blink>\xFF</blink>&bogus;";
  list->set_inner_rml(odd);
  EXPECT_EQ(list->inner_rml(), odd);
  ASSERT_NE(doc.element_by_id("r1"), nullptr);
  // Only the div counts: the blink became text beside it.
  EXPECT_EQ(list->child_count(), 1);
  // A change below drops the remembered source of the elements above.
  doc.element_by_id("r1")->set_class("on", true);
  // The generated form has double quotes, A in place of &#65;, and the refused markup escaped as
  // text. The byte FF, which is not valid UTF-8, passes through unchanged.
  EXPECT_EQ(doc.body()->inner_rml(),
            "<div id=\"list\"><div id=\"r1\" class=\"on\">caf\xC3\xA9 &amp; A</div>"
            "&lt;blink&gt;\xFF&lt;/blink&gt;&amp;bogus;</div>");
}

// A painter rewrites an inline value every frame (the hub's sway, a number a character
// longer or shorter each time): the value and the style text keep their storage, so that
// such a frame allocates nothing.
TEST(RmlTree, AValueRewrittenEveryFrameKeepsItsStorage) {
  RmlDocument doc("<body><div id='disc' style='width: 10px'/></body>", "sway");
  auto* disc = static_cast<RmlElement*>(doc.element_by_id("disc"));
  ASSERT_NE(disc, nullptr);
  disc->set_property("transform", "rotate(0.000deg)");
  // The addresses are compared and never read through. The values vary from 16 to 18 characters,
  // so an address stays the same only if the string is overwritten in place with room to spare.
  const char* value = disc->find_property("transform")->data();
  const char* style = disc->find_attribute("style")->data();
  for (const char* t : {"rotate(-1.250deg)", "rotate(-12.500deg)", "rotate(3.000deg)", "rotate(-12.345deg)"}) {
    disc->set_property("transform", t);
    EXPECT_EQ(disc->find_property("transform")->data(), value) << t;
    EXPECT_EQ(disc->find_attribute("style")->data(), style) << t;
  }
  EXPECT_EQ(disc->attribute("style"), "width: 10px; transform: rotate(-12.345deg);");
}

// No layout engine runs here: the boxes come from the fake's geometry, keyed by element id, and an
// id in unplaced counts as not laid out.
TEST(RmlTree, ClassesQueriesAndVisibilityThroughAncestors) {
  vask_test::FakeUiContext ui;
  ui.geometry["panel"] = {10, 20, 300, 200};
  ui.geometry["row"] = {12, 30, 100, 16};
  ui.unplaced.insert("hidden");
  auto* doc = ui.load_document_from_memory(
      "<body><div id='panel' class='box'><div id='row' class='item sel'>a</div></div>"
      "<div id='hidden'><span id='inner' class='item'>b</span></div></body>",
      "mem");
  // Both row and inner have the class; the first in document order is returned.
  EXPECT_EQ(doc->body()->query(".item")->id(), "row");
  EXPECT_EQ(doc->body()->query("#inner")->id(), "inner");
  // A selector is a class or an id. A bare tag name finds nothing although the body holds divs,
  // and neither does a '#' without a name.
  EXPECT_EQ(doc->body()->query("div"), nullptr);
  EXPECT_EQ(doc->body()->query("#"), nullptr);
  UiElement* row = doc->element_by_id("row");
  EXPECT_EQ(row->parent()->id(), "panel");
  EXPECT_TRUE(row->visible());
  EXPECT_FALSE(doc->element_by_id("inner")->visible()) << "its parent was not laid out";
  EXPECT_EQ(row->absolute_left(), 12);
  EXPECT_EQ(row->offset_height(), 16);
  EXPECT_EQ(row->box(UiBox::Content), (UiRect{12, 30, 100, 16}));
  row->set_class("sel", false);
  EXPECT_FALSE(row->has_class("sel"));
  EXPECT_EQ(row->attribute("class"), "item");
  // Width goes by characters, not bytes: the text has five characters in six bytes, and the fake
  // gives each 8, so 40 and not 48.
  EXPECT_EQ(row->text_width("h\xC3\xA9llo"), 40);
}

TEST(RmlTree, EventsBubbleToTheDocumentUntilStopped) {
  vask_test::FakeUiContext ui;
  ui.geometry["row3"] = {0, 40, 100, 20};
  ui.load_document_from_memory("<body><div id='list'><div id='row3'><span id='label'>x</span></div></div></body>",
                               "mem");
  RmlDocument& doc = ui.document();
  std::vector<std::string> seen;
  for (const char* id : {"label", "row3", "list"}) {
    // id is captured by value because the loop variable changes with each pass. The target stays
    // the element the event began at, while the listeners run from it outwards.
    doc.element_by_id(id)->add_event_listener("mousescroll", [&seen, id](UiEvent& e) {
      seen.push_back(std::string(id) + ">" + e.target->id());
      if (std::string(id) == "row3" && e.wheel_delta_y < 0) e.stop_propagation();
    });
  }
  doc.add_event_listener("mousescroll", [&](UiEvent& e) { seen.push_back("doc " + std::to_string(int(e.mouse_y))); });
  auto* label = static_cast<RmlElement*>(doc.element_by_id("label"));
  ui.inject("mousescroll", *label, 5, 45, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"label>label", "row3>label", "list>label", "doc 45"}));
  seen.clear();
  ui.inject("mousescroll", *label, 5, 45, -1);
  EXPECT_EQ(seen, (std::vector<std::string>{"label>label", "row3>label"}));

  // A listener that empties the list ends the walk where the tree was cut.
  seen.clear();
  // The listener removes the very element whose click is being handled, so the walk has to cope
  // with its path being cut off under it.
  doc.element_by_id("row3")->add_event_listener("click",
                                                [&](UiEvent&) { doc.element_by_id("list")->set_inner_rml(""); });
  doc.add_event_listener("click", [&](UiEvent& e) { seen.push_back("doc click " + e.target->id()); });
  ui.click("row3");
  EXPECT_EQ(doc.element_by_id("row3"), nullptr);
  // The document's click listener was set but did not run, which is what an empty record proves.
  EXPECT_TRUE(seen.empty());
}

TEST(RmlTree, TheFakeLogsAScriptedSequence) {
  vask_test::FakeUiContext ui;
  auto* doc = ui.load_document_from_memory("<body><div id='a'/><input id='note' type='text'/></body>", "hub");
  doc->show();
  doc->element_by_id("a")->set_inner_rml("<b>x</b>");
  doc->element_by_id("a")->set_class("on", true);
  doc->element_by_id("note")->focus();
  doc->element_by_id("note")->set_value("hi");
  doc->element_by_id("note")->select_all();
  ui.release_texture("hubicon://disc/3");
  doc->hide();
  doc->close();
  EXPECT_EQ(ui.calls,
            (std::vector<std::string>{"load_document_from_memory hub", "show", "set_inner_rml #a <b>x</b>",
                                      "set_class #a on", "focus #note", "set_value #note hi", "select_all #note",
                                      "release_texture hubicon://disc/3", "hide", "close"}));
  // Neither hide nor close clears the focus, and the fake keeps the document usable after close.
  EXPECT_TRUE(doc->element_by_id("note")->focused());
}

TEST(RmlTree, TextsAreTranslatedOnceAtLoad) {
  // The translator is shared by the whole process and is consulted while a document is built, so
  // it has to be set before the constructor runs.
  doredo::rmlui::set_text_translator(
      [](std::string& out, const std::string& in) { out = in == "[hub.play]" ? "Play" : in; });
  RmlDocument doc("<body><div id='p'>[hub.play]</div><div id='q'>[other]</div></body>", "hub");
  EXPECT_EQ(doc.element_by_id("p")->inner_rml(), "[hub.play]") << "the source stays as written";
  EXPECT_EQ(text_of(*static_cast<RmlElement*>(doc.element_by_id("p"))), "Play");
  EXPECT_EQ(text_of(*static_cast<RmlElement*>(doc.element_by_id("q"))), "[other]");
  doc.element_by_id("q")->set_inner_rml("[hub.play]");
  EXPECT_EQ(text_of(*static_cast<RmlElement*>(doc.element_by_id("q"))), "[hub.play]") << "not at set_inner_rml";
  // Taken out again, or documents made by later tests in this process would be translated too.
  doredo::rmlui::set_text_translator({});
}

// Contents set anew again and again, on several threads, and a document dropped on
// another thread than the one that made it: each keeps what its text says.
TEST(RmlTree, ListsSetAnewOnSeveralThreadsKeepTheirContents) {
  // Mixed case on purpose: tags and attribute names must match whatever their case, so Id='b' is a
  // repeat of id and no element b may exist. The line break between the elements is text, hence
  // three children.
  const std::string rows =
      "<DIV id='a' Id='b' CLASS='x y' style='width: 4px'>t<Span class='n'>1</SPAN></Div>\n"
      "<img src='hubicon://state/a-long-source'/><div id='c'>u</div>";
  const auto churn = [&rows](RmlDocument& doc, int rounds, bool& good) {
    UiElement* list = doc.element_by_id("list");
    for (int i = 0; i < rounds && good; ++i) {
      // Even rounds replace the rows with something small and odd rounds set and check them, so
      // each check is made on elements built anew. The loop stops at the first failure, which good
      // then holds.
      list->set_inner_rml(i % 2 ? rows : "<span id='other'>o</span>");
      if (i % 2 == 0) continue;
      const UiElement* a = doc.element_by_id("a");
      good = a != nullptr && doc.element_by_id("b") == nullptr && a->has_class("y") && a->property("width") == "4px" &&
             a->child_count() == 1 && a->child(0)->tag() == "span" && doc.element_by_id("c") != nullptr &&
             list->child_count() == 3 && list->inner_rml() == rows && doc.parse_report().problems == 0;
    }
  };
  auto made_elsewhere = std::make_unique<std::unique_ptr<RmlDocument>>();
  // Each run writes its own entry, so no lock is needed; the entries are read after the threads
  // are joined.
  bool good[3] = {true, true, true};
  std::thread one([&] {
    RmlDocument doc("<body><div id='list'></div></body>", "one");
    churn(doc, 301, good[0]);
    *made_elsewhere = std::make_unique<RmlDocument>("<body><div id='list'>" + rows + "</div></body>", "kept");
  });
  std::thread two([&] {
    RmlDocument doc("<body><div id='list'></div></body>", "two");
    churn(doc, 301, good[1]);
  });
  // Joining makes the document stored by the first thread visible here before it is looked at.
  one.join();
  two.join();
  ASSERT_NE(*made_elsewhere, nullptr);
  churn(**made_elsewhere, 101, good[2]);
  // The document is destroyed on this thread after the one that built it has ended, so nothing it
  // holds may depend on that thread still living.
  made_elsewhere->reset();
  EXPECT_TRUE(good[0]);
  EXPECT_TRUE(good[1]);
  EXPECT_TRUE(good[2]);
}

}  // namespace
