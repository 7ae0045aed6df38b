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

Tlahetys *MessageWindows::createComposer() {
    auto *composer = new Tlahetys(composerContext(), composerCounter_++);
    connect(composer, &Tlahetys::notConfigured, this, &MessageWindows::warnNotConfigured);
    connect(composer, &Tlahetys::toggleChanged, this,
            [this](bool on) { engine_.windowToggles().composer = on; });
    placer_(composer, Face::MainWindow, engine_.windowToggles().composer);
    listWindow(composer, composerEntry, composer->number());
    composer->bringToFront();
    composer->keepInsideArea();
    return composer;
}

void MessageWindows::newMessage() {
    if (engine_.store())
        createComposer();
}

void MessageWindows::newSevenPlus() {
    if (!engine_.store())
        return;
    auto *window = new Tplus7(composerContext());
    connect(window, &Tplus7::notConfigured, this, &MessageWindows::warnNotConfigured);
    connect(window, &Tplus7::toggleChanged, this,
            [this](bool on) { engine_.windowToggles().plus = on; });
    placer_(window, Face::MainWindow, engine_.windowToggles().plus);
    window->bringToFront();
    window->keepInsideArea();
}

// Called after the window is up, so that the questions of a reply come over it.
void MessageWindows::openComposer(const ComposerRequest &request) {
    if (!engine_.store())
        return;
    Tlahetys *composer = createComposer();
    if (request.mode == ComposerRequest::Mode::Reply)
        composer->PrepareReply(request.listIndex, request.record);
    else
        composer->LoadMessage(request.index, request.record);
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
    connect(reader, &Tmessuluku::closed, this, &MessageWindows::readerClosed);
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
void MessageWindows::readerClosed(ReaderClosing action, int listIndex, int recordIndex) {
    MessageStore *store = engine_.store();
    if (!store)
        return;
    switch (action) {
    case ReaderClosing::Back:
        store->MarkRead(listIndex, recordIndex);
        break;
    case ReaderClosing::Kill:
        store->ToggleKill(listIndex, recordIndex);
        break;
    case ReaderClosing::Reply:
        store->MarkRead(listIndex, recordIndex);
        // Once the reader has gone: the reply's questions come over the composer alone.
        if (const std::optional<HeaderRecord> record = store->ReadHeader(listIndex, recordIndex))
            QMetaObject::invokeMethod(
                this,
                [this, request = ComposerRequest{ComposerRequest::Mode::Reply, listIndex,
                                                 recordIndex, *record}] { openComposer(request); },
                Qt::QueuedConnection);
        break;
    }
}

} // namespace krx
