#pragma once

#include <QDialog>

#include "interp/dialog_interp.h"

class QDoubleSpinBox;
class QPushButton;
class QRadioButton;

namespace tolvane::gui {

// The Qt skin of DialogInterp: a small window of fixed size over the main
// window it belongs to, bound to one dialog model for its whole life. Not
// modal: the model takes the main window's input away itself.
class DialogInterpWidget : public QDialog {
public:
    DialogInterpWidget(DialogInterp& model, QWidget* mainWindow);

    static constexpr int kClientWidth = 375;
    static constexpr int kClientHeight = 138;

    QPushButton* okButton() const { return ok_; }

protected:
    // The close box and Escape land here: the model closes, and its owner
    // then removes this window.
    void reject() override;

private:
    DialogInterp& model_;
    QPushButton* ok_ = nullptr;
};

}  // namespace tolvane::gui
