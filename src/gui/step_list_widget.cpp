/*
 * Keeps a QListWidget and a ListBox model showing the same lines and selection. Model changes
 * arrive through callbacks set in the constructor and run apply(), then showSelection(); the
 * user's arrive as Qt signals and leave through takeSelection(). Signals are blocked while the
 * view is written from the model, or such a write could come back as a user's change. Both sides
 * name a line by its number alone, so rows must be inserted and removed one for one with the
 * model's lines. A delegate paints the fields in columns measured from the font on first use.
 */
#include "gui/step_list_widget.h"

#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <algorithm>

#include "chart/chart_texts.h"
#include "gui/bindings.h"
#include "model/constants.h"
#include "model/step_line.h"

namespace tolvane::gui {

namespace {

// Right-aligns the angles and the duration in their columns and left-aligns what follows them in
// the rest of the row.
class ColumnDelegate : public QStyledItemDelegate {
public:
    explicit ColumnDelegate(StepListWidget* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The style draws the row's background, selection and focus with the text emptied: left
        // in, the raw line with its tabs would show under the columns.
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
        // The 4 is the left margin that lineWidth() and contentWidth() count too. With angle
        // columns of 50 pixels, field 0 starts at 4, field 3 at 154 and the duration at 604.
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
        // The style measures the raw tabbed text, so only its height is kept; the width is that of
        // the columns.
        size.setWidth(list_->contentWidth());
        return size;
    }

private:
    // A list shows few different fields (angles, durations), so each is laid out
    // once: laying out 13 fields of every visible line at every repaint took
    // most of the time of an edit.
    void drawField(QPainter* painter, const QFont& font, const QRect& r, Qt::Alignment align,
                   const QString& text) const {
        // A layout holds for one font only. Beyond the limit everything is dropped at once, before
        // the lookup, so the iterator below stays valid.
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
        // QRect::right() is the last pixel inside: a cell from 10, 44 wide, ends at 53, so text 30
        // wide starts at 54 - 30 = 24.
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

// Reads its number where it stands, so that no line needs telling when the ones above it change.
class StepItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    QVariant data(int role) const override {
        // An item outside a list has no row and takes the base class's answer. The cast holds
        // because addLine() makes these items and puts them in a StepListWidget.
        if (role == Qt::AccessibleTextRole && listWidget()) {
            const auto* list = static_cast<const StepListWidget*>(listWidget());
            return StepListWidget::accessibleLine(
                listWidget()->row(this), text(),
                list->channelNames ? list->channelNames() : std::array<std::string, kChannels>{});
        }
        return QListWidgetItem::data(role);
    }
};

}  // namespace

QString StepListWidget::accessibleLine(int step, const QString& line,
                                       const std::array<std::string, kChannels>& names) {
    const QStringList fields = line.split('\t');
    QStringList parts;
    for (int i = 0; i < fields.size(); ++i) {
        const QString field = fields[i].trimmed();
        if (field.isEmpty()) continue;
        if (i < kChannels)
            parts << qs(channelName(i, names[i])) + ' ' + QString(field).remove(' ');
        else
            parts << field;
    }
    return QStringLiteral("Step %1: %2").arg(step).arg(parts.join(QStringLiteral(", ")));
}

StepListWidget::StepListWidget(ListBox& model, QWidget* parent) : QListWidget(parent), model_(model) {
    // Shift and Ctrl select several steps; the current one is the list's ListIndex.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new ColumnDelegate(this));
    setUniformItemSizes(true);
    // Lines and selection are filled in before the callbacks and signals are connected, so that
    // the filling is not reported to the model as the user's doing.
    for (const std::string& line : model_.lines()) addLine(count(), line);
    checkMarked();
    showSelection();
    model_.setListView([this](ListBox::Change c, int i) { apply(c, i); });
    model_.setViewUpdate([this] {
        setEnabled(model_.enabled());
        setVisible(model_.visible());
    });
    // Two signals, because the current row can move without the selection changing and the other
    // way round; takeSelection() may run twice for one click.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { takeSelection(); });
    connect(this, &QListWidget::currentRowChanged, this, [this] { takeSelection(); });
}

StepListWidget::~StepListWidget() {
    // The callbacks capture this, so the model must not keep them; the model itself must outlive
    // the widget.
    model_.setListView(nullptr);
    model_.setViewUpdate(nullptr);
}

void StepListWidget::addLine(int row, const std::string& line) { insertItem(row, new StepItem(qs(line))); }

void StepListWidget::checkMarked() {
    const bool marked =
        std::any_of(model_.lines().begin(), model_.lines().end(),
                    [](const std::string& line) { return line.find(kBreakMarker) != std::string::npos; });
    if (marked == marked_) return;
    marked_ = marked;
    // The size hints depend on marked_ through contentWidth(), so the rows are laid out again, but
    // only when the first marker appears or the last one goes.
    scheduleDelayedItemsLayout();
}

int StepListWidget::angleColumnWidth() const {
    if (!angleWidth_) measureColumns();
    return angleWidth_;
}

int StepListWidget::durationColumnWidth() const {
    if (!durationWidth_) measureColumns();
    return durationWidth_;
}

void StepListWidget::measureColumns() const {
    const QFontMetrics metrics(font());
    const std::string sep = QLocale::system().decimalPoint().toStdString();
    int widest = 0;
    for (int p = 0; p <= kMaxPosition; ++p)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(
                                      angleText(p, sep) + std::string(kDegreeSuffix))));
    angleWidth_ = widest + kColumnGap;
    // A duration is held in 16 bits: -32768 is the longest there is.
    int digit = 0;
    // With digits 7 pixels wide and a minus of 4, the number takes 4 + 5 * 7 = 39, enough for any
    // five digits.
    for (char d = '0'; d <= '9'; ++d) digit = std::max(digit, metrics.horizontalAdvance(QChar(d)));
    const int number = metrics.horizontalAdvance(QChar('-')) + 5 * digit;
    durationWidth_ = number + metrics.horizontalAdvance(QStringLiteral("  ms")) + kColumnGap;
}

