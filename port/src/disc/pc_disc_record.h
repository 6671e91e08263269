// The record the game program keeps of its whole-disc check ("disc-check.txt"): which
// image file it checked, by a key of its manifest id, size and modification time, and the
// outcome word. The game writes and reads it; the studio reads it to tell what the game
// found for the image it shows. Needs no disc: a plain library of both programs.
#pragma once

#include <optional>
#include <string>
#include <utility>

// "<manifest id> <size> <modification time in ns>", or "" when the image cannot be
// described.
std::string pc_disc_image_key(const char* image_path, const char* manifest_id);
// The record's two lines, without their line ends; no value when it cannot be read.
std::optional<std::pair<std::string, std::string>> pc_disc_read_record(const char* record_path);
// Replaces the record atomically; a record that cannot be written only means the check
// runs again next time.
void pc_disc_write_record(const char* record_path, const std::string& key, const char* word);
