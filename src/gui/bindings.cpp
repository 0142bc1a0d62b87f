#include "gui/bindings.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

namespace tolvane::gui {

namespace {

// Installs the refresh, runs it once, and unhooks the model when the widget goes.
template <typename Model, typename Refresh>
void mirror(QObject* widget, Model& model, Refresh refresh) {
    model.setViewUpdate(refresh);
    refresh();
    QObject::connect(widget, &QObject::destroyed, [&model] { model.setViewUpdate(nullptr); });
}

void mirrorControl(QWidget* w, const Control& model) {
    w->setEnabled(model.enabled());
    w->setVisible(model.visible());
}

// Turns the keys a text box sees into character codes, lets the model judge
// them, and reports focus loss and clicks.
class TextBoxFilter : public QObject {
public:
    TextBoxFilter(QLineEdit* box, TextBox& model) : QObject(box), model_(model) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                int code = characterCode(*key);
                if (code < 0) return false;
                return model_.keyPress(code) == 0;
            }
            case QEvent::FocusOut:
                model_.lostFocus();
                return false;
            case QEvent::MouseButtonPress:
                model_.click();
                return false;
            default:
                return QObject::eventFilter(watched, event);
        }
    }

private:
    // -1 for keys that type no character (arrows, function keys).
    static int characterCode(const QKeyEvent& key) {
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return 13;
        if (key.key() == Qt::Key_Backspace) return 8;
        const QString text = key.text();
        if (text.size() != 1) return -1;
        const char16_t c = text.at(0).unicode();
        if (c < 32 || c == 127) return -1;
        return c;
    }

    TextBox& model_;
};

}  // namespace

void bindWindow(QWidget* w, Window& model) {
    mirror(w, model, [w, &model] {
        // Qt shows the placeholder as "*" while the window is modified, and not at all otherwise.
        const QString mark = model.marksUnsavedWork() ? QStringLiteral("[*]") : QString();
        // File names are bytes; the desktop learns the file from the window's file path.
        const QString path = QFile::decodeName(QByteArray::fromStdString(model.filePath()));
        w->setWindowFilePath(path);
        w->setWindowTitle(path.isEmpty() ? qs(model.caption()) + mark
                                         : QFileInfo(path).fileName() + mark + QStringLiteral(" \u2014 ") +
                                               qs(model.caption()));
        w->setWindowModified(model.modified());
        // Its contents, not the window: a disabled window disables its child
        // windows too, the dialog and the message boxes that must answer meanwhile.
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow()) child->setEnabled(model.enabled());
    });
}

void bindFrame(QGroupBox* w, Frame& model) {
    mirror(w, model, [w, &model] {
        w->setTitle(qs(model.caption()));
        mirrorControl(w, model);
    });
}

void bindLabel(QLabel* w, Label& model) {
    mirror(w, model, [w, &model] {
        w->setText(qs(model.caption()));
        mirrorControl(w, model);
    });
}

void bindButton(QPushButton* w, CommandButton& model) {
    mirror(w, model, [w, &model] {
        w->setText(qs(model.caption()));
        mirrorControl(w, model);
    });
    QObject::connect(w, &QPushButton::clicked, w, [&model] { model.click(); });
}

void bindToggle(QPushButton* w, Toggle& model) {
    w->setCheckable(true);
    mirror(w, model, [w, &model] {
        QSignalBlocker block(w);
        w->setText(qs(model.caption()));
        w->setChecked(model.value());
        mirrorControl(w, model);
    });
    // toggled, not clicked: the accessibility bus's Toggle action flips the box
    // without a click, and its handler must run all the same.
    QObject::connect(w, &QPushButton::toggled, w, [w, &model](bool checked) {
        if (checked != model.value()) model.setValue(checked);
        // The handler may have set the toggle back; show what the model holds.
        QSignalBlocker block(w);
        w->setChecked(model.value());
    });
}

void bindSlider(QSlider* w, Slider& model, std::function<QString(int)> toolTip) {
    mirror(w, model, [w, &model, toolTip] {
        QSignalBlocker block(w);
        w->setRange(model.minimum(), model.maximum());
        w->setValue(model.value());
        // Reversed, the top is the lowest value, and the keys follow what is shown. Set only
        // when they change: each setting repaints, and a value changes at every live move.
        if (w->invertedAppearance() != model.reversed()) {
            w->setInvertedAppearance(model.reversed());
            w->setInvertedControls(model.reversed());
        }
        // The style draws the band the user may move the slider in.
        if (w->property("bandMinimum").toInt() != model.bandMinimum() ||
            w->property("bandMaximum").toInt() != model.bandMaximum() ||
            !w->property("bandMinimum").isValid()) {
            w->setProperty("bandMinimum", model.bandMinimum());
            w->setProperty("bandMaximum", model.bandMaximum());
        }
        if (toolTip) w->setToolTip(toolTip(model.value()));
        mirrorControl(w, model);
        w->update();
    });
    QObject::connect(w, &QSlider::valueChanged, w, [w, &model](int v) {
        model.move(v);
        // Held at the band's end: the handle goes back to where the model stayed.
        if (w->value() != model.value()) {
            QSignalBlocker block(w);
            w->setValue(model.value());
        }
    });
}

