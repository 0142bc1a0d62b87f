#include "qt/qt_autosave_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "files/file_access.h"

namespace tolvane::gui {

namespace {
// A full store is some 200 KB; anything far larger is not ours.
constexpr std::size_t kMostBytes = 16 * 1024 * 1024;

QString slotName(int slot, const char* ending) {
    return QStringLiteral("autosave-%1.%2").arg(slot).arg(ending);
}

// As sequence files are read: a FIFO or a device in the slot is no autosave,
// and one far larger than a full store is not ours.
std::optional<std::string> readBounded(const QString& path) {
    RegularFileReader file;
    if (!file.open(QFile::encodeName(path).toStdString()).ok) return std::nullopt;
    std::string bytes;
    while (file.readChunk(bytes))
        if (bytes.size() > kMostBytes) return std::nullopt;
    if (!file.error().empty()) return std::nullopt;
    return bytes;
}

}  // namespace

QtAutosaveStore::QtAutosaveStore(const QString& folder) : folder_(folder) {}

const QString& QtAutosaveStore::path() const {
    if (looked_) return path_;
    looked_ = true;
    const QString dir =
        folder_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder_;
    if (dir.isEmpty() || !QDir().mkpath(dir)) return path_;
    dir_ = dir;
    for (int slot = 0; slot < kSlots; ++slot) {
        auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(slotName(slot, "lock")));
        // Held for the rest of the run; only a lock whose program is gone counts as stale.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            path_ = QDir(dir).filePath(slotName(slot, "dat"));
            break;
        }
    }
    return path_;
}

std::string QtAutosaveStore::location() const { return QDir::toNativeSeparators(path()).toStdString(); }

std::string QtAutosaveStore::folder() const {
    path();
    return QDir::toNativeSeparators(
               dir_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : dir_)
        .toStdString();
}

std::optional<std::string> QtAutosaveStore::read() {
    if (path().isEmpty()) return std::nullopt;
    return readBounded(path_);
}

std::vector<AutosaveStore::Left> QtAutosaveStore::left() {
    std::vector<Left> found;
    if (auto own = read()) found.push_back({location(), std::move(*own)});
    if (dir_.isEmpty()) return found;
    for (int slot = 0; slot < kSlots; ++slot) {
        const QString path = QDir(dir_).filePath(slotName(slot, "dat"));
        if (path == path_ || !QFileInfo::exists(path)) continue;
        // A slot whose lock can be had belongs to no running copy.
        QLockFile lock(QDir(dir_).filePath(slotName(slot, "lock")));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) continue;
        if (auto bytes = readBounded(path))
            found.push_back({QDir::toNativeSeparators(path).toStdString(), *bytes});
    }
    return found;
}

void QtAutosaveStore::forget(const std::string& location) {
    const QString path = QDir::fromNativeSeparators(QString::fromStdString(location));
    this->path();
    // Only a slot of this folder that no running copy holds.
    if (path == path_ || QFileInfo(path).absolutePath() != QFileInfo(path_).absolutePath()) return;
    QLockFile lock(QFileInfo(path).absolutePath() + '/' + QFileInfo(path).completeBaseName() + ".lock");
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) QFile::remove(path);
}

bool QtAutosaveStore::write(const std::string& bytes) {
    if (path().isEmpty()) {
        lastError_ = "no autosave slot is free";
        return false;
    }
    QSaveFile file(path_);
    const bool written =
        file.open(QIODevice::WriteOnly) &&
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
        file.commit();
    if (written) {
        lastError_.clear();
        return true;
    }
    lastError_ = file.errorString().toStdString();
    file.cancelWriting();
    return false;
}

void QtAutosaveStore::remove() {
    if (!path().isEmpty()) QFile::remove(path_);
}

}  // namespace tolvane::gui
