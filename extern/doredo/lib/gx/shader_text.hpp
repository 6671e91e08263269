// The WGSL generator's own formatting. A shader is hundreds of small pieces, and a general
// formatter that parses each format afresh and makes a string of each piece took most of
// the generator's time; this one appends in place and knows only what the generator
// writes: "{}" the next argument, "{N}" argument N, "{:X}" the next in upper-case
// hexadecimal, "{{" and "}}" a brace; arguments are texts, characters and integers. A
// format it does not know ends the program, as the generator's other faults do.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace doredo::gx::shader_text {

class Arg {
public:
  Arg(std::string_view text) : text_(text) {}
  Arg(const std::string& text) : text_(text) {}
  Arg(const char* text) : text_(text) {}
  Arg(char c) : text_(&c_, 1), c_(c) {}
  template <std::integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>)
  Arg(T value) : number_(static_cast<int64_t>(value)), isNumber_(true) {}
  // A character argument points at itself: arguments live where they are made.
  Arg(const Arg&) = delete;
  Arg& operator=(const Arg&) = delete;

  // Writes the argument at `at` and returns the byte after it; at most size_hint() bytes.
  char* write(char* at, bool hex) const;
  size_t size_hint() const { return isNumber_ ? 20 : text_.size(); }

private:
  std::string_view text_;
  int64_t number_ = 0;
  bool isNumber_ = false;
  char c_ = 0;
};

// Appends `format` with its arguments to `out`. No argument may be a view of `out` itself:
// the piece is written in place, after `out` has grown.
void vadd(std::string& out, std::string_view format, std::initializer_list<Arg> args);

template <typename... Args>
void add(std::string& out, std::string_view format, const Args&... args) {
  vadd(out, format, {Arg(args)...});
}

template <typename... Args>
std::string format(std::string_view text, const Args&... args) {
  std::string out;
  vadd(out, text, {Arg(args)...});
  return out;
}

}  // namespace doredo::gx::shader_text
