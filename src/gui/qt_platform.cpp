#include "gui/qt_platform.h"

#include <QMessageBox>

#include "gui/bindings.h"

namespace tolvane::gui {

void QtMessageBoxes::information(const std::string& title, const std::string& text) {
    QMessageBox::information(parent_, qs(title), qs(text), QMessageBox::Ok);
}

}  // namespace tolvane::gui
