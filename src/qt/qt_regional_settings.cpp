/*
 * Takes the decimal separator from the system's locale, not the program's default.
 */
#include "qt/qt_regional_settings.h"

#include <QLocale>

namespace tolvane::gui {

std::string QtRegionalSettings::decimalSeparator() const {
    return QLocale::system().decimalPoint().toStdString();
}

}  // namespace tolvane::gui
