#pragma once

#include <QMainWindow>
#include <functional>

#include "app/form1.h"

namespace tolvane::gui {

// The Qt skin of Form1: one widget per control model, named after it, placed
// at fixed positions in a window of fixed size.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(Form1& form, QWidget* parent = nullptr);

    // A menu item of the skin's own at the end of "Advanced", above "Sequence Chart".
    QAction* addAdvancedItem(const QString& caption, std::function<void()> chosen);
    // Closes as the close box does, for an end that cannot wait for an answer
    // (a signal): unsaved changes go to the autosave instead of a question.
    void closeWithoutAsking();

    static constexpr int kClientWidth = 849;
    static constexpr int kClientHeight = 674;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildEditMenu();
    void buildManualPanel(QWidget* client);
    void buildRightColumn(QWidget* client);
    void buildStepEditing(QWidget* client);

    Form1& form_;
    QAction* chartItem_ = nullptr;
    bool asking_ = true;
};

}  // namespace tolvane::gui
