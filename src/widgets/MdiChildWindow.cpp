/*
 * Puts a widget into a QMdiArea sub-window, switches it between a base font and a toggle font with
 * its own text colour, and saves and restores its placement. Once addTo has run, the sub-window
 * frame, not the widget, is what gets moved, sized, minimised and raised. An event filter on that
 * frame keeps its last normal rectangle, which placement reads while the frame is minimised or
 * maximised. Closing is refused and turned into minimising unless setClosingAllowed(true) was
 * called.
 */
#include "widgets/MdiChildWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <algorithm>

namespace krx {

// Only the family changes later, through setBaseFontFace; the size stays fixed at 13 pixels.
MdiChildWindow::MdiChildWindow(QWidget *parent) : QWidget(parent), baseFont_(font()) {
    baseFont_.setPixelSize(13);
}

QMdiSubWindow *MdiChildWindow::addTo(QMdiArea *area) {
    subWindow_ = area->addSubWindow(this);
    // A 1x1 transparent pixmap gives the sub-window an empty icon in place of Qt's default one.
    QPixmap noIcon(1, 1);
    noIcon.fill(Qt::transparent);
    subWindow_->setWindowIcon(QIcon(noIcon));
    subWindow_->adjustSize();
    // frameNormalGeometry_ is kept only from the frame's own events, so without this filter
    // placement would see nothing while the frame is minimised or maximised.
    subWindow_->installEventFilter(this);
    // Every activation in the area reaches this lambda. Only this window's own sub-window emits
    // activated, and a null window (none active) does not.
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        if (window && window == subWindow_)
            emit activated();
    });
    return subWindow_;
}

void MdiChildWindow::setBaseFontFace(const QString &face) {
    baseFont_.setFamily(face);
    applyFont();
}

void MdiChildWindow::setToggleFont(const QFont &font, const QColor &textColor) {
    toggleFont_ = font;
    toggleColor_ = textColor;
    applyFont();
}

void MdiChildWindow::setToggled(bool toggled) {
    toggled_ = toggled;
    applyFont();
}

void MdiChildWindow::applyFont() {
    setFont(toggled_ ? toggleFont_ : baseFont_);
    QPalette colors = palette();
    // The colour comes from a default palette, not the widget's current one, which setPalette has
    // already overwritten, so leaving toggle mode really drops the toggle colour.
    const QColor text = toggled_ ? toggleColor_ : QPalette().color(QPalette::Text);
    colors.setColor(QPalette::Text, text);
    colors.setColor(QPalette::WindowText, text);
    setPalette(colors);
    fontInUseChanged();
}

WindowPlacement MdiChildWindow::placement() const {
    WindowPlacement placement;
    const QWidget *frame = subWindow_ ? static_cast<const QWidget *>(subWindow_) : this;
    placement.state = frame->isMinimized()   ? WindowPlacement::State::Minimised
                      : frame->isMaximized() ? WindowPlacement::State::Maximised
                                             : WindowPlacement::State::Normal;
    // A sub-window uses the rectangle the filter recorded, and a top-level widget uses Qt's
    // normalGeometry; an invalid one (nothing recorded yet) falls back to the current geometry.
    const QRect normal = !frame->isMinimized() && !frame->isMaximized() ? frame->geometry()
                         : subWindow_                                   ? frameNormalGeometry_
                                                                        : frame->normalGeometry();
    const QRect rect = normal.isValid() ? normal : frame->geometry();
    placement.left = rect.left();
    placement.top = rect.top();
    placement.width = rect.width();
    placement.height = rect.height();
    return placement;
}

void MdiChildWindow::applyPlacement(const WindowPlacement &placement) {
    QWidget *frame = subWindow_ ? static_cast<QWidget *>(subWindow_) : this;
    // The frame is made normal first, so setGeometry sets its normal rectangle, and the filter
    // records that rectangle before any minimise or maximise.
    frame->showNormal();
    frame->setGeometry(placement.left, placement.top, placement.width, placement.height);
    if (placement.state == WindowPlacement::State::Minimised)
        frame->showMinimized();
    else if (placement.state == WindowPlacement::State::Maximised)
        frame->showMaximized();
}

