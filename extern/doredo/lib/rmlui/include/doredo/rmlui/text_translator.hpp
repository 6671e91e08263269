// The one translator slot of the UI documents. The platform layer knows no words: the
// port registers a function that turns a document's text into the shown text, and the
// UI system calls it for each text as a document loads.
#pragma once

#include <functional>
#include <string>

namespace doredo::rmlui {

using TextTranslator = std::function<void(std::string& translated, const std::string& input)>;

// Moves `translator` into the slot, replacing (and destroying) the one held before. Main
// thread, no lock.
void set_text_translator(TextTranslator translator);

// What the UI system asks for each document text: with a translator, its output in
// `translated` and 1 when that differs from `input`, else 0; without one, a copy and 0.
int translate_string(std::string& translated, const std::string& input);

}  // namespace doredo::rmlui
