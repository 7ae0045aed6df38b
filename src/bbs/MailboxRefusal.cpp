#include "bbs/MailboxRefusal.h"

#include "terminal/QsoChannel.h"

namespace krx {

namespace {

// "FA ...", "FB ...", "F> 15", "FF", "FQ", "FS +": a letter after "F", then a blank or nothing.
bool isForwardingLine(const QByteArray &text) {
    static constexpr QByteArrayView kinds = "AB>FQS";
    return text.size() >= 2 && text.front() == 'F' && kinds.contains(text.at(1)) &&
           (text.size() == 2 || text.at(2) == ' ');
}

} // namespace

bool isErrorLine(const QByteArray &line) {
    return line.trimmed().startsWith("***");
}

bool isMailboxPrompt(QsoChannel &channel, const QByteArray &line) {
    const QByteArray text = line.trimmed();
    if (text.isEmpty() || isForwardingLine(text))
        return false;
    return channel.IsPrompt(text) || text.endsWith('>');
}

bool isRefusal(QsoChannel &channel, const QByteArray &line) {
    return isErrorLine(line) || isMailboxPrompt(channel, line);
}

} // namespace krx
