/*
 * Drives the message reader window through its load, keys, popup items, HTML page view, search,
 * save and print, and checks what it reports when it closes. Reading owns one reader together with
 * its temporary mail folder, scripted prompter and a spy on its closed signal, and its destructor
 * deletes the reader before those members go. The load runs after the current event, so most tests
 * wait on loaded() before acting. The hostile-page test starts this same executable again with
 * --show-page, so main either runs the child's showPageAndReport or the test slots.
 */
#include "FakeSeams.h"
#include "foundation/CodePage.h"
#include "messages/ui/LocalPageView.h"
#include "messages/ui/ReaderTexts.h"
#include "messages/ui/Tmessuluku.h"

#include <QAction>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextStream>
#include <QtTest>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace krx;

// Needed for QFETCH of the ReaderClosing column and for value<ReaderClosing>() on the arguments
// the closed signal records in the spy.
Q_DECLARE_METATYPE(krx::ReaderClosing)

namespace {

// Handed to the reader at construction and expected back unchanged as arguments 1 and 2 of the
// closed signal.
constexpr int listIndex = 1;
constexpr int recordIndex = 7;

QByteArray routedMessage(const QByteArray &body) {
    QByteArray text("R:231201/1200Z @:QQ1BBS.FIN\r\nR:231201/1150Z @:QQ2BBS.FIN\r\n"
                    "R:231201/1140Z @:QQ3BBS.FIN\r\n");
    text += body;
    // Sixty extra lines make the pane scroll, so the scroll-bar values the tests compare can
    // differ from 0.
    for (int i = 0; i < 60; ++i) // long enough to scroll
        text += "line " + QByteArray::number(i) + "\r\n";
    return text;
}

// QVERIFY returns from this void function on failure, so a file that can't be opened fails the
// test rather than being skipped.
void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Matches the exact text, mnemonic ampersand included, and returns the first match or nullptr;
// callers that chain ->trigger() rely on the caption existing.
QAction *actionCalled(QWidget *window, const QString &caption) {
    for (QAction *action : window->findChildren<QAction *>())
        if (action->text() == caption)
            return action;
    return nullptr;
}

// One reader under test. Its destructor deletes the reader first because the reader holds
// &prompter, and the other members are destroyed only after the destructor body runs.
struct Reading {
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    test::ScriptedPrompter prompter;
    bool htmlAllowed = false;
    // The setup lambdas read these fields through this each time the reader asks, so a test may
    // change them after constructing Reading and before open.
    bool conversionOn = true;
    // Becomes null once the reader deletes itself on closing, which is what closedOnceWith and
    // QTRY_VERIFY wait for.
    QPointer<Tmessuluku> reader;
    std::unique_ptr<QSignalSpy> closings;

    // Messages live two levels down, so a relative "../secret.png" points into mail/ and
    // "../../secret.png" points into the temporary root.
    QString folder() const { return dir->filePath(QStringLiteral("mail/ALL")); }
    QString path(const char *name) const {
        return folder() + QLatin1Char('/') + QString::fromLatin1(name);
    }
    void add(const char *name, const QByteArray &content) {
        QDir().mkpath(folder());
        write(path(name), content);
    }

