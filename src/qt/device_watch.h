#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace tolvane::gui {

// Waits for a device node that went away to be there again. The system's
// word that devices changed (udev's netlink messages, where they can be
// heard) makes it look at once; besides, it looks at most once a second,
// for the devices no message announces (pseudo-terminals). It costs nothing
// while nothing is watched.
class DeviceWatch : public QObject {
public:
    // `back` is called when the device is there; it says whether the watch is over.
    explicit DeviceWatch(std::function<bool()> back, QObject* parent = nullptr);
    ~DeviceWatch() override;
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // Starts watching for `device`; true (it can always look at the node).
    bool watch(const QString& device);
    void stop();
    bool watching() const { return !device_.isEmpty(); }
    // Whether udev's messages are heard, besides the checks.
    bool hearsTheSystem() const { return socket_ >= 0; }

    static constexpr int kCheckMs = 1000;

private:
    void check();
    void listen();

    std::function<bool()> back_;
    QString device_;
    QTimer timer_;
    int socket_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tolvane::gui
