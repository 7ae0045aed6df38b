#pragma once

#include "foundation/WindowPlacement.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QMdiArea;
class QMdiSubWindow;

namespace krx {

// A window inside the main window's MDI area: it can switch between the main window's font
// and the user's toggle font, remembers its placement and closes only when allowed.
class MdiChildWindow : public QWidget {
    Q_OBJECT
public:
    explicit MdiChildWindow(QWidget *parent = nullptr);

    // Puts the window into the MDI area inside its own sub-window.
    QMdiSubWindow *addTo(QMdiArea *area);
    QMdiSubWindow *subWindow() const { return subWindow_; }

    void setBaseFontFace(const QString &face);
    void setToggleFont(const QFont &font, const QColor &textColor);
    void setToggled(bool toggled);
    bool isToggled() const { return toggled_; }
    // The user's toggle font, for the dialogs a window opens.
    const QFont &toggleFontChoice() const { return toggleFont_; }
    void toggleFont() { setToggled(!toggled_); }

    WindowPlacement placement() const;
    void applyPlacement(const WindowPlacement &placement);
    void showMinimizedInArea();
    // Restores a minimised window, brings it to the front and gives it the keyboard focus.
    void bringToFront();
    // Moves the window, as far as its size lets it, into the visible part of its area: the
    // area's own placement may put a new window partly outside.
    void keepInsideArea();

    void setClosingAllowed(bool allowed) { closingAllowed_ = allowed; }

    // The size the window opens with when no position is remembered: so many widths of "w" in
    // the font in use wide, a share of the main window's client height high (another share on
    // a screen at most 600 pixels high).
    struct OpeningSize {
        struct Share {
            int numerator;
            int denominator;
            int of(int whole) const { return whole * numerator / denominator; }
        };
        int widthInCharacters;
        Share height;
        Share heightOnSmallScreen;
    };
    QSize openingSize(const QSize &clientArea) const;
    // Sizes the window for the client area; called once its font is in place.
    void openInArea(const QSize &clientArea);

    // Which of cut, copy and paste apply while this window is active.
    struct EditActions {
        bool cut = false;
        bool copy = true;
        bool paste = false;
    };
    virtual EditActions editActions() const { return {}; }

signals:
    void activated();

protected:
    void setOpeningSize(const OpeningSize &size) { openingSize_ = size; }
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Called after the font in use has changed, for windows that style their panes themselves.
    virtual void fontInUseChanged() {}

private:
    void applyFont();
    QWidget *typingTarget();

    QMdiSubWindow *subWindow_ = nullptr;
    // Qt keeps no normal geometry for a window inside another: the frame's last normal one.
    QRect frameNormalGeometry_;
    // The terminal windows' size, channel and monitor alike.
    OpeningSize openingSize_{86, {2, 3}, {4, 5}};
    QFont baseFont_;
    QFont toggleFont_;
    QColor toggleColor_;
    bool toggled_ = false;
    bool closingAllowed_ = false;
};

} // namespace krx
