// The query: number searches, the known-word test, corrections, matching, tiers and scores.
#include <algorithm>
#include <string>

#include "studio/lang.h"
#include "studio/search.h"

namespace studio {
namespace {

// Answers typed text with a ranked list of entries and editors. search_query folds the text into
// words; one word made of digits is compared with the entries' numbers, while other text is
// checked word by word against the vocabulary, with unknown words replaced by close ones or
// dropped and a note saying so. Documents are then matched against the words that remain, given a
// tier and a score, sorted and cut to a maximum. run_search wraps this for the window: it brings
// the index up to date first, then stores the outcome in g. mark_ranges later maps matched words
// back to positions in the shown title.
struct QWord {
  std::u16string typed;
  std::vector<std::u16string> alts;
};

// The pointer refers to a key inside the vocabulary, so the index must not change while candidates
// are in use.
struct Cand {
  const std::u16string* v = nullptr;
  int dist = 0;
  int together = 0;
  int len = 0;
  int count = 0;
};

bool contains(std::u16string_view hay, std::u16string_view needle) {
  return hay.find(needle) != std::u16string_view::npos;
}

bool all_digits(std::u16string_view w) {
  for (char16_t c : w) {
    if (c < u'0' || c > u'9') return false;
  }
  return !w.empty();
}

// The decimal text of a number written in digits, its leading zeros gone: what reading it
// and writing it back gives, for a text of any length.
std::u16string decimal(std::u16string_view digits) {
  size_t first = digits.find_first_not_of(u'0');
  if (first == std::u16string_view::npos) return u"0";
  return std::u16string(digits.substr(first));
}

// Being part of a vocabulary word is enough, at its start, middle or end, so a half-typed word is
// not sent for correction.
bool known_word(const SearchIndex& ix, const std::u16string& w) {
  for (const auto& [v, count] : ix.vocab) {
    if (v.size() >= w.size() && contains(v, w)) return true;
  }
  return false;
}

// An exact number goes to tier 1 and numbers that merely begin with the digits to tier 3, shorter
// ones first. Typing 2 puts number 2 on top, then 25 with score 498, then 250 with 497; ties keep
// list order.
void number_search(const std::vector<Entry>& all, std::u16string_view word, std::vector<SRes>& out) {
  const std::u16string num = decimal(word);
  for (size_t i = 0; i < all.size(); ++i) {
    const std::u16string n = widen(std::to_string(all[i].s.national_kiv));
    if (n == num) {
      out.push_back(SRes{0, int(i), 1, 1000, {}, {}});
    } else if (n.starts_with(num)) {
      out.push_back(SRes{0, int(i), 3, 500 - int(n.size()), {}, {}});
    }
  }
  std::stable_sort(out.begin(), out.end(), sres_before);
}

}  // namespace

bool sres_before(const SRes& a, const SRes& b) { return a.tier < b.tier || (a.tier == b.tier && a.score > b.score); }

// Counts insertions, deletions, substitutions and swaps of neighbouring letters. The limit saves
// work just when the lengths differ by more than it; otherwise the full table is filled and the
// result may exceed the limit, so callers must still compare.
int edit_distance(std::u16string_view a, std::u16string_view b, int limit) {
  const size_t n = a.size(), m = b.size();
  if ((n > m ? n - m : m - n) > size_t(limit)) return limit + 1;
  const size_t w = m + 1;
  std::vector<int> d((n + 1) * w);
  for (size_t i = 0; i <= n; ++i) d[i * w] = int(i);
  for (size_t j = 0; j <= m; ++j) d[j] = int(j);
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      int best = std::min(d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1);
      best = std::min(best, d[(i - 1) * w + j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1));
      // Two swapped neighbours cost one step: "fier" is 1 away from "fire", where two
      // substitutions would make it 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        best = std::min(best, d[(i - 2) * w + j - 2] + 1);
      }
      d[i * w + j] = best;
    }
  }
  return d[n * w + m];
}

