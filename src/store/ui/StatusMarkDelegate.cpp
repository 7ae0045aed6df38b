/*
 * Paints a header cell that carries a status as a coloured disc the height of the cell, followed
 * by the cell text and a thin frame. Cells without the status role fall back to the default
 * painting. statusMarkColor maps a status character to the disc's colour. The model's newRole
 * decides whether a fresh header shows yellow or blends into the background.
 */
#include "store/ui/StatusMarkDelegate.h"

#include "store/HeaderRecord.h"
#include "store/ui/HeaderTableModel.h"

#include <QPainter>

namespace krx {

QColor statusMarkColor(char status, bool isNew, const QPalette &palette) {
    switch (status) {
    case status::sevenPlus:
        return QColor(0x80, 0x80, 0x80); // Qt::gray is lighter (#a0a0a4)
    case status::fetchFailed:
    case status::notSent:
        return Qt::red;
    case status::unfinished:
        return Qt::magenta;
    case status::toKill:
        return QColor(0x80, 0, 0);
    case status::unread:
        return Qt::blue;
    case status::read:
        return Qt::cyan;
    case status::toFetch:
        return Qt::green;
    case status::fresh:
        // A fresh header gets a yellow disc only while it is new. Otherwise the disc takes the
        // background colour and cannot be seen.
        return isNew ? Qt::yellow : palette.color(QPalette::Base);
    default:
        // An unknown status is drawn in the background colour, like an old fresh header.
        return palette.color(QPalette::Base);
    }
}

void StatusMarkDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    const QVariant status = index.data(HeaderTableModel::statusRole);
    if (!status.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette &palette = option.palette;
    const QRect cell = option.rect;
    // save and restore keep the pen, brush, font and antialiasing changes from reaching the next
    // cell's painting.
    painter->save();
    painter->fillRect(cell, palette.color(selected ? QPalette::Highlight : QPalette::Base));

    // In a 20 px tall cell the disc's square is 20 by 20 and is inset 1 px, giving an 18 px
    // circle. The text then starts 22 px from the cell's left edge.
    const int diameter = cell.height();
    const QRect circle(cell.left(), cell.top(), diameter, diameter);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(statusMarkColor(char(status.toInt()),
                                      index.data(HeaderTableModel::newRole).toBool(), palette));
    painter->drawEllipse(circle.adjusted(1, 1, -1, -1));
    painter->setRenderHint(QPainter::Antialiasing, false);

    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    const QRect text = cell.adjusted(diameter + 2, 0, 0, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    painter->setPen(palette.color(QPalette::Mid));
    painter->setBrush(Qt::NoBrush);
    // The frame is drawn in the Mid colour. Shrinking the rectangle by 1 px keeps its right and
    // bottom edges inside the cell.
    painter->drawRect(cell.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace krx
