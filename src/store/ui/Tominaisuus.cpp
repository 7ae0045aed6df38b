/*
 * Shows one header's fields in a two-column grid of labels and values and writes the edited ones
 * back through the message store. fill turns each field into text once, into shown_, which then
 * serves as the baseline: a value counts as edited only when its text differs from what was shown.
 * On save the store locates the header as it is now, only edited fields are put onto that record,
 * and ReplaceHeader stores it at its current place; the dialog closes only when that succeeds.
 */
#include "store/ui/Tominaisuus.h"

#include "foundation/CodePage.h"
#include "foundation/Prompter.h"
#include "store/DateConversion.h"
#include "store/MessageStore.h"
#include "store/TimePicture.h"
#include "store/ui/ListsWindowTexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace krx {

namespace {

namespace t = listswindowtexts;

// Width of the value column, in widths of the letter w.
constexpr int valueCharacters = 82;
// Format handed to TimePicture for the two date rows.
constexpr char datePicture[] = "dd/mm/yyyy hh:nn:ss";

// Only these rows get the editable flag, and save writes only these rows; every other row stays
// read only.
bool editable(Tominaisuus::Row row) {
    switch (row) {
    case Tominaisuus::Kind:
    case Tominaisuus::Status:
    case Tominaisuus::Size:
    case Tominaisuus::Via:
    case Tominaisuus::To:
    case Tominaisuus::ForwardBbs:
    case Tominaisuus::Bid:
        return true;
    default:
        return false;
    }
}

QString letterText(char letter) {
    // A zero letter shows as an empty cell.
    return letter == '\0' ? QString() : ansiToString(QByteArray(1, letter));
}

QString dateText(double days, const TimePicture &picture) {
    // Non-finite day counts, such as NaN or infinity, show as an empty cell instead of being
    // converted.
    return std::isfinite(days) ? picture.format(fromRecordDate(days)) : QString();
}

} // namespace

Tominaisuus::Tominaisuus(MessageStore &store, int listIndex, int index, const HeaderRecord &record,
                         Language language, Prompter &prompter, const QFont &font, QWidget *parent)
    : QDialog(parent), store_(store), listIndex_(listIndex), index_(index), opened_(record),
      language_(language), prompter_(prompter), StringGrid1_(new QTableWidget(RowCount, 2)) {
    setObjectName(QStringLiteral("ominaisuus"));
    setWindowTitle(t::propertiesCaption.in(language));
    // The dialog deletes itself on close, so callers must not keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(font);

    StringGrid1_->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1_->horizontalHeader()->hide();
    StringGrid1_->verticalHeader()->hide();
    // Typing any key starts editing, as do a double click and the platform edit key.
    StringGrid1_->setEditTriggers(
        QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    fill(record, language);

    auto *Talleta = new QPushButton(t::save.in(language));
    Talleta->setObjectName(QStringLiteral("Talleta"));
    Talleta->setDefault(true); // Enter in the grid saves
    auto *Poistu = new QPushButton(t::cancel.in(language));
    Poistu->setObjectName(QStringLiteral("Poistu"));
    // Cancel must not become the default when focused, so Enter keeps saving.
    Poistu->setAutoDefault(false);
    connect(Talleta, &QPushButton::clicked, this, &Tominaisuus::save);
    connect(Poistu, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Talleta);
    buttons->addWidget(Poistu);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1_);
    layout->addLayout(buttons);
}

void Tominaisuus::fill(const HeaderRecord &record, Language language) {
    const TimePicture dates(QLatin1String(datePicture), language);
    // The order must follow the Row enum and propertyLabels, since grid row i shows shown_[i] and
    // edited(row) compares against it.
    shown_ = {
        letterText(record.kind),
        letterText(record.status),
        QString::number(record.number),
        QString::number(record.size),
        ansiToString(record.from.text()),
        ansiToString(record.via.text()),
        ansiToString(record.to.text()),
        ansiToString(record.title.text()),
        dateText(record.bbs_time, dates),
        dateText(record.stored_time, dates),
        ansiToString(record.forward_bbs.text()),
        QString::number(record.bbs_number),
        ansiToString(record.bid.text()),
    };
    const QFontMetrics metrics = fontMetrics();
    // Widths are multiples of the w width. With labels up to 90 px and w = 10: column 0 is 110 px,
    // column 1 is 820 px, and the minimum is 930 px plus both frame sides.
    const int w = metrics.horizontalAdvance(QLatin1Char('w'));
    int labelWidth = 0;
    for (int row = 0; row < RowCount; ++row) {
        const QString label = t::propertyLabels[row].in(language);
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(label));
        auto *labelItem = new QTableWidgetItem(label);
        // Labels are enabled but neither selectable nor editable.
        labelItem->setFlags(Qt::ItemIsEnabled);
        StringGrid1_->setItem(row, 0, labelItem);
        auto *valueItem = new QTableWidgetItem(shown_[row]);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable(Row(row)))
            flags |= Qt::ItemIsEditable;
        valueItem->setFlags(flags);
        StringGrid1_->setItem(row, 1, valueItem);
    }
    StringGrid1_->setColumnWidth(0, labelWidth + 2 * w);
    StringGrid1_->setColumnWidth(1, valueCharacters * w);
    StringGrid1_->setMinimumWidth(labelWidth + 2 * w + valueCharacters * w +
                                  2 * StringGrid1_->frameWidth());
    StringGrid1_->setCurrentCell(Kind, 1);
}

QString Tominaisuus::value(Row row) const {
    return StringGrid1_->item(row, 1)->text();
}

bool Tominaisuus::edited(Row row) const {
    return value(row) != shown_[row];
}

void Tominaisuus::save() {
    // Moving the current cell away commits a value that is still being edited.
    StringGrid1_->setCurrentIndex({});
    bool isNumber = true;
    // Size is parsed only when edited; text such as "12k", or an emptied size, fails and stops the
    // save with a prompt before the store is asked.
    const int size = edited(Size) ? value(Size).trimmed().toInt(&isNumber) : 0;
    if (!isNumber) {
        prompter_.show(t::sizeNotNumber.in(language_));
        return;
    }
    // The header as it is now, where the list holds it now: a fetch or a status change made
    // while the window was open stays, only what the user edited here is put over it, and a
    // repair or purge that moved it never makes another header take the edits.
    std::optional<MessageStore::LocatedHeader> current =
        store_.locateHeader(listIndex_, index_, opened_);
    // If the store cannot locate the header, nothing is written and the dialog stays open.
    if (!current)
        return;
    HeaderRecord &record = current->record;
    const QByteArray kind = stringToAnsi(value(Kind));
    if (edited(Kind) && !kind.isEmpty()) // an emptied type keeps the type the header had
        record.kind = kind.front();
    if (edited(Status)) {
        const QByteArray status = stringToAnsi(value(Status));
        // An emptied status becomes fresh; otherwise the first byte of the text is the status, so
        // "RX" stores 'R'.
        record.status = status.isEmpty() ? status::fresh : status.front();
    }
    if (edited(Size))
        record.size = size;
    // Text rows are written only when edited, converted to ANSI bytes.
    const auto setText = [this](Row row, auto &field) {
        if (edited(row))
            field = stringToAnsi(value(row));
    };
    setText(To, record.to);
    setText(Via, record.via);
    setText(ForwardBbs, record.forward_bbs);
    setText(Bid, record.bid);
    // Writes at the index where locateHeader found the header now, which may differ from index_; a
    // failed replace leaves the dialog open.
    if (store_.ReplaceHeader(listIndex_, current->index, record))
        accept();
}

} // namespace krx
