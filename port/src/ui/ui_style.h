// The look the UI documents give their elements: the style sheets in a document's <style>
// blocks (a CSS subset: type, id, class and state selectors with descendant and child
// combinators, and the properties the screens' layout and painters read), matched against
// the tree with the element's own inline style last, and resolved into one computed style
// per element. The style sheets are files of the UI folder that modders change, so the
// parser takes any bytes, bounds what it keeps and reports the first thing it could not
// read; a value it does not understand leaves the property as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vask::ui {

class RmlDocument;
class RmlElement;

// ---- Values ----

struct StyleColour {
  uint8_t r = 0, g = 0, b = 0, a = 0;  // straight alpha
  bool operator==(const StyleColour&) const = default;
  uint32_t rgb() const { return uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
};

enum class Unit : uint8_t { Auto, Px, Dp, Percent, Em, Number, None };

// A length as written: resolved against the dp ratio, the font size and the containing box
// by the layout.
struct Length {
  float value = 0;
  Unit unit = Unit::Px;
  static Length automatic() { return {0, Unit::Auto}; }
  static Length none() { return {0, Unit::None}; }
  bool is_auto() const { return unit == Unit::Auto; }
  bool is_none() const { return unit == Unit::None; }
  bool is_percent() const { return unit == Unit::Percent; }
  bool operator==(const Length&) const = default;
};

enum class Display : uint8_t { Inline, Block, InlineBlock, Flex, None };
enum class Position : uint8_t { Static, Relative, Absolute, Fixed };
enum class BoxSizing : uint8_t { ContentBox, BorderBox };
enum class FlexDirection : uint8_t { Row, Column };
enum class FlexWrap : uint8_t { NoWrap, Wrap };
enum class Justify : uint8_t { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class Align : uint8_t { Auto, Start, End, Center, Stretch, Baseline };
enum class Overflow : uint8_t { Visible, Hidden, Auto, Scroll };
enum class TextAlign : uint8_t { Left, Center, Right };
enum class WhiteSpace : uint8_t { Normal, NoWrap, PreLine };
enum class TextOverflow : uint8_t { Clip, Ellipsis };
enum class VerticalAlign : uint8_t { Baseline, Middle, Top, Bottom };
enum class TextTransform : uint8_t { None, Uppercase };

// Every property an element's computed style holds. Lengths stay as written where they
// depend on the box they sit in; font sizes, borders and radii are pixels already.
struct ComputedStyle {
  Display display = Display::Inline;
  Position position = Position::Static;
  BoxSizing box_sizing = BoxSizing::ContentBox;
  Length width = Length::automatic(), height = Length::automatic();
  // Auto: a flex item keeps its content's minimum, as a block keeps none.
  Length min_width = Length::automatic(), min_height = Length::automatic();
  Length max_width = Length::none(), max_height = Length::none();
  Length left = Length::automatic(), top = Length::automatic(), right = Length::automatic(),
         bottom = Length::automatic();
  Length margin[4] = {};  // top, right, bottom, left
  Length padding[4] = {};  // top, right, bottom, left
  float border[4] = {0, 0, 0, 0};
  float radius[4] = {0, 0, 0, 0};  // top-left, top-right, bottom-right, bottom-left
  StyleColour border_colour{};
  StyleColour background{};
  FlexDirection flex_direction = FlexDirection::Row;
  FlexWrap flex_wrap = FlexWrap::NoWrap;
  Justify justify = Justify::Start;
  Align align_items = Align::Stretch;
  Align align_self = Align::Auto;
  float flex_grow = 0, flex_shrink = 1;
  Length flex_basis = Length::automatic();
  Length row_gap{}, column_gap{};
  Overflow overflow_x = Overflow::Visible, overflow_y = Overflow::Visible;
  int z_index = 0;
  bool z_auto = true;
  float opacity = 1;
  // Inherited.
  bool visible = true;
  bool pointer_events = true;
  bool pointer_cursor = false;
  uint16_t family = 0;  // the style's index of its font family name; 0 for the main face
  float font_size = 16;  // pixels
  uint16_t font_weight = 400;
  bool italic = false;
  StyleColour colour{255, 255, 255, 255};
  TextAlign text_align = TextAlign::Left;
  float line_height = -1;  // pixels; negative: the font's own
  float line_factor = -1;  // a unitless line height: a share of each element's own font size
  WhiteSpace white_space = WhiteSpace::Normal;
  TextTransform text_transform = TextTransform::None;
  float image_desaturation = 0;
  uint16_t font_effect = 0;  // the style's text of the letters' effects ("shadow(2dp 2dp #000)"); 0 for none
  // Not inherited.
  TextOverflow text_overflow = TextOverflow::Clip;
  VerticalAlign vertical_align = VerticalAlign::Baseline;
  StyleColour image_colour{255, 255, 255, 255};
  float image_fade_start = 1, image_fade_end = 1;
  // Texts of the style sheet the painters read (indexes into the style's string table; 0
  // for none).
  uint16_t decorator = 0;
  uint16_t filter = 0;
  uint16_t backdrop_filter = 0;
  // The transform's translateX and translateY as declared (none when it has none): kept as
  // text, a transform a painter turns each frame would fill the string table.
  Length translate_x = Length::none(), translate_y = Length::none();
};

// ---- Style sheets ----

enum class Pseudo : uint8_t { Hover = 1, Active = 2, Focus = 4, FirstChild = 8, LastChild = 16 };

struct Compound {
  std::string tag;  // empty: any
  std::string id;
  std::vector<std::string> classes;
  std::vector<std::string> not_classes;  // :not(.x)
  uint8_t pseudo = 0;
};

// A selector, its compounds right to left; `child[i]` tells whether compound i + 1 is the
// parent of compound i (">") rather than any ancestor.
struct Selector {
  std::vector<Compound> compounds;
  std::vector<bool> child;
  uint32_t specificity = 0;
};

// One declaration: a property and its value, already read.
struct Declaration {
  uint16_t property = 0;
  std::string value;
};

struct StyleRule {
  Selector selector;
  uint32_t order = 0;
  std::shared_ptr<const std::vector<Declaration>> declarations;
};

// What reading a style sheet met that it could not take as written.
struct StyleReport {
  size_t problems = 0;
  std::string first;
  size_t first_offset = 0;
};

// Bounds on what a style sheet may ask for: far more than the program's own need.
inline constexpr size_t kMaxStyleBytes = 1u << 20;
inline constexpr size_t kMaxStyleRules = 8192;
inline constexpr size_t kMaxSelectorsPerRule = 64;
inline constexpr size_t kMaxCompounds = 16;
inline constexpr size_t kMaxDeclarations = 256;

class StyleSheet {
 public:
  // Adds the rules of `text`; what is beyond the bounds or unreadable is left out and
  // reported.
  void add(std::string_view text, StyleReport& report);
  const std::vector<StyleRule>& rules() const { return m_rules; }
  // The rules whose rightmost compound could match an element with this id, these classes
  // and this tag, by specificity and order.
  void candidates(const RmlElement& e, std::vector<const StyleRule*>& out) const;
  // Whether any selector depends on hover, active or focus.
  bool uses_state() const { return m_state; }

