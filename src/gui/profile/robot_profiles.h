#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/form1.h"
#include "robot/robot_profile.h"

class QSettings;

namespace tolvane::gui {

// The robot profiles kept by name in the settings, and the one in use: the
// window's model takes it at start and after every change here. A stored
// profile that no longer reads is reported once, and the defaults stand in.
class RobotProfiles : public QObject {
public:
    RobotProfiles(Form1& form, QSettings& settings, MessageBoxes& messages, QObject* parent = nullptr);

    QStringList names() const;
    std::optional<RobotProfile> profile(const QString& name) const;
    QString currentName() const { return current_; }
    // Keeps it under its name, in place of one of that name, and puts it in use.
    void keep(const RobotProfile& profile);
    // The one in use removed, the defaults are used.
    void remove(const QString& name);

    static constexpr const char* kProfilesKey = "robot/profiles";
    static constexpr const char* kCurrentKey = "robot/current";

private:
    void write();
    void apply();

    Form1& form_;
    QSettings& settings_;
    std::vector<RobotProfile> kept_;
    // What did not read is written back as it was: nothing of it is lost unasked.
    QStringList broken_;
    QString current_;
};

}  // namespace tolvane::gui