std::vector<std::u16string> correct_word(const SearchIndex& ix, const std::u16string& w,
                                         const std::vector<std::u16string>& others) {
  // Short words get one error, since two changes in five letters would match nearly unrelated
  // words.
  const int allowed = w.size() <= 5 ? 1 : 2;
  std::vector<Cand> cands;
  for (const auto& [v, count] : ix.vocab) {
    // With "elektr" two errors are allowed. The whole of "electric" is 3 away, but its first six
    // letters, "electr", are 1 away, so it qualifies through the test below.
    int dist = edit_distance(w, v, allowed);
    // A typed word may be the start of a longer one.
    if (v.size() > w.size())
      dist = std::min(dist, edit_distance(w, std::u16string_view(v).substr(0, w.size()), allowed));
    if (dist > allowed) continue;
    Cand c{&v, dist, 0, int(v.size()), count};
    if (!others.empty()) {
      // Looks for one document that holds the candidate and all the words already recognised; such
      // a candidate later beats others at the same distance.
      for (const SDoc& d : ix.docs) {
        if (!contains(d.text, v)) continue;
        bool every = true;
        for (const std::u16string& o : others) {
          if (!contains(d.text, o)) {
            every = false;
            break;
          }
        }
        if (every) {
          c.together = 1;
          break;
        }
      }
    }
    cands.push_back(c);
  }
  // Candidates equal in all four keys keep the vocabulary's order.
  std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
    if (a.dist != b.dist) return a.dist < b.dist;
    if (a.together != b.together) return a.together > b.together;
    if (a.len != b.len) return a.len > b.len;
    return a.count > b.count;
  });
  std::vector<std::u16string> out;
  for (size_t k = 0; k < cands.size() && k < 3; ++k) out.push_back(*cands[k].v);
  return out;
}

