/*
 * Asks modal questions and turns the button pressed into the program's own answer, blocking until
 * there is one.
 */
#include "gui/qt_questions.h"

#include <QMessageBox>

#include "gui/bindings.h"

namespace tolvane::gui {

// Save is the default button, so Enter saves.
Questions::SaveChoice QtQuestions::askSave(const std::string& title, const std::string& text) {
    const auto answer = QMessageBox::question(parent_, qs(title), qs(text),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    switch (answer) {
        case QMessageBox::Save:
            return SaveChoice::Save;
        case QMessageBox::Discard:
            return SaveChoice::Discard;
        default:
            // Escape and the close box leave everything as it was.
            return SaveChoice::Cancel;
    }
}

// Enter answers yes, as Yes is the default button; Escape counts as No and gives false.
bool QtQuestions::askYesNo(const std::string& title, const std::string& text) {
    return QMessageBox::question(parent_, qs(title), qs(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

}  // namespace tolvane::gui
