// Finding the disc to play in the ROM folder, and quit to hub (a fresh copy of the
// program takes over, so the player never sees an empty desktop in between).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "doredo/window.hpp"
#include "pc_disc_check.h"
#include "pc_hub.h"
#include "pc_log.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pelorin/dvd.h"

namespace {

// The disc of this run, kept here and nowhere else: the image the command line names
// (empty: none), whether the ROM folder is searched when it names none, and the image
// in use once one is open.
struct DiscOfRun {
  // Kept as it was given for the whole run, because pc_platform_restart_to_hub passes it to the
  // new copy after --disc.
  char argument[1500] = {};
  // Looked at only while argument is empty: a named image that fails to open ends the start and
  // never falls back to the folder.
  bool search = false;
  // Filled after the disc layer has opened the path, here for a named image or in
  // pc_platform_disc_scan for a found one; pc_disc_verify_files receives it.
  char image[1500] = {};
};
DiscOfRun s_disc;

// Set at both endings of pc_platform_disc_scan, disc found or not, from whether the list of other
// discs has any text.
bool s_saw_other = false;
// The damaged image the last scan saw, and why.
std::string s_damaged, s_damaged_why;

// Pairs the first four characters of a disc id with the text key of the game's name. The two
// company characters play no part.
struct Known {
  const char* code;
  const char* key;
};
// RQ4E has no row: such a disc is looked up here only when its company is not 01, and it then gets
// the unknown name.
const Known kKnown[] = {
    {"RQ4P", "disc.name.RQ4P"},  {"RQ4J", "disc.name.RQ4J"},  {"HVWE", "disc.name.HVWE"},  {"HVWP", "disc.name.HVWP"},
    {"HVWJ", "disc.name.HVWJ"},  {"QZSJ", "disc.name.bonus"}, {"QZSE", "disc.name.bonus"}, {"QZ4E", "disc.name.bonus"},
    {"QZ4J", "disc.name.bonus"}, {"QZ4P", "disc.name.bonus"},
};

// Compares exactly four bytes, so the code may come straight from gameName, which has no
// terminating null. The result is never null.
const char* name_key(const char* code) {
  for (const Known& k : kKnown) {
    if (memcmp(k.code, code, 4) == 0) return k.key;
  }
  return "disc.name.unknown";
}

// The length test comes first so that the start of the comparison stays inside the string: "a.ISO"
// with ".iso" is compared from offset 1.
bool ends_with_nocase(const std::string& s, const char* suffix) {
  const size_t n = strlen(suffix);
  return s.size() >= n && strncasecmp(s.c_str() + s.size() - n, suffix, n) == 0;
}

// At least one character must stand before the extension: "x.iso" passes, a file called just
// ".iso" does not.
bool is_disc_name(const std::string& name) {
  for (const char* ext : {".iso", ".gcm", ".ciso", ".rvz", ".gcz", ".wia"}) {
    if (name.size() > strlen(ext) && ends_with_nocase(name, ext)) return true;
  }
  return false;
}

// Judges the id alone, game and company together. Whether the disc is the original or a modified
// one is asked separately through pc_disc_check_main_dol.
bool is_supported(const DVDDiskID* id) {
  return memcmp(id->gameName, "RQ4E", 4) == 0 && memcmp(id->company, "01", 2) == 0;
}

// The buffer must already hold a terminated string, since strlen finds where to go on. Text that
// does not fit is cut: with size 10 and 7 used, two characters and the null go in; with 9 used,
// nothing is written.
void append(char* out, size_t size, const char* text) {
  const size_t used = strlen(out);
  if (used + 1 < size) snprintf(out + used, size - used, "%s", text);
}

}  // namespace

