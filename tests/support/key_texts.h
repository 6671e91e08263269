// UI texts that show each key with its named values after it ("key n={n}"), for tests that
// check which text a message uses and which values reach it, independent of the English
// words. Loads them from a language file of its own, then forgets the folder layout so
// that the test sets up its own.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "pc_paths.h"
#include "pc_text.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace vask_test {

// Each entry is a key followed by the names of its values, separated by blanks.
inline void load_key_texts(std::initializer_list<const char*> entries) {
  TempFolder folder("vask_key_texts");
  const std::string program = folder.path() + "/";
  std::filesystem::create_directories(program + "ui/lang");
  std::ofstream en(program + "ui/lang/en.txt", std::ios::binary);
  for (const char* entry : entries) {
    std::string line(entry);
    const size_t space = line.find(' ');
    std::string text = line.substr(0, space);
    const std::string key = text;
    for (size_t at = space; at != std::string::npos;) {
      const size_t next = line.find(' ', at + 1);
      const std::string name = line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
      text += " " + name + "={" + name + "}";
      at = next;
    }
    en << key << " = " << text << "\n";
  }
  en.close();
  vasktest::ScopedEnv env;
  env.set("VASK_LANG", "en");
  pc_paths_reset();
  pc_paths_setup(program.c_str());
  pc_text_init();
  pc_paths_reset();
}

}  // namespace vask_test
