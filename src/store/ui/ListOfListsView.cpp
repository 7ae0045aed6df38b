/*
 * Builds the list-of-lists panel. On the left, a column stacks the colour legend, a header line,
 * the list of lists, a totals line and a notice that is hidden by default. On the right is the
 * 7plus file list. The caller fills the lines, and the view sends signals when a list should open,
 * the popup should show, the window should minimise or earlier headers are wanted. An event filter
 * on both lists recolours them on focus and handles their keys. The list of lists keeps a fixed
 * width taken from the font. Its height is refitted whenever its lines, the font or the panel size
 * change.
 */
#include "store/ui/ListOfListsView.h"

#include "store/ui/ColourLegend.h"
#include "store/ui/ListsWindowTexts.h"
#include "widgets/Hint.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace krx {

namespace {

namespace t = listswindowtexts;

// The list of lists is made wide enough for this many characters, plus two more (see fitToFont).
constexpr int lineCharacters = 50;
// The gap in pixels between the left column and the 7plus column.
constexpr int sevenPlusGap = 16;

void colourByFocus(QWidget *list, bool focused) {
    QPalette colors = list->palette();
    // A new QPalette() gives the default colours. A focused list gets the normal base colour, and
    // an unfocused one gets the button colour.
    colors.setColor(QPalette::Base, QPalette().color(focused ? QPalette::Base : QPalette::Button));
    list->setPalette(colors);
}

QLabel *fixedLine(const char *name) {
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setMargin(0);
    label->setIndent(0);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ListOfListsView::ListOfListsView(Language language, QWidget *parent)
    : QWidget(parent), legend_(new ColourLegend(language)),
      messuotsikko_(fixedLine("messuotsikko")), messulistat_(new QListWidget),
      totals_(fixedLine("totals")), notice_(fixedLine("notice")),
      Label1_(new QLabel(t::sevenPlusFiles.in(language))), p7_lista_(new QListWidget) {
    messulistat_->setObjectName(QStringLiteral("messulistat"));
    messulistat_->setSelectionMode(QAbstractItemView::SingleSelection);
    messulistat_->setContextMenuPolicy(Qt::CustomContextMenu);
    messulistat_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Label1_->setObjectName(QStringLiteral("Label1"));
    p7_lista_->setObjectName(QStringLiteral("p7_lista"));
    setHint(p7_lista_, t::sevenPlusHint.in(language));
    // Stays hidden until setNotice is given a text that is not empty.
    notice_->hide();
    // Both lists start in the unfocused colour; the filter changes it on focus.
    for (QListWidget *list : {messulistat_, p7_lista_}) {
        list->installEventFilter(this);
        colourByFocus(list, false);
    }
    // A right press selects the line under the mouse before the popup opens.
    connect(messulistat_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QListWidgetItem *item = messulistat_->itemAt(at))
            messulistat_->setCurrentItem(item);
        // The position arrives in viewport coordinates, so the viewport maps it to the screen.
        emit popupRequested(messulistat_->viewport()->mapToGlobal(at));
    });
    connect(messulistat_, &QListWidget::itemDoubleClicked, this,
            [this] { emit openRequested(selectedList()); });

