/*
 * Six-page tabbed setup wizard that builds the program's settings. Each field registers a Binding
 * pair in `bindings_`: one half shows a value from a SetupValues and the other takes it back. Each
 * translatable text registers a closure in `translations_`, which `setLanguage` replays.
 * `values()` collects every binding into a fresh SetupValues, and `showValues` pushes one into the
 * widgets. Leaving the first page reads the typed T4 folder and refills the fields. All done
 * checks the values, runs the setup with progress shown in the status label, and emits
 * `setupDone`.
 */
#include "core/ui/Tasetusfrm.h"

#include "core/setup/SetupTexts.h"
#include "core/setup/T4Folder.h"
#include "core/ui/CoreWindowTexts.h"
#include "foundation/CodePage.h"
#include "foundation/Prompter.h"
#include "transport/TransportRegistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace krx {

namespace {

namespace t = corewindowtexts;

// These wrappers convert between the stored byte values and the text shown in the widgets.
QString textOf(const QByteArray &ansi) {
    return ansiToString(ansi);
}

QByteArray ansiOf(const QString &text) {
    return stringToAnsi(text);
}

// Codes outside the named table are shown with the "other" text and their number; a code equal to
// the table's size takes that path.
QString transportName(int code, Language language) {
    constexpr int named = int(std::size(setuptexts::transportNames));
    return code >= 0 && code < named ? setuptexts::transportNames[code].in(language)
                                     : setuptexts::otherTransport.in(language).arg(code);
}

} // namespace

Tasetusfrm::Tasetusfrm(const ProgramDirectory &directory, const QString &programName,
                       Prompter &prompter, Language language, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      run_(directory, programName, prompter), prompter_(prompter), language_(language) {
    setObjectName(QStringLiteral("asetusfrm"));
    buildPages();
    // Starts from SetupValues' defaults, with only the language flag set from the dialog's
    // language.
    SetupValues initial;
    initial.english = language == Language::English;
    showValues(initial);
    // Replays every stored text closure in the given language.
    setLanguage(language);
    // Connected only after the pages exist, because adding the first tab already emits
    // `currentChanged` and `pageChanged` uses the buttons.
    connect(sivut_, &QTabWidget::currentChanged, this, &Tasetusfrm::pageChanged);
    updateButtons();
}

void Tasetusfrm::buildPages() {
    sivut_ = new QTabWidget;
    sivut_->setObjectName(QStringLiteral("sivut"));
    sivut_->setUsesScrollButtons(false); // every page in sight
    // The order fixes each page's index, which T4Page, TncPage, ProgramPage and AutoconPage name.
    // It must also match `firstFields_`, since each builder pushes exactly one field in turn.
    const std::pair<QWidget *, const BiText *> pages[] = {
        {buildT4Page(), &t::t4Page},           {buildTncPage(), &t::tncPage},
        {buildProgramPage(), &t::programPage}, {buildListPage(), &t::listPage},
        {buildBbsPage(), &t::bbsPage},         {buildAutoconPage(), &t::autoconPage}};
    for (const auto &[page, title] : pages) {
        // Added with no text; the closure registered next sets the title now and again on every
        // language switch.
        const int index = sivut_->addTab(page, QString());
        translate([this, index, title](Language language) {
            sivut_->setTabText(index, title->in(language));
        });
    }

    tila_ = new QLabel;
    tila_->setObjectName(QStringLiteral("tila"));
    auto *keys = label(t::keyHelp);
    keys->setWordWrap(true);
    edellinen_ = new QPushButton;
    edellinen_->setObjectName(QStringLiteral("edellinen"));
    seuraava_ = new QPushButton;
    seuraava_->setObjectName(QStringLiteral("seuraava"));
    translate([this](Language language) {
        edellinen_->setText(t::previous.in(language));
        seuraava_->setText(t::next.in(language));
        setWindowTitle(t::wizardCaption.in(language));
    });
    const auto previousPage = [this] { sivut_->setCurrentIndex(sivut_->currentIndex() - 1); };
    const auto nextPage = [this] { sivut_->setCurrentIndex(sivut_->currentIndex() + 1); };
    connect(edellinen_, &QPushButton::clicked, this, previousPage);
    connect(seuraava_, &QPushButton::clicked, this, nextPage);
    // From page to page wherever the keys are (the tabs themselves know only Ctrl+Tab).
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this, previousPage);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this, nextPage);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(tila_, 1);
    buttons->addWidget(edellinen_);
    buttons->addWidget(seuraava_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sivut_);
    layout->addWidget(keys);
    layout->addLayout(buttons);
}