QSize MdiChildWindow::openingSize(const QSize &clientArea) const {
    constexpr int smallScreenHeight = 600;
    const QScreen *screen = this->screen();
    // A null screen counts as large. With the default {86, {2,3}, {4,5}} and a client height of
    // 900, the height is 900*2/3 = 600, or 900*4/5 = 720 on a screen at most 600 high.
    const bool smallScreen = screen && screen->geometry().height() <= smallScreenHeight;
    const OpeningSize::Share share =
        smallScreen ? openingSize_.heightOnSmallScreen : openingSize_.height;
    // The width is taken from the current font's metrics: an 8-pixel 'w' gives 86*8 = 688.
    return {openingSize_.widthInCharacters * fontMetrics().horizontalAdvance(QLatin1Char('w')),
            share.of(clientArea.height())};
}

void MdiChildWindow::openInArea(const QSize &clientArea) {
    (subWindow_ ? static_cast<QWidget *>(subWindow_) : this)->resize(openingSize(clientArea));
}

void MdiChildWindow::showMinimizedInArea() {
    (subWindow_ ? static_cast<QWidget *>(subWindow_) : this)->showMinimized();
}

void MdiChildWindow::bringToFront() {
    QWidget *frame = subWindow_ ? static_cast<QWidget *>(subWindow_) : this;
    if (frame->isMinimized())
        frame->showNormal();
    frame->show();
    // Setting the active sub-window also fires subWindowActivated, and so this window's activated
    // signal.
    if (subWindow_ && subWindow_->mdiArea())
        subWindow_->mdiArea()->setActiveSubWindow(subWindow_);
    frame->raise();
    // Activation alone leaves the focus where it was: the user would type into nothing.
    typingTarget()->setFocus(Qt::OtherFocusReason);
}

void MdiChildWindow::keepInsideArea() {
    QMdiArea *area = subWindow_ ? subWindow_->mdiArea() : nullptr;
    if (!area || subWindow_->isMaximized() || subWindow_->isMinimized())
        return;
    // Each coordinate is clamped to [0, room - size], and 0 wins when the frame is larger than the
    // viewport. With a viewport 800 wide, a 300-wide frame at left 650 moves to 500, and a
    // 900-wide frame moves to 0.
    const QSize room = area->viewport()->size();
    const QRect frame = subWindow_->geometry();
    subWindow_->move(std::max(0, std::min(frame.left(), room.width() - frame.width())),
                     std::max(0, std::min(frame.top(), room.height() - frame.height())));
}

// The child that last had the focus, else the first that takes it by Tab: the window itself
// holding the focus would make the first Tab only step into it.
QWidget *MdiChildWindow::typingTarget() {
    if (QWidget *last = focusWidget();
        last && last != this && last->isVisible() && last->isEnabled())
        return last;
    // Goes once around the focus chain until it comes back to this widget and takes only
    // descendants. Falling back to this widget keeps the result non-null.
    for (QWidget *next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain())
        if (isAncestorOf(next) && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus))
            return next;
    return this;
}

bool MdiChildWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == subWindow_) {
        const auto normal = [](Qt::WindowStates states) {
            return !(states & (Qt::WindowMinimized | Qt::WindowMaximized));
        };
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (normal(subWindow_->windowState()))
                frameNormalGeometry_ = subWindow_->geometry();
            break;
        case QEvent::WindowStateChange:
            // Seen before the frame takes its new shape: the rectangle it leaves.
            if (normal(static_cast<QWindowStateChangeEvent *>(event)->oldState()))
                frameNormalGeometry_ = subWindow_->geometry();
            break;
        default:
            break;
        }
    }
    // The frame still receives every event; the filter only watches.
    return QWidget::eventFilter(watched, event);
}

void MdiChildWindow::closeEvent(QCloseEvent *event) {
    if (closingAllowed_) {
        event->accept();
        return;
    }
    // The window lives as long as the program: its close button puts it aside.
    event->ignore();
    // The widget is kept as it is, and bringToFront brings it back.
    showMinimizedInArea();
}

} // namespace krx
