#pragma once

#include <QComboBox>

#include "controls/combo_box.h"

namespace tolvane::gui {

// The port list, bound to its model. Adapters come and go, so the model
// looks the devices up again each time just before the list opens.
class PortComboBox : public QComboBox {
public:
    explicit PortComboBox(ComboBox& model, QWidget* parent = nullptr);

    void showPopup() override;
    // What the list is for: its tooltip, followed by the device of the entry shown.
    void setDescription(const QString& description);

private:
    ComboBox& model_;
};

}  // namespace tolvane::gui
