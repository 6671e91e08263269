// The studio's search over typed text: any UTF-16 text (unpaired surrogates, full-width
// forms, separators only) searched over a small list of species made here, once as the
// window's search and once picking a target. The results keep their order, word searches
// their cut, a target search its species only, and each result's marks light up ranges
// inside the shown title. The first byte chooses the mode; the rest is the text, two bytes
// a code unit.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "studio/search.h"
#include "studio/win_state.h"

namespace {

studio::Entry species(const char16_t* name, int kiv, int t0, int t1, int a0, const char16_t* category) {
  studio::Entry e;
  e.index = kiv;
  e.name = name;
  e.category = category;
  e.s.national_kiv = uint16_t(kiv);
  e.s.types[0] = uint8_t(t0);
  e.s.types[1] = uint8_t(t1);
  e.s.abilities[0] = uint8_t(a0);
  return e;
}

void load_list() {
  if (!studio::g.all.empty()) return;
  studio::g.all = {species(u"Pikkal", 25, 13, 13, 9, u"Mouse"),
                   species(u"Raikkal", 26, 13, 13, 9, u""),
                   species(u"Mr. Mimo", 122, 14, 14, 0, u"Barrier"),
                   species(u"Farfet'd", 83, 0, 2, 0, u""),
                   species(u"\u00C9clair \u30AB\u3000\u30AD", 250, 11, 12, 65, u"St. Ives"),
                   species(u"\uFF30ikkal", 7, 6, 6, 0, u"")};
  for (int k = 0; k < 90; ++k) {
    studio::g.all.push_back(species((u"Zub " + std::u16string(1, char16_t(u'a' + k % 26))).c_str(), 100 + k, k % 18,
                                    (k + 1) % 18, k % 3, k % 2 ? u"Bat" : u""));
  }
  studio::g.disc_serial = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  load_list();
  if (size == 0) return 0;
  const bool target = data[0] & 1;
  std::u16string raw;
  for (size_t i = 1; i + 1 < size; i += 2) raw += char16_t(data[i] | (data[i + 1] << 8));
  studio::g.palette_target = target;
  studio::run_search(raw);
  const std::vector<studio::SRes>& r = studio::g.sres;
  if (studio::g.ssel != 0) __builtin_trap();
  const std::vector<std::u16string> words = studio::fold_words(std::u16string_view(raw).substr(0, studio::kQueryMax));
  bool number = words.size() == 1;
  for (char16_t c : number ? words[0] : std::u16string()) number = number && c >= u'0' && c <= u'9';
  if (!number && r.size() > studio::kMaxResults) __builtin_trap();
  for (size_t k = 0; k < r.size(); ++k) {
    if (k && studio::sres_before(r[k], r[k - 1])) __builtin_trap();
    if (r[k].tier < 1 || r[k].tier > 4) __builtin_trap();
    if (r[k].kind == 0) {
      if (r[k].idx < 0 || size_t(r[k].idx) >= studio::g.all.size()) __builtin_trap();
      const std::u16string& shown = studio::g.all[size_t(r[k].idx)].name;
      const auto ranges = studio::mark_ranges(shown, r[k].marks);
      if (ranges.size() != r[k].marks.size()) __builtin_trap();  // every mark lies in the title
      for (const auto& [from, to] : ranges) {
        if (from >= to || to > shown.size()) __builtin_trap();
      }
    } else if (target || r[k].kind != 1 || r[k].idx < 0 || r[k].idx >= studio::kEditorCount) {
      __builtin_trap();
    }
  }
  return 0;
}
