// The search: folding of text, the vocabulary, the list's filter, the index and its key,
// and the query with its number searches, short words, corrections, tiers and cuts, over
// small species lists made here. The texts are the studio's own English file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/disc_load.h"
#include "studio/lang.h"
#include "studio/search.h"
#include "studio/win_state.h"

namespace {

using namespace studio;

Entry entry(const char16_t* name, int kiv, int t0 = 0, int t1 = 0, int a0 = 0, int a1 = 0, const char16_t* cat = u"") {
  Entry e;
  e.index = kiv;
  e.name = name;
  e.category = cat;
  e.s.national_kiv = uint16_t(kiv);
  e.s.types[0] = uint8_t(t0);
  e.s.types[1] = uint8_t(t1);
  e.s.abilities[0] = uint8_t(a0);
  e.s.abilities[1] = uint8_t(a1);
  return e;
}

std::u16string ability(int a) {
  switch (a) {
    case 9: return u"Static";
    case 65: return u"Overgrow";
    default: return {};
  }
}

const SearchNames kNames{[](int t) { return tx(("studio.type." + std::to_string(t)).c_str()); }, ability};

std::vector<Entry> sample() {
  return {
      entry(u"Pikkal", 25, 13, 13, 9, 0, u"Mouse"),  // 0
      entry(u"Raikkal", 26, 13, 13, 9, 9),  // 1
      entry(u"Sparrox", 250, 0, 2),  // 2
      entry(u"Bulbo", 1, 12, 3, 65, 0, u"Seed"),  // 3
      entry(u"Ivybo", 2, 12, 3, 65),  // 4
      entry(u"Sevel", 7, 11, 11),  // 5
      entry(u"Sevtail", 70, 11, 11),  // 6
      entry(u"Seviran", 77, 11, 11),  // 7
      entry(u"Mr. Mimo", 122, 14, 14, 0, 0, u"Barrier"),  // 8
      entry(u"Farfet'd", 83, 0, 2),  // 9
      entry(u"Mobel", 301, 6, 6),  // 10
  };
}

class StudioSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    lang_load(VASK_STUDIO_LANG_DIR, "en");
    all = sample();
    build_search_index(ix, all, u"test", kNames);
  }
  std::vector<int> species(const SearchOut& r) {
    std::vector<int> out;
    for (const SRes& s : r.sres) out.push_back(s.kind == 0 ? s.idx : -100 - s.idx);
    return out;
  }
  std::vector<Entry> all;
  SearchIndex ix;
};

TEST(StudioSearchFold, CharactersFoldAsTheTableSays) {
  const struct {
    char16_t in, out;
  } cases[] = {{0xFF21, u'a'},   {0x00E9, u'e'}, {0x00DF, u's'}, {0x0101, u'a'}, {0x00C9, 0x00C9}, {0x00D1, 0x00D1},
               {0x0130, 0x0130}, {u'Z', u'z'},   {0xFF11, u'1'}, {0x016B, u'u'}, {0xFF5E, u'~'}};
  for (const auto& c : cases) EXPECT_EQ(int(fold_char(c.in)), int(c.out)) << std::hex << int(c.in);
  EXPECT_TRUE(word_char(0x3000));  // ideographic space lies above the threshold
  EXPECT_TRUE(word_char(0xD800));  // so do surrogate halves
  EXPECT_FALSE(word_char(u'\''));
  EXPECT_FALSE(word_char(0x2019));
  EXPECT_TRUE(word_char(0x00C9));
}

TEST(StudioSearchFold, FoldKeepsAMapIntoTheText) {
  std::vector<uint64_t> map;
  EXPECT_EQ(fold(u"Hello, World!", &map), u"helloworld");
  EXPECT_EQ(map, (std::vector<uint64_t>{0, 1, 2, 3, 4, 7, 8, 9, 10, 11}));
  EXPECT_EQ(fold(u"\uFF11\uFF12\uFF13"), u"123");
}