QWidget *Tasetusfrm::buildT4Page() {
    auto *page = new QWidget;
    kieli_ = new QComboBox;
    kieli_->setObjectName(QStringLiteral("kieli"));
    // The Finnish text of each pair is used; both halves are equal, so each item names its
    // language in itself.
    for (const BiText &name : t::languageNames)
        kieli_->addItem(QString::fromUtf8(name.fi));
    // Index 1 stands for English and index 0 for Finnish, both when showing and when taking.
    bindings_.push_back({[this](SetupValues &v) { kieli_->setCurrentIndex(v.english ? 1 : 0); },
                         [this](SetupValues &v) { v.english = kieli_->currentIndex() == 1; }});
    // Changing the combo retranslates the whole wizard at once.
    connect(kieli_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setLanguage(index == 1 ? Language::English : Language::Finnish); });
    polku_ = new QLineEdit;
    polku_->setObjectName(QStringLiteral("polku"));
    auto *explanation = label(t::t4Explanation);
    explanation->setWordWrap(true);
    auto *noT4 = label(t::noT4Explanation);
    noT4->setWordWrap(true);

    auto *form = new QFormLayout(page);
    form->addRow(label(t::languageLabel, kieli_), kieli_);
    form->addRow(label(t::t4FolderLabel, polku_), polku_);
    form->addRow(explanation);
    form->addRow(noT4);
    // The folder field gets focus when this page is entered.
    firstFields_.push_back(polku_);
    return page;
}

