#include "gui/dialog_interp_host.h"

#include <QPushButton>
#include <QWidget>

namespace tolvane::gui {

DialogInterpHost::DialogInterpHost(Form1& form, QWidget* mainWindow)
    : QObject(mainWindow), form_(form), mainWindow_(mainWindow) {
    form_.onDialogInterpOpened = [this](DialogInterp& model) { opened(model); };
    form_.onDialogInterpClosed = [this](DialogInterp&) { closed(); };
}

DialogInterpHost::~DialogInterpHost() {
    form_.onDialogInterpOpened = nullptr;
    form_.onDialogInterpClosed = nullptr;
    delete widget_.data();
    delete closing_.data();
}

void DialogInterpHost::opened(DialogInterp& model) {
    auto* w = new DialogInterpWidget(model, mainWindow_);
    widget_ = w;
    QRect frame = w->frameGeometry();
    frame.moveCenter(mainWindow_->frameGeometry().center());
    w->move(frame.topLeft());
    w->show();
    w->activateWindow();
    w->okButton()->setFocus();
}

void DialogInterpHost::closed() {
    // The model's handler may still be running under a signal of this
    // window, so the window goes once the event loop is back; the model
    // outlives it (Form1 keeps the closed one until the next opening).
    if (!widget_) return;
    closing_ = widget_;
    widget_ = nullptr;
    closing_->hide();
    closing_->deleteLater();
}

}  // namespace tolvane::gui
