#pragma once

#include "controls/questions.h"

class QWidget;

namespace tolvane::gui {

// The questions as QMessageBox asks them, over the main window.
class QtQuestions : public Questions {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    SaveChoice askSave(const std::string& title, const std::string& text) override;
    bool askYesNo(const std::string& title, const std::string& text) override;
    LimitChoice askLimits(const std::string& title, const std::string& text) override;

private:
    QWidget* parent_ = nullptr;
};

}  // namespace tolvane::gui