QWidget *Tasetusfrm::buildTncPage() {
    auto *page = new QWidget;
    emu_ = new QComboBox;
    emu_->setObjectName(QStringLiteral("emu"));
    // Each item carries its transport code as data; the text is filled in by the translation
    // closure below.
    for (const int code : TransportRegistry::codes())
        emu_->addItem(QString(), code);
    translate([this](Language language) {
        for (int i = 0; i < emu_->count(); ++i)
            emu_->setItemText(i, transportName(emu_->itemData(i).toInt(), language));
    });
    bindings_.push_back(
        {[this](SetupValues &v) {
             // A code with no item, for example one read from an old folder, gets an item of its
             // own so it is kept rather than lost. `findData` then finds it.
             if (emu_->findData(v.transportCode) < 0)
                 emu_->addItem(transportName(v.transportCode, language_), v.transportCode);
             emu_->setCurrentIndex(emu_->findData(v.transportCode));
         },
         [this](SetupValues &v) { v.transportCode = emu_->currentData().toInt(); }});
    // Shows only the group that belongs to the chosen transport.
    connect(emu_, &QComboBox::currentIndexChanged, this, &Tasetusfrm::showTransportFields);

    serialGroup_ = group(t::serialGroup);
    QSpinBox *port = spin("portinro", SetupValues::comPortLimits,
                          [](SetupValues &v) -> int & { return v.comPort; });
    QLineEdit *device =
        line("laite", [](SetupValues &v) -> QByteArray & { return v.serialDevice; });
    speeds_ = new QButtonGroup(this);
    auto *speedRow = new QHBoxLayout;
    for (const int rate : SetupValues::baudRates) {
        auto *button = new QRadioButton(QString::number(rate));
        // The button id is the baud rate itself, for example 9600 for the button named "r9600", so
        // `checkedId` gives the rate directly.
        button->setObjectName(QStringLiteral("r%1").arg(rate));
        speeds_->addButton(button, rate);
        speedRow->addWidget(button);
    }
    speedRow->addStretch();
    // The button whose id equals the stored rate is checked.
    bindings_.push_back({[this](SetupValues &v) { speeds_->button(v.baudRate)->setChecked(true); },
                         [this](SetupValues &v) { v.baudRate = speeds_->checkedId(); }});
    auto *serial = new QFormLayout(serialGroup_);
    serial->addRow(label(t::portLabel, port), port);
    serial->addRow(label(t::deviceLabel, device), device);
    serial->addRow(label(t::speedLabel), speedRow);

    agwGroup_ = group(t::agwGroup);
    agwAddress_ = line("agw_osoite", [](SetupValues &v) -> QByteArray & { return v.agwAddress; });
    QSpinBox *agwPort = spin("agw_portti", SetupValues::agwPortLimits,
                             [](SetupValues &v) -> int & { return v.agwPort; });
    auto *agw = new QFormLayout(agwGroup_);
    agw->addRow(label(t::agwAddressLabel, agwAddress_), agwAddress_);
    agw->addRow(label(t::agwPortLabel, agwPort), agwPort);
    socketNote_ = label(t::fixedSocket);

    tnc_ = new QPlainTextEdit;
    tnc_->setObjectName(QStringLiteral("tnc"));
    tnc_->setTabChangesFocus(true);
    bindings_.push_back(
        {[this](SetupValues &v) { tnc_->setPlainText(textOf(v.tncLines.join('\n'))); },
         [this](SetupValues &v) { v.tncLines = ansiOf(tnc_->toPlainText()).split('\n'); }});

    auto *layout = new QVBoxLayout(page);
    auto *transport = new QFormLayout;
    transport->addRow(label(t::transportLabel, emu_), emu_);
    layout->addLayout(transport);
    layout->addWidget(serialGroup_);
    layout->addWidget(agwGroup_);
    layout->addWidget(socketNote_);
    layout->addWidget(label(t::tncLabel, tnc_));
    layout->addWidget(tnc_, 1);
    firstFields_.push_back(emu_);
    return page;
}

QWidget *Tasetusfrm::buildProgramPage() {
    auto *page = new QWidget;
    kutsu_ = line("kutsu", [](SetupValues &v) -> QByteArray & { return v.ownCall; });
    boksi_ = line("boksi", [](SetupValues &v) -> QByteArray & { return v.bbsCall; });
    QSpinBox *maara = spin("maara", SetupValues::channelLimits,
                           [](SetupValues &v) -> int & { return v.channels; });
    QSpinBox *puskuri = spin("puskuri", SetupValues::scrollBackLimits,
                             [](SetupValues &v) -> int & { return v.scrollBack; });
    QLineEdit *tervehdys =
        line("tervehdys", [](SetupValues &v) -> QByteArray & { return v.greeting; });
    auto *general = new QFormLayout;
    general->addRow(label(t::ownCallLabel, kutsu_), kutsu_);
    general->addRow(label(t::bbsCallLabel, boksi_), boksi_);
    general->addRow(label(t::channelsLabel, maara), maara);
    general->addRow(label(t::scrollBackLabel, puskuri), puskuri);
    general->addRow(label(t::greetingLabel, tervehdys), tervehdys);

    QGroupBox *timers = group(t::timersGroup);
    auto *timerForm = new QFormLayout(timers);
    // Each row pairs a field name, its limits, its label and a pointer to an int member, so one
    // loop makes all three spin boxes.
    const std::tuple<const char *, const SetupValues::Limits *, const BiText *, int SetupValues::*>
        timerFields[] = {
            {"vapaa", &SetupValues::idleLimits, &t::idleLabel, &SetupValues::idleMinutes},
            {"listahaku", &SetupValues::headerFetchLimits, &t::headerFetchLabel,
             &SetupValues::headerFetchMinutes},
            {"messuhaku", &SetupValues::messageFetchLimits, &t::messageFetchLabel,
             &SetupValues::messageFetchMinutes}};
    for (const auto &[name, limits, text, member] : timerFields) {
        QSpinBox *box =
            spin(name, *limits, [member](SetupValues &v) -> int & { return v.*member; });
        timerForm->addRow(label(*text, box), box);
    }

    QGroupBox *messages = group(t::messagesGroup);
    auto *messageForm = new QFormLayout(messages);
    messageForm->addRow(
        check("binrx", t::rxCompressed, [](SetupValues &v) -> bool & { return v.rxCompressed; }));
    messageForm->addRow(
        check("bintx", t::txCompressed, [](SetupValues &v) -> bool & { return v.txCompressed; }));
    QSpinBox *paclen =
        spin("paclen", SetupValues::paclenLimits, [](SetupValues &v) -> int & { return v.paclen; });
    messageForm->addRow(label(t::paclenLabel, paclen), paclen);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(general);
    auto *groups = new QHBoxLayout;
    groups->addWidget(timers);
    groups->addWidget(messages);
    layout->addLayout(groups);
    layout->addStretch();
    firstFields_.push_back(kutsu_);
    return page;
}