extern "C" {

const char* pc_platform_rom_folder(char* out, size_t size) { return pc_paths_get(PC_PLACE_ROM, nullptr, out, size); }

int pc_platform_disc_scan_saw_other(void) { return s_saw_other ? 1 : 0; }

// The answer stands until the next scan or a reset, and a scan that finds a disc clears it. Either
// buffer may be null; the return value is the same.
int pc_platform_disc_scan_damaged(char* name, size_t name_size, char* why, size_t why_size) {
  if (s_damaged.empty()) return 0;
  if (name != nullptr && name_size > 0) snprintf(name, name_size, "%s", s_damaged.c_str());
  if (why != nullptr && why_size > 0) snprintf(why, why_size, "%s", s_damaged_why.c_str());
  return 1;
}

const char* pc_platform_disc_image(void) { return s_disc.image; }

// Null leaves an earlier argument as it is; only pc_platform_disc_reset empties it.
void pc_platform_disc_set_argument(const char* path) {
  if (path != nullptr) snprintf(s_disc.argument, sizeof s_disc.argument, "%s", path);
}

void pc_platform_search_disc(void) { s_disc.search = true; }

void pc_platform_disc_reset(void) {
  s_disc = DiscOfRun{};
  s_damaged.clear();
  s_damaged_why.clear();
}

// A named image wins over the search. With neither, the function returns 1 without running the
// checks, as there is no disc to check.
int pc_platform_disc_open(int automated) {
  bool have_disc = false;
  if (s_disc.argument[0] != '\0') {
    // The image stays open after this: pc_disc_check_main_dol below is given no path and works on
    // the disc that is open.
    if (!doredo_dvd_open(s_disc.argument)) {
      fprintf(stderr, "[velmaris] cannot open the disc image %s\n", s_disc.argument);
      fprintf(stderr, "[velmaris]   %s\n", doredo_dvd_open_error());
      // Started from a file manager or a desktop entry, nobody reads standard error.
      if (!automated) {
        char text[3000];
        pc_text_format(text, sizeof text, "disc.open_failed.text", "path", s_disc.argument, "why",
                       doredo_dvd_open_error(), (const char*)nullptr);
        pc_disc_error_box(pc_text("disc.open_failed.title"), text);
      }
      return 0;
    }
    snprintf(s_disc.image, sizeof s_disc.image, "%s", s_disc.argument);
    have_disc = true;
  } else if (s_disc.search) {
    char message[3200];
    if (!pc_platform_disc_scan(message, sizeof message)) {
      // An automated run has nobody to wait for, so it ends here. Otherwise the checks below count
      // on the hub leaving a disc open and s_disc.image filled, as a successful scan does.
      if (automated || !pc_hub_wait_for_disc()) return 0;
    }
    have_disc = true;
  }
  if (have_disc) {
    if (!pc_disc_check_main_dol(!automated)) return 0;
    char game_cache[1100], record[1200];
    pc_paths_get(PC_PLACE_GAME_CACHE, nullptr, game_cache, sizeof game_cache);
    std::error_code ec;
    // With an error code the call does not throw, and the code is not looked at, so the start goes
    // on to the verification either way.
    std::filesystem::create_directories(game_cache, ec);
    pc_paths_get(PC_PLACE_GAME_CACHE, "disc-check.txt", record, sizeof record);
    if (!pc_disc_verify_files(s_disc.image, record, !automated)) return 0;
  }
  return 1;
}

// On 1, `why` is left untouched; every 0 comes with a text in it. The image is opened only to read
// its id and is closed again, so the caller must open it anew to use it.
int pc_platform_disc_identify(const char* path, char* why, size_t size) {
  if (path == nullptr) {
    snprintf(why, size, "%s", pc_text("disc.unreadable"));
    return 0;
  }
  if (!doredo_dvd_open(path)) {
    const std::string p = path;
    // The name is looked at only after the open failed, so an ending alone never turns down a
    // readable image.
    const bool archive =
        p.size() > 4 && (ends_with_nocase(p, ".zip") || ends_with_nocase(p, ".rar") || ends_with_nocase(p, ".7z"));
    snprintf(why, size, "%s", pc_text(archive ? "disc.archive" : "disc.unreadable"));
    return 0;
  }
  const DVDDiskID* id = DVDGetCurrentDiskID();
  if (is_supported(id)) {
    doredo_dvd_close();
    return 1;
  }
  char idtext[8];
  // The two id fields have fixed widths and no terminator, so the precisions bound the reads: RQ4P
  // and 01 become RQ4P01, seven bytes with the null.
  snprintf(idtext, sizeof idtext, "%.4s%.2s", id->gameName, id->company);
  const char* game = pc_text(name_key(id->gameName));
  if (memcmp(id->gameName, "RQ4P", 4) == 0 || memcmp(id->gameName, "RQ4J", 4) == 0) {
    // The enclosing test leaves only P or J as the fourth letter, so one comparison picks the
    // languages.
    const char* languages = pc_text(id->gameName[3] == 'P' ? "disc.languages.RQ4P" : "disc.languages.RQ4J");
    pc_text_format(why, size, "disc.wrong.region", "game", game, "id", idtext, "languages", languages,
                   (const char*)nullptr);
  } else {
    pc_text_format(why, size, "disc.wrong", "game", game, "id", idtext, (const char*)nullptr);
  }
  doredo_dvd_close();
  return 0;
}

// Sorts each name into one of four ends: passed over, unreadable, another disc or the supported
// disc. Every image opened here is closed again, so the caller has to reopen the chosen one.
void pc_platform_disc_survey(const char* folder, PcDiscSurvey* out, PcDiscSurveyOther other, void* context) {
  *out = PcDiscSurvey{};
  if (folder == nullptr) return;
  std::error_code ec;
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list, not an exception. The count taken from the
  // list includes subfolders and ".part" files.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  out->entries = static_cast<int>(names.size());
  // Means something only while out->best is not empty; the first supported disc is taken without
  // comparing times.
  SDL_Time best_time = 0;
  for (const std::string& name : names) {
    if (name.size() > 5 && ends_with_nocase(name, ".part")) continue;  // a download in progress
    const std::string path = std::string(folder) + name;
    SDL_PathInfo info;
    // A subfolder or anything else that is not a plain file lands in the unreadable count too.
    if (!SDL_GetPathInfo(path.c_str(), &info) || info.type != SDL_PATHTYPE_FILE) {
      ++out->unreadable;
      continue;
    }
    if (!doredo_dvd_open(path.c_str())) {
      ++out->unreadable;
      // A file named as a disc image that does not open is a damaged disc (cut short by a
      // copy, a download that did not finish), the one thing here the player can mend.
      if (out->damaged[0] == '\0' && is_disc_name(name) && name.size() < sizeof out->damaged) {
        snprintf(out->damaged, sizeof out->damaged, "%s", name.c_str());
        snprintf(out->damaged_why, sizeof out->damaged_why, "%s", doredo_dvd_open_error());
      }
      continue;
    }
    const DVDDiskID* id = DVDGetCurrentDiskID();
    if (!is_supported(id)) {
      char idtext[7];
      memcpy(idtext, id->gameName, 4);
      memcpy(idtext + 4, id->company, 2);
      idtext[6] = '\0';
      if (other != nullptr) other(name.c_str(), idtext, context);
      doredo_dvd_close();
      continue;
    }
    // Must come before the close, since it examines the disc that is open now.
    const bool original = pc_disc_check_main_dol(0) != 0;
    doredo_dvd_close();
    ++out->us_count;
    bool better = out->best[0] == '\0';
    if (!better) {
      // An original beats a modified disc whatever their dates. Between two of the same kind the
      // later modify time wins, and on equal times a.iso goes before b.iso, so the folder's
      // listing order does not decide.
      if (original != (out->best_original != 0)) {
        better = original;
      } else if (info.modify_time != best_time) {
        better = info.modify_time > best_time;
      } else {
        better = strcmp(name.c_str(), out->best) < 0;
      }
    }
    if (better && name.size() < sizeof out->best) {
      snprintf(out->best, sizeof out->best, "%s", name.c_str());
      out->best_original = original ? 1 : 0;
      // Name, kind and time change together, so the next candidate is compared with one and the
      // same file.
      best_time = info.modify_time;
    }
  }
}

// On 1 the chosen disc is left open, its path is in s_disc.image and `message` is untouched. On 0
// the message, if a buffer was given, says what the folder held.
int pc_platform_disc_scan(char* message, size_t size) {
  char folder[1100];
  pc_platform_rom_folder(folder, sizeof folder);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);

  struct Others {
    bool region = false;
    std::string lines;
  } found;
  // Captures nothing, so that it converts to the plain function pointer the survey takes; its
  // results go into `found` through the context.
  const auto other = [](const char* name, const char* idtext, void* context) {
    Others& o = *static_cast<Others*>(context);
    if (memcmp(idtext, "RQ4P", 4) == 0 || memcmp(idtext, "RQ4J", 4) == 0) o.region = true;
    char code[5];
    memcpy(code, idtext, 4);
    code[4] = '\0';
    char line[600];
    pc_text_format(line, sizeof line, "disc.missing.other_line", "file", name, "game", pc_text(name_key(code)), "id",
                   idtext, (const char*)nullptr);
    std::string piece = std::string("\n  ") + line;
    // A line goes in whole or not at all. With 1150 bytes held, a piece of 40 fits (1190) and one
    // of 60 is dropped (1210).
    if (o.lines.size() + piece.size() <= 1199) o.lines += piece;
  };
  PcDiscSurvey survey;
  pc_platform_disc_survey(folder, &survey, other, &found);
  const int entries = survey.entries, unreadable = survey.unreadable, us_count = survey.us_count;
  const bool region = found.region, best_original = survey.best_original != 0;
  const std::string& others = found.lines;
  const std::string best = survey.best;

  if (!best.empty()) {
    const std::string path = std::string(folder) + best;
    // The survey closed this image, so it is opened again for the game. If that fails now, the
    // scan goes on as if no disc had been found.
    if (doredo_dvd_open(path.c_str())) {
      if (us_count > 1) {
        printf("[velmaris] %d US discs in the ROM folder; the newest %s is used (the shared rule)\n", us_count,
               best_original ? "original" : "(none is the original)");
      }
      printf("[velmaris] disc: %s (RQ4E01)\n", path.c_str());
      snprintf(s_disc.image, sizeof s_disc.image, "%s", path.c_str());
      s_saw_other = !others.empty();
      // Cleared even if this survey met a damaged file beside the good disc: the report is for
      // scans that found nothing.
      s_damaged.clear();
      s_damaged_why.clear();
      return 1;
    }
  }

  if (message != nullptr && size > 0) {
    message[0] = '\0';
    char piece[1600];
    pc_text_format(piece, sizeof piece, "disc.missing.text", "folder", folder, (const char*)nullptr);
    append(message, size, piece);
    append(message, size, "\n\n");
    append(message, size, pc_text("disc.missing.formats"));
    if (entries == 0) {
      append(message, size, "\n\n");
      append(message, size, pc_text("disc.missing.empty"));
    }
    if (!others.empty()) {
      append(message, size, "\n\n");
      append(message, size, pc_text("disc.missing.others"));
      append(message, size, others.c_str());
      append(message, size, "\n\n");
      append(message, size, pc_text("disc.missing.usa_only"));
      if (region) {
        append(message, size, "\n\n");
        append(message, size, pc_text("disc.missing.region_stays"));
      }
    } else if (unreadable > 0) {
      // Reached only when no other disc is listed. The formatter takes its values as text, hence
      // the conversion.
      char n[16];
      snprintf(n, sizeof n, "%d", unreadable);
      pc_text_format(piece, sizeof piece, "disc.missing.unreadable", "n", n, (const char*)nullptr);
      append(message, size, "\n\n");
      append(message, size, piece);
    }
  }
  s_saw_other = !others.empty();
  s_damaged = survey.damaged;
  s_damaged_why = survey.damaged_why;
  fprintf(stderr, "[velmaris] no RQ4E01 disc image in %s (%d file(s); other discs: %s)\n", folder, entries,
          others.empty() ? "none" : others.c_str());
  fprintf(stderr, "[velmaris] the window says:\n%s\n", message != nullptr ? message : "");
  return 0;
}