    // Creates the spy before OpenMessage, so no closed signal from the load can slip past it. Each
    // Reading is meant to call open only once, because a second call would replace the spy and the
    // pointer.
    Tmessuluku *open(const char *messageFile, Language language = Language::Finnish) {
        ReaderSetup setup{language, &prompter, [this] { return htmlAllowed; },
                          [this] { return OemConversion(OemCodePage::Ibm850, conversionOn); }};
        reader = new Tmessuluku(setup, listIndex, recordIndex);
        closings = std::make_unique<QSignalSpy>(reader.data(), &Tmessuluku::closed);
        reader->OpenMessage(path(messageFile), QStringLiteral("Otsikko"));
        reader->show();
        return reader;
    }
    // A message with three routing lines.
    Tmessuluku *openRouted(Language language = Language::Finnish) {
        add("12.txt", routedMessage("body\r\n"));
        return open("12.txt", language);
    }
    // The reader has closed and reported `expected`, once.
    bool closedOnceWith(ReaderClosing expected) {
        // Waits for the reader to be deleted, then requires exactly one signal whose first
        // argument is the expected choice; a second emission fails the check.
        return QTest::qWaitFor([this] { return reader.isNull(); }) && closings->count() == 1 &&
               closings->at(0).at(0).value<ReaderClosing>() == expected;
    }
    // The load runs after the current event, as it does in the program.
    bool loaded() {
        // Before the load the title has no colon (it reads "messu sisältö"); afterwards it looks
        // like "Viesti 12: Otsikko".
        return QTest::qWaitFor([this] { return reader->windowTitle().contains(QLatin1Char(':')); });
    }
    // Deleting a null QPointer's data is a no-op, so this holds whether or not the reader has
    // already closed itself.
    ~Reading() { delete reader.data(); }
};

// Block number of the caret in the text pane, meaning the zero-based line of the message.
int caretLine(const Tmessuluku &reader) {
    return reader.pane()->textCursor().blockNumber();
}

// The hostile page runs in a child process of this test, so that a view that opens what it
// should not ends the child, not the test run: its memory is limited, and a FIFO it waits for
// is opened by the parent.
constexpr char showPageOption[] = "--show-page";
// 512 MiB of address space. That is enough for the child to show the page, and a read that never
// ends, such as /dev/zero, runs the child out of memory instead of the machine.
constexpr rlim_t childMemoryLimit = rlim_t(512) * 1024 * 1024;
// Thirty seconds, used both for each wait inside the child and for the parent's loop that feeds
// the FIFOs.
constexpr int childMs = 30000;

// A document resource may come back as an image, a pixmap or encoded bytes. Any other type yields
// a default QSize, which compares unequal to every expected size.
QSize pictureSize(const QVariant &picture) {
    if (picture.userType() == QMetaType::QImage)
        return picture.value<QImage>().size();
    if (picture.userType() == QMetaType::QPixmap)
        return picture.value<QPixmap>().size();
    if (picture.userType() == QMetaType::QByteArray)
        return QImage::fromData(picture.toByteArray()).size();
    return {};
}

// The child: shows the message as a page, as the program does with "HTML muoto", lays it out
// and paints it, then prints "name WxH" for every picture the page holds.
int showPageAndReport(const QString &messageFile) {
    test::ScriptedPrompter prompter;
    // Empty conversion and HTML switched off, so the page is shown only when the "Show HTML" item
    // is triggered, as a user would do.
    Tmessuluku reader({Language::English, &prompter, [] { return false; }, {}}, listIndex,
                      recordIndex);
    reader.OpenMessage(messageFile, QStringLiteral("hostile"));
    reader.show();
    // Exit codes 3, 4 and 5 tell the parent which step timed out or failed; the parent accepts
    // only 0.
    if (!QTest::qWaitFor([&reader] { return reader.windowTitle().contains(QLatin1Char(':')); },
                         childMs))
        return 3;
    QAction *showHtml = actionCalled(&reader, QStringLiteral("Show HTML"));
    if (!showHtml)
        return 4;
    showHtml->trigger();
    if (!QTest::qWaitFor([&reader] { return reader.isPageShown(); }, childMs))
        return 5;
    // Grabbing paints the view, which makes the document lay itself out and request every picture
    // through the view before the loop reads them.
    reader.pageView()->grab();
    QTextDocument *document = reader.pageView()->document();
    QTextStream out(stdout);
    // Walks every fragment in document order, so the lines come out in the order the img tags
    // appear in the page.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            const QSize size =
                pictureSize(document->resource(QTextDocument::ImageResource, QUrl(name)));
            out << name << ' ' << size.width() << 'x' << size.height() << '\n';
        }
    return 0;
}