QWidget *Tasetusfrm::buildListPage() {
    auto *page = new QWidget;
    QSpinBox *kerralla = spin("kerralla", SetupValues::blockLimits,
                              [](SetupValues &v) -> int & { return v.headersPerBlock; });
    auto *top = new QFormLayout;
    top->addRow(label(t::blockLabel, kerralla), kerralla);

    using G = SetupValues::GridColumns;
    // Must keep the order of `t::gridLabels`, which the loop reads by the same index.
    const std::pair<const char *, int G::*> gridFields[] = {
        {"o_num", &G::number}, {"o_typ", &G::type},  {"o_sta", &G::status},
        {"o_koko", &G::size},  {"o_to", &G::to},     {"o_via", &G::via},
        {"o_from", &G::from},  {"o_aika", &G::time}, {"o_title", &G::title}};
    QGroupBox *grid = group(t::gridGroup);
    auto *gridLayout = new QGridLayout(grid);
    for (int i = 0; i < int(std::size(gridFields)); ++i) {
        const auto &[name, member] = gridFields[i];
        QSpinBox *box = spin(name, SetupValues::gridColumnLimits,
                             [member](SetupValues &v) -> int & { return v.grid.*member; });
        // Three fields to a row, each as a label and a box side by side; index 4 goes to row 1,
        // columns 2 and 3.
        gridLayout->addWidget(label(t::gridLabels[i], box), i / 3, (i % 3) * 2);
        gridLayout->addWidget(box, i / 3, (i % 3) * 2 + 1);
    }

    QGroupBox *unproto = group(t::unprotoGroup);
    auto *unprotoForm = new QFormLayout(unproto);
    unprotoForm->addRow(check("onko_unproto", t::unprotoAccepted,
                              [](SetupValues &v) -> bool & { return v.unprotoAccepted; }));
    QLineEdit *call = line("unproto", [](SetupValues &v) -> QByteArray & { return v.unprotoCall; });
    unprotoForm->addRow(label(t::unprotoCallLabel, call), call);
    unprotoForm->addRow(check("list_unproto", t::unprotoListing,
                              [](SetupValues &v) -> bool & { return v.unprotoListing; }));

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(grid);
    layout->addWidget(unproto);
    layout->addStretch();
    firstFields_.push_back(kerralla);
    return page;
}

