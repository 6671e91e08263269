/*
 * Turns a script's text into steps, in the order they are written. parse cuts the text at ";" and
 * line feeds and hands each piece to take, which strips the comment, splits at "|" and appends a
 * step. A malformed piece, or one that comes when the list is full, is dropped silently and the
 * others still count.
 */
#include "pc_ime_script.h"

#include <stdlib.h>

namespace pc_ime_script {

namespace {

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\r' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

void take(std::string line, std::vector<Step>* steps) {
  const size_t hash = line.find('#');
  if (hash != std::string::npos) line.resize(hash);
  line = trim(line);
  if (line.empty() || steps->size() >= kStepsMax) return;
  std::vector<std::string> parts;
  // The frame number counts as one of the 64 parts, so a step keeps at most 63 and the line's
  // remainder is dropped.
  for (size_t a = 0; parts.size() < kPartsMax;) {
    const size_t b = line.find('|', a);
    parts.push_back(line.substr(a, b == std::string::npos ? std::string::npos : b - a));
    if (b == std::string::npos) break;
    a = b + 1;
  }
  if (parts.size() < 2) return;
  const std::string number = trim(parts[0]);
  char* end = nullptr;
  const unsigned long frame = strtoul(number.c_str(), &end, 10);
  if (number.empty() || end == nullptr || *end != 0 || frame == 0 || frame > 0xFFFFFFFFul) return;
  Step step;
  step.frame = uint32_t(frame);
  step.parts.assign(parts.begin() + 1, parts.end());
  step.parts[0] = trim(step.parts[0]);
  if (step.parts[0].empty()) return;
  steps->push_back(std::move(step));
}

}  // namespace

std::vector<Step> parse(const std::string& script) {
  std::vector<Step> steps;
  std::string line;
  for (char c : script) {
    if (c == ';' || c == '\n') {
      take(line, &steps);
      line.clear();
    } else {
      line += c;
    }
  }
  // The last piece has no separator after it, so it is taken here.
  take(line, &steps);
  return steps;
}

}  // namespace pc_ime_script