// QCOMPARE returns from this void function on failure. Mode 0600 keeps the FIFO private to the
// test user.
void makeFifo(const QString &path) {
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

// Opens the FIFO for writing without waiting: that succeeds only while a reader has it open
// (or waits to). The reader then gets `content` and the end of the file.
bool feedWaitingReader(const QString &fifo, const QByteArray &content) {
    // Under POSIX, a non-blocking open for writing fails with no reader present and succeeds once
    // the child has the FIFO open for reading. Success here is therefore the evidence that the
    // child opened it.
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The write only unblocks the waiting reader; the test doesn't care how many bytes got
    // through.
    [[maybe_unused]] const ssize_t written =
        ::write(fd, content.constData(), size_t(content.size()));
    ::close(fd);
    return true;
}

// Encodes a single-coloured image of the given size, so a loaded picture can be identified by its
// size alone.
QByteArray png(const QSize &size, const QColor &colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestReaderWindow : public QObject {
    Q_OBJECT

private slots:
    // The caret goes to the first line after the three routing lines, at column 0, and the pane is
    // scrolled by the same three lines.
    void opensWithTheCaretBelowTheRoutingLines() {
        Reading r;
        r.add("12.txt", routedMessage("From: QQ5XYZ\r\n"));
        Tmessuluku *reader = r.open("12.txt");
        QCOMPARE(reader->windowTitle(), QStringLiteral("messu sisältö"));
        QVERIFY(r.loaded());
        QCOMPARE(reader->windowTitle(), QStringLiteral("Viesti 12: Otsikko"));
        QCOMPARE(caretLine(*reader), 3);
        QCOMPARE(reader->pane()->textCursor().positionInBlock(), 0);
        QCOMPARE(reader->pane()->verticalScrollBar()->value(), 3);
        QVERIFY(reader->pane()->isReadOnly());
        QVERIFY(r.prompter.shown.empty());
    }

    // With no text after the routing lines, the caret goes to the end. QTextDocument counts one
    // character past the last paragraph, hence the minus one.
    void messageEndingInItsRoutingLinesPutsTheCaretAtTheEnd() {
        Reading r;
        r.add("12.txt", "R:a\r\nR:b");
        Tmessuluku *reader = r.open("12.txt");
        QVERIFY(r.loaded());
        QCOMPARE(reader->pane()->textCursor().position(),
                 reader->pane()->document()->characterCount() - 1);
    }

    void closingReportsTheChoiceOnce_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        // Cast straight to ReaderClosing. Going by the rows and popupItemsClose, 0 means back, 1
        // means kill and 2 means reply.
        QTest::addColumn<int>("action"); // -1: the reader stays open
        QTest::newRow("K kills") << int(Qt::Key_K) << "k" << 0 << 1;
        QTest::newRow("shift K kills") << int(Qt::Key_K) << "K" << int(Qt::ShiftModifier) << 1;
        QTest::newRow("R replies") << int(Qt::Key_R) << "r" << 0 << 2;
        QTest::newRow("Left goes back") << int(Qt::Key_Left) << "" << 0 << 0;
        QTest::newRow("Escape goes back") << int(Qt::Key_Escape) << "" << 0 << 0;
        QTest::newRow("shift Left selects")
            << int(Qt::Key_Left) << "" << int(Qt::ShiftModifier) << -1;
        QTest::newRow("ctrl Left moves")
            << int(Qt::Key_Left) << "" << int(Qt::ControlModifier) << -1;
        // The text a real Ctrl+K press carries is the control character, not the letter, so the
        // reader must look at the modifiers as well as the text.
        QTest::newRow("ctrl K is no kill")
            << int(Qt::Key_K) << "\x0b" << int(Qt::ControlModifier) << -1;
        QTest::newRow("other letter") << int(Qt::Key_X) << "x" << 0 << -1;
    }
    void closingReportsTheChoiceOnce() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(int, action);
        Reading r;
        Tmessuluku *reader = r.openRouted();
        QVERIFY(r.loaded());
        QTest::sendKeyEvent(QTest::Click, reader->pane(), Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
        // For keys that don't close the reader, the window stays visible and no closed signal is
        // recorded.
        if (action < 0) {
            QVERIFY(reader->isVisible());
            QCOMPARE(r.closings->count(), 0);
            return;
        }
        QTRY_VERIFY(r.reader.isNull());
        QCOMPARE(r.closings->count(), 1);
        const QList<QVariant> report = r.closings->takeFirst();
        QCOMPARE(report.at(0).value<ReaderClosing>(), ReaderClosing(action));
        QCOMPARE(report.at(1).toInt(), listIndex);
        QCOMPARE(report.at(2).toInt(), recordIndex);
    }

    void closeButtonReportsBack() {
        Reading r;
        Tmessuluku *reader = r.openRouted();
        QVERIFY(r.loaded());
        reader->close();
        QVERIFY(r.closedOnceWith(ReaderClosing::Back));
    }

    // Closing from inside the pane must also remove the MDI frame, while the frame's close button
    // reports Back the same way the window's own close does.
    void insideTheMdiAreaTheFrameClosesWithIt_data() {
        QTest::addColumn<bool>("byFrame");
        QTest::addColumn<ReaderClosing>("expected");
        QTest::newRow("K in the pane") << false << ReaderClosing::Kill;
        QTest::newRow("frame's close button") << true << ReaderClosing::Back;
    }
    void insideTheMdiAreaTheFrameClosesWithIt() {
        QFETCH(bool, byFrame);
        QFETCH(ReaderClosing, expected);
        Reading r;
        QMdiArea area;
        area.resize(800, 600);
        area.show();
        Tmessuluku *reader = r.openRouted();
        // The frame is watched through a QPointer so the test can see it destroyed once the reader
        // closes.
        QPointer<QMdiSubWindow> frame = reader->addTo(&area);
        frame->show();
        QVERIFY(r.loaded());
        if (byFrame)
            frame->close();
        else
            QTest::keyClick(reader->pane(), Qt::Key_K);
        QVERIFY(r.closedOnceWith(expected));
        QTRY_VERIFY(frame.isNull());
    }

    void popupItemsClose_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<ReaderClosing>("expected");
        QTest::newRow("Return") << "Return" << ReaderClosing::Back;
        QTest::newRow("Kill") << "Kill" << ReaderClosing::Kill;
        QTest::newRow("Reply") << "Reply" << ReaderClosing::Reply;
    }
    void popupItemsClose() {
        QFETCH(QString, item);
        QFETCH(ReaderClosing, expected);
        Reading r;
        Tmessuluku *reader = r.openRouted(Language::English);
        QVERIFY(r.loaded());
        QCOMPARE(reader->windowTitle(), QStringLiteral("Message 12: Otsikko"));
        QAction *action = actionCalled(reader, item);
        QVERIFY(action);
        action->trigger();
        QVERIFY(r.closedOnceWith(expected));
    }

    void letterKeysConvertTheText_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("conversionOn");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ä: 7 to 8 bit")
            << int(Qt::Key_Adiaeresis) << "ä" << true << QByteArray("P{iv{ [l|") << "Päivä Älö";
        // Same result as the row above with conversion off, so the ä key converts whatever the
        // conversion setting says.
        QTest::newRow("Ä: 7 to 8 bit")
            << int(Qt::Key_Adiaeresis) << "Ä" << false << QByteArray("P{iv{ [l|") << "Päivä Älö";
        // A Windows text wrongly taken for DOS text on arrival is given back (but for its Ä).
        QTest::newRow("ö: ANSI to OEM")
            << int(Qt::Key_Odiaeresis) << "ö" << true << QByteArray("\xF4P\xF5iv\xF5\xF6 -l\xF7")
            << "\u201CP\u00E4iv\u00E4\u201D -l\u00F6";
        // With conversion off, the ö key leaves each byte shown as the code point of the same
        // value.
        QTest::newRow("ö: conversion off")
            << int(Qt::Key_Odiaeresis) << "ö" << false << QByteArray("\xF4P\xF5iv\xF5\xF6 -l\xF7")
            << "\u00F4P\u00F5iv\u00F5\u00F6 -l\u00F7";
    }
    void letterKeysConvertTheText() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, conversionOn);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        Reading r;
        r.conversionOn = conversionOn;
        r.add("12.txt", "R:a\r\nR:b\r\n" + body + "\r\nmore\r\n");
        Tmessuluku *reader = r.open("12.txt");
        QVERIFY(r.loaded());
        QTest::sendKeyEvent(QTest::Click, reader->pane(), Qt::Key(key), text, Qt::NoModifier);
        QCOMPARE(reader->pane()->document()->findBlockByNumber(2).text(), shown);
        // Converting keeps the caret on the converted line and doesn't close the reader.
        QCOMPARE(caretLine(*reader), 2);
        QCOMPARE(r.closings->count(), 0);
    }

    void convertMenuItem() {
        Reading r;
        r.add("12.txt", "P{iv{ [l|\r\n");
        Tmessuluku *reader = r.open("12.txt");
        QVERIFY(r.loaded());
        actionCalled(reader, QStringLiteral("Muunna 7->8 bit"))->trigger();
        QCOMPARE(reader->pane()->toPlainText(), QStringLiteral("Päivä Älö\n"));
    }

    void htmlShownAsSourceUntilChosen() {
        Reading r;
        // A .html message first shows as source text in the pane; the page view appears only after
        // "HTML muoto" is triggered.
        r.add("20.html", "<html><body><p>Hello <b>page</b></p></body></html>");
        Tmessuluku *reader = r.open("20.html");
        QVERIFY(r.loaded());
        QVERIFY(!reader->isPageShown());
        QVERIFY(reader->pane()->toPlainText().contains(QStringLiteral("<b>page</b>")));
        QAction *showHtml = actionCalled(reader, QStringLiteral("HTML muoto"));
        QVERIFY(showHtml && showHtml->isVisible() && showHtml->isEnabled());
        showHtml->trigger();
        QTRY_VERIFY(reader->isPageShown());
        QCOMPARE(reader->pageView()->toPlainText(), QStringLiteral("Hello page"));
        QVERIFY(reader->pageView()->isVisible());
        QVERIFY(!reader->pane()->isVisible());
        QVERIFY(!showHtml->isVisible());
        // The page offers the window's popup, not the browser's own.
        emit reader->pageView()->customContextMenuRequested(QPoint(5, 5));
        auto *popup = reader->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        QTRY_VERIFY(popup && popup->isVisible());
        popup->close();
    }

    // Both encodings must come out as "Päivä" in the page view.
    void htmlOptionShowsThePageAtOnce_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("undeclared: Windows-1252")
            << QByteArray("<html><body><p>P\xE4iv\xE4</p></body></html>");
        QTest::newRow("declared UTF-8")
            << QByteArray("<html><head><meta charset=\"utf-8\"></head><body><p>P\xC3\xA4iv\xC3\xA4"
                          "</p></body></html>");
    }
    void htmlOptionShowsThePageAtOnce() {
        QFETCH(QByteArray, page);
        Reading r;
        // With HTML allowed, the page shows without the menu item, the item stays hidden, and keys
        // in the page view still close the reader.
        r.htmlAllowed = true;
        r.add("20.html", page);
        Tmessuluku *reader = r.open("20.html");
        QTRY_VERIFY(reader->isPageShown());
        QCOMPARE(reader->pageView()->toPlainText(), QStringLiteral("Päivä"));
        QVERIFY(!actionCalled(reader, QStringLiteral("HTML muoto"))->isVisible());
        QTest::keyClick(reader->pageView(), Qt::Key_R);
        QVERIFY(r.closedOnceWith(ReaderClosing::Reply));
    }

    void pageLoadsOnlyFilesOfItsFolder() {
        Reading r;
        r.htmlAllowed = true;
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // A local server stands in for the network; a pending connection afterwards would mean the
        // view fetched the remote picture.
        const QByteArray remote =
            "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/spy.png";
        r.add("20.html", "<html><body><img src=\"pic.png\"><img src=\"../secret.png\">"
                         "<img src=\"" +
                             remote + "\"></body></html>");
        r.add("pic.png", png(QSize(20, 10), Qt::red));
        write(r.dir->filePath(QStringLiteral("mail/secret.png")), png(QSize(37, 23), Qt::blue));
        Tmessuluku *reader = r.open("20.html");
        QTRY_VERIFY(reader->isPageShown());
        LocalPageView *page = reader->pageView();
        page->grab(); // lays the page out, loading what it may
        // Asks the view directly, the same way the document does while laying out.
        QCOMPARE(pictureSize(page->loadResource(QTextDocument::ImageResource,
                                                QUrl(QStringLiteral("pic.png")))),
                 QSize(20, 10));
        // Three ways out of the folder: a relative climb, an absolute local file and a web
        // address.
        const QUrl refused[] = {
            QUrl(QStringLiteral("../secret.png")),
            QUrl::fromLocalFile(r.dir->filePath(QStringLiteral("mail/secret.png"))),
            QUrl(QString::fromLatin1(remote))};
        // Refused, it is still a picture (an empty one): an empty answer would make the
        // document open the name itself.
        for (const QUrl &url : refused)
            QVERIFY2(pictureSize(page->loadResource(QTextDocument::ImageResource, url)) ==
                         QSize(1, 1),
                     qPrintable(url.toString()));
        // A refused style sheet still comes back typed as a string, not as an invalid variant.
        QCOMPARE(page->loadResource(QTextDocument::StyleSheetResource, refused[0]).userType(),
                 QMetaType::QString);
        // Lets any connection attempt reach the server before it is checked.
        QCoreApplication::processEvents();
        QVERIFY(!server.hasPendingConnections());
    }

    // A received page names special files, files outside its folder and the network: the view
    // opens none of them and still shows the picture of its own folder.
    void hostilePageOpensNothingOutsideItsFolder() {
        Reading r;
        const QSize secretSize(37, 23);
        const QByteArray secret = png(secretSize, Qt::blue);
        // The secret sits in the temporary root, outside mail/ALL, so it can only be reached
        // through a climb, an absolute path or the symlink.
        write(r.dir->filePath(QStringLiteral("secret.png")), secret);
        const QString outsideFifo = r.dir->filePath(QStringLiteral("pipe.png"));
        // One FIFO outside the folder and one inside it; opening either for reading would make the
        // child wait until the parent writes.
        makeFifo(outsideFifo);
        QDir().mkpath(r.folder());
        const QString insideFifo = r.path("fifo.png");
        makeFifo(insideFifo);
        // A symlink inside the folder that points outside it must be refused as well, even though
        // its name looks local.
        QVERIFY(QFile::link(r.dir->filePath(QStringLiteral("secret.png")), r.path("link.png")));
        r.add("pic.png", png(QSize(20, 10), Qt::red));
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray web =
            "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/spy.png";
        // The last entry is endless, so a view that read it whole would run out of the child's
        // memory.
        const QByteArrayList refused = {outsideFifo.toUtf8(),
                                        "fifo.png",
                                        r.dir->filePath(QStringLiteral("secret.png")).toUtf8(),
                                        "../../secret.png",
                                        "link.png",
                                        web,
                                        "/dev/zero"};
        QByteArray page = "<html><body><p>Pictures</p><img src=\"pic.png\">";
        for (const QByteArray &name : refused)
            page += "<img src=\"" + name + "\">";
        r.add("20.html", page + "</body></html>");

        QProcess child;
        // Runs in the child after fork and before exec, so only the child gets the address-space
        // limit.
        child.setChildProcessModifier([] {
            const rlimit limit{childMemoryLimit, childMemoryLimit};
            setrlimit(RLIMIT_AS, &limit);
        });
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(showPageOption), r.path("20.html")});
        QVERIFY(child.waitForStarted());
        QStringList fifosOpened;
        const QDeadlineTimer deadline(childMs);
        // Polls every 50 ms until the child ends or 30 seconds pass. Each pass tries both FIFOs,
        // so an open by the child is both unblocked and recorded.
        while (child.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            for (const QString &fifo : {outsideFifo, insideFifo})
                if (feedWaitingReader(fifo, secret))
                    fifosOpened << fifo;
            child.waitForFinished(50);
        }
        // A child still running at the deadline is killed, and the exit check below then fails.
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
        const QByteArray report = child.readAllStandardOutput();
        QVERIFY2(fifosOpened.isEmpty(), qPrintable(fifosOpened.join(QLatin1Char(' '))));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(QStringLiteral("exit %1, stderr: %2")
                                .arg(child.exitCode())
                                .arg(QString::fromLocal8Bit(child.readAllStandardError()))));
        // Refused names still appear in the report as 1x1 placeholder pictures, listed in the
        // order the page names them.
        QByteArrayList expected = {"pic.png 20x10"};
        for (const QByteArray &name : refused)
            expected << name + " 1x1";
        QCOMPARE(report.trimmed().split('\n'), expected);
        QCoreApplication::processEvents();
        QVERIFY(!server.hasPendingConnections());
    }

    // The expected warning names the message's path without its ".txt", followed by the text in
    // "after".
    void missingMessageWarns_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("caption");
        QTest::newRow("fi") << Language::Finnish << "Tiedosto "
                            << ".html on hävinnyt kovalevyltä"
                            << "Viesti 14: Otsikko";
        QTest::newRow("en") << Language::English << "File "
                            << ".html does not exists on HD"
                            << "Message 14: Otsikko";
    }
    void missingMessageWarns() {
        QFETCH(Language, language);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, caption);
        Reading r;
        // The folder exists but 14.txt doesn't, so the load warns once. The reader still opens,
        // empty, with its usual title.
        QDir().mkpath(r.folder());
        Tmessuluku *reader = r.open("14.txt", language);
        QVERIFY(r.loaded());
        QCOMPARE(reader->windowTitle(), caption);
        QCOMPARE(r.prompter.shown.size(), std::size_t(1));
        QCOMPARE(r.prompter.shown[0].text, before + QDir::toNativeSeparators(r.path("14")) + after);
        QCOMPARE(r.prompter.shown[0].icon, MessageIcon::Warning);
        QVERIFY(reader->isVisible());
        QVERIFY(reader->pane()->toPlainText().isEmpty());
    }

    void unreadableMessageIsReported() {
        Reading r;
        // A directory with the message's name exists but can't be read as a file, which gives a
        // different warning from the missing-file case.
        QDir().mkpath(r.path("15.txt")); // a name that exists but cannot be read
        Tmessuluku *reader = r.open("15.txt");
        QVERIFY(r.loaded());
        QCOMPARE(r.prompter.shown.size(), std::size_t(1));
        QCOMPARE(r.prompter.shown[0].text, QStringLiteral("Joku muu on varannut ") +
                                               QDir::toNativeSeparators(r.path("15.txt")) +
                                               QStringLiteral(" tiedoston"));
        QCOMPARE(reader->windowTitle(), QStringLiteral("Viesti 15: Otsikko"));
    }

    void foundTextGetsTheCaret_data() {
        QTest::addColumn<QByteArray>("searched");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("scroll");
        QTest::newRow("found") << QByteArray("LINE 20") << 24 << 0 << 21;
        QTest::newRow("mid-line") << QByteArray("q5x") << 3 << 7 << 0;
        QTest::newRow("not found") << QByteArray("nowhere") << 0 << 0 << 0;
    }
    void foundTextGetsTheCaret() {
        QFETCH(QByteArray, searched);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, scroll);
        Reading r;
        r.add("12.txt", routedMessage("From: QQ5XYZ\r\n"));
        Tmessuluku *reader = r.open("12.txt");
        // Called before the load finishes, so the reader must keep the search text and apply it
        // once the text is in.
        reader->ShowFound(searched); // before the load, as the search window calls it
        QVERIFY(r.loaded());
        QCOMPARE(caretLine(*reader), line);
        QCOMPARE(reader->pane()->textCursor().positionInBlock(), column);
        QCOMPARE(reader->pane()->verticalScrollBar()->value(), scroll);
        reader->ShowFound("line 5"); // and once it is open
        QCOMPARE(caretLine(*reader), 9);
    }

    void saveAsWritesTheBytes() {
        Reading r;
        const QByteArray text("R:a\r\nP\xE4iv\xE4\r\n");
        r.add("12.txt", text);
        const QString target = r.dir->filePath(QStringLiteral("saved.txt"));
        // Queues the file name the scripted prompter returns for the next save dialog.
        r.prompter.fileNext(target);
        Tmessuluku *reader = r.open("12.txt");
        QVERIFY(r.loaded());
        actionCalled(reader, QStringLiteral("Tallenna nimellä..."))->trigger();
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved file must equal the original bytes, carriage returns and the non-ASCII byte
        // included, not the text decoded and encoded again.
        QCOMPARE(saved.readAll(), text);
    }

    // The save dialog's filter lists every file of the folder, in both languages.
    void saveFilterListsEveryFile_data() {
        QTest::addColumn<Language>("language");
        QTest::newRow("Finnish") << Language::Finnish;
        QTest::newRow("English") << Language::English;
    }
    // A real non-native dialog with the reader's filter. README has no extension, so a pattern
    // that only matched extensions would list one row instead of two.
    void saveFilterListsEveryFile() {
        QFETCH(Language, language);
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("12.txt")), "text");
        write(dir.filePath(QStringLiteral("README")), "text");
        QFileDialog dialog(nullptr, QString(), dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(readertexts::saveFilter.in(language));
        dialog.show();
        auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
        QVERIFY(view);
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
    }

    void printsToPdf_data() {
        QTest::addColumn<bool>("selectionOnly");
        QTest::newRow("whole message") << false;
        QTest::newRow("selection") << true;
    }
    void printsToPdf() {
        QFETCH(bool, selectionOnly);
        Reading r;
        r.add("12.txt", routedMessage("P\xE4iv\xE4\r\n"));
        Tmessuluku *reader = r.open("12.txt");
        QVERIFY(r.loaded());
        // Everything is selected, so the "selection" row prints the same text through the
        // selection path.
        reader->pane()->selectAll();
        const QString pdf = r.dir->filePath(QStringLiteral("out.pdf"));
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        reader->printTo(printer, selectionOnly);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the PDF header is checked, which shows the printer wrote a PDF file.
        QVERIFY(file.readAll().startsWith("%PDF"));
    }

    void toggleFontIsReported() {
        Reading r;
        Tmessuluku *reader = r.openRouted();
        QVERIFY(r.loaded());
        QSignalSpy toggled(reader, &Tmessuluku::fontToggled);
        QAction *item = actionCalled(reader, QStringLiteral("Vaihda &font"));
        item->trigger();
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
        QVERIFY(reader->isToggled() && item->isChecked());
        QCOMPARE(caretLine(*reader), 3);
    }

    // Run once more on Xvfb: the pane has the keyboard as soon as the reader opens.
    void keysWorkAtOnce() {
        Reading r;
        Tmessuluku *reader = r.openRouted();
        QVERIFY(r.loaded());
        reader->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(reader));
        QCOMPARE(QApplication::focusWidget(), reader->pane());
        // A null widget makes QTest send the key to the focus widget, so this proves the pane has
        // the keyboard without the test giving it focus.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_K);
        QVERIFY(r.closedOnceWith(ReaderClosing::Kill));
    }
};

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], showPageOption) == 0)
        return showPageAndReport(QString::fromLocal8Bit(argv[2]));
    TestReaderWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_readerwindow.moc"
