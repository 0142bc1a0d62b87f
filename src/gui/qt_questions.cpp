/*
 * Asks the user in modal message boxes and turns the button pressed into the choice the caller
 * works with. Each call blocks until there is an answer, and a dismissed save or limits question
 * counts as Cancel.
 */
#include "gui/qt_questions.h"

#include <QMessageBox>
#include <QPushButton>

#include "gui/bindings.h"
#include "robot/limit_check.h"

namespace tolvane::gui {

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

// Enter answers Yes, the default button. Escape answers No, so dismissing the box gives false.
bool QtQuestions::askYesNo(const std::string& title, const std::string& text) {
    return QMessageBox::question(parent_, qs(title), qs(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

Questions::LimitChoice QtQuestions::askLimits(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Warning, qs(title), qs(text), QMessageBox::NoButton, parent_);
    QPushButton* clamp = box.addButton(qs(kClampChoice), QMessageBox::AcceptRole);
    QPushButton* goOn = box.addButton(qs(kGoOnChoice), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(qs(kCancelChoice), QMessageBox::RejectRole);
    box.setDefaultButton(clamp);
    box.setEscapeButton(cancel);
    // The return value of exec is of no use with custom buttons, so the answer is found by
    // comparing clickedButton with the pointers kept above. Escape counts as a click on the cancel
    // button.
    box.exec();
    if (box.clickedButton() == clamp) return LimitChoice::Clamp;
    if (box.clickedButton() == goOn) return LimitChoice::GoOn;
    return LimitChoice::Cancel;
}

}  // namespace tolvane::gui
