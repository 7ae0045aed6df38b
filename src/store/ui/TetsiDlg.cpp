/*
 * Collects a title, a sender, a recipient and body text, plus a direction and a mark flag,
 * starting from the criteria kept from the previous search. Find next converts the fields back to
 * the stored byte encoding and emits searchRequested. The dialog does not search anything itself,
 * and it deletes itself when closed. A CM_SEARCH_FORWARD window message repeats a forward search
 * without the button being pressed.
 */
#include "store/ui/TetsiDlg.h"

#include "foundation/CodePage.h"
#include "foundation/Prompter.h"
#include "foundation/WindowMessageEvent.h"
#include "store/ui/ListsWindowTexts.h"
#include "widgets/Hint.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace krx {

namespace {

namespace t = listswindowtexts;

// The most characters the title field accepts.
constexpr int titleLength = 80;

} // namespace

TetsiDlg::TetsiDlg(const SearchCriteria &kept, Language language, Prompter &prompter,
                   QWidget *parent)
    : QDialog(parent), language_(language), prompter_(prompter) {
    setObjectName(QStringLiteral("etsiDlg"));
    setWindowTitle(t::searchCaption.in(language));
    // The dialog frees itself on close, so a pointer kept to it becomes stale after close.
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        setFont(parent->font());

    auto *fields = new QFormLayout;
    otsikko_ = addField(fields, t::titleLabel, t::titleFieldHint, "otsikko", kept.title);
    otsikko_->setMaxLength(titleLength);
    kenelt_ = addField(fields, t::fromLabel, t::fromFieldHint, "kenelt", kept.from);
    kenelle_ = addField(fields, t::toLabel, t::toFieldHint, "kenelle", kept.to);
    sisaltaa_ = addField(fields, t::containsLabel, t::containsFieldHint, "sisaltaa", kept.contains);

    merkkaa_ = new QCheckBox(t::markFound.in(language));
    merkkaa_->setObjectName(QStringLiteral("merkkaa"));
    setHint(merkkaa_, t::markFoundHint.in(language));
    eteen_ = new QRadioButton(t::forward.in(language));
    eteen_->setObjectName(QStringLiteral("eteen"));
    setHint(eteen_, t::forwardHint.in(language));
    taakse_ = new QRadioButton(t::backward.in(language));
    taakse_->setObjectName(QStringLiteral("taakse"));
    setHint(taakse_, t::backwardHint.in(language));
    (kept.direction < 0 ? taakse_ : eteen_)->setChecked(true);

    OKBtn_ = new QPushButton(t::findNext.in(language));
    OKBtn_->setObjectName(QStringLiteral("OKBtn"));
    // As the default button, it runs Find next when Enter is pressed in any field.
    OKBtn_->setDefault(true);
    setHint(OKBtn_, t::findNextHint.in(language));
    auto *CancelBtn = new QPushButton(t::closeSearch.in(language));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    setHint(CancelBtn, t::closeSearchHint.in(language));
    connect(OKBtn_, &QPushButton::clicked, this, &TetsiDlg::findNext);
    connect(CancelBtn, &QPushButton::clicked, this, &QWidget::close);

    auto *directions = new QHBoxLayout;
    directions->addWidget(eteen_);
    directions->addWidget(taakse_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn_);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(merkkaa_);
    layout->addLayout(directions);
    layout->addLayout(buttons);
}

// Converts the kept bytes with ansiToString, sets the name and the hint in the dialog's language,
// and returns the field for the caller to keep.
QLineEdit *TetsiDlg::addField(QFormLayout *form, const BiText &label, const BiText &hint,
                              const char *name, const QByteArray &text) {
    auto *field = new QLineEdit(ansiToString(text));
    field->setObjectName(QString::fromLatin1(name));
    setHint(field, hint.in(language_));
    form->addRow(label.in(language_), field);
    return field;
}

bool TetsiDlg::marksFound() const {
    return merkkaa_->isChecked();
}

void TetsiDlg::findNext() {
    // The radio buttons turn into the signed direction, 1 for forward and -1 for backward.
    search(eteen_->isChecked() ? 1 : -1);
}

bool TetsiDlg::event(QEvent *event) {
    // Only CM_SEARCH_FORWARD is handled here, and it always searches forward, whatever the radio
    // buttons show. Every other event goes to QDialog.
    if (event->type() == WindowMessageEvent::eventType() &&
        static_cast<WindowMessageEvent *>(event)->message() == CM_SEARCH_FORWARD) {
        search(1);
        return true;
    }
    return QDialog::event(event);
}

void TetsiDlg::search(int direction) {
    SearchCriteria criteria;
    criteria.title = stringToAnsi(otsikko_->text());
    criteria.from = stringToAnsi(kenelt_->text());
    criteria.to = stringToAnsi(kenelle_->text());
    criteria.contains = stringToAnsi(sisaltaa_->text());
    criteria.direction = direction;
    criteria.mark = marksFound();
    // With all four fields empty the user is warned and no signal is sent. A field holding only
    // blanks still counts as filled.
    if (criteria.title.isEmpty() && criteria.from.isEmpty() && criteria.to.isEmpty() &&
        criteria.contains.isEmpty()) {
        prompter_.message(QString(), t::nothingToSearch.in(language_), MessageIcon::Warning,
                          MessageButtons::Ok);
        return;
    }
    // The wait cursor is set around emit, so it shows while directly connected receivers run the
    // search.
    OKBtn_->setCursor(Qt::WaitCursor);
    emit searchRequested(criteria);
    OKBtn_->unsetCursor();
}

} // namespace krx
