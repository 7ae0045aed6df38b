#pragma once

#include "foundation/Language.h"
#include "messages/AddressBook.h"
#include "messages/ui/ComposerContext.h"
#include "messages/ui/Tmessuluku.h"
#include "store/HeaderSearch.h"
#include "store/ui/MessageWindowHooks.h"

#include <QObject>
#include <array>
#include <functional>
#include <memory>

class QMenu;

namespace krx {

class Engine;
class MdiChildWindow;
class Tlahetys;
class Tosoitekirja;

// The message windows of the running program: composers (new, reply, continued), the 7plus
// sending window, readers and the address book, with the main window's "Others" entries of the
// open composers and readers.
class MessageWindows : public QObject {
    Q_OBJECT
public:
    // The face a new window starts with: the main window's, or a fixed-pitch one for text
    // laid out in columns.
    enum class Face { MainWindow, FixedPitch };
    // Puts a new window into the main window's area: font, toggle state and size.
    using WindowPlacer = std::function<void(MdiChildWindow *window, Face face, bool toggled)>;

    // `othersMenus` are the "muita" and "Others" menus, Finnish first.
    MessageWindows(Engine &engine, WindowPlacer placer, std::array<QMenu *, 2> othersMenus,
                   QWidget *dialogParent);
    ~MessageWindows() override;

    void newMessage();
    void newSevenPlus();
    void openComposer(const ComposerRequest &request);
    void openReader(const ReaderRequest &request);

    Tosoitekirja *addressBookWindow() const { return addressBookWindow_.get(); }

private:
    ComposerContext composerContext();
    void warnNotConfigured();
    Tlahetys *createComposer();
    // "muita" and "Others" entries that bring the window to the front.
    void listWindow(MdiChildWindow *window, const BiText &label, int number);
    void readerClosed(ReaderClosing action, int listIndex, int recordIndex);

    Engine &engine_;
    WindowPlacer placer_;
    std::array<QMenu *, 2> othersMenus_;
    AddressBook addressBook_;
    std::unique_ptr<Tosoitekirja> addressBookWindow_;
    AddressPicker picker_;
    int composerCounter_ = 1;
};

} // namespace krx
