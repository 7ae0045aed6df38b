#pragma once

#include "messages/OutgoingMessage.h"
#include "messages/ui/AddressFields.h"
#include "messages/ui/ComposerContext.h"
#include "store/HeaderRecord.h"
#include "widgets/MdiChildWindow.h"

#include <QByteArray>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace krx {

class ComposerMenus;
class ComposerTextEdit;
enum class ComposerCommand;

// The message composer: a new message, a reply or a written message edited again. Closing
// asks whether to save it, to be sent or as unfinished, into the personal list. The window
// frees itself when it has closed.
class Tlahetys : public MdiChildWindow {
    Q_OBJECT
public:
    // A new message; `number` is the composer number of the window-list entries.
    Tlahetys(ComposerContext context, int number, QWidget *parent = nullptr);
    ~Tlahetys() override;

    int number() const { return number_; }
    // The local number of the stored message this composer edits; nothing for a new message
    // or a reply.
    std::optional<qint32> storedNumber() const;

    // Answers the header `answered` of list `listIndex`: quotes its text and addresses the
    // reply. A message whose file is missing leaves the composer empty.
    void PrepareReply(int listIndex, const HeaderRecord &answered);
    // Opens the written message whose header is at `index` of the personal list.
    void LoadMessage(int index, const HeaderRecord &record);

    EditActions editActions() const override { return {true, true, true}; }

    // The program ends without a person to ask (a signal, a logout): a changed message is
    // saved as unfinished (`H`), so nothing typed is lost. A save question still open is then
    // answered by this.
    void keepAsUnfinished();

    QLineEdit *kenelle() const { return address_->kenelle(); }
    QLineEdit *kautta() const { return address_->kautta(); }
    QLineEdit *msg_aihe() const { return msg_aihe_; }
    QCheckBox *privat() const { return address_->privat(); }
    ComposerTextEdit *memo() const { return memo_; }
    QPushButton *Lahetabtn() const { return Lahetabtn_; }
    QPushButton *keskenbtn() const { return keskenbtn_; }
    ComposerMenus &menus() const { return *menus_; }

signals:
    // The window has closed: its window-list entries go.
    void closed(int number);
    // The user toggled the font (stored as `toggle on write`).
    void toggleChanged(bool on);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void fontInUseChanged() override;

private:
    void buildFields();
    void buildButtons();
    void connectCommands();
    void onCommand(ComposerCommand command, void (Tlahetys::*handler)());
    void requestClose();
    bool mayClose();
    bool save();
    bool changed() const;
    void offerAddressBookEntry(const QByteArray &call, const QByteArray &via);
    std::optional<QString> readChosenFile();
    std::optional<QString> readFile(const QString &path);
    void Leikkaa1Click();
    void Kopioi1Click();
    void Liita1Click();
    void Valitsekaikki1Click();
    void Allekirjoitus1Click();
    void Liitatiedosto1Click();
    void Haepohjaksi1Click();
    void Vaihdafont1Click();
    void fileDropped(const QString &path);
    void sevenPlusNameDropped(const QString &name);

    ComposerContext context_;
    int number_;
    std::optional<OutgoingMessage> message_;
    std::unique_ptr<ComposerMenus> menus_;
    AddressFields *address_ = nullptr;
    QLineEdit *msg_aihe_ = nullptr;
    ComposerTextEdit *memo_ = nullptr;
    QPushButton *Lahetabtn_ = nullptr;
    QPushButton *keskenbtn_ = nullptr;
    bool unfinished_ = false;
    // A status button was pressed: on a stored message whose status it changes, that alone is
    // a change worth saving.
    bool statusChosen_ = false;
    std::optional<char> storedStatus_; // of the message edited
    bool openedPrivate_ = true;        // the private box as the message opened
    bool settled_ = false;             // kept as unfinished at the end of the program
    bool closeDecided_ = false;
};

} // namespace krx