QWidget *Tasetusfrm::buildBbsPage() {
    auto *page = new QWidget;
    QGroupBox *commands = group(t::commandsGroup);
    auto *commandForm = new QFormLayout(commands);
    const std::tuple<const char *, const BiText *, QByteArray SetupValues::*> commandFields[] = {
        {"c_lista", &t::listCommandLabel, &SetupValues::listCommand},
        {"c_luku", &t::readCommandLabel, &SetupValues::readCommand},
        {"c_lah", &t::sendCommandLabel, &SetupValues::sendCommand}};
    // The first command field becomes this page's focus field.
    QWidget *first = nullptr;
    for (const auto &[name, text, member] : commandFields) {
        QLineEdit *edit =
            line(name, [member](SetupValues &v) -> QByteArray & { return v.*member; });
        commandForm->addRow(label(*text, edit), edit);
        if (!first)
            first = edit;
    }

    using L = SetupValues::ListColumns;
    // Must keep the order of `t::fieldLabels`, which is read by the same index.
    const std::pair<const char *, int L::*> listFields[] = {
        {"tyyppi", &L::type}, {"koko", &L::size}, {"kenelle", &L::to},   {"kautta", &L::via},
        {"kenelt", &L::from}, {"aika", &L::time}, {"otsikko", &L::title}};
    QGroupBox *fields = group(t::fieldsGroup);
    auto *fieldForm = new QFormLayout(fields);
    for (int i = 0; i < int(std::size(listFields)); ++i) {
        const auto &[name, member] = listFields[i];
        QSpinBox *box = spin(name, SetupValues::listColumnLimits,
                             [member](SetupValues &v) -> int & { return v.list.*member; });
        fieldForm->addRow(label(t::fieldLabels[i], box), box);
    }

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(commands, 0, Qt::AlignTop);
    layout->addWidget(fields, 0, Qt::AlignTop);
    firstFields_.push_back(first);
    return page;
}

QWidget *Tasetusfrm::buildAutoconPage() {
    auto *page = new QWidget;
    ac_ = new QListWidget;
    ac_->setObjectName(QStringLiteral("ac"));
    // The DX cluster file is selected by an exact, case-sensitive match on its name.
    bindings_.push_back({[this](SetupValues &v) {
                             ac_->clear();
                             ac_->addItems(v.connectFiles);
                             for (QListWidgetItem *item : ac_->findItems(
                                      v.dxClusterFile, Qt::MatchExactly | Qt::MatchCaseSensitive))
                                 item->setSelected(true);
                         },
                         [this](SetupValues &v) {
                             v.connectFiles.clear();
                             for (int i = 0; i < ac_->count(); ++i)
                                 v.connectFiles << ac_->item(i)->text();
                             const QList<QListWidgetItem *> chosen = ac_->selectedItems();
                             // The first selected item is taken, or an empty name when none is
                             // selected.
                             v.dxClusterFile = chosen.isEmpty() ? QString() : chosen[0]->text();
                         }});
    eidx_ = check("eidx", t::noDxCluster, [](SetupValues &v) -> bool & { return v.noDxCluster; });
    valmis_ = new QPushButton;
    valmis_->setObjectName(QStringLiteral("valmis"));
    translate([this](Language language) { valmis_->setText(t::allDone.in(language)); });
    connect(valmis_, &QPushButton::clicked, this, &Tasetusfrm::valmisClick);

    auto *notes = new QVBoxLayout;
    notes->addWidget(eidx_);
    notes->addWidget(label(t::dxNote1));
    notes->addWidget(label(t::dxNote2));
    notes->addWidget(label(t::bbsNote));
    notes->addStretch();
    notes->addWidget(valmis_);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(ac_, 1);
    layout->addLayout(notes);
    firstFields_.push_back(ac_);
    return page;
}

// A buddy makes the label's Alt letter move focus to that field. The closure keeps a reference to
// `text`, and every caller here passes a namespace-level constant.
QLabel *Tasetusfrm::label(const BiText &text, QWidget *buddy) {
    auto *made = new QLabel;
    if (buddy)
        made->setBuddy(buddy);
    translate([made, &text](Language language) { made->setText(text.in(language)); });
    return made;
}

