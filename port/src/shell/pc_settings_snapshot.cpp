// The conditions of a run, written into its log so that a problem report shows them:
// displays, controllers, settings.ini, gameplay options and test variables.
#include <stdio.h>
#include <string.h>

#include <string>

#include <SDL3/SDL.h>

#include "pc_controls.h"
#include "pc_options.h"
#include "pc_platform.h"
#include "pc_settings.h"

extern char** environ;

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

  std::string rows;
  for (int i = 0; i < pc_settings_count(); ++i) {
    if (!rows.empty()) rows += "; ";
    rows += std::string(pc_settings_key_at(i)) + " = " + pc_settings_value_at(i);
  }
  printf("[settings] settings.ini (%d keys; keys not listed are at their defaults): %s\n", pc_settings_count(),
         rows.empty() ? "(empty: every setting at its default)" : rows.c_str());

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