    auto *listColumn = new QVBoxLayout;
    listColumn->setSpacing(0);
    listColumn->addWidget(legend_);
    listColumn->addWidget(messuotsikko_);
    listColumn->addWidget(messulistat_);
    listColumn->addWidget(totals_);
    listColumn->addWidget(notice_);
    // The stretch keeps the left column packed at the top when the panel is taller than it.
    listColumn->addStretch(1);
    auto *sevenPlusColumn = new QVBoxLayout;
    sevenPlusColumn->addWidget(Label1_);
    sevenPlusColumn->addWidget(p7_lista_, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(listColumn);
    layout->addSpacing(sevenPlusGap);
    // Only the 7plus column gets the extra width, because the list of lists has a fixed width.
    layout->addLayout(sevenPlusColumn, 1);
    fitToFont();
}

void ListOfListsView::setLines(const QStringList &lines) {
    messulistat_->clear();
    messulistat_->addItems(lines);
    // A new number of lines changes the height the list wants.
    fitListHeight();
}

void ListOfListsView::setLine(int listIndex, const QString &line) {
    // An index with no item is ignored.
    if (QListWidgetItem *item = messulistat_->item(listIndex))
        item->setText(line);
}

void ListOfListsView::setColumnHeader(const QString &line) {
    messuotsikko_->setText(line);
}

void ListOfListsView::setTotals(const QString &line) {
    totals_->setText(line);
}

void ListOfListsView::setNotice(const QString &text) {
    notice_->setText(text);
    // An empty text hides the notice again.
    notice_->setVisible(!text.isEmpty());
}

int ListOfListsView::selectedList() const {
    // Gives -1 when no line is selected.
    return messulistat_->currentRow();
}

void ListOfListsView::selectList(int listIndex) {
    messulistat_->setCurrentRow(listIndex);
}

void ListOfListsView::reselectFirst() {
    // Changes nothing when a line below the first is selected. When there is no selection (-1) or
    // the first line is selected, row 0 is selected again and the viewport is repainted.
    if (messulistat_->count() > 0 && messulistat_->currentRow() <= 0) {
        messulistat_->setCurrentRow(0);
        messulistat_->viewport()->update();
    }
}

bool ListOfListsView::eventFilter(QObject *watched, QEvent *event) {
    auto *list = qobject_cast<QListWidget *>(watched);
    // Any object that is not a list is passed on to the normal filtering.
    if (!list)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        colourByFocus(list, true);
        break;
    case QEvent::FocusOut:
        colourByFocus(list, false);
        break;
    case QEvent::KeyPress:
        // A true result from listKey consumes the key. A false one lets the list handle it itself.
        return listKey(list, static_cast<QKeyEvent *>(event));
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Enter or Right opens the selected list; Esc or Left minimises the window (in the 7plus
// list too; its other keys are the 7plus part's).
bool ListOfListsView::listKey(QListWidget *list, QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        // In the 7plus list, Enter and Right are left to the list itself.
        if (list != messulistat_)
            return false;
        emit openRequested(selectedList());
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Left:
        emit minimiseRequested();
        return true;
    case Qt::Key_F12:
        // Only exactly Ctrl+Shift counts: Ctrl+Shift+Alt is refused, and Meta is not checked at
        // all.
        if (list != p7_lista_ ||
            (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) !=
                (Qt::ControlModifier | Qt::ShiftModifier))
            return false;
        emit earlierHeadersRequested();
        return true;
    default:
        return false;
    }
}

void ListOfListsView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The room left for the list depends on the panel's height.
    fitListHeight();
}

void ListOfListsView::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToFont();
}

void ListOfListsView::fitToFont() {
    // For example, with 'w' 10 pixels wide, the list is 520 pixels wide plus both frames.
    const int width =
        fontMetrics().horizontalAdvance(QString(lineCharacters + 2, QLatin1Char('w')));
    messulistat_->setFixedWidth(width + 2 * messulistat_->frameWidth());
    fitListHeight();
}

// As high as its lines and one more, but leaving room for six lines below it.
void ListOfListsView::fitListHeight() {
    // The item height is at least one font line, which also covers a list with no lines.
    const int itemHeight = std::max(messulistat_->sizeHintForRow(0), fontMetrics().height());
    const int wanted = (messulistat_->count() + 1) * itemHeight + 2 * messulistat_->frameWidth();
    const int room = height() - 6 * totals_->sizeHint().height();
    // For example, with 10 lines, items 16 pixels high and 1-pixel frames, wanted is 178. In a
    // 200-pixel panel whose totals line is 18 pixels high, room is 92, so the list gets 92. It
    // never gets less than one item's height.
    messulistat_->setFixedHeight(std::max(std::min(wanted, room), itemHeight));
}

} // namespace krx
