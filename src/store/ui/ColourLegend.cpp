/*
 * Draws six filled circles, each a LegendMark child widget, and gives each one its colour, object
 * name and hint. Each circle is placed horizontally at its counter column's number times the width
 * of an 'm' in the current font. That placement is done again whenever the font changes, so the
 * circles stay above the counter columns they stand for.
 */
#include "store/ui/ColourLegend.h"

#include "store/ListCounters.h"
#include "store/ui/ListsWindowTexts.h"
#include "widgets/Hint.h"

#include <QEvent>
#include <QPainter>

namespace krx {

namespace {

namespace t = listswindowtexts;

// One filled circle of the legend.
class LegendMark : public QWidget {
public:
    LegendMark(const QColor &color, QWidget *parent) : QWidget(parent), color_(color) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::black);
        painter.setBrush(color_);
        // Shrinking the rectangle by one pixel on each side keeps the black outline inside the
        // widget.
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }

private:
    QColor color_;
};

struct LegendEntry {
    const char *name;
    QColor color;
    CounterColumn column;
    const BiText &hint;
};

} // namespace

ColourLegend::ColourLegend(Language language, QWidget *parent) : QWidget(parent) {
    // The order of the entries does not decide where a circle sits. Its x position comes from the
    // column alone.
    const LegendEntry entries[] = {
        {"Shape1", Qt::yellow, CounterColumn::New, t::newHint},
        {"Shape3", Qt::blue, CounterColumn::Unread, t::unreadHint},
        {"Shape2", Qt::green, CounterColumn::ToFetch, t::toFetchHint},
        {"Shape7", Qt::red, CounterColumn::NotSent, t::notSentHint},
        {"Shape5", Qt::cyan, CounterColumn::Read, t::readHint},
        {"Shape4", QColor(0x80, 0, 0), CounterColumn::ToKill, t::toKillHint},
    };
    for (const LegendEntry &entry : entries) {
        auto *mark = new LegendMark(entry.color, this);
        mark->setObjectName(QString::fromLatin1(entry.name));
        setHint(mark, entry.hint.in(language));
        // The column is kept as its integer value, which placeMarks multiplies by the width of an
        // 'm'.
        marks_.emplace_back(mark, int(entry.column));
    }
    placeMarks();
}

QSize ColourLegend::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // Room for 50 'm' widths on one text line.
    return {metrics.horizontalAdvance(QLatin1Char('m')) * 50, metrics.height()};
}

void ColourLegend::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        placeMarks();
}

void ColourLegend::placeMarks() {
    const QFontMetrics metrics = fontMetrics();
    const int m = metrics.horizontalAdvance(QLatin1Char('m'));
    // The circles are the line height less two pixels, but never smaller than 6 pixels.
    const int size = std::max(metrics.height() - 2, 6);
    for (const auto &[mark, column] : marks_)
        mark->setGeometry(m * column, 1, size, size);
    setMinimumHeight(metrics.height());
    updateGeometry();
}

} // namespace krx
