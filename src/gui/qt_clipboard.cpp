/*
 * Passes plain text between the desktop clipboard and the program, converting between Qt's UTF-16
 * strings and UTF-8 on each call.
 */
#include "gui/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tolvane::gui {

std::string QtClipboard::text() const { return QGuiApplication::clipboard()->text().toStdString(); }

void QtClipboard::setText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace tolvane::gui