 private:
  void index(size_t rule);
  std::vector<StyleRule> m_rules;
  std::unordered_map<std::string, std::vector<uint32_t>> m_byId, m_byClass, m_byTag;
  std::vector<uint32_t> m_any;
  bool m_state = false;
};

// Whether `selector` matches `e` as the tree stands, hover, active and focus taken from
// the element's document.
bool selector_matches(const Selector& selector, const RmlElement& e);

// The computed styles of a document's elements, and the texts the painters read.
class DocumentStyle {
 public:
  // The sheet of the document's <style> blocks is read the first time; one warning is
  // logged when it held anything unreadable.
  explicit DocumentStyle(const RmlDocument& document);
  DocumentStyle(const DocumentStyle&) = delete;
  DocumentStyle& operator=(const DocumentStyle&) = delete;
  const StyleSheet& sheet() const { return m_sheet; }
  const StyleReport& report() const { return m_report; }

  // Every element's style, from the root down, at the dp ratio; `only` (not null) restyles
  // just that element from its parent's style, as for a change of its own inline style.
  void compute(RmlDocument& document, float dp_ratio, RmlElement* only = nullptr);
  // The style of an element the last compute reached; null for a newer one.
  const ComputedStyle* of(const RmlElement& e) const;
  // A text of the style table (decorators, filters, family names); "" for 0.
  const std::string& text(uint16_t index) const;
  uint16_t intern(std::string_view text);
  // Which of the process's styles this is, never one made before: with a text's index it
  // names the text for good (a style's texts never change), so what is read from a text
  // can be kept under the two numbers instead of under the text.
  uint64_t serial() const { return m_serial; }
  size_t computed() const { return m_styles.size(); }

 private:
  ComputedStyle cascade(const RmlElement& e, const ComputedStyle* parent, float dp_ratio);
  void compute_one(RmlElement& e, const ComputedStyle* parent, float dp_ratio, int depth);
  uint64_t m_serial;
  StyleSheet m_sheet;
  StyleReport m_report;
  std::vector<ComputedStyle> m_styles;
  std::vector<std::string> m_texts{std::string()};
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, uint16_t, TextHash, std::equal_to<>> m_textIndex;
  std::vector<const StyleRule*> m_scratch;
};

// The property id of a name; 0 for one the style does not know.
uint16_t style_property(std::string_view name);
// Applies one declared value to `style` (the inherited values are already there): false
// when the value is not one the property takes, which leaves `style` as it was.
bool apply_declaration(ComputedStyle& style, const ComputedStyle* parent, uint16_t property, std::string_view value,
                       float dp_ratio, DocumentStyle& texts);
bool parse_colour(std::string_view text, StyleColour& out);
bool parse_length(std::string_view text, Length& out);

}  // namespace vask::ui
