#pragma once

#include "foundation/Language.h"
#include "store/HeaderRecord.h"

#include <QDialog>
#include <QString>
#include <array>

class QTableWidget;

namespace krx {

class MessageStore;
class Prompter;

// The properties window (`ominaisuus`): the thirteen fields of one header, some of them
// editable. Save (or Enter) writes the fields the user edited into the header as it is then, and
// moves its count to the counter of its new status; Esc closes. It stays above the main window
// (never above the boxes it raises) and frees itself when closed.
class Tominaisuus : public QDialog {
    Q_OBJECT
public:
    enum Row {
        Kind,
        Status,
        Number,
        Size,
        From,
        Via,
        To,
        Title,
        BbsTime,
        StoredTime,
        ForwardBbs,
        BbsNumber,
        Bid,
        RowCount
    };

    // The window shows its fields in `font`.
    Tominaisuus(MessageStore &store, int listIndex, int index, const HeaderRecord &record,
                Language language, Prompter &prompter, const QFont &font,
                QWidget *parent = nullptr);

    QTableWidget *fields() const { return StringGrid1_; }

    // Writes the header as edited; a size that is not a number keeps the window open.
    void save();

private:
    void fill(const HeaderRecord &record, Language language);
    QString value(Row row) const;
    bool edited(Row row) const;

    MessageStore &store_;
    int listIndex_;
    int index_;
    HeaderRecord opened_;                 // the header the window opened with
    std::array<QString, RowCount> shown_; // the values as the window opened with them
    Language language_;
    Prompter &prompter_;
    QTableWidget *StringGrid1_ = nullptr;
};

} // namespace krx
