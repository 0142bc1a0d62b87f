/*
 * Shows messages in Qt message boxes over the parent widget. The two information calls block in a
 * nested event loop until the box is closed, while notice returns at once.
 */
#include "gui/qt_platform.h"

#include <QMessageBox>

#include "gui/bindings.h"

namespace tolvane::gui {

void QtMessageBoxes::information(const std::string& title, const std::string& text) {
    QMessageBox::information(parent_, qs(title), qs(text), QMessageBox::Ok);
}

void QtMessageBoxes::informationWithDetails(const std::string& title, const std::string& text,
                                            const std::string& details) {
    QMessageBox box(QMessageBox::Information, qs(title), qs(text), QMessageBox::Ok, parent_);
    box.setDetailedText(qs(details));
    box.exec();
}

void QtMessageBoxes::notice(const std::string& title, const std::string& text) {
    auto* box = new QMessageBox(QMessageBox::Information, qs(title), qs(text), QMessageBox::Ok, parent_);
    box->setObjectName(QStringLiteral("Notice"));
    // The box outlives this call and no pointer to it is kept, so closing it has to free it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

}  // namespace tolvane::gui
