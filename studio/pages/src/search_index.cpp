// The search documents and their vocabulary, rebuilt only when what they are made of
// changed.
#include <string>

#include "studio/lang.h"
#include "studio/search.h"
#include "studio/species_data.h"

namespace studio {
namespace {

// Turns the loaded entries and the fixed editor titles into documents that can be searched,
// together with a count of the words they contain. Titles and lines are stored folded, both split
// into words and run together, beside the readable line. build_search_docs compares a key first
// and refills this shared index when the key differs; build_search_index fills whichever index it
// is handed.
SearchIndex s_index;

// The line is folded and counted before it is moved into f.show; moving it earlier would leave
// nothing to read.
void add_field(SearchIndex& ix, SDoc& doc, std::u16string line) {
  add_words(ix, line);
  SField f;
  f.words = fold_words(line);
  f.joined = fold(line);
  f.show = std::move(line);
  doc.body.push_back(std::move(f));
}

// Folding strips spaces, so the space put between parts stops a word from matching across two
// lines. Call this after the last add_field, or later lines are absent from doc.text.
void finish(SDoc& doc) {
  doc.text = doc.title_joined;
  for (const SField& f : doc.body) {
    doc.text += u' ';
    doc.text += f.joined;
  }
}

}  // namespace

SearchIndex& search_index() { return s_index; }

void build_search_index(SearchIndex& ix, const std::vector<Entry>& all, const std::u16string& key,
                        const SearchNames& names) {
  ix.key = key;
  ix.docs.clear();
  ix.vocab.clear();
  ix.show.clear();
  ix.docs.reserve(all.size() + kEditorCount);
  for (size_t i = 0; i < all.size(); ++i) {
    const Entry& e = all[i];
    SDoc doc;
    doc.kind = 0;
    doc.idx = int(i);
    doc.title_joined = fold(e.name);
    doc.title_words = fold_words(e.name);
    add_words(ix, e.name);
    add_field(ix, doc, tx("studio.search.via_type", {{"type", names.type(e.s.types[0])}}));
    // An entry with a single type holds it in both slots; adding it twice would repeat the line
    // and double its word counts.
    if (e.s.types[1] != e.s.types[0]) {
      add_field(ix, doc, tx("studio.search.via_type", {{"type", names.type(e.s.types[1])}}));
    }
    for (int slot = 0; slot < 2; ++slot) {
      const int ability = e.s.abilities[slot];
      if (ability != 0) add_field(ix, doc, tx("studio.search.via_ability", {{"ability", names.ability(ability)}}));
    }
    if (!e.category.empty()) add_field(ix, doc, tx("studio.page.category", {{"category", e.category}}));
    finish(doc);
    ix.docs.push_back(std::move(doc));
  }
  for (int ed = 0; ed < kEditorCount; ++ed) {
    const std::u16string title = tx(("studio.editor." + std::string(kEditors[ed])).c_str());
    SDoc doc;
    doc.kind = 1;
    doc.idx = ed;
    doc.title_joined = fold(title);
    doc.title_words = fold_words(title);
    finish(doc);
    ix.docs.push_back(std::move(doc));
    add_words(ix, title);
  }
}

std::u16string search_key() {
  // A newly loaded list of the same length, or another language whose two texts here
  // happen to be the same, would otherwise keep the old words.
  return widen(std::to_string(g.all.size())) + u"|" + tx("studio.editor.vexlorn") + u"|" + tx("studio.search.field") +
         u"|" + widen(std::to_string(g.disc_serial)) + u"|" + widen(g.prefs.lang_code);
}

void build_search_docs() {
  const std::u16string key = search_key();
  // The key contains separators and so is never empty, which means an index with an empty key is
  // built on the first call.
  if (key == s_index.key) return;
  build_search_index(s_index, g.all, key, SearchNames{type_name, ability_name});
}

}  // namespace studio
