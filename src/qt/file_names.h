#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tolvane::gui {

// File names are bytes. As text they keep every byte: what is not UTF-8
// becomes U+DC80 to U+DCFF, which nameBytes() turns back into the same byte
// (QFile::encodeName would make each one U+FFFD, another name).
QString nameText(const QByteArray& bytes);
QByteArray nameBytes(const QString& text);
// The program's arguments so, program first.
QStringList nameArguments(int argc, char** argv);
// A name as a message shows it: such bytes as \xE9, control characters escaped.
QString shownName(const QString& text);

}  // namespace tolvane::gui
