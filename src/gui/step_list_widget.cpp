#include "gui/step_list_widget.h"

#include <QFontMetrics>
#include <QHash>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <algorithm>

#include "gui/bindings.h"
#include "model/constants.h"
#include "model/step_line.h"

namespace tolvane::gui {

namespace {

class ColumnDelegate : public QStyledItemDelegate {
public:
    explicit ColumnDelegate(StepListWidget* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &background, painter, w);

        const QStringList fields = index.data().toString().split('\t');
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        QRect cell = option.rect;
        int x = cell.left() + 4;
        for (int i = 0; i < fields.size(); ++i) {
            // Lines from the store end in a tab: an empty field there must not push the marker out of sight.
            if (i > kChannels && fields[i].isEmpty()) continue;
            const int width = i < kChannels ? list_->angleColumnWidth() : list_->durationColumnWidth();
            if (i <= kChannels) {
                drawField(painter, option.font,
                          QRect(x, cell.top(), width - StepListWidget::kColumnGap, cell.height()),
                          Qt::AlignRight | Qt::AlignVCenter, fields[i]);
            } else {
                const int pad = 2 * StepListWidget::kColumnGap;
                drawField(painter, option.font,
                          QRect(x + pad, cell.top(), cell.right() - x - pad, cell.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, fields[i]);
            }
            x += width;
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(list_->lineWidth());
        return size;
    }

private:
    // A list shows few different fields (angles, durations), so each is laid out
    // once: laying out 13 fields of every visible line at every repaint took
    // most of the time of an edit.
    void drawField(QPainter* painter, const QFont& font, const QRect& r, Qt::Alignment align,
                   const QString& text) const {
        if (font != font_ || laidOut_.size() > kMostKept) {
            laidOut_.clear();
            font_ = font;
        }
        auto it = laidOut_.find(text);
        if (it == laidOut_.end()) {
            QStaticText laid(text);
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(QTransform(), font);
            it = laidOut_.insert(text, laid);
        }
        const QSizeF size = it->size();
        const qreal left = align & Qt::AlignRight ? r.right() + 1 - size.width() : r.left();
        const QPointF at(left, r.top() + (r.height() - size.height()) / 2);
        // Clipped to its cell, as drawText does, only when it does not fit.
        if (size.width() <= r.width()) {
            painter->drawStaticText(at, *it);
            return;
        }
        painter->save();
        painter->setClipRect(r, Qt::IntersectClip);
        painter->drawStaticText(at, *it);
        painter->restore();
    }

    static constexpr qsizetype kMostKept = 4096;
    mutable QFont font_;
    mutable QHash<QString, QStaticText> laidOut_;
    const StepListWidget* list_;
};

}  // namespace

StepListWidget::StepListWidget(ListBox& model, QWidget* parent) : QListWidget(parent), model_(model) {
    measureColumns();
    // Shift and Ctrl select several steps; the current one is the list's ListIndex.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new ColumnDelegate(this));
    setUniformItemSizes(true);
    for (const std::string& line : model_.lines()) addItem(qs(line));
    showSelection();
    model_.setListView([this](ListBox::Change c, int i) { apply(c, i); });
    model_.setViewUpdate([this] {
        setEnabled(model_.enabled());
        setVisible(model_.visible());
    });
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { takeSelection(); });
    connect(this, &QListWidget::currentRowChanged, this, [this] { takeSelection(); });
}

StepListWidget::~StepListWidget() {
    model_.setListView(nullptr);
    model_.setViewUpdate(nullptr);
}

void StepListWidget::measureColumns() {
    const QFontMetrics metrics(font());
    const std::string sep = QLocale::system().decimalPoint().toStdString();
    int widest = 0;
    for (int p = 0; p <= kMaxPosition; ++p)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(
                                      angleText(p, sep) + std::string(kDegreeSuffix))));
    angleWidth_ = widest + kColumnGap;
    // A duration is held in 16 bits: -32768 is the longest there is.
    int digit = 0;
    for (char d = '0'; d <= '9'; ++d) digit = std::max(digit, metrics.horizontalAdvance(QChar(d)));
    const int number = metrics.horizontalAdvance(QChar('-')) + 5 * digit;
    durationWidth_ = number + metrics.horizontalAdvance(QStringLiteral("  ms")) + kColumnGap;
}

int StepListWidget::lineWidth() const {
    const QFontMetrics metrics(font());
    return 4 + kChannels * angleWidth_ + durationWidth_ + 2 * kColumnGap +
           metrics.horizontalAdvance(QString::fromLatin1(kBreakMarker.data() + 1)) + kColumnGap;
}

void StepListWidget::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureColumns();
        doItemsLayout();
    }
}

void StepListWidget::apply(ListBox::Change change, int index) {
    QSignalBlocker block(this);
    switch (change) {
        case ListBox::Change::Inserted:
            insertItem(index, qs(model_.List(index)));
            break;
        case ListBox::Change::Removed:
            delete takeItem(index);
            break;
        case ListBox::Change::TextChanged:
            item(index)->setText(qs(model_.List(index)));
            break;
        case ListBox::Change::Cleared:
            clear();
            break;
        case ListBox::Change::SelectionChanged:
            break;
    }
    showSelection();
}

void StepListWidget::showSelection() {
    QSignalBlocker block(this);
    QSignalBlocker blockModel(selectionModel());
    const int row = model_.ListIndex();
    if (row < 0) {
        setCurrentRow(-1);
        clearSelection();
    } else {
        setCurrentRow(row);
        if (model_.selectedCount() > 1) {
            QItemSelection shown;
            for (int i : model_.selectedIndices()) shown.select(model()->index(i, 0), model()->index(i, 0));
            selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect);
        } else {
            item(row)->setSelected(true);
        }
        scrollToItem(item(row));
    }
    viewport()->update();
}

void StepListWidget::takeSelection() {
    const int row = currentRow();
    if (row < 0 || !item(row)->isSelected()) {
        // Qt's current line may be unselected after a Ctrl-click; the list's never is.
        const QModelIndexList rows = selectionModel()->selectedRows();
        if (rows.isEmpty()) {
            model_.setListIndex(row);
            return;
        }
        std::vector<int> lines;
        for (const QModelIndex& i : rows) lines.push_back(i.row());
        model_.setSelection(lines.back(), lines);
        return;
    }
    std::vector<int> lines;
    for (const QModelIndex& i : selectionModel()->selectedRows()) lines.push_back(i.row());
    model_.setSelection(row, lines);
}

// A press below the last line clears Qt's selection but not the list's own, so
// the view shows the model's selection again after every press and release.
void StepListWidget::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    showSelection();
    model_.mouseDown();
}

void StepListWidget::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    showSelection();
    model_.mouseUp();
}

void StepListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    model_.dblClick();
}

}  // namespace tolvane::gui
