/*
 * Finds the device for a port number by sorting the listed ports on a key made from each name and
 * taking the n-th.
 */
#include "qt/comm_port_map.h"

#include <algorithm>
#include <tuple>

namespace tolvane::gui {

namespace {

bool isUsbAdapter(const QString& name) {
    for (const char* prefix : {"ttyUSB", "ttyACM", "cu.usb", "tty.usb"})
        if (name.startsWith(QLatin1String(prefix))) return true;
    return false;
}

// Splits off the trailing number so that ttyUSB2 comes before ttyUSB10.
std::tuple<bool, QString, qulonglong, QString> orderKey(const QString& name) {
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1).isDigit()) --digits;
    // False sorts before true, so the negation puts adapters first. ttyUSB10 gives {false,
    // "ttyUSB", 10, "ttyUSB10"}; the whole name comes last to order names such as ttyS1 and
    // ttyS01.
    return {!isUsbAdapter(name), name.left(digits), name.mid(digits).toULongLong(), name};
}

}  // namespace

QString listedDeviceForComm(int n, QList<ListedPort> ports) {
    if (n < 1 || n > kCommPorts || n > ports.size()) return {};
    std::sort(ports.begin(), ports.end(), [](const ListedPort& a, const ListedPort& b) {
        return orderKey(a.portName) < orderKey(b.portName);
    });
    return ports.at(n - 1).systemLocation;
}

}  // namespace tolvane::gui
