/*
 * Drives the lists window's list of decoded 7plus files. It fills the given QListWidget from the
 * collection and appends every name the collection reports afterwards. A double click, Enter,
 * Delete and a three-item popup open the file, delete it or show the decoded folder. Opening goes
 * through Shell, after a Yes/No question for anything that looks runnable. Deleting removes both
 * the file and its row. An event filter on the list and on its viewport handles the keys, and also
 * a drag that carries .err names as sevenPlusNameFormat data.
 */
#include "store/ui/SevenPlusFilesList.h"

#include "foundation/DragFormats.h"
#include "foundation/Prompter.h"
#include "foundation/Shell.h"
#include "sevenplus/SevenPlusCollection.h"
#include "store/ui/ListsWindowTexts.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

namespace krx {

namespace t = listswindowtexts;

namespace {

// Extensions that run something when the desktop opens them: Windows programs, scripts and
// shortcuts run here too where Wine has taken them over.
bool hasProgramExtension(const QString &name) {
    // The check is a suffix match on the lowercased name, so APP.EXE matches .exe but run.exe.txt
    // matches nothing.
    static constexpr const char *programs[] = {".exe", ".com", ".bat", ".cmd", ".sh",  ".desktop",
                                               ".jar", ".scr", ".pif", ".msi", ".vbs", ".js",
                                               ".wsf", ".hta", ".lnk", ".cpl"};
    const QString lower = name.toLower();
    return std::any_of(std::begin(programs), std::end(programs), [&lower](const char *extension) {
        return lower.endsWith(QLatin1String(extension));
    });
}

// A file that cannot be opened, or is shorter than two bytes, does not count as a script.
bool isScript(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

} // namespace

SevenPlusFilesList::SevenPlusFilesList(QListWidget &list, SevenPlusCollection &collection,
                                       Shell &shell, Prompter &prompter, Language language)
    : QObject(&list), list_(list), collection_(collection), shell_(shell), prompter_(prompter),
      language_(language), popup_(new QMenu(&list)) {
    popup_->setObjectName(QStringLiteral("p7_popup"));
    // Show from the popup passes false, so a failure stays silent. A double click and Enter pass
    // true.
    popup_->addAction(t::showFile.in(language), this, [this] { openSelected(false); });
    popup_->addAction(t::deleteFile.in(language), this, [this] { deleteSelected(); });
    popup_->addAction(t::showSevenPlusFolder.in(language), this, [this] { showFolder(); });
    // The names decoded so far are listed first, then later ones are appended. The connection's
    // context is the list, so it ends when the list goes away.
    list_.addItems(collection.decodedFiles());
    connect(&collection, &SevenPlusCollection::fileDecoded, &list_,
            [this](const QString &name) { list_.addItem(name); });
    connect(&list_, &QListWidget::itemDoubleClicked, this, [this] { openSelected(true); });
    list_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list_, &QListWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The popup opens only over a current item, so its actions always have a selection to act
        // on.
        if (list_.currentItem())
            popup_->popup(list_.viewport()->mapToGlobal(at));
    });
    // Keys arrive at the list itself, but mouse events arrive at its viewport, so both need the
    // filter.
    list_.installEventFilter(this);
    list_.viewport()->installEventFilter(this);
}

QString SevenPlusFilesList::selectedName() const {
    const QListWidgetItem *item = list_.currentItem();
    return item ? item->text() : QString();
}

bool SevenPlusFilesList::isProgram(const QString &path) const {
    const QFileInfo info(path);
    // Any one test is enough: a known extension, the executable permission, or a #! first line.
    return hasProgramExtension(info.fileName()) || info.isExecutable() || isScript(path);
}

void SevenPlusFilesList::openSelected(bool reportFailure) {
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const QString path = QDir(collection_.decodedFolder()).filePath(name);
    // The question comes before the existence check, so even a missing program asks first. Only an
    // explicit No stops here.
    if (isProgram(path) &&
        prompter_.message(QString(), t::runProgramQuestion.in(language_), MessageIcon::Warning,
                          MessageButtons::YesNo) == MessageAnswer::No)
        return;
    // A missing file ends the call, and it is reported only when reportFailure is set.
    if (!QFileInfo::exists(path)) {
        if (reportFailure)
            prompter_.show(t::shellFileNotFound.in(language_));
        return;
    }
    if (!shell_.open(path) && reportFailure)
        prompter_.show(t::shellOpenFailed.in(language_));
}

void SevenPlusFilesList::deleteSelected() {
    QListWidgetItem *item = list_.currentItem();
    if (!item)
        return;
    const QString name = item->text();
    const QString question =
        t::deleteFileQuestionStart.in(language_) + name + t::deleteFileQuestionEnd.in(language_);
    // Only an explicit No cancels the deletion.
    if (prompter_.message(QString(), question, MessageIcon::Warning, MessageButtons::YesNo) ==
        MessageAnswer::No)
        return;
    QFile::remove(QDir(collection_.decodedFolder()).filePath(name));
    // Deleting the item takes its row out of the list widget.
    delete item;
}

void SevenPlusFilesList::showFolder() {
    shell_.explore(collection_.decodedFolder());
}

QMimeData *SevenPlusFilesList::dragData() const {
    const QString name = selectedName();
    // Only names ending in .err, in any case, can be dragged. A null result means no drag starts.
    if (!name.toLower().endsWith(QLatin1String(".err")))
        return nullptr;
    auto *data = new QMimeData;
    data->setData(QLatin1String(sevenPlusNameFormat), name.toUtf8());
    return data;
}

// The list selects the item under any button itself; a left press on an item may begin a drag.
void SevenPlusFilesList::mousePress(const QMouseEvent &event) {
    const QPoint at = event.position().toPoint();
    // A drag start point is recorded only for a left press over an item. Any other press clears
    // it.
    pressedAt_ =
        event.button() == Qt::LeftButton && list_.itemAt(at) ? std::optional(at) : std::nullopt;
}

// A drag begins only once the mouse has moved as far as the platform asks, so that a click or
// a double click stays one.
bool SevenPlusFilesList::mouseMove(const QMouseEvent &event) {
    if (!pressedAt_ || !(event.buttons() & Qt::LeftButton))
        return false;
    if ((event.position().toPoint() - *pressedAt_).manhattanLength() <
        QApplication::startDragDistance())
        return false;
    // The start point is cleared before the drag, so one press starts at most one drag. exec runs
    // until the drop finishes, and deleteLater then frees the drag object.
    pressedAt_.reset();
    QMimeData *data = dragData();
    if (!data)
        return false;
    auto *drag = new QDrag(&list_);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
    return true;
}

bool SevenPlusFilesList::eventFilter(QObject *watched, QEvent *event) {
    // Viewport events are passed on, so the list still selects items itself. A mouse move is
    // consumed only when a drag actually began.
    if (watched == list_.viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            mousePress(*static_cast<QMouseEvent *>(event));
        else if (event->type() == QEvent::MouseMove)
            return mouseMove(*static_cast<QMouseEvent *>(event));
        else if (event->type() == QEvent::MouseButtonRelease)
            pressedAt_.reset();
        return false;
    }
    // Key handling applies only to the list. Events from anything else go to the base filter.
    if (watched != &list_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openSelected(true);
        return true;
    case Qt::Key_Delete:
        deleteSelected();
        return true;
    // Other keys, such as the arrows, reach the list unchanged.
    default:
        return false;
    }
}

} // namespace krx
