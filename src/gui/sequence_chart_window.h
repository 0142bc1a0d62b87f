#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>

#include "chart/sequence_chart.h"
#include "model/constants.h"

class QAction;
class QCheckBox;
class QDockWidget;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QToolBar;

namespace tolvane::gui {

class SequenceChartWidget;

// "Sequence Chart": a window of its own with the shown sequence's numbers
// above the plot and the legend under it. Closing it only hides it. A main
// window, so that assistive technology sees a window, not a pane.
class SequenceChartWindow : public QMainWindow {
public:
    explicit SequenceChartWindow(SequenceChart& chart, QWidget* parent = nullptr);
    ~SequenceChartWindow() override;

    SequenceChartWidget* plot() const { return plot_; }
    QCheckBox* legendItem(int channel) const { return legend_.at(channel); }
    QScrollBar* timeScroll() const { return scroll_; }
    QToolBar* toolBar() const { return toolBar_; }

    // Makes it the content of `dock`: the dock then opens, closes and is named as the window was.
    void dockIn(QDockWidget* dock);

    // Draws the chart into the file, which is replaced only once it is written whole.
    bool writeImage(const std::string& path, ImageFormat format);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader(QWidget* client);
    QWidget* buildLegend(QWidget* client);
    void buildToolBar();
    void refreshScroll();
    void refreshPlayOptions();
    void chartChanged(SequenceChart::Change change);
    void refreshTexts();
    void refreshLegend();
    // The window, or the dock it is in.
    QWidget* shell();
    bool shown() const;

    SequenceChart& chart_;
    SequenceChartWidget* plot_ = nullptr;
    QLabel* sequence_ = nullptr;
    QLabel* steps_ = nullptr;
    QLabel* length_ = nullptr;
    QLabel* board_ = nullptr;
    QPushButton* save_ = nullptr;
    std::array<QCheckBox*, kChannels> legend_{};
    QScrollBar* scroll_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QAction* lanes_ = nullptr;
    QAction* play_ = nullptr;
    QAction* loop_ = nullptr;
    QAction* fromSelected_ = nullptr;
    QComboBox* speed_ = nullptr;
    QAction* record_ = nullptr;
    QSpinBox* pause_ = nullptr;
    // The texts are read once the command that changed the steps has ended.
    QTimer textsLater_;
    bool closing_ = false;
    QDockWidget* dock_ = nullptr;
};

}  // namespace tolvane::gui
