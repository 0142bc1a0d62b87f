#include "qt/qt_autosave_store.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace tolvane::gui {

namespace {
// A full store is some 200 KB; anything far larger is not ours.
constexpr qint64 kMostBytes = 16 * 1024 * 1024;
}  // namespace

QtAutosaveStore::QtAutosaveStore(const QString& folder) : folder_(folder) {}

const QString& QtAutosaveStore::path() const {
    if (looked_) return path_;
    looked_ = true;
    const QString dir =
        folder_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder_;
    if (dir.isEmpty() || !QDir().mkpath(dir)) return path_;
    for (int slot = 0; slot < kSlots; ++slot) {
        auto lock =
            std::make_unique<QLockFile>(QDir(dir).filePath(QStringLiteral("autosave-%1.lock").arg(slot)));
        // Held for the rest of the run; only a lock whose program is gone counts as stale.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            path_ = QDir(dir).filePath(QStringLiteral("autosave-%1.dat").arg(slot));
            break;
        }
    }
    return path_;
}

std::string QtAutosaveStore::location() const { return QDir::toNativeSeparators(path()).toStdString(); }

std::optional<std::string> QtAutosaveStore::read() {
    if (path().isEmpty()) return std::nullopt;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostBytes) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes.toStdString();
}

bool QtAutosaveStore::write(const std::string& bytes) {
    if (path().isEmpty()) return false;
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void QtAutosaveStore::remove() {
    if (!path().isEmpty()) QFile::remove(path_);
}

}  // namespace tolvane::gui
