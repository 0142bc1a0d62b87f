#include "gui/dialog_interp_widget.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "gui/bindings.h"
#include "gui/tool_tips.h"

namespace tolvane::gui {

namespace {

// The dialog is laid out in twips; 15 twips make a pixel at 96 dpi.
constexpr int px(int twips) { return twips / 15; }
constexpr int kGap = 6;

template <typename W>
W* place(W* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(name);
    widget->setGeometry(px(left), px(top), px(width), px(height));
    return widget;
}

}  // namespace

DialogInterpWidget::DialogInterpWidget(DialogInterp& model, QWidget* mainWindow)
    // The main window as parent makes it the dialog's transient parent, so the
    // window manager keeps the dialog above it.
    : QDialog(mainWindow,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      model_(model) {
    setObjectName("DialogInterp");
    setModal(false);
    // Closing the main window ends the program, even with this one open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);

    ok_ = place(new QPushButton(this), "OKButton", 4080, 120, 1215, 375);
    auto* cancel = place(new QPushButton(this), "CancelButton", 4080, 540, 1215, 375);
    auto* previous = place(new QRadioButton(this), "OptionINterp_0", 360, 120, 3015, 435);
    auto* next = place(new QRadioButton(this), "OptionINterp_1", 360, 540, 3015, 435);
    auto* label = place(new QLabel(this), "Label1", 1680, 1200, 2295, 315);
    auto* number = place(new QDoubleSpinBox(this), "CWNumEditInterp", 360, 1140, 1095, 315);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    number->setAlignment(Qt::AlignRight);
    // The label names the box, for a screen reader too.
    label->setBuddy(number);
    auto* easing = place(new QComboBox(this), "ComboEasing", 360, 1560, 1500, 330);
    auto* easingLabel = place(new QLabel(this), "LabelEasing", 1980, 1560, 1500, 330);
    easingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    easingLabel->setBuddy(easing);

    bindWindow(this, model.window);
    bindButton(ok_, model.OKButton);
    bindButton(cancel, model.CancelButton);
    bindOptions({previous, next}, model.OptionINterp);
    bindLabel(label, model.Label1);
    bindNumEdit(number, model.CWNumEditInterp);
    bindCombo(easing, model.ComboEasing);
    bindLabel(easingLabel, model.LabelEasing);

    // The captions were sized for a smaller system font: let them run on to
    // the buttons or the edge instead of cutting them.
    for (QWidget* w : {static_cast<QWidget*>(previous), static_cast<QWidget*>(next)})
        w->resize(std::clamp(w->sizeHint().width(), w->width(), px(4080) - px(360) - kGap), w->height());
    label->resize(std::clamp(label->sizeHint().width(), label->width(), kClientWidth - label->x() - kGap),
                  label->height());

    setTabOrder(ok_, cancel);
    setTabOrder(cancel, previous);
    setTabOrder(previous, next);
    setTabOrder(next, number);
    setTabOrder(number, easing);
    ok_->setFocus();
    // Otherwise Qt makes the button after the focus the default, and Enter in
    // the number box would cancel.
    ok_->setDefault(true);
    giveToolTips(this);
}

void DialogInterpWidget::reject() { model_.close(); }

}  // namespace tolvane::gui
