/*
 * Builds the 7plus sending window in one vertical layout: a row of tool buttons, the address
 * header that AddressFields fills, and a box holding the file, the split choice with its spin box,
 * and the info text. Browsing stores the chosen path in chosenFile_. makeSeries then hands that
 * path, with the address, split and info text, to a SevenPlusSeriesMaker working in temp_7p. An
 * event filter on each focusable child routes mnemonic keys, Esc and Enter to the window's
 * commands. After a series is made, or on cancel, the window closes through its MDI frame when it
 * has one.
 */
#include "messages/ui/Tplus7.h"

#include "foundation/CodePage.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Prompter.h"
#include "messages/ui/AddressFields.h"
#include "messages/ui/ComposerTexts.h"
#include "messages/ui/SevenPlusWindowTexts.h"
#include "widgets/Hint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace krx {

namespace {

namespace t = sevenpluswindowtexts;

// Ties each split choice to its radio text and to the label over the spin box. chooseSplit indexes
// the array by button id, which is the SplitChoice value, so entry i must hold the choice whose
// value is i.
struct SplitTexts {
    SplitChoice choice;
    const BiText &name;
    const BiText &label;
};
const std::array<SplitTexts, 3> splitTexts{{
    {SplitChoice::MaxSize, t::maxSize, t::maxSizeLabel},
    {SplitChoice::PieceCount, t::pieceCount, t::pieceCountLabel},
    {SplitChoice::LineCount, t::lineCount, t::lineCountLabel},
}};

// The keys of the browse, the hidden cancel and the font buttons.
struct WindowKey {
    // The key is the mnemonic of this caption in the current language, so it follows the letter
    // marked with '&'.
    const BiText &caption;
    void (Tplus7::*handler)();
};

} // namespace

// The filter loop runs after every build step, so it reaches all controls made by then; the tool
// buttons have no focus and are left out.
Tplus7::Tplus7(ComposerContext context, QWidget *parent)
    : MdiChildWindow(parent), context_(std::move(context)) {
    // The window is deleted once it has closed, so no pointer to it may be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Closed in any way, the window goes.
    setClosingAllowed(true);
    setWindowTitle(t::caption.in(context_.language));
    // Parented to the window, this becomes layout(); buildToolButtons relies on it being a
    // QVBoxLayout when it casts.
    new QVBoxLayout(this);
    buildToolButtons();
    buildHeader();
    buildPlusBox();
    // The window's keys reach it from every control, before the main window's menus.
    for (QWidget *child : findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
    // Focusing the window puts the cursor in the To field.
    setFocusProxy(kenelle());
}

Tplus7::~Tplus7() = default;

QLineEdit *Tplus7::kenelle() const {
    return address_->kenelle();
}
QLineEdit *Tplus7::kautta() const {
    return address_->kautta();
}
QCheckBox *Tplus7::privat() const {
    return address_->privat();
}
QToolButton *Tplus7::avaa_oskirja() const {
    return address_->avaa_oskirja();
}

void Tplus7::buildToolButtons() {
    const Language language = context_.language;
    // Tool buttons take no focus, so a click leaves the cursor in the field being typed in, and
    // they get no event filter.
    const auto toolButton = [this, language](const char *name, const BiText &text,
                                             const BiText &hint) {
        auto *button = new QToolButton;
        button->setObjectName(QLatin1String(name));
        button->setText(text.in(language));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::NoFocus);
        setHint(button, hint.in(language));
        return button;
    };
    Lahetabtn_ = toolButton("Lahetabtn", t::toTransmit, t::transmitHint);
    keskenbtn_ = toolButton("keskenbtn", t::cancel, t::cancelHint);
    Vaihda_fontbtn_ = toolButton("Vaihda_fontbtn", t::toggleFont, t::fontHint);
    // Checkable so it can show the font in use; fontInUseChanged keeps its state in step.
    Vaihda_fontbtn_->setCheckable(true);
    auto *row = new QHBoxLayout;
    row->addWidget(Lahetabtn_);
    row->addWidget(keskenbtn_);
    row->addWidget(Vaihda_fontbtn_);
    row->addStretch();
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    connect(Lahetabtn_, &QToolButton::clicked, this, &Tplus7::makeSeries);
    connect(keskenbtn_, &QToolButton::clicked, this, &Tplus7::requestClose);
    connect(Vaihda_fontbtn_, &QToolButton::clicked, this, &Tplus7::flipFont);
}