int StepListWidget::lineWidth() const {
    const QFontMetrics metrics(font());
    // Follows paint() term by term: left margin, angles, duration, pad, marker, closing gap. The
    // marker is measured without its first character and read up to its terminating null.
    return 4 + kChannels * angleColumnWidth() + durationColumnWidth() + 2 * kColumnGap +
           metrics.horizontalAdvance(QString::fromLatin1(kBreakMarker.data() + 1)) + kColumnGap;
}

int StepListWidget::contentWidth() const {
    return marked_ ? lineWidth() : 4 + kChannels * angleColumnWidth() + durationColumnWidth();
}

void StepListWidget::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Zero makes the next call measure again, and the layout then asks for new size hints. The
        // delegate notices the new font itself at its next paint.
        angleWidth_ = durationWidth_ = 0;
        doItemsLayout();
    }
}

void StepListWidget::apply(ListBox::Change change, int index) {
    // Removing a row can move Qt's current row, which takeSelection() would otherwise pass to the
    // model in the middle of its own change.
    QSignalBlocker block(this);
    switch (change) {
        case ListBox::Change::Inserted:
            addLine(index, model_.List(index));
            break;
        case ListBox::Change::Removed:
            // takeItem() hands the item over, so it is deleted here.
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
    if (change != ListBox::Change::SelectionChanged) checkMarked();
    showSelection();
}

void StepListWidget::showSelection() {
    QSignalBlocker block(this);
    // The view normally repaints on the selection model's signals; as these are blocked, the
    // update at the end does it.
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
            // Replaces the selection in one call and leaves the current row as set above. For
            // steps 2, 3 and 5 that is three ranges of one row.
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
        // Nothing is selected, as after a Ctrl-click on the only selected step: the model gets
        // that row again, or -1 when there is no current one.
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
    // Qt moves its selection first, which reaches the model through takeSelection(), so
    // mouseDown() runs with the model up to date.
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

// Enter shows the selected step as a double-click does.
void StepListWidget::keyPressEvent(QKeyEvent* event) {
    // Enter on the keypad carries KeypadModifier, so that one is let through; with Shift or Ctrl,
    // or without a selected step, the key goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier) && model_.ListIndex() >= 0) {
        model_.dblClick();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace tolvane::gui
