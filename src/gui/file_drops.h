#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace tolvane::gui {

// A file dropped anywhere on the window is loaded, also over a text box,
// which would otherwise take the file's name as text.
class FileDrops : public QObject {
public:
    // `taking` says whether a drop may load now; `load` gets the file's path,
    // after the drop has ended.
    FileDrops(QWidget* window, std::function<bool()> taking, std::function<void(const QString&)> load);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool()> taking_;
    std::function<void(const QString&)> load_;
};

}  // namespace tolvane::gui