void Tplus7::buildHeader() {
    const Language language = context_.language;
    auto *header = new QGroupBox(composertexts::headerBox.in(language));
    auto *grid = new QGridLayout(header);
    // AddressFields puts its widgets into row 0 of the header grid; the four accessors above
    // forward to it.
    address_ = new AddressFields(context_, this);
    address_->addTo(grid, 0);
    setHint(kenelle(), t::toHint.in(language));
    setHint(privat(), t::privateHint.in(language));
    layout()->addWidget(header);
}

void Tplus7::buildPlusBox() {
    const Language language = context_.language;
    auto *box = new QGroupBox(t::plusBox.in(language));
    auto *grid = new QGridLayout(box);
    tiedosto_ = new QLineEdit;
    tiedosto_->setObjectName(QStringLiteral("tiedosto"));
    // What is sent is the file chosen in the dialog: the field shows it and takes no typing.
    tiedosto_->setReadOnly(true);
    setHint(tiedosto_, t::fileHint.in(language));
    selaa_ = new QPushButton(t::browse.in(language));
    selaa_->setObjectName(QStringLiteral("selaa"));
    grid->addWidget(new QLabel(t::fileLabel.in(language)), 0, 0);
    grid->addWidget(tiedosto_, 0, 1, 1, 2);
    grid->addWidget(selaa_, 0, 3);

    auto *splitBox = new QGroupBox(t::splitBox.in(language));
    auto *choices = new QHBoxLayout(splitBox);
    RadioGroup1_ = new QButtonGroup(this);
    for (const SplitTexts &split : splitTexts) {
        auto *radio = new QRadioButton(split.name.in(language));
        choices->addWidget(radio);
        // The button id is the SplitChoice value, so makeSeries can turn checkedId back into the
        // choice.
        RadioGroup1_->addButton(radio, int(split.choice));
    }
    // MaxSize starts checked, which matches the range and value taken from its parameters just
    // below; idClicked is not emitted for this programmatic check.
    RadioGroup1_->button(int(SplitChoice::MaxSize))->setChecked(true);
    parametri_ = new QSpinBox;
    parametri_->setObjectName(QStringLiteral("parametri"));
    const SplitParameter opening = splitParameter(SplitChoice::MaxSize);
    // Every choice shares the minimum splitMinimum; chooseSplit changes only the maximum.
    parametri_->setRange(splitMinimum, opening.maximum);
    parametri_->setValue(opening.initial);
    // This opening text stays until a choice is clicked, then the choice's own label replaces it.
    parametriLabel_ = new QLabel(t::openingLabel.in(language));
    parametriLabel_->setBuddy(parametri_);
    grid->addWidget(splitBox, 1, 0, 1, 4);
    grid->addWidget(parametriLabel_, 2, 0, 1, 2);
    grid->addWidget(parametri_, 2, 2);
    grid->setColumnStretch(1, 1);

    Memo1_ = new QPlainTextEdit;
    Memo1_->setObjectName(QStringLiteral("Memo1"));
    Memo1_->setTabChangesFocus(true);
    layout()->addWidget(box);
    layout()->addWidget(Memo1_);
    connect(selaa_, &QPushButton::clicked, this, &Tplus7::browse);
    connect(RadioGroup1_, &QButtonGroup::idClicked, this, &Tplus7::chooseSplit);
}

void Tplus7::chooseSplit(int choice) {
    const auto split = SplitChoice(choice);
    const SplitParameter parameter = splitParameter(split);
    // The maximum is set before the value, so a new initial value above the old maximum is not
    // clamped.
    parametri_->setMaximum(parameter.maximum);
    parametri_->setValue(parameter.initial);
    parametriLabel_->setText(splitTexts[std::size_t(choice)].label.in(context_.language));
}

void Tplus7::browse() {
    // The dialog opens in the program's pub folder. Cancelling keeps any file chosen before.
    const std::optional<QString> path =
        context_.prompter.openFileName(QString(), context_.directory.resolve(QStringLiteral("pub")),
                                       t::fileFilter.in(context_.language));
    if (!path)
        return;
    chosenFile_ = *path;
    tiedosto_->setText(*path);
}

