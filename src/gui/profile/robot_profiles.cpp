/*
 * Holds the named robot profiles in memory, mirrors them to the settings as JSON texts and hands
 * the one in use to the form. The constructor reads both keys, reports what did not load and
 * applies the result; keep and remove change the list, write it and then apply it. An empty
 * current name stands for a default-constructed profile. Any other current name must match a kept
 * entry, because apply dereferences the lookup.
 */
#include "gui/profile/robot_profiles.h"

#include <QSettings>

#include "robot/profile_file.h"

namespace tolvane::gui {

RobotProfiles::RobotProfiles(Form1& form, QSettings& settings, MessageBoxes& messages, QObject* parent)
    : QObject(parent), form_(form), settings_(settings) {
    std::string details;
    for (const QString& text : settings_.value(kProfilesKey).toStringList()) {
        ImportError error;
        const QByteArray bytes = text.toUtf8();
        if (auto p = readProfileJson(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error)) {
            kept_.push_back(std::move(*p));
        } else {
            broken_ << text;
            details += error.place + ": expected " + error.expected + "\n";
        }
    }
    current_ = settings_.value(kCurrentKey).toString();
    // Looked up only after all texts are read, since the current profile may be any of them.
    const bool currentKept = current_.isEmpty() || profile(current_).has_value();
    if (!broken_.isEmpty() || !currentKept)
        messages.informationWithDetails(
            "Program", "Robot Profile Not Loaded! The settings hold a broken one; the defaults are used.",
            details.empty() ? "\"" + current_.toStdString() + "\" is not among the profiles kept" : details);
    if (!currentKept) current_.clear();
    apply();
}

QStringList RobotProfiles::names() const {
    QStringList all;
    for (const RobotProfile& p : kept_) all << QString::fromStdString(p.name);
    return all;
}

std::optional<RobotProfile> RobotProfiles::profile(const QString& name) const {
    for (const RobotProfile& p : kept_)
        if (QString::fromStdString(p.name) == name) return p;
    return std::nullopt;
}

void RobotProfiles::keep(const RobotProfile& profile) {
    const QString name = QString::fromStdString(profile.name);
    bool replaced = false;
    // The loop does not stop at the first match: stored texts may repeat a name, and each entry of
    // that name takes the new values.
    for (RobotProfile& p : kept_)
        if (QString::fromStdString(p.name) == name) {
            p = profile;
            replaced = true;
        }
    if (!replaced) kept_.push_back(profile);
    current_ = name;
    write();
    apply();
}

void RobotProfiles::remove(const QString& name) {
    std::erase_if(kept_, [&](const RobotProfile& p) { return QString::fromStdString(p.name) == name; });
    if (current_ == name) current_.clear();
    write();
    apply();
}

void RobotProfiles::write() {
    // Unreadable texts go first, so good, broken, good is stored back as broken, good, good.
    QStringList texts = broken_;
    for (const RobotProfile& p : kept_) texts << QString::fromStdString(writeProfileJson(p));
    settings_.setValue(kProfilesKey, texts);
    settings_.setValue(kCurrentKey, current_);
}

void RobotProfiles::apply() {
    form_.setRobotProfile(current_.isEmpty() ? RobotProfile{} : *profile(current_));
}

}  // namespace tolvane::gui