TEST(StudioSearchFold, WordsSplitAndJoinByTheirMarks) {
  const struct {
    std::u16string in;
    std::vector<std::u16string> out;
  } cases[] = {
      {u"St. Ives", {u"st", u"ives"}},
      {u"o'clock", {u"oclock"}},
      {u"x-ray", {u"x", u"ray"}},
      {u"it\u2019s", {u"it", u"s"}},
      {u"  ,.! '", {}},
      {u"\u00C9COLE", {u"\u00C9cole"}},
      {u"\uFF27\uFF4F \uFF11\uFF12", {u"go", u"12"}},
      {u"\u30AB\u3000\u30AD\u30FB\u30AF", {u"\u30AB\u3000\u30AD\u30FB\u30AF"}},
      {u"\uFF07a\uFF0Eb", {u"ab"}},
  };
  for (const auto& c : cases) EXPECT_EQ(fold_words(c.in), c.out) << narrow(c.in);
}

TEST(StudioSearchFold, VocabularyCountsEveryOccurrenceAndKeepsTheFirstSpelling) {
  SearchIndex ix;
  add_words(ix, u"St. Ives");
  add_words(ix, u"St. Ives");
  add_words(ix, u"ST");
  add_words(ix, u"...");
  add_words(ix, u"it's");
  EXPECT_EQ(ix.vocab, (std::map<std::u16string, int>{{u"st", 3}, {u"ives", 2}, {u"its", 1}}));
  EXPECT_EQ(ix.show.at(u"st"), u"St.");
  EXPECT_EQ(ix.show.at(u"ives"), u"Ives");
  EXPECT_EQ(ix.show.at(u"its"), u"it's");
}

TEST(StudioSearchFold, ResultsOrderByTierThenScoreAndStayStable) {
  std::vector<SRes> r = {{0, 0, 1, 3, {}, {}}, {0, 1, 2, 90, {}, {}}, {0, 2, 1, 7, {}, {}}, {0, 3, 1, 3, {}, {}}};
  std::stable_sort(r.begin(), r.end(), sres_before);
  std::vector<int> order;
  for (const SRes& s : r) order.push_back(s.idx);
  EXPECT_EQ(order, (std::vector<int>{2, 0, 3, 1}));
}

TEST(StudioSearchFold, EditDistanceIsTheOptimalAlignmentWithAnEarlyLimit) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    int limit, out;
  } cases[] = {
      {u"abc", u"acb", 1, 1}, {u"kitten", u"sitting", 3, 3}, {u"a", u"abcd", 1, 2},        {u"", u"", 1, 0},
      {u"ca", u"abc", 5, 3},  {u"static", u"statics", 1, 1}, {u"abcdef", u"ghijkl", 2, 6},  // within the length limit the whole distance comes back
  };
  for (const auto& c : cases) EXPECT_EQ(edit_distance(c.a, c.b, c.limit), c.out) << narrow(c.a) << " " << narrow(c.b);
}

TEST(StudioSearchFold, CorrectionsOrderByDistanceTogethernessLengthAndCount) {
  SearchIndex ix;
  ix.vocab = {{u"cab", 5}, {u"cap", 2}, {u"cart", 1}, {u"cat", 1}, {u"dog", 9}};
  SDoc a;
  a.text = u"cab fire";
  SDoc b;
  b.text = u"cart water";
  ix.docs = {a, b};
  // The word itself first, then the longer word before the more frequent ones.
  EXPECT_EQ(correct_word(ix, u"cat", {}), (std::vector<std::u16string>{u"cat", u"cart", u"cab"}));
  ix.vocab.erase(u"cat");
  EXPECT_EQ(correct_word(ix, u"cat", {}), (std::vector<std::u16string>{u"cart", u"cab", u"cap"}));
  // A word seen with the query's known words wins over a longer one.
  EXPECT_EQ(correct_word(ix, u"cat", {u"fire"}), (std::vector<std::u16string>{u"cab", u"cart", u"cap"}));
  // Up to five letters only one edit is allowed; longer words take two.
  EXPECT_TRUE(correct_word(ix, u"cxx", {}).empty());
  ix.vocab = {{u"electric", 1}, {u"static", 1}};
  EXPECT_EQ(correct_word(ix, u"elxctrxc", {}), (std::vector<std::u16string>{u"electric"}));
  EXPECT_TRUE(correct_word(ix, u"stxtc", {}).empty());
  // A typed start of a longer word is corrected to the longer word.
  EXPECT_EQ(correct_word(ix, u"elxc", {}), (std::vector<std::u16string>{u"electric"}));
}

