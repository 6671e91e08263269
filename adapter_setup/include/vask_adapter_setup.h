// `Velmaris Adapter Setup`: lets the user at the computer use the console controller USB
// adapter (vendor 0x057E, product 0x0337). Linux needs no driver for it: SDL reads the
// adapter over libusb and detaches the kernel's HID driver itself. What the user may lack
// is the right to open its USB device node, and that is what the setup grants, with a udev
// rule that gives the node to the active local session ("uaccess"). The game program
// starts it with --install, --log and --progress and follows its progress file and exit
// code; started by hand it shows boxes. It asks for root's rights itself, through pkexec,
// and only when the adapter needs them.
//
// Exit codes: 0 usable already or now; 2 no adapter; 3 the rule could not be written;
// 4 the rule did not give the user the adapter (or the root run's code could not be read);
// 5 --check found an adapter that needs the setup; 6 the rights were declined or could
// not be asked for; 1 an option it does not know, or --log/--progress without a file
// (told on standard error; nothing else is done); any other: the root run's own code.
// --help and --version print to standard output and end with 0.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pc_programs.h"

struct PcUsbDeviceList;

namespace adapter_setup {

// How a started program ended.
struct Ran {
  bool started = false;
  int error = 0;  // the system's error number when it did not start
  bool exited = false;
  int code = 0;  // its exit code when it exited, the signal otherwise
};

// What the setup asks of the system. setup_system() is the system's own; tests build one
// of their own from it.
struct System {
  bool (*elevated)();  // runs with root's rights
  long (*invoking_user)();  // the user who asked for those rights; -1 when none is named
  // Takes that user's effective ids and groups until become_self; false when it cannot.
  bool (*become_user)(long user);
  void (*become_self)();
  int (*open_file)(const char* path, int flags, unsigned mode);  // as open(2)
  unsigned (*file_mask)(unsigned mask);  // as umask(2)
  bool (*set_mode)(const char* path, unsigned mode);
  std::string (*find_program)(const char* name);  // in the search path; empty when absent
  Ran (*run)(const std::vector<std::string>& argv);
  std::string (*own_path)();
  void (*show)(const char* caption, const std::string& message, PcProgramsBox kind);
  const PcUsbDeviceList* devices;
};
const System& setup_system();

// The rule's place below the system root, and its bytes.
inline constexpr const char* kRulePath = "etc/udev/rules.d/70-velmaris-tessaron-adapter.rules";
extern const char* const kRule;

// One run over the arguments (without the program's name). `system_root` ends with '/';
// the program passes "/".
int run(const System& system, const std::string& system_root, const std::vector<std::string>& args);

// The value of `key` in a language file's text: the first line that begins with the key
// itself, then blanks or tabs and '='; the value follows the '=' and any blanks, without
// the line's end, cut to size - 1 bytes. Lines are read 2,048 bytes at a time.
bool read_key_text(std::string_view text, const char* key, size_t size, std::string* value);
// The same over a file.
bool read_key(const std::string& file, const char* key, size_t size, std::string* value);
// A text in the user's language from the UI place's lang/<ll>.txt, else lang/en.txt,
// else `fallback`.
std::string word(const char* key, const char* fallback, size_t size);

}  // namespace adapter_setup
