#pragma once

#include <string>

#include "model/constants.h"

// What the program tells the user, by name, in one place: the window, the CLI
// and the tests take them from here, so a text is changed once.
namespace tolvane::texts {

// Titles of the message boxes: the area that speaks.
inline constexpr const char* kProgram = "Program";
inline constexpr const char* kNote = "Note";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kLoad = "Load";

// The controller link.
inline constexpr const char* kNoConnection = "No Connection Available!";
inline constexpr const char* kOperationAborted = "Operation Aborted!";
inline constexpr const char* kDataFlashErased = "Data Flash Erased";
inline constexpr const char* kDataFlashProgrammed = "Data Flash Programmed!";
inline constexpr const char* kDataFlashRead = "Data Flash Read!";
inline constexpr const char* kReadingError = "Reading Error!";
inline constexpr const char* kNothingToRead = "Nothing to Read!";
inline constexpr const char* kFlashCorrupted = "Impossible to Load Sequences! Flash memory corrupted.";
inline constexpr const char* kNoAnswer = "No Answer from the Board!";
inline constexpr const char* kBoardNotReady =
    "Board Not Ready! It keeps sending; try again once it is quiet.";
// What the debug box shows besides the bytes.
inline constexpr const char* kEchoError = "Error!";
inline constexpr const char* kEchoOverflow = "Overflow!";

// Sequence files.
inline constexpr const char* kDataSaved = "Data Saved!";
inline constexpr const char* kDataNotSaved = "Data Not Saved!";
inline constexpr const char* kDataLoaded = "Data Loaded!";
inline constexpr const char* kFormatError = "Format Error! Data Not Loaded!";

// The editor and the interpolation.
inline constexpr const char* kTooManyStepsForStepTime = "Number of Steps too high for selected Step Time!";
inline std::string tooManyLines() {
    return "Impossible add other lines, max # of lines is " + std::to_string(kSteps) + "!";
}
inline std::string stepTooLong() {
    return "Impossible add this step, max Step Duration is " + std::to_string(kMaxStoredDuration) + " ms!";
}
inline std::string outOfMemory() {
    return "Out of memory: too many steps. Max # of bytes is " + std::to_string(kFlashBytes) + "!";
}

}  // namespace tolvane::texts