TEST(StudioSearchFilter, TheListFilterMatchesNamesAndNumbers) {
  std::vector<Entry> all = {entry(u"Bulbo", 1),      entry(u"Sparrox", 250),    entry(u"Pikkal", 25),
                            entry(u"Mr. Bimo", 122), entry(u"\u00C9clair", 12), entry(u"025 Special", 300)};
  const struct {
    std::u16string text;
    std::vector<int> shown;
  } cases[] = {
      {u"", {0, 1, 2, 3, 4, 5}},
      {u"   ", {0, 1, 2, 3, 4, 5}},
      {u" b", {3}},  // a leading space stays part of the text
      {u"BUL  ", {0}},
      {u"025", {1, 2, 5}},  // numbers beginning with 25, and the name
      {u"12a", {}},  // names only
      {u"\u00E9clair", {}},  // upper-case accents are not lowered
      {u"99999999999999", {}},  // past the 32-bit range: no number matches
      {u"1", {0, 3, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(filter_rows(all, c.text), c.shown) << narrow(c.text);
  // A text longer than the box holds is cut to its first 127 units.
  std::u16string longer(127, u'z');
  all.push_back(entry((std::u16string(127, u'z') + u"q").c_str(), 5));
  EXPECT_EQ(filter_rows(all, longer + u"x"), (std::vector<int>{6}));
}

TEST_F(StudioSearch, TheIndexHoldsSpeciesLinesAndEditors) {
  ASSERT_EQ(ix.docs.size(), all.size() + kEditorCount);
  const SDoc& pikkal = ix.docs[0];
  // Two equal types make one line, an ability slot of 0 none, the category one.
  ASSERT_EQ(pikkal.body.size(), 3u);
  EXPECT_EQ(pikkal.body[0].show, tx("studio.search.via_type", {{"type", tx("studio.type.13")}}));
  EXPECT_EQ(pikkal.body[1].show, tx("studio.search.via_ability", {{"ability", u"Static"}}));
  EXPECT_EQ(pikkal.body[2].show, tx("studio.page.category", {{"category", u"Mouse"}}));
  EXPECT_EQ(ix.docs[1].body.size(), 3u);  // two equal non-zero abilities: two lines
  EXPECT_EQ(ix.docs[2].body.size(), 2u);  // two types, no ability, no category
  EXPECT_EQ(ix.docs[8].title_words, (std::vector<std::u16string>{u"mr", u"mimo"}));
  EXPECT_EQ(ix.docs[9].title_joined, u"farfetd");
  EXPECT_EQ(ix.docs[all.size() + 1].kind, 1);
  EXPECT_EQ(ix.docs[all.size() + 1].title_joined, fold(tx("studio.editor.move")));
  EXPECT_GE(ix.vocab.at(fold(u"type")), 5);  // on every species' type line
  EXPECT_EQ(ix.show.at(u"farfetd"), u"Farfet'd");

  SearchIndex none;
  build_search_index(none, {}, u"0", kNames);
  EXPECT_EQ(none.docs.size(), size_t(kEditorCount));
}

TEST_F(StudioSearch, NumberQueriesFindNationalNumbers) {
  const struct {
    std::u16string q;
    std::vector<int> idx;
    std::vector<int> tiers;
  } cases[] = {
      {u"25", {0, 2}, {1, 3}},
      {u"007", {5, 6, 7}, {1, 3, 3}},
      {u"\uFF12\uFF15", {0, 2}, {1, 3}},
      {u"999", {}, {}},
  };
  for (const auto& c : cases) {
    const SearchOut r = search_query(ix, all, c.q, false);
    EXPECT_EQ(species(r), c.idx) << narrow(c.q);
    std::vector<int> tiers;
    for (const SRes& s : r.sres) {
      tiers.push_back(s.tier);
      EXPECT_TRUE(s.via.empty() && s.marks.empty());
    }
    EXPECT_EQ(tiers, c.tiers) << narrow(c.q);
    EXPECT_TRUE(r.note.empty());
  }
  EXPECT_EQ(search_query(ix, all, u"25", false).sres[1].score, 497);
}

TEST_F(StudioSearch, ShortWordsMatchTheStartsOfTitleWords) {
  SearchOut r = search_query(ix, all, u"se", false);
  EXPECT_EQ(species(r), (std::vector<int>{5, 6, 7}));
  for (const SRes& s : r.sres) EXPECT_EQ(s.tier, 1);
  EXPECT_TRUE(r.note.empty());
  // An editor scores one less than a species matched the same way.
  r = search_query(ix, all, u"mo", false);
  ASSERT_EQ(species(r), (std::vector<int>{10, -101}));
  EXPECT_EQ(r.sres[0].score, r.sres[1].score + 1);
  EXPECT_EQ(r.sres[0].marks, (std::vector<std::u16string>{u"mo"}));
  // Short words are never corrected.
  EXPECT_TRUE(search_query(ix, all, u"qx", false).sres.empty());
  EXPECT_TRUE(search_query(ix, all, u"qx", false).note.empty());
  // Spaces and marks alone are no query.
  r = search_query(ix, all, u" ,. ", false);
  EXPECT_TRUE(r.sres.empty() && r.note.empty());
}

TEST_F(StudioSearch, AShortLastWordWaitsUntilItGrows) {
  const SearchOut alone = search_query(ix, all, u"pikkal", false);
  const SearchOut typing = search_query(ix, all, u"pikkal se", false);
  EXPECT_EQ(species(typing), species(alone));
  EXPECT_EQ(species(alone), (std::vector<int>{0}));
  // A number followed by a word being typed is a word search: the digits as a short word.
  const SearchOut r = search_query(ix, all, u"25 mo", false);
  EXPECT_TRUE(r.sres.empty());
}

TEST_F(StudioSearch, UnknownWordsAreCorrectedOrDropped) {
  SearchOut r = search_query(ix, all, u"pikal", false);
  EXPECT_EQ(species(r), (std::vector<int>{0}));
  EXPECT_EQ(r.note, tx("studio.search.corrected", {{"typed", u"pikal"}, {"word", u"Pikkal"}}));
  r = search_query(ix, all, u"pikkal qqqqqq", false);
  EXPECT_EQ(species(r), (std::vector<int>{0}));
  EXPECT_EQ(r.note, tx("studio.search.dropped", {{"typed", u"qqqqqq"}}));
  r = search_query(ix, all, u"wwwwww qqqqqq", false);
  EXPECT_TRUE(r.sres.empty());
  EXPECT_EQ(r.note, tx("studio.search.dropped", {{"typed", u"wwwwww"}}) + u" \u00B7 " +
                        tx("studio.search.dropped", {{"typed", u"qqqqqq"}}));
  // A word inside a longer known word is known.
  r = search_query(ix, all, u"kkal", false);
  EXPECT_EQ(species(r), (std::vector<int>{0, 1}));
  EXPECT_TRUE(r.note.empty());
}

TEST_F(StudioSearch, TiersRankTitlesPhrasesAndPartialMatches) {
  // The title and a type line: tier 3, before a species with the type only (tier 4).
  SearchOut r = search_query(ix, all, u"pikkal electric", false);
  ASSERT_GE(r.sres.size(), 2u);
  EXPECT_EQ(r.sres[0].idx, 0);
  EXPECT_EQ(r.sres[0].tier, 3);
  EXPECT_EQ(r.sres[0].via, tx("studio.search.via_type", {{"type", tx("studio.type.13")}}));
  EXPECT_EQ(r.sres[1].idx, 1);
  EXPECT_EQ(r.sres[1].tier, 4);
  // Two words of one line in a row: tier 2.
  r = search_query(ix, all, u"ability static", false);
  // The species with another ability share the word "ability" alone: tier 4.
  ASSERT_EQ(species(r), (std::vector<int>{0, 1, 3, 4}));
  EXPECT_EQ(r.sres[0].tier, 2);
  EXPECT_EQ(r.sres[1].tier, 2);
  EXPECT_EQ(r.sres[2].tier, 4);
  EXPECT_EQ(r.sres[0].via, tx("studio.search.via_ability", {{"ability", u"Static"}}));
  // Some words only: tier 4, the first word's start earning its points.
  r = search_query(ix, all, u"pikkal sevel", false);
  ASSERT_EQ(species(r), (std::vector<int>{0, 5}));
  EXPECT_EQ(r.sres[0].tier, 4);
  EXPECT_EQ(r.sres[0].score, 10 + 3 - 1 + 5);
  EXPECT_EQ(r.sres[1].score, 10 + 3 - 1);
  // Every word in the title: no via line.
  r = search_query(ix, all, u"mr mimo", false);
  EXPECT_EQ(r.sres.at(0).idx, 8);
  EXPECT_TRUE(r.sres[0].via.empty());
  // Across two title words without the space: a title match without the prefix point.
  const std::vector<Entry> two = {entry(u"Mr. Mimo", 122), entry(u"Rmimox", 400)};
  SearchIndex joined;
  build_search_index(joined, two, u"two", kNames);
  r = search_query(joined, two, u"rmim", false);
  ASSERT_EQ(species(r), (std::vector<int>{1, 0}));
  EXPECT_EQ(r.sres[0].score, 10 + 3 - 6 / 4 + 5);
  EXPECT_EQ(r.sres[1].score, 10 - 6 / 4);
  EXPECT_EQ(r.sres[1].marks, (std::vector<std::u16string>{u"rmim"}));
  // Through the category line.
  r = search_query(ix, all, u"mouse", false);
  ASSERT_EQ(species(r), (std::vector<int>{0}));
  EXPECT_EQ(r.sres[0].tier, 3);
  EXPECT_EQ(r.sres[0].via, tx("studio.page.category", {{"category", u"Mouse"}}));
}

TEST_F(StudioSearch, TargetModeListsSpeciesOnlyAndWordSearchesStopAtSixty) {
  EXPECT_EQ(species(search_query(ix, all, u"moves", false)), (std::vector<int>{-101}));
  EXPECT_TRUE(search_query(ix, all, u"moves", true).sres.empty());
  std::vector<Entry> many;
  for (int k = 0; k < 100; ++k) many.push_back(entry((u"Zub " + widen(std::to_string(k))).c_str(), 100 + k));
  SearchIndex big;
  build_search_index(big, many, u"big", kNames);
  EXPECT_EQ(search_query(big, many, u"zub", false).sres.size(), kMaxResults);
  // Number searches are never cut.
  EXPECT_EQ(search_query(big, many, u"1", false).sres.size(), 100u);
}

TEST_F(StudioSearch, TheQueryIsTheFieldsFirst127CodeUnits) {
  const struct {
    size_t spaces;
    const char16_t* word;
    bool found;
  } cases[] = {
      {121, u"pikkal", true},  // ends at the 127th unit
      {122, u"pikkal", true},  // its last letter cut: "pikka" still starts the title
      {127, u"pikkal", false},  // begins at the 128th unit: nothing is read of it
      {200, u"25", false},
  };
  for (const auto& c : cases) {
    const std::u16string raw = std::u16string(c.spaces, u' ') + c.word;
    const SearchOut r = search_query(ix, all, raw, false);
    EXPECT_EQ(!r.sres.empty(), c.found) << c.spaces;
    if (!c.found) EXPECT_TRUE(r.note.empty()) << c.spaces;
  }
}

TEST_F(StudioSearch, MarksMapBackIntoTheShownText) {
  EXPECT_EQ(mark_ranges(u"Mr. Mimo", {u"mimo"}), (std::vector<std::pair<size_t, size_t>>{{4, 8}}));
  EXPECT_EQ(mark_ranges(u"St. Ives", {u"stiv", u"zz", u""}), (std::vector<std::pair<size_t, size_t>>{{0, 6}}));
  EXPECT_EQ(mark_ranges(u"\uFF30ikkal", {u"pik"}), (std::vector<std::pair<size_t, size_t>>{{0, 3}}));
}

// The window's search over the loaded list: the index follows every newly loaded list,
// even one of the same length, and the language.
TEST_F(StudioSearch, TheWindowsSearchFollowsEveryLoadedList) {
  win_state_reset();
  g.all = sample();
  g.disc_serial = 1;
  g.prefs.lang_code = "en";
  run_search(u"pikkal");
  ASSERT_EQ(g.sres.size(), 1u);
  EXPECT_EQ(g.ssel, 0);
  g.ssel = 3;
  g.all[0].name = u"Zorbat";
  run_search(u"zorbat");
  EXPECT_TRUE(g.sres.empty());  // the same list as far as the index knows
  EXPECT_EQ(g.ssel, 0);
  ++g.disc_serial;  // a list was loaded
  run_search(u"zorbat");
  ASSERT_EQ(g.sres.size(), 1u);
  EXPECT_EQ(g.sres[0].idx, 0);
  g.all[1].name = u"Quibble";
  g.prefs.lang_code = "de";
  run_search(u"quibble");
  EXPECT_EQ(g.sres.size(), 1u);
  g.palette_target = true;
  run_search(u"moves");
  EXPECT_TRUE(g.sres.empty());
  win_state_reset();
}

// Two lists of the same length arriving the way the loader hands them over: the second one's
// names are found, the first one's are gone.
TEST_F(StudioSearch, ASecondListOfTheSameLengthRefreshesTheIndex) {
  win_state_reset();
  for (const char16_t* name : {u"Firstmon", u"Secondmon"}) {
    auto r = std::make_unique<ListResult>();
    r->entries = sample();
    r->entries[3].name = name;
    r->error = "no disc in this test";
    list_loaded(std::move(r));
    run_search(name);
    ASSERT_EQ(g.sres.size(), 1u) << narrow(name);
    EXPECT_EQ(g.sres[0].idx, 3);
  }
  run_search(u"firstmon");
  EXPECT_TRUE(g.sres.empty());
  win_state_reset();
}

TEST_F(StudioSearch, TheWindowsFilterRebuildsTheListAndScrollsToTheTop) {
  win_state_reset();
  g.all = sample();
  g.scroll = 300;
  filter(u"sev");
  EXPECT_EQ(g.shown, (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(g.scroll, 0);
  filter(u"");
  EXPECT_EQ(g.shown.size(), g.all.size());
  win_state_reset();
}

// A text given to a list that has just loaded, before its first paint, stays: the list
// counts as filtered from that disc's list, so the paint doesn't show it whole again.
TEST_F(StudioSearch, AFilterBeforeTheFirstPaintMarksTheListFiltered) {
  win_state_reset();
  g.all = sample();
  g.disc_serial = 7;
  filter(u"sev");
  EXPECT_EQ(g.shown_for, 7u);
  EXPECT_EQ(g.shown, (std::vector<int>{5, 6, 7}));
  win_state_reset();
}

}  // namespace
