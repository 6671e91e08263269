// The translator slot of the UI documents.
#include "doredo/rmlui/text_translator.hpp"

#include <utility>

namespace doredo::rmlui {
namespace {
TextTranslator s_translator;
}

void set_text_translator(TextTranslator translator) { s_translator = std::move(translator); }

// Returns 1 when the output differs from the input, else 0; without a translator, or with one that
// hands the text back unchanged, that is 0.
int translate_string(std::string& translated, const std::string& input) {
  if (!s_translator) {
    translated = input;
    return 0;
  }
  s_translator(translated, input);
  return translated != input ? 1 : 0;
}

}  // namespace doredo::rmlui
