#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/import_error.h"
#include "robot/robot_profile.h"

namespace tolvane {

// {"format": "tolvane-robot", "version": 1, "name": "...", "channels": [12 x
// {"name", "min", "max", "home", "reversed"}]}; a member left out takes its
// default. tolvane-robot.schema.json beside the program says the same.
inline constexpr const char* kProfileFormat = "tolvane-robot";
inline constexpr int kProfileVersion = 1;
inline constexpr const char* kProfileSuffix = ".tolvane-robot.json";
inline constexpr const char* kProfileFilter =
    "Robot Profiles (*.tolvane-robot.json)|*.tolvane-robot.json|All Files (*.*)|*.*";
// Far above any profile; a larger file is not one.
inline constexpr std::size_t kMaxProfileFileBytes = 64 * 1024;

std::string writeProfileJson(const RobotProfile& profile);

// Refuses what is not exactly that format: a syntax error by its line and
// column, anything else by its JSON pointer, and an unknown or repeated member
// rather than dropping it.
std::optional<RobotProfile> readProfileJson(std::string_view bytes, ImportError& error);

// Reads a regular file only (a FIFO or a device would never end); the place
// of a file that cannot be read is the file itself.
std::optional<RobotProfile> readProfileFile(const std::filesystem::path& path, ImportError& error);

// A text as a JSON string, quotes included.
std::string jsonString(const std::string& text);

// A chosen name with the suffix it lacks.
std::string withProfileSuffix(const std::string& path);

}  // namespace tolvane
