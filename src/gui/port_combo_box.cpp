#include "gui/port_combo_box.h"

#include "gui/bindings.h"

namespace tolvane::gui {

PortComboBox::PortComboBox(ComboBox& model, QWidget* parent) : QComboBox(parent), model_(model) {
    bindCombo(this, model_);
}

void PortComboBox::setDescription(const QString& description) {
    setAccessibleDescription(description);
    mirrorComboToolTips(this, model_);
}

void PortComboBox::showPopup() {
    model_.dropDown();
    // The open list shows the devices just looked up.
    mirrorComboToolTips(this, model_);
    QComboBox::showPopup();
}

}  // namespace tolvane::gui