// Returns only on failure, with 0, and this copy can then go on. Once the new copy runs, this
// process ends in here.
int pc_platform_restart_to_hub(void) {
  char program[1100];
  pc_paths_get(PC_PLACE_PROGRAM, "vaskbrek", program, sizeof program);
  // Holds bare pointers into `program` and s_disc.argument, which must stay unchanged until the
  // process is created. The null pushed last ends the list.
  std::vector<const char*> args = {program};
  if (s_disc.argument[0] != '\0') {
    args.push_back("--disc");
    args.push_back(s_disc.argument);
  }
  args.push_back(nullptr);

  // Done before the new copy starts, since that one takes its window place from the saved
  // settings.
  pc_platform_window_save_place_now();

  // Starts as a copy of this process's environment; the changes below reach only the new copy.
  SDL_Environment* env = SDL_CreateEnvironment(true);
  if (env == nullptr) {
    fprintf(stderr, "[platform] quit to hub: could not start %s (%s)\n", program, SDL_GetError());
    return 0;
  }
  SDL_Window* window = doredo::window::get_sdl_window();
  const bool maximized = window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
  // Written as 0 too, so that a value this copy inherited from its own start is not passed on.
  SDL_SetEnvironmentVariable(env, "VASK_START_MAXIMIZED", maximized ? "1" : "0", true);
  SDL_SetEnvironmentVariable(env, "VASK_HANDOVER", "1", true);
  SDL_UnsetEnvironmentVariable(env, "VASK_HUB_AUTOPLAY");
  SDL_UnsetEnvironmentVariable(env, "VASK_SETTINGS_TEST_QUIT");
  char system_dir[1100], ready[1200];
  pc_paths_get(PC_PLACE_SYSTEM, nullptr, system_dir, sizeof system_dir);
  std::error_code ec;
  std::filesystem::create_directories(system_dir, ec);
  snprintf(ready, sizeof ready, "%shandover-%llu.ready", system_dir,
           static_cast<unsigned long long>(SDL_GetCurrentThreadID()));
  // A file left under this name would end the wait below at once.
  remove(ready);
  SDL_SetEnvironmentVariable(env, "VASK_HANDOVER_READY", ready, true);
  // SDL reads this property as an SDL_Environment, never as a list of strings: a list
  // there crashed the program at every quit to the hub.
  const SDL_PropertiesID props = SDL_CreateProperties();
  SDL_SetPointerProperty(props, SDL_PROP_PROCESS_CREATE_ARGS_POINTER, args.data());
  SDL_SetPointerProperty(props, SDL_PROP_PROCESS_CREATE_ENVIRONMENT_POINTER, env);
  SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER, SDL_PROCESS_STDIO_NULL);
  SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDERR_NUMBER, SDL_PROCESS_STDIO_NULL);
  SDL_Process* process = SDL_CreateProcessWithProperties(props);
  SDL_DestroyProperties(props);
  SDL_DestroyEnvironment(env);
  if (process == nullptr) {
    fprintf(stderr, "[platform] quit to hub: could not start %s (%s)\n", program, SDL_GetError());
    return 0;
  }

  fprintf(stderr, "[platform] quit to hub: a new Velmaris started; waiting for its hub\n");
  const Uint64 start = SDL_GetTicks();
  const char* outcome;
  // Ends on the first of three: the ready file exists, the new process has exited, or 15 seconds
  // are over. The outcome changes only the log line.
  for (;;) {
    // Keeps the old window answering the system while it waits.
    if (window != nullptr) doredo::window::poll_events();
    if (SDL_GetPathInfo(ready, nullptr)) {
      outcome = "the hub is on screen";
      break;
    }
    int code = 0;
    // With false the call does not block; it only asks whether the process has ended.
    if (SDL_WaitProcess(process, false, &code)) {
      outcome = "no new window seen";
      break;
    }
    if (SDL_GetTicks() - start >= 15000) {
      outcome = "no new window seen";
      break;
    }
    SDL_Delay(10);
  }
  remove(ready);
  fprintf(stderr, "[platform] quit to hub: %s after %llu ms; this one ends\n", outcome,
          static_cast<unsigned long long>(SDL_GetTicks() - start));
  fflush(stderr);
  pc_log_exit_clean("Quit to hub (a new Velmaris took over)");
  // Skips exit handlers and static destructors, so standard error is flushed and the clean exit
  // noted before it.
  _Exit(0);
}

// The new copy's half of the handover; without the variable, as in an ordinary start, it does
// nothing.
void pc_platform_handover_ready(void) {
  const char* ready = getenv("VASK_HANDOVER_READY");
  if (ready == nullptr || ready[0] == '\0') return;
  // Raised before the file is written, because the old copy goes away as soon as it sees the file.
  if (SDL_Window* window = doredo::window::get_sdl_window()) SDL_RaiseWindow(window);
  // The file stays empty: the waiting copy tests only that it exists.
  if (FILE* f = fopen(ready, "wb")) fclose(f);
  fprintf(stderr, "[platform] quit to hub: the hub is on screen; the previous Velmaris may end\n");
  // A later call then returns at the top and does not create the file again.
  SDL_unsetenv_unsafe("VASK_HANDOVER_READY");
}

}  // extern "C"
