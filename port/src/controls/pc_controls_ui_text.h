// Texts the controls screen puts into its document: a name cut to a byte budget between
// whole UTF-8 letters, and a name that comes from outside (SDL's controller names, profile
// file names) cut first and escaped after, so that RML's special letters never reach the
// document raw and an escape is never cut in half.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vask_controls_ui {

// `s` when it has at most `max` bytes (max >= 1), else at most max - 1 bytes of it, never
// ending inside a letter, without trailing spaces, and "&#8230;".
std::string short_text(std::string_view s, size_t max);
// short_text's cut of a raw text, the kept part escaped for RML.
std::string short_raw(std::string_view raw, size_t max);

}  // namespace vask_controls_ui
