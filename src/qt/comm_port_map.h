#pragma once

#include <QList>
#include <QString>

#include "model/constants.h"

namespace tolvane::gui {

// A serial port as the system lists it.
struct ListedPort {
    QString portName;
    QString systemLocation;
};

// The device CommN opens among the listed ports: USB adapters first, then the
// others, each group in name order, so a plugged-in adapter is Comm1.
// Empty when there is no N-th port.
QString listedDeviceForComm(int n, QList<ListedPort> ports);

}  // namespace tolvane::gui
