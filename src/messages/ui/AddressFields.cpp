#include "messages/ui/AddressFields.h"

#include "foundation/CodePage.h"
#include "messages/ui/ComposerContext.h"
#include "messages/ui/ComposerTexts.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QValidator>

namespace krx {

namespace {

namespace t = composertexts;

constexpr int toLength = 6;
constexpr int viaLength = 40;
// The address book opens this far below the "..." button.
constexpr int pickerGap = 24;

// Calls and routes are written in upper case, whatever is typed or pasted.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int & /*position*/) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

QLineEdit *upperCaseField(int length, const char *name) {
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(length);
    edit->setValidator(new UpperCaseValidator(edit));
    // The validator's change of case leaves the line's modified mark unset; a typed call must
    // still count as a change worth saving.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setModified(true); });
    return edit;
}

} // namespace

AddressFields::AddressFields(const ComposerContext &context, QObject *parent)
    : QObject(parent), context_(context), kenelle_(upperCaseField(toLength, "kenelle")),
      kautta_(upperCaseField(viaLength, "kautta")), privat_(new QCheckBox),
      avaa_oskirja_(new QToolButton) {
    kenelle_->installEventFilter(this);
    avaa_oskirja_->setObjectName(QStringLiteral("avaa_oskirja"));
    avaa_oskirja_->setText(QStringLiteral("..."));
    avaa_oskirja_->setFocusPolicy(Qt::NoFocus);
    privat_->setObjectName(QStringLiteral("privat"));
    privat_->setText(t::privateBox.in(context_.language));
    privat_->setChecked(true);
    showViaHint();
    connect(privat_, &QCheckBox::toggled, this, &AddressFields::showViaHint);
    connect(avaa_oskirja_, &QToolButton::clicked, this, &AddressFields::pickAddress);
}

void AddressFields::addTo(QGridLayout *grid, int row) const {
    grid->addWidget(new QLabel(t::toLabel.in(context_.language)), row, 0);
    grid->addWidget(kenelle_, row, 1);
    grid->addWidget(avaa_oskirja_, row, 2);
    grid->addWidget(new QLabel(t::viaLabel.in(context_.language)), row, 3);
    grid->addWidget(kautta_, row, 4);
    grid->addWidget(privat_, row, 5);
    grid->setColumnStretch(4, 1);
}

void AddressFields::showViaHint() {
    const QString hint =
        (privat_->isChecked() ? t::privateViaHint : t::bulletinViaHint).in(context_.language);
    kautta_->setToolTip(hint.section(QLatin1Char('|'), 0, 0).trimmed());
    kautta_->setStatusTip(hint.section(QLatin1Char('|'), 1).trimmed());
}

bool AddressFields::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusOut && watched == kenelle_) {
        // Another window or a menu taking the keys for a while is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            fillVia();
    }
    return QObject::eventFilter(watched, event);
}

void AddressFields::fillVia() {
    if (!kautta_->text().isEmpty())
        return;
    const QByteArray call = stringToAnsi(kenelle_->text()).trimmed();
    // Every line of the book begins with an empty call: no call, no book.
    const QByteArray known = call.isEmpty() ? QByteArray() : context_.addressBook.viaOf(call);
    kautta_->setText(ansiToString(known.isEmpty() ? context_.homeBbs : known));
}

void AddressFields::pickAddress() {
    if (!context_.pickAddress)
        return;
    const QPoint at = avaa_oskirja_->mapToGlobal(
        QPoint(avaa_oskirja_->width(), avaa_oskirja_->height() + pickerGap));
    const std::optional<AddressPick> picked = context_.pickAddress(at.x(), at.y());
    if (!picked)
        return;
    kenelle_->setText(ansiToString(picked->call));
    kautta_->setText(ansiToString(picked->via));
    kenelle_->setModified(true);
    kautta_->setModified(true);
}

} // namespace krx