QGroupBox *Tasetusfrm::group(const BiText &title) {
    auto *made = new QGroupBox;
    translate([made, &title](Language language) { made->setTitle(title.in(language)); });
    return made;
}

// Makes a spin box ranged by `limits` and binds it through an accessor that returns a reference
// into the SetupValues. Show copies the field into the box and take copies the box back.
QSpinBox *Tasetusfrm::spin(const char *name, const SetupValues::Limits &limits,
                           std::function<int &(SetupValues &)> field) {
    auto *box = new QSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(limits.lowest, limits.highest);
    bindings_.push_back({[box, field](SetupValues &v) { box->setValue(field(v)); },
                         [box, field](SetupValues &v) { field(v) = box->value(); }});
    return box;
}

// Same as `spin`, but for byte fields shown as text in a line edit.
QLineEdit *Tasetusfrm::line(const char *name, std::function<QByteArray &(SetupValues &)> field) {
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    bindings_.push_back({[edit, field](SetupValues &v) { edit->setText(textOf(field(v))); },
                         [edit, field](SetupValues &v) { field(v) = ansiOf(edit->text()); }});
    return edit;
}

QCheckBox *Tasetusfrm::check(const char *name, const BiText &text,
                             std::function<bool &(SetupValues &)> field) {
    auto *box = new QCheckBox;
    box->setObjectName(QLatin1String(name));
    translate([box, &text](Language language) { box->setText(text.in(language)); });
    bindings_.push_back({[box, field](SetupValues &v) { box->setChecked(field(v)); },
                         [box, field](SetupValues &v) { field(v) = box->isChecked(); }});
    return box;
}

// Applied at once so the widget has its text straight away, then kept for later language switches.
void Tasetusfrm::translate(std::function<void(Language)> apply) {
    apply(language_);
    translations_.push_back(std::move(apply));
}

SetupValues Tasetusfrm::values() const {
    // Fields with no binding keep their defaults.
    SetupValues values;
    for (const Binding &binding : bindings_)
        binding.take(values);
    // The folder is not bound to any widget; it comes from the last folder that was read.
    values.t4Folder = t4Folder_;
    return values;
}

void Tasetusfrm::showValues(const SetupValues &values) {
    // A copy, because the show half of a binding takes a non-const reference.
    SetupValues shown = values;
    for (const Binding &binding : bindings_)
        binding.show(shown);
    t4Folder_ = values.t4Folder;
    // Called directly because setting the combo to the index it already has emits no signal.
    showTransportFields();
}

QString Tasetusfrm::progressText() const {
    return tila_->text();
}

void Tasetusfrm::setLanguage(Language language) {
    language_ = language;
    for (const auto &apply : translations_)
        apply(language);
}

void Tasetusfrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Deferred so the focus lands after the show has finished.
    QTimer::singleShot(0, this, &Tasetusfrm::backToPath);
}

void Tasetusfrm::pageChanged(int index) {
    // Remembers the page that was left, since `currentChanged` gives only the new one.
    const int left = std::exchange(shownPage_, index);
    updateButtons();
    // Only leaving the first page for another one triggers the folder read. On failure the return
    // to that page is queued, not done inside this signal.
    if (left == T4Page && index != T4Page && !leaveFirstPage()) {
        QTimer::singleShot(0, this, &Tasetusfrm::backToPath);
        return;
    }
    QTimer::singleShot(0, this, [this, index] { focusPage(index); });
}

