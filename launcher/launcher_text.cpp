// The launcher's built-in messages, the language it picks for them, and their filling.
#include <cstdio>
#include <cstring>
#include <string>

#include "pc_programs.h"
#include "vask_launcher.h"

namespace launcher {

namespace launcher_text_local {
namespace {

// The launchers have no language files: a message must show even when the folder the
// files would lie in is what is missing. English first; it is also the fallback.
const Text kLauncherText[] = {
    {"en",
     "{app} can't start: this file is missing:\n\n{file}\n\nThe app folder must stay next to "
     "{app}. Copy the whole Velmaris folder again.",
     "{app} can't start {file} (system error {code}).",
     "{app} can't find its own folder, so it can't find its app folder. Copy the whole "
     "Velmaris folder again."},
    {"de",
     "{app} kann nicht starten, diese Datei fehlt:\n\n{file}\n\nDer Ordner app muss neben "
     "{app} bleiben. Kopiere den ganzen Velmaris-Ordner noch einmal.",
     "{app} kann {file} nicht starten (Systemfehler {code}).",
     "{app} findet seinen eigenen Ordner nicht und damit auch den Ordner app nicht. Kopiere "
     "den ganzen Velmaris-Ordner noch einmal."},
    {"fr",
     "{app} ne peut pas démarrer, ce fichier est introuvable :\n\n{file}\n\nLe dossier app "
     "doit rester à côté de {app}. Copiez à nouveau tout le dossier Velmaris.",
     "{app} ne peut pas démarrer {file} (erreur système {code}).",
     "{app} ne trouve pas son propre dossier, ni donc son dossier app. Copiez à nouveau tout "
     "le dossier Velmaris."},
    {"it",
     "{app} non può avviarsi, manca questo file:\n\n{file}\n\nLa cartella app deve restare "
     "accanto a {app}. Copia di nuovo l’intera cartella Velmaris.",
     "{app} non riesce ad avviare {file} (errore di sistema {code}).",
     "{app} non trova la propria cartella, e quindi nemmeno la cartella app. Copia di nuovo "
     "l’intera cartella Velmaris."},
    {"es",
     "{app} no puede iniciarse, falta este archivo:\n\n{file}\n\nLa carpeta app debe quedarse "
     "junto a {app}. Vuelve a copiar toda la carpeta Velmaris.",
     "{app} no puede iniciar {file} (error del sistema {code}).",
     "{app} no encuentra su propia carpeta, así que tampoco encuentra la carpeta app. Vuelve "
     "a copiar toda la carpeta Velmaris."},
    {"ja",
     "次のファイルが見つからないため、{app}を起動できません：\n\n"
     "{file}\n\nappフォルダーは{app}と同じ場所に置いてください。"
     "Velmarisフォルダー全体をもう一度コピーしてください。",
     "{app}は{file}を起動できません（システムエラー {code}）。",
     "{app}は自分のフォルダーを見つけられないため、appフォルダーも見つけられません。"
     "Velmarisフォルダー全体をもう一度コピーしてください。"},
};

// The settings file is small (a few hundred keys); a larger one is read this far.
constexpr size_t kSettingsLimit = 1u << 20;
// Lines as a 256-byte line buffer reads them, and the longest value kept.
constexpr size_t kLineBytes = 255;
constexpr size_t kValueBytes = 15;

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string read_start(const std::string& path, size_t limit) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char piece[8192];
  size_t got;
  while (bytes.size() < limit && (got = fread(piece, 1, sizeof piece, f)) > 0) {
    bytes.append(piece, got < limit - bytes.size() ? got : limit - bytes.size());
  }
  fclose(f);
  return bytes;
}

// A text cut to at most n bytes without splitting a character.
std::string cut_utf8(std::string text, size_t n) {
  if (text.size() <= n) return text;
  size_t end = n;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace
}  // namespace launcher_text_local

const Text& text_for(std::string_view code) {
  using namespace launcher_text_local;
  for (const Text& row : kLauncherText) {
    if (code == row.code) return row;
  }
  return kLauncherText[0];
}

std::optional<std::string> language_setting(std::string_view settings) {
  using namespace launcher_text_local;
  std::optional<std::string> found;
  size_t at = 0;
  while (at < settings.size()) {
    // One line as a line buffer of 256 bytes takes it: a longer line is read as several.
    size_t end = at;
    while (end < settings.size() && end - at < kLineBytes) {
      if (settings[end++] == '\n') break;
    }
    std::string_view line = settings.substr(at, end - at);
    at = end;
    // A zero byte ends the line as the text it is read into.
    line = line.substr(0, line.find('\0'));
    size_t i = 0;
    while (i < line.size() && blank(line[i])) ++i;
    if (line.compare(i, 8, "language") != 0) continue;
    i += 8;
    while (i < line.size() && blank(line[i])) ++i;
    if (i >= line.size() || line[i] != '=') continue;
    ++i;
    while (i < line.size() && blank(line[i])) ++i;
    // The value ends at a blank, but a tab is part of it.
    size_t stop = i;
    while (stop < line.size() && stop - i < kValueBytes && line[stop] != '\r' && line[stop] != '\n' &&
           line[stop] != ' ') {
      ++stop;
    }
    found = std::string(line.substr(i, stop - i));
  }
  return found;
}

const Text& pick_text(const std::string& root) {
  using namespace launcher_text_local;
  if (!root.empty()) {
    const std::optional<std::string> value = language_setting(read_start(places_of(root).settings, kSettingsLimit));
    if (value && !value->empty() && *value != "auto") return text_for(*value);
  }
  return text_for(pc_programs_env_language());
}

std::string fill(const char* message, const char* display, const std::string& file, unsigned long code) {
  using namespace launcher_text_local;
  // Room for the message, the file twice over and a few numbers; the rest is dropped.
  const size_t room = strlen(message) + 2 * file.size() + 64 - 1;
  std::string out;
  for (const char* p = message; *p != '\0';) {
    if (strncmp(p, "{app}", 5) == 0) {
      out += display;
      p += 5;
    } else if (strncmp(p, "{file}", 6) == 0) {
      out += file;
      p += 6;
    } else if (strncmp(p, "{code}", 6) == 0) {
      out += std::to_string(code);
      p += 6;
    } else {
      out += *p++;
    }
    if (out.size() >= room) break;
  }
  return cut_utf8(std::move(out), room);
}

}  // namespace launcher
