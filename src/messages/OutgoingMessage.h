#pragma once

#include "foundation/Language.h"
#include "store/HeaderRecord.h"
#include "store/StoreError.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace krx {

class Clock;
class MessageStore;
class Prompter;

// What the user wrote in the composer.
struct ComposedMessage {
    QString to;
    QString via;
    QString title;
    QString text; // lines separated by '\n', as the text field holds them
    bool isPrivate = true;
    bool unfinished = false;
};

// The route as stored: every leading "@" removed; the home BBS when nothing is left.
QByteArray storedVia(const QString &via, const QByteArray &homeBbs);
// The outgoing message file: every line of the text ended by CR LF, in the ANSI code page. A
// message saved for the first time ends with the closing block: an empty line, the program's
// name and version behind 49 blanks, and an empty line.
QByteArray outgoingFileContent(const QString &text, bool closingBlock);
// A message file as the text field shows it: lines separated by '\n'.
QString textOfMessageFile(const QByteArray &content);

// Who writes: the own call and the home BBS, the route of a message that names none.
struct OwnStation {
    QByteArray call;
    QByteArray homeBbs;
};

struct OutgoingServices {
    MessageStore &store;
    Clock &clock;
    Prompter &prompter;
    Language language;
};

// One message of the user in the personal list, new or being edited. Saving writes the
// message file first and the header after it, so a header never points to a missing file;
// a failure is reported and leaves the list as it was, and saving again may be tried.
class OutgoingMessage {
public:
    // A new message: it takes a local number when first saved.
    OutgoingMessage(OutgoingServices services, OwnStation own);
    // A stored message: its header at `index` of the personal list, numbered `number`.
    OutgoingMessage(OutgoingServices services, OwnStation own, int index, qint32 number);

    bool isNew() const { return !index_.has_value(); }
    std::optional<qint32> number() const { return number_; }

    // The header written, or nothing when saving failed (the failure has been shown).
    std::optional<HeaderRecord> save(const ComposedMessage &message);
    // Saves `content` as the message file byte for byte, with the header of `message` (whose
    // text is not used); the header's size is the content's.
    std::optional<HeaderRecord> saveContent(const ComposedMessage &message,
                                            const QByteArray &content);
    // The text of the stored message; nothing when it cannot be read (shown).
    std::optional<QString> loadText() const;

private:
    std::optional<HeaderRecord> storedHeader();
    bool writeFile(qint32 number, const QByteArray &content) const;
    void fill(HeaderRecord &record, const ComposedMessage &message, qsizetype size) const;
    void countSaved(const HeaderRecord &record, char oldStatus) const;
    QString filePath(qint32 number) const;

    OutgoingServices services_;
    OwnStation own_;
    std::optional<int> index_;
    std::optional<qint32> number_;
};

} // namespace krx
