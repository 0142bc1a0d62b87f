#include "gui/placement.h"

#include <QWidget>
#include <algorithm>

namespace tolvane::gui {

namespace {

int clampTo(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// `size` in `region` where it fits, at the region's top or aligned with `top`.
QRect within(const QRect& region, QSize size, int left, int top) {
    size = size.boundedTo(region.size());
    return {clampTo(left, region.left(), region.right() + 1 - size.width()),
            clampTo(top, region.top(), region.bottom() + 1 - size.height()), size.width(), size.height()};
}

bool fits(QSize size, QSize smallest) {
    return size.width() >= smallest.width() && size.height() >= smallest.height();
}

}  // namespace

QRect placeBeside(const BesideRequest& r) {
    const QSize wanted = r.preferred.boundedTo(r.room.size());
    const int rightX = r.main.right() + 1 + r.gap;
    const int rightRoom = r.room.right() + 1 - rightX;
    const int leftRoom = r.main.left() - r.gap - r.room.left();
    if (rightRoom >= wanted.width()) return within(r.room, wanted, rightX, r.main.top());
    if (leftRoom >= wanted.width())
        return within(r.room, wanted, r.main.left() - r.gap - wanted.width(), r.main.top());

    // Narrower than it wants, it stacks its parts and takes the screen's height.
    const int side = std::max(rightRoom, leftRoom);
    if (side >= r.smallest.width() && r.room.height() >= r.smallest.height()) {
        const QSize narrow(side, r.room.height());
        return rightRoom >= leftRoom ? within(r.room, narrow, rightX, r.room.top())
                                     : within(r.room, narrow, r.main.left() - r.gap - side, r.room.top());
    }

    const int belowY = r.main.bottom() + 1 + r.gap;
    const QRect below(r.room.left(), belowY, r.room.width(), r.room.bottom() + 1 - belowY);
    if (fits(below.size(), r.smallest)) return within(below, wanted, r.main.left(), belowY);

    // No room around the main window: over it, left of or below what must stay in sight.
    const QRect leftOfClear(r.room.left(), r.room.top(), r.keepClear.left() - r.gap - r.room.left(),
                            r.room.height());
    const int underY = r.keepClear.bottom() + 1 + r.gap;
    const QRect underClear(r.room.left(), underY, r.room.width(), r.room.bottom() + 1 - underY);
    const QRect candidates[] = {within(leftOfClear, wanted, r.room.left(), r.main.top()),
                                within(underClear, wanted, r.main.right() + 1 - wanted.width(), underY)};
    const QRect* best = &candidates[0];
    for (const QRect& c : candidates) {
        const bool bestFits = fits(best->size(), r.smallest);
        const bool thisFits = fits(c.size(), r.smallest);
        if (thisFits != bestFits ? thisFits : c.width() * c.height() > best->width() * best->height())
            best = &c;
    }
    if (fits(best->size(), r.smallest)) return *best;
    // Too small a screen for it to be legible anywhere: the smallest size, clear of the controls.
    return best == &candidates[0] ? QRect(QPoint(r.room.left(), r.main.top()), r.smallest)
                                  : QRect(QPoint(r.room.left(), underY), r.smallest);
}

QRect controlsToKeepInSight(const QWidget* mainWindow) {
    QRect clear;
    for (const char* name : {"Label2", "ComboPort", "CWButtonMainOnOff", "FrameFlash"})
        if (const auto* w = mainWindow->findChild<const QWidget*>(QLatin1String(name)))
            clear |= QRect(w->parentWidget()->mapToGlobal(w->geometry().topLeft()), w->size());
    return clear;
}

}  // namespace tolvane::gui
