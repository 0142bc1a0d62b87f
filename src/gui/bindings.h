#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "controls/combo_box.h"
#include "controls/command_button.h"
#include "controls/frame.h"
#include "controls/label.h"
#include "controls/menu_item.h"
#include "controls/num_edit.h"
#include "controls/option_group.h"
#include "controls/slider.h"
#include "controls/text_box.h"
#include "controls/toggle.h"
#include "controls/window.h"

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

// Each bind mirrors a model into its widget at once and on every change, and
// hands the user's changes to the model, which raises the model's events.
// A binding ends when its widget is destroyed.
namespace tolvane::gui {

inline QString qs(const std::string& text) { return QString::fromStdString(text); }

void bindWindow(QWidget* widget, Window& model);
void bindFrame(QGroupBox* widget, Frame& model);
void bindLabel(QLabel* widget, Label& model);
void bindButton(QPushButton* widget, CommandButton& model);
void bindToggle(QPushButton* widget, Toggle& model);
// With `toolTip`, the slider's tooltip follows its value.
void bindSlider(QSlider* widget, Slider& model, std::function<QString(int)> toolTip = {});
void bindProgress(QProgressBar* widget, Slider& model);
void bindNumEdit(QDoubleSpinBox* widget, NumEdit& model);
void bindTextBox(QLineEdit* widget, TextBox& model);
void bindCombo(QComboBox* widget, ComboBox& model);
// The item tooltips, and the tooltip of the entry shown as the combo's own,
// after the combo's accessible description where it has one.
void mirrorComboToolTips(QComboBox* widget, const ComboBox& model);
void bindMenuItem(QAction* action, MenuItem& model);
void bindOptions(const std::vector<QRadioButton*>& widgets, OptionGroup& model);

}  // namespace tolvane::gui