bool Tasetusfrm::leaveFirstPage() {
    const QString typed = polku_->text().trimmed();
    if (typed == readFolder_)
        return true; // read already: what was changed on the other pages stays
    // An empty path means no T4 folder: the fields keep what they show.
    if (typed.isEmpty()) {
        readFolder_.clear();
        t4Folder_.clear();
        return true;
    }
    // Starts from what the fields show now, so anything the folder leaves out keeps its current
    // value.
    SetupValues read = values();
    switch (T4Folder(typed).read(read)) {
    case T4Folder::Outcome::NoIniFile:
        prompter_.message(QString(), setuptexts::wrongIniPath.in(language_), MessageIcon::None,
                          MessageButtons::Ok);
        return false;
    case T4Folder::Outcome::NoTncFile:
        prompter_.message(QString(), setuptexts::wrongTncPath.in(language_), MessageIcon::None,
                          MessageButtons::Ok);
        return false;
    case T4Folder::Outcome::Read:
        break;
    }
    showValues(read);
    // Set only after a successful read, so a refused path is tried again the next time the page is
    // left.
    readFolder_ = typed;
    return true;
}

void Tasetusfrm::backToPath() {
    sivut_->setCurrentIndex(T4Page);
    activateWindow();
    polku_->setFocus();
    // The whole path is selected, so typing replaces it.
    polku_->selectAll();
}

void Tasetusfrm::focusPage(int index) {
    // Skipped if the page changed again before the queued call ran.
    if (sivut_->currentIndex() == index && index < int(firstFields_.size()))
        firstFields_[index]->setFocus();
}

void Tasetusfrm::showTransportFields() {
    const int code = emu_->currentData().toInt();
    // At most one of the three is visible; any other code hides all of them.
    serialGroup_->setVisible(code == serialTransport);
    agwGroup_->setVisible(code == agwpeTransport);
    socketNote_->setVisible(code == socketTransport);
}

void Tasetusfrm::updateButtons() {
    const int index = sivut_->currentIndex();
    // Previous is disabled on the first page and Next is hidden on the last.
    const bool last = index == AutoconPage;
    edellinen_->setEnabled(index > T4Page);
    seuraava_->setVisible(!last);
    // Enter goes on to the next page, and on the last one finishes.
    seuraava_->setDefault(!last);
    valmis_->setDefault(last);
}

void Tasetusfrm::refuse(const SetupRefusal &refusal) {
    prompter_.message(QString(), refusal.text, MessageIcon::Warning, MessageButtons::Ok);
    // Any refused field other than own call or BBS call is taken to be the AGW address.
    QWidget *field = refusal.field == SetupRefusal::Field::OwnCall   ? kutsu_
                     : refusal.field == SetupRefusal::Field::BbsCall ? boksi_
                                                                     : agwAddress_;
    // The AGW address is on the TNC page; both calls are on the program page.
    const int page = refusal.field == SetupRefusal::Field::AgwAddress ? TncPage : ProgramPage;
    sivut_->setCurrentIndex(page);
    // Focus is set after the tab switch settles; because the timer's context is the field, the
    // call is dropped if the field is gone.
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
}

void Tasetusfrm::valmisClick() {
    const SetupValues values = this->values();
    // A refusal names the bad field; the user is taken to it and nothing is run.
    if (const auto refusal = checkSetupValues(values)) {
        refuse(*refusal);
        return;
    }
    // Stays true if the run fails, so closing afterwards warns that the setup was not made.
    attemptStarted_ = true;
    const SetupRun::Outcome outcome = run_.run(values, [this](const QString &progress) {
        tila_->setText(progress);
        // `repaint` draws at once, so each progress step shows while `run` is still going.
        tila_->repaint();
    });
    if (!outcome.done) {
        prompter_.message(QString(), outcome.failureText(language_), MessageIcon::Error,
                          MessageButtons::Ok);
        return;
    }
    attemptStarted_ = false;
    emit setupDone();
    // Hidden, not accepted or rejected, after `setupDone` has been emitted.
    hide();
}

void Tasetusfrm::reject() {
    // The warning is shown only after a run has been started but has not finished.
    if (attemptStarted_)
        prompter_.message(QString(), setuptexts::notMade.in(language_), MessageIcon::None,
                          MessageButtons::Ok);
    QDialog::reject();
}

} // namespace krx
