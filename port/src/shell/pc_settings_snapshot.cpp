// The conditions of a run, written into its log so that a problem report shows them:
// displays, controllers, settings.ini, gameplay options and test variables.
#include <stdio.h>
#include <string.h>

#include <set>
#include <string>

#include <SDL3/SDL.h>

#include "pc_controls.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_settings.h"

extern char** environ;

namespace {

constexpr size_t kUnknownKeyShown = 24;

bool setting_name(const std::string& key) {
  if (key.empty()) return false;
  for (const unsigned char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// A value as a line may hold it: control bytes shown as "?".
std::string printable(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

// At most `most` bytes of a key, any byte outside printable ASCII shown as "?", and "..."
// where it was cut.
std::string shortened(const std::string& key, size_t most) {
  std::string out;
  for (size_t i = 0; i < key.size() && i < most; ++i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    out += c >= 0x20 && c < 0x7F ? char(c) : '?';
  }
  if (key.size() > most) out += "...";
  return out;
}

}  // namespace

extern "C" {

void pc_settings_log_options(const char* when) {
  std::string list;
  for (int i = 0; i < pc_option_count(); ++i) {
    const PcOption* o = pc_option_at(i);
    const int acts = pc_option(o->id);
    const int choice = pc_option_choice(o->id);
    if (!list.empty()) list += "; ";
    list += std::string(o->id) + (acts ? " on" : " off");
    if (o->built_in) {
      list += choice != o->normal_default ? " (built in, test value)" : " (built in)";
    } else if (choice != acts) {
      list += choice ? " (chosen on)" : " (chosen off)";
    }
  }
  printf("[settings] tweaks %s: %s\n", when, list.c_str());
}

void pc_settings_log_snapshot(const char* when) {
  printf("[settings] snapshot %s\n", when);

  int count = 0;
  SDL_DisplayID* displays = SDL_GetDisplays(&count);
  if (displays == nullptr || count == 0) {
    printf("[settings] display: none reported (%s)\n", SDL_GetError());
  } else {
    const SDL_DisplayID primary = SDL_GetPrimaryDisplay();
    for (int i = 0; i < count; ++i) {
      const char* name = SDL_GetDisplayName(displays[i]);
      const SDL_DisplayMode* m = SDL_GetCurrentDisplayMode(displays[i]);
      printf("[settings] display %d%s: %s, %d x %d at %.2f Hz, scaling %.0f%%\n", i + 1,
             displays[i] == primary ? " (main)" : "", name != nullptr ? name : "(no name)", m != nullptr ? m->w : 0,
             m != nullptr ? m->h : 0, m != nullptr ? static_cast<double>(m->refresh_rate) : 0.0,
             static_cast<double>(SDL_GetDisplayContentScale(displays[i])) * 100.0);
    }
  }
  SDL_free(displays);

  std::string pads;
  SDL_JoystickID* ids = SDL_GetGamepads(&count);
  for (int i = 0; ids != nullptr && i < count; ++i) {
    const char* name = SDL_GetGamepadNameForID(ids[i]);
    if (!pads.empty()) pads += "; ";
    pads += name != nullptr ? name : "(no name)";
  }
  SDL_free(ids);
  printf("[settings] controllers: %s; Player 1 %s\n", pads.empty() ? "none" : pads.c_str(),
         pc_stick_player1_is_tessaron() ? "is a Tessaron controller" : "is not a Tessaron controller");

  // A key no setting can have (every setting of the game and the studio is named in lower
  // case letters, digits and "_") came from a damaged or foreign file: it is named once, cut
  // short, and its value is left out, so that such a file cannot fill the log.
  std::string rows, unknown;
  int unknown_count = 0;
  std::set<std::string> named;
  for (int i = 0; i < pc_settings_count(); ++i) {
    const std::string key = pc_settings_key_at(i);
    if (!setting_name(key)) {
      const std::string shown = shortened(key, kUnknownKeyShown);
      if (named.insert(shown).second) {
        if (!unknown.empty()) unknown += "; ";
        unknown += shown;
        ++unknown_count;
      }
      continue;
    }
    if (!rows.empty()) rows += "; ";
    rows += key + " = " + printable(pc_settings_value_at(i));
  }
  printf("[settings] settings.ini (%d keys; keys not listed are at their defaults): %s\n", pc_settings_count(),
         rows.empty() ? "(empty: every setting at its default)" : rows.c_str());
  if (unknown_count > 0)
    printf("[settings] settings.ini holds %d key(s) that no setting has, not read: %s\n", unknown_count,
           unknown.c_str());

  pc_settings_log_options(when);

  std::string vars;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (strncmp(*e, "VASK_", 5) != 0) continue;
    if (!vars.empty()) vars += "; ";
    vars += *e;
  }
  printf("[settings] VASK_ variables: %s\n", vars.empty() ? "none" : vars.c_str());
}

}  // extern "C"
