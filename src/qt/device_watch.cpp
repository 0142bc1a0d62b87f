#include "qt/device_watch.h"

#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace tolvane::gui {

namespace {
// The kernel's own announcements and udev's, once it has made the node.
constexpr unsigned kKernelGroup = 1;
constexpr unsigned kUdevGroup = 2;
}  // namespace

DeviceWatch::DeviceWatch(std::function<bool()> back, QObject* parent)
    : QObject(parent), back_(std::move(back)) {
    timer_.setInterval(kCheckMs);
    connect(&timer_, &QTimer::timeout, this, [this] { check(); });
}

DeviceWatch::~DeviceWatch() { stop(); }

bool DeviceWatch::watch(const QString& device) {
    device_ = device;
    listen();
    timer_.start();
    return true;
}

void DeviceWatch::stop() {
    device_.clear();
    timer_.stop();
    notifier_.reset();
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

void DeviceWatch::listen() {
    if (socket_ >= 0) return;
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_KOBJECT_UEVENT);
    if (fd < 0) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = kKernelGroup | kUdevGroup;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    socket_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        // What changed does not matter: the node says whether it is back.
        char message[8192];
        while (::recv(socket_, message, sizeof message, 0) > 0) {
        }
        check();
    });
}

void DeviceWatch::check() {
    if (device_.isEmpty()) return;
    struct stat st {};
    // Through a link to what it names now; only a character device is a port.
    if (::stat(QFile::encodeName(device_).constData(), &st) != 0 || !S_ISCHR(st.st_mode)) return;
    if (back_ && back_()) stop();
}

}  // namespace tolvane::gui