// The window's own key for the event, if it has one.
Tplus7::KeyHandler Tplus7::keyHandler(const QKeyEvent &event) const {
    // Built on each call, so the mnemonics follow the language in the context.
    const std::array<WindowKey, 3> keys{{{t::browse, &Tplus7::browse},
                                         {t::cancelKey, &Tplus7::requestClose},
                                         {t::toggleFont, &Tplus7::flipFont}}};
    const QKeySequence pressed(event.keyCombination());
    for (const WindowKey &key : keys) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(key.caption.in(context_.language));
        // A caption without '&' gives an empty sequence, which is skipped rather than matched.
        if (!mnemonic.isEmpty() && mnemonic == pressed)
            return key.handler;
    }
    return nullptr;
}

// Enter is the window's OK and Esc its cancel; Enter in the info text begins a new line.
bool Tplus7::eventFilter(QObject *watched, QEvent *event) {
    // Accepting the override makes Qt deliver the key as a KeyPress to this filter instead of
    // firing a shortcut elsewhere.
    if (event->type() == QEvent::ShortcutOverride && keyHandler(*static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *pressed = static_cast<QKeyEvent *>(event);
        if (const KeyHandler handler = keyHandler(*pressed)) {
            (this->*handler)();
            return true;
        }
        const int key = pressed->key();
        if (key == Qt::Key_Escape) {
            requestClose();
            return true;
        }
        // Enter anywhere but the info text makes the series.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched != Memo1_) {
            // Where the window is not active the focus stays without a focus-out event.
            if (watched == kenelle())
                address_->fillVia();
            makeSeries();
            return true;
        }
    }
    return MdiChildWindow::eventFilter(watched, event);
}

void Tplus7::makeSeries() {
    // When the program is not configured, nothing is made; the window asks for the warning and
    // closes.
    if (context_.notConfigured) {
        emit notConfigured();
        requestClose();
        return;
    }
    SeriesRequest request;
    request.to = kenelle()->text();
    request.via = kautta()->text();
    request.isPrivate = privat()->isChecked();
    request.file = chosenFile_;
    // The group is exclusive and starts with MaxSize checked, so checkedId is always a valid
    // choice.
    request.split = SplitChoice(RadioGroup1_->checkedId());
    request.splitValue = parametri_->value();
    request.infoText = Memo1_->toPlainText();
    const SeriesResult result =
        SevenPlusSeriesMaker(
            OutgoingServices{context_.store, context_.clock, context_.prompter, context_.language},
            OwnStation{context_.ownCall, context_.homeBbs},
            context_.directory.resolve(QStringLiteral("temp_7p")))
            .make(request);
    // The via of the first saved message goes back into the field, converted from ANSI.
    if (!result.saved.isEmpty())
        kautta()->setText(ansiToString(result.saved.constFirst().via.text()));
    // Without a file the window stays, with what was typed, for the file to be chosen.
    if (result.outcome == SeriesResult::Outcome::Made)
        requestClose();
}

void Tplus7::flipFont() {
    // The base class switches the font; the signal lets the new state be stored.
    toggleFont();
    emit toggleChanged(isToggled());
}

void Tplus7::fontInUseChanged() {
    // The button is null until buildToolButtons has run.
    if (Vaihda_fontbtn_)
        Vaihda_fontbtn_->setChecked(isToggled());
}

bool Tplus7::mayEndProgram() {
    // Only the info text and the To and via fields count as typed text; a chosen file or split
    // value does not.
    if (!Memo1_->document()->isModified() && !kenelle()->isModified() && !kautta()->isModified())
        return true;
    // Brought forward so the user sees which window is asking; Yes lets the program end.
    bringToFront();
    const Language language = context_.language;
    return context_.prompter.message(composertexts::question.in(language),
                                     t::typedTextLost.in(language), MessageIcon::Warning,
                                     MessageButtons::YesNo) == MessageAnswer::Yes;
}

void Tplus7::requestClose() {
    // Inside the MDI area the frame closes, and with it this window.
    if (QMdiSubWindow *frame = subWindow())
        frame->close();
    else
        close();
}

} // namespace krx
