// The port's UI texts: the words of the program's own screens and messages, named by key
// and looked up in the chosen language, else English, else shown as the key itself. The
// words live in ui/lang/<code>.txt so that translators, not code, own them; English is
// always loaded and the chosen language is laid over it. The start calls of the fonts
// (the UI's and the game letters') are declared here too.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Loads English, chooses the language (VASK_LANG, the "language" setting, or the user's
// preferred locales), loads it and logs one summary line. Main thread, before any other
// thread reads texts; it may run again only while nobody reads.
void pc_text_init(void);

// The UI text of a key in the current language, else English, else the key pointer itself
// (logged once per key); "" for a null key. Valid for the run; any thread.
const char* pc_text(const char* key);

// Writes the key's UI text into `out` with each named value put in its place; the name
// and value texts come in pairs, ended by a null name. Cuts to size - 1 bytes; a size of 0
// leaves `out` untouched. Returns `out`.
char* pc_text_format(char* out, size_t size, const char* key, ...);

// The chosen UI language's code; "en" before pc_text_init.
const char* pc_text_language(void);

// The key's text in the language `code` (null: English), else English, else as pc_text
// answers. Each language's file is read once per run; any thread.
const char* pc_text_lang(const char* code, const char* key);

// Installs the UI's font engine (shaping, bidirectional text over the fallback faces)
// unless VASK_UI_SHAPING is "0"; once per run, before the platform layer starts the UI.
void pc_ui_font_engine_install(void);

// 1 once the UI's font engine is installed (the UI then shapes what it shows), else 0.
int pc_ui_text_shaped(void);

// Chooses the fonts that draw the game's letters and sets the glyph hooks it serves.
void pc_font_render_start(void);

#ifdef __cplusplus
}

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Named values for a text's "{name}" placeholders, filled in the order given.
using TextValues = std::initializer_list<std::pair<const char*, std::string>>;

// pc_text of the key with its placeholders filled.
std::string tx(const char* key, TextValues values = {});

// The key's text for a count: "<key>.<category>" under the language's plural rule, else
// "<key>.other"; "{n}" is the count, then the caller's values.
std::string tx_count(const char* key, int count, TextValues values = {});

// A clock time in the language's pattern and the computer's 12- or 24-hour choice.
std::string tx_time(int hour, int minute);

// A date and time in the language's pattern; a month outside 1 to 12 counts as 1.
std::string tx_date(int year, int month, int day, int hour, int minute, bool longMonth);

// pc_text_lang of the code and key, filled with the values.
std::string tx_lang(const char* code, const char* key, TextValues values = {});

// The languages that can be chosen: (code, the language's own name), English first.
std::vector<std::pair<std::string, std::string>> pc_text_languages();

// Installs the translator that puts texts in place of "[key]" in the UI documents.
void pc_text_hook_pages();

// The translator itself: `input` with each bracketed document text key replaced by its
// text; other bracketed words stay as written.
void pc_text_translate(std::string& translated, const std::string& input);

// Whether the computer shows a 24-hour clock; asked of the system once per run.
bool clock_24h();

// Whether a C time format (as the user's LC_TIME gives it) shows a 24-hour clock.
bool pc_text_format_is_24h(const char* format);

// Sets the clock answer as if the system had given it: 0 12-hour, 1 24-hour, -1 forget it
// so that the next clock time asks the system again (tests).
void pc_text_clock_force(int answer);

// The plural category ("one", "few", "many", "other") of a count under a named rule.
const char* pc_text_plural_category(const char* rule, int count);
#endif