SearchOut search_query(const SearchIndex& ix, const std::vector<Entry>& all, std::u16string_view raw_in,
                       bool target_only) {
  SearchOut out;
  // The field's text as the window reads it: its first 127 code units.
  const std::u16string_view raw = raw_in.substr(0, kQueryMax);
  std::vector<std::u16string> words = fold_words(raw);
  if (words.empty()) return out;
  if (words.size() == 1 && all_digits(words[0])) {
    number_search(all, words[0], out.sres);
    return out;
  }

  bool short_alone = false;
  if (words.size() == 1) {
    // One or two letters alone skip the vocabulary and correction, and match just the beginnings
    // of title words; looser matching would return almost everything.
    short_alone = words[0].size() <= 2;
  } else {
    // The last word is still being typed while the text ends inside it; one or two letters
    // of it say too little to search for yet.
    const bool typing_last = word_char(fold_char(raw.back()));
    // "fire bl" searches for "fire" alone, while "fire bl " with a closing space keeps both words.
    // If what remains is itself one or two letters long, it falls under the short rule.
    if (typing_last && words.back().size() <= 2) {
      words.pop_back();
      short_alone = words.size() == 1 && words[0].size() <= 2;
    }
  }

  std::vector<QWord> q;
  std::vector<std::u16string> known, corrected, dropped;
  // Recognised words are collected in a first pass because correct_word needs the full set to
  // judge which candidates occur beside them.
  for (const std::u16string& w : words) {
    if (short_alone || known_word(ix, w)) {
      q.push_back(QWord{w, {w}});
      known.push_back(w);
    }
  }
  if (!short_alone) {
    for (const std::u16string& w : words) {
      if (std::find(known.begin(), known.end(), w) != known.end()) continue;
      std::vector<std::u16string> alts = correct_word(ix, w, known);
      if (alts.empty()) {
        dropped.push_back(w);
        continue;
      }
      const auto shown = ix.show.find(alts[0]);
      corrected.push_back(
          tx("studio.search.corrected", {{"typed", w}, {"word", shown != ix.show.end() ? shown->second : alts[0]}}));
      q.push_back(QWord{w, std::move(alts)});
    }
  }
  for (const std::u16string& w : dropped) corrected.push_back(tx("studio.search.dropped", {{"typed", w}}));
  for (size_t k = 0; k < corrected.size(); ++k) {
    if (k) out.note += u" \u00B7 ";
    out.note += corrected[k];
  }
  if (q.empty()) return out;

  std::u16string phrase;
  // The words are joined without spaces to match SField::joined, which has none either; just the
  // first choice for each word takes part.
  for (const QWord& w : q) phrase += w.alts[0];
  const int n = int(q.size());

  for (const SDoc& d : ix.docs) {
    if (target_only && d.kind != 0) continue;
    int in_title = 0, anywhere = 0, prefix = 0;
    std::u16string via;
    std::vector<std::u16string> marks;
    for (const QWord& w : q) {
      bool title = false, starts = false, body = false;
      const std::u16string* hit = nullptr;
      if (short_alone) {
        for (const std::u16string& a : w.alts) {
          for (const std::u16string& tw : d.title_words) {
            if (tw.starts_with(a)) {
              title = starts = true;
              hit = &a;
              break;
            }
          }
          if (title) break;
        }
      } else {
        for (const std::u16string& a : w.alts) {
          for (const std::u16string& tw : d.title_words) {
            if (contains(tw, a)) {
              title = true;
              starts = tw.starts_with(a);
              break;
            }
          }
          // This catches a match running across the gap between two title words. It counts as a
          // title match but earns no prefix bonus, as starts stays false.
          if (!title && contains(d.title_joined, a)) title = true;
          if (title) {
            hit = &a;
            break;
          }
        }
        // Field lines are tried after every alternative has failed in the title, so a title match
        // by a weaker correction beats a line match by the best one. The first line that matches
        // is kept as the reason shown beside the result.
        for (size_t ai = 0; !title && !body && ai < w.alts.size(); ++ai) {
          for (const SField& f : d.body) {
            for (const std::u16string& fw : f.words) {
              if (contains(fw, w.alts[ai])) {
                body = true;
                break;
              }
            }
            if (body) {
              if (via.empty()) via = f.show;
              break;
            }
          }
        }
      }
      if (title) {
        ++in_title;
        ++anywhere;
        if (starts) ++prefix;
        marks.push_back(*hit);
      } else if (body) {
        ++anywhere;
      }
    }
    if (anywhere == 0) continue;
    // Tier 1 has all words in the title, tier 2 has the joined phrase in one field line, tier 3
    // has all words somewhere, and tier 4 has some of them.
    int tier = 4;
    if (in_title == n) {
      tier = 1;
    } else {
      bool phrase_in_line = false;
      if (n >= 2) {
        for (const SField& f : d.body) phrase_in_line = phrase_in_line || contains(f.joined, phrase);
      }
      tier = phrase_in_line ? 2 : anywhere == n ? 3 : 4;
    }
    // For "fire", the title "firefox" scores 10 + 3 for the prefix, less 7 / 4 = 1 for length,
    // plus 5 for opening the title: 17. "bonfire" gets 10 - 1 = 9.
    int score = 10 * in_title + (anywhere - in_title) + 3 * prefix;
    if (in_title != 0) score -= int(d.title_joined.size() / 4);
    if (d.kind == 1) score -= 1;
    if (d.title_joined.starts_with(q[0].alts[0])) score += 5;
    if (in_title == n) via.clear();
    out.sres.push_back(SRes{d.kind, d.idx, tier, score, std::move(via), std::move(marks)});
  }
  // Sorting precedes the cut so that the best results survive it. Equal results keep index order,
  // which puts entries ahead of editors.
  std::stable_sort(out.sres.begin(), out.sres.end(), sres_before);
  if (out.sres.size() > kMaxResults) out.sres.resize(kMaxResults);
  return out;
}

void run_search(std::u16string_view raw) {
  g.sres.clear();
  g.ssel = 0;
  g.snote.clear();
  // The index must be current before the query, because results carry positions in g.all rather
  // than the entries themselves.
  build_search_docs();
  SearchOut r = search_query(search_index(), g.all, raw, g.palette_target);
  g.sres = std::move(r.sres);
  g.snote = std::move(r.note);
}

// Ranges are half-open positions in the shown text, one for the first occurrence of each mark. In
// "Mr. Fox", folded to "mrfox", the mark "fox" is found at 2 and maps back to 4 up to 7. A mark
// that crosses a gap also covers the characters folding removed.
std::vector<std::pair<size_t, size_t>> mark_ranges(std::u16string_view shown,
                                                   const std::vector<std::u16string>& marks) {
  std::vector<uint64_t> map;
  const std::u16string folded = fold(shown, &map);
  std::vector<std::pair<size_t, size_t>> out;
  for (const std::u16string& m : marks) {
    // An empty mark would be found at 0 and make the last index below wrap around.
    if (m.empty()) continue;
    const size_t at = folded.find(m);
    if (at == std::u16string::npos) continue;
    out.emplace_back(size_t(map[at]), size_t(map[at + m.size() - 1]) + 1);
  }
  return out;
}

}  // namespace studio
