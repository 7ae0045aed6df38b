#include "app/MessageWindows.h"

#include "core/CoreTexts.h"
#include "core/Engine.h"
#include "foundation/CodePage.h"
#include "foundation/Prompter.h"
#include "messages/ui/Tlahetys.h"
#include "messages/ui/Tmessuluku.h"
#include "messages/ui/Tosoitekirja.h"
#include "messages/ui/Tplus7.h"
#include "store/MessageStore.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

namespace krx {

namespace {

constexpr BiText composerEntry{"Kirjoitus ", "Writing "};
constexpr BiText readerEntry{"Ikkuna ", "Window "};
constexpr std::array<Language, 2> menuLanguages{Language::Finnish, Language::English};

} // namespace

MessageWindows::MessageWindows(Engine &engine, WindowPlacer placer,
                               std::array<QMenu *, 2> othersMenus, QWidget *dialogParent)
    : engine_(engine), placer_(std::move(placer)), othersMenus_(othersMenus),
      addressBook_(engine.directory().resolve(QStringLiteral("abook.txt"))),
      addressBookWindow_(std::make_unique<Tosoitekirja>(addressBook_, engine.services().prompter,
                                                        engine.language(), dialogParent)),
      picker_(addressPickerOf(*addressBookWindow_)) {}

MessageWindows::~MessageWindows() = default;

ComposerContext MessageWindows::composerContext() {
    const Settings &settings = engine_.settings();
    return {*engine_.store(),
            addressBook_,
            picker_,
            engine_.services().prompter,
            engine_.services().clock,
            engine_.directory(),
            engine_.language(),
            settings.ownCall,
            settings.homeBbs,
            engine_.notConfigured()};
}

void MessageWindows::warnNotConfigured() {
    engine_.services().prompter.show(coretexts::firstRunWarning.in(engine_.language()));
}

// Without an own call nothing written could be saved: the user hears it before typing.
bool MessageWindows::mayOpen() {
    if (!engine_.store())
        return false;
    if (engine_.notConfigured()) {
        warnNotConfigured();
        return false;
    }
    return true;
}

Tlahetys *MessageWindows::createComposer() {
    auto *composer = new Tlahetys(composerContext(), composerCounter_++);
    connect(composer, &Tlahetys::toggleChanged, this,
            [this](bool on) { engine_.windowToggles().composer = on; });
    placer_(composer, Face::MainWindow, engine_.windowToggles().composer);
    listWindow(composer, composerEntry, composer->number());
    std::erase(composers_, nullptr);
    composers_.emplace_back(composer);
    composer->bringToFront();
    composer->keepInsideArea();
    return composer;
}

Tlahetys *MessageWindows::composerOf(qint32 storedNumber) const {
    for (const QPointer<Tlahetys> &composer : composers_)
        if (composer && composer->isVisible() && composer->storedNumber() == storedNumber)
            return composer;
    return nullptr;
}

void MessageWindows::newMessage() {
    if (mayOpen())
        createComposer();
}

void MessageWindows::newSevenPlus() {
    if (!mayOpen())
        return;
    auto *window = new Tplus7(composerContext());
    connect(window, &Tplus7::notConfigured, this, &MessageWindows::warnNotConfigured);
    connect(window, &Tplus7::toggleChanged, this,
            [this](bool on) { engine_.windowToggles().plus = on; });
    placer_(window, Face::MainWindow, engine_.windowToggles().plus);
    std::erase(sevenPlusWindows_, nullptr);
    sevenPlusWindows_.emplace_back(window);
    window->bringToFront();
    window->keepInsideArea();
}

// Called after the window is up, so that the questions of a reply come over it. A second
// composer on a stored message would overwrite the first one's text when saved.
void MessageWindows::openComposer(const ComposerRequest &request) {
    if (request.mode == ComposerRequest::Mode::Continue) {
        if (Tlahetys *open = composerOf(request.record.number)) {
            open->bringToFront();
            return;
        }
    }
    if (!mayOpen())
        return;
    Tlahetys *composer = createComposer();
    if (request.mode == ComposerRequest::Mode::Reply)
        composer->PrepareReply(request.listIndex, request.record);
    else
        composer->LoadMessage(request.index, request.record);
}

// Each in front while it asks, so the user sees what the question is about.
bool MessageWindows::closeForUserEnd() {
    const std::vector<QPointer<Tlahetys>> composers = composers_;
    for (const QPointer<Tlahetys> &composer : composers) {
        if (!composer || !composer->isVisible())
            continue;
        composer->bringToFront();
        QWidget *frame = composer->subWindow();
        if (!(frame ? frame : composer.data())->close())
            return false;
    }
    for (const QPointer<Tplus7> &window : sevenPlusWindows_)
        if (window && window->isVisible() && !window->mayEndProgram())
            return false;
    return true;
}

void MessageWindows::saveTypedMessages() {
    for (const QPointer<Tlahetys> &composer : composers_)
        if (composer)
            composer->keepAsUnfinished();
}

// The entries belong to the window: they leave both menus when it goes.
void MessageWindows::listWindow(MdiChildWindow *window, const BiText &label, int number) {
    for (std::size_t i = 0; i < menuLanguages.size(); ++i) {
        if (!othersMenus_[i])
            continue;
        const QString text = label.in(menuLanguages[i]) + QString::number(number);
        auto *entry = new QAction(text, window);
        entry->setStatusTip(text);
        connect(entry, &QAction::triggered, window, &MdiChildWindow::bringToFront);
        othersMenus_[i]->addAction(entry);
    }
}

void MessageWindows::openReader(const ReaderRequest &request) {
    ReaderSetup setup{engine_.language(), &engine_.services().prompter,
                      [this] { return engine_.option(Option::HtmlViewer); },
                      [this] { return engine_.oem(); }};
    auto *reader = new Tmessuluku(std::move(setup), request.listIndex, request.index);
    connect(reader, &Tmessuluku::closed, this,
            [this, opened = request.record](ReaderClosing action, int listIndex, int index) {
                readerClosed(action, listIndex, index, opened);
            });
    connect(reader, &Tmessuluku::fontToggled, this,
            [this](bool on) { engine_.windowToggles().reader = on; });
    // Messages carry tables and ASCII drawings: the reader shows them in fixed pitch.
    placer_(reader, Face::FixedPitch, engine_.windowToggles().reader);
    listWindow(reader, readerEntry, request.record.number);
    reader->OpenMessage(request.messagePath, ansiToString(request.record.title.text()));
    if (!request.searchText.isEmpty())
        reader->ShowFound(request.searchText);
    reader->bringToFront();
    reader->keepInsideArea();
}

// Back marks the message read, kill toggles its kill mark, reply marks it read and answers it.
// A repair or purge while the reader was open may have moved the header: it is written where
// the list holds it now, or not at all (after a notice) when the list no longer holds it.
void MessageWindows::readerClosed(ReaderClosing action, int listIndex, int recordIndex,
                                  const HeaderRecord &opened) {
    MessageStore *store = engine_.store();
    if (!store)
        return;
    const std::optional<MessageStore::LocatedHeader> located =
        store->locateHeader(listIndex, recordIndex, opened);
    if (!located)
        return;
    const int index = located->index;
    switch (action) {
    case ReaderClosing::Back:
        store->MarkRead(listIndex, index);
        break;
    case ReaderClosing::Kill:
        store->ToggleKill(listIndex, index);
        break;
    case ReaderClosing::Reply:
        store->MarkRead(listIndex, index);
        // Once the reader has gone: the reply's questions come over the composer alone.
        if (const std::optional<HeaderRecord> record = store->ReadHeader(listIndex, index))
            QMetaObject::invokeMethod(
                this,
                [this, request = ComposerRequest{ComposerRequest::Mode::Reply, listIndex, index,
                                                 *record}] { openComposer(request); },
                Qt::QueuedConnection);
        break;
    }
}

} // namespace krx