void bindProgress(QProgressBar* w, Slider& model) {
    mirror(w, model, [w, &model] {
        w->setRange(model.minimum(), std::max(model.minimum(), model.maximum()));
        w->setValue(model.value());
        mirrorControl(w, model);
    });
}

void bindNumEdit(QDoubleSpinBox* w, NumEdit& model) {
    w->setDecimals(0);
    mirror(w, model, [w, &model] {
        QSignalBlocker block(w);
        w->setRange(model.minimum(), model.maximum());
        w->setSingleStep(model.increment());
        w->setSuffix(qs(model.suffix()));
        w->setValue(model.value());
        mirrorControl(w, model);
    });
    QObject::connect(w, &QDoubleSpinBox::valueChanged, w, [&model](double v) { model.setValue(v); });
}

void bindTextBox(QLineEdit* w, TextBox& model) {
    mirror(w, model, [w, &model] {
        if (w->text() != qs(model.text())) w->setText(qs(model.text()));
        mirrorControl(w, model);
    });
    QObject::connect(w, &QLineEdit::textEdited, w,
                     [&model](const QString& text) { model.setText(text.toStdString()); });
    w->installEventFilter(new TextBoxFilter(w, model));
}

void mirrorComboToolTips(QComboBox* w, const ComboBox& model) {
    for (int i = 0; i < model.count() && i < w->count(); ++i) {
        const std::string& tip = model.item(i).toolTip;
        w->setItemData(i, tip.empty() ? QVariant() : QVariant(qs(tip)), Qt::ToolTipRole);
    }
    const int current = model.listIndex();
    const QString device =
        current >= 0 && current < model.count() ? qs(model.item(current).toolTip) : QString();
    // What the list is for comes first, where the widget says it.
    const QString description = w->accessibleDescription();
    w->setToolTip(description.isEmpty() || device.isEmpty() ? description + device
                                                            : description + QStringLiteral("\n") + device);
}

void bindCombo(QComboBox* w, ComboBox& model) {
    mirror(w, model, [w, &model] {
        QSignalBlocker block(w);
        if (w->count() != model.count()) {
            w->clear();
            for (int i = 0; i < model.count(); ++i) w->addItem(qs(model.item(i).text), model.item(i).data);
        }
        for (int i = 0; i < model.count(); ++i)
            if (w->itemText(i) != qs(model.item(i).text)) w->setItemText(i, qs(model.item(i).text));
        w->setCurrentIndex(model.listIndex());
        mirrorComboToolTips(w, model);
        mirrorControl(w, model);
    });
    // choose, not setListIndex: picking the entry already shown must try that port again.
    QObject::connect(w, &QComboBox::activated, w, [w, &model](int index) {
        model.choose(index);
        QSignalBlocker block(w);
        w->setCurrentIndex(model.listIndex());
    });
}

void bindMenuItem(QAction* a, MenuItem& model) {
    mirror(a, model, [a, &model] {
        a->setText(qs(model.caption()));
        QList<QKeySequence> keys;
        if (!model.shortcut().empty()) keys.append(QKeySequence(qs(model.shortcut())));
        for (const std::string& k : model.alternativeShortcuts()) keys.append(QKeySequence(qs(k)));
        a->setShortcuts(keys);
        a->setChecked(model.checked());
        a->setEnabled(model.enabled());
    });
    QObject::connect(a, &QAction::triggered, a, [a, &model] {
        model.click();
        a->setChecked(model.checked());
    });
}

void bindOptions(const std::vector<QRadioButton*>& widgets, OptionGroup& model) {
    if (widgets.empty()) return;
    auto refresh = [widgets, &model] {
        for (int i = 0; i < static_cast<int>(widgets.size()) && i < model.count(); ++i) {
            QRadioButton* r = widgets[i];
            QSignalBlocker block(r);
            // Exclusive buttons cannot show "none chosen", but only exclusive ones
            // are radio buttons to assistive technology: exclusive but while set.
            r->setAutoExclusive(false);
            r->setText(qs(model.caption(i)));
            r->setChecked(model.value(i));
            r->setEnabled(model.enabled() && model.optionEnabled(i));
        }
        for (QRadioButton* r : widgets) r->setAutoExclusive(true);
    };
    mirror(widgets.front(), model, refresh);
    for (int i = 0; i < static_cast<int>(widgets.size()); ++i)
        QObject::connect(widgets[i], &QRadioButton::clicked, widgets[i], [i, &model, refresh] {
            model.click(i);
            refresh();
        });
}

}  // namespace tolvane::gui
