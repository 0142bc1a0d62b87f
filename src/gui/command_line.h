#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "app/version.h"

namespace tolvane::gui {

// What the command line asks of this run.
struct CommandLine {
    // CommN opens this device instead of the one the system lists.
    std::map<int, QString> ports;
    // Comm1 is a simulated board inside the program, shown in a window of its own.
    bool simulate = false;
    // A sequence file to load once the window is up; empty for none.
    QString file;
    // Set when the run ends before the window opens: after --help, --version
    // or a bad argument, with text for stdout and stderr.
    std::optional<int> exitCode;
    QString out;
    QString err;

    static constexpr int kUsageError = 2;
    // A signal ended the run and its unsaved work could not go to the autosave.
    static constexpr int kWorkNotKept = 3;

    // The arguments as QCoreApplication::arguments() gives them, program first.
    static CommandLine parse(const QStringList& arguments);
};

}  // namespace tolvane::gui
