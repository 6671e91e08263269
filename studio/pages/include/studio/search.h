// The studio's search: the folding that makes case, common accents and full-width forms
// not matter, the index of one document per species and per editor with the vocabulary
// of every word they show, and the query that corrects unknown words and ranks the
// documents. Everything works on UTF-16 code units; letters and digits below U+2E80 are
// told by the fixed C.UTF-8 classification, so results don't depend on the user's locale.
// Also the species list's own filter, which matches plainer than the search. UI thread
// only: the index is one for the whole process and has no lock.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "studio/win_state.h"

namespace studio {

// Folding of one code unit: full-width ASCII to ASCII, A-Z to a-z, the common accented
// lower-case letters to their base letter.
char16_t fold_char(char16_t c);
// Whether a folded code unit belongs to a word: a letter or digit, or anything from U+2E80.
bool word_char(char16_t c);
// The folded word characters of `s` run together; with `map`, the index in `s` of each one.
std::u16string fold(std::u16string_view s, std::vector<uint64_t>* map = nullptr);
// The folded words of `s`; an apostrophe or full stop joins, anything else not a word
// character splits.
std::vector<std::u16string> fold_words(std::u16string_view s);

// One searchable line of a document.
struct SField {
  std::vector<std::u16string> words;
  std::u16string joined;
  std::u16string show;
};

// One document: a species (kind 0, idx its position in the list) or an editor (kind 1).
struct SDoc {
  int kind = 0;
  int idx = 0;
  std::u16string title_joined;
  std::vector<std::u16string> title_words;
  std::vector<SField> body;
  // The title and each line's `joined` with one space between, for co-occurrence tests.
  std::u16string text;
};

struct SearchIndex {
  std::vector<SDoc> docs;
  std::map<std::u16string, int> vocab;  // folded word -> occurrences
  std::map<std::u16string, std::u16string> show;  // folded word -> first spelling
  std::u16string key;  // what the index was built from
};

// The names the documents' lines are made of; the studio's own by default.
struct SearchNames {
  std::function<std::u16string(int)> type;
  std::function<std::u16string(int)> ability;
};

// The process's one index, the search's vocabulary included.
SearchIndex& search_index();

// Adds the words of a shown text to the vocabulary: each occurrence counts, and a word's
// first spelling (its marks inside kept) is the one shown.
void add_words(SearchIndex& ix, std::u16string_view shown);
// Rebuilds the index from the list and the interface texts (the key stored as given).
void build_search_index(SearchIndex& ix, const std::vector<Entry>& all, const std::u16string& key,
                        const SearchNames& names);
// The key of the index for the loaded list and the interface language: the list's size and
// load serial, the language code and two texts of the language.
std::u16string search_key();
// Brings the process's index up to date with `g.all` and the language; no work when the
// key is unchanged.
void build_search_docs();

// The optimal-string-alignment distance of a and b, or limit + 1 at once when their lengths
// differ by more than limit.
int edit_distance(std::u16string_view a, std::u16string_view b, int limit);
// Up to three vocabulary words close to `w`, best first.
std::vector<std::u16string> correct_word(const SearchIndex& ix, const std::u16string& w,
                                         const std::vector<std::u16string>& others);

// The window reads at most this many code units of a search field's text: the query.
inline constexpr size_t kQueryMax = 127;
// Word searches list at most this many results.
inline constexpr size_t kMaxResults = 60;

struct SearchOut {
  std::vector<SRes> sres;
  std::u16string note;
};
// The ranked results and note for a query over an index built from `all`.
SearchOut search_query(const SearchIndex& ix, const std::vector<Entry>& all, std::u16string_view raw, bool target_only);
// The current window's search: `sres`, `snote`, and `ssel` back at 0.
void run_search(std::u16string_view raw);
// Result order: tier ascending, then score descending.
bool sres_before(const SRes& a, const SRes& b);

// Where a result's marks lie in its shown text: [start, end) code-unit ranges of `shown`,
// from the first place each mark occurs in the folded text, in mark order.
std::vector<std::pair<size_t, size_t>> mark_ranges(std::u16string_view shown, const std::vector<std::u16string>& marks);

// The list's filter box keeps at most this many code units.
inline constexpr size_t kFilterMax = 127;
// The positions in `all` that the list's filter text keeps, in list order.
std::vector<int> filter_rows(const std::vector<Entry>& all, std::u16string_view text);
// The current window's list after its filter box changed: `shown` rebuilt, `scroll` 0.
void filter(std::u16string_view box_text);

}  // namespace studio
