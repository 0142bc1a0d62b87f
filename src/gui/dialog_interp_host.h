#pragma once

#include <QObject>
#include <QPointer>

#include "app/form1.h"
#include "gui/dialog_interp_widget.h"

class QWidget;

namespace tolvane::gui {

// Gives Form1's interpolation dialog a window while it is open. A child of
// the main window, so the dialog's window never outlives it.
class DialogInterpHost : public QObject {
public:
    DialogInterpHost(Form1& form, QWidget* mainWindow);
    ~DialogInterpHost() override;

    // The window of the open dialog, or none.
    DialogInterpWidget* widget() const { return widget_; }

private:
    void opened(DialogInterp& model);
    void closed();

    Form1& form_;
    QWidget* mainWindow_;
    QPointer<DialogInterpWidget> widget_;
    // Closed and waiting for its deferred deletion.
    QPointer<DialogInterpWidget> closing_;
};

}  // namespace tolvane::gui
