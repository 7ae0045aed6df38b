/*
 * Builds the About dialog. It stays on top, has a fixed size and deletes itself when closed. Every
 * text comes from the About texts in the chosen language, and the icon is the application's own or
 * a drawn tile. An event filter on the version label turns a double click into a Prompter message.
 * That message shows the kernel version packed into eight hex digits.
 */
#include "core/ui/TAboutBox.h"

#include "core/ui/CoreWindowTexts.h"
#include "foundation/ProgramVersion.h"
#include "foundation/Prompter.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>
#include <QVersionNumber>

namespace krx {

namespace {

namespace t = corewindowtexts;

// Side in pixels of both the window-icon pixmap and the fallback tile.
constexpr int iconSize = 48;

// The application's icon, or a tile with the program's name when it has none.
QPixmap programIcon() {
    // `windowIcon()` is null when the application has set no icon; in that case a tile is drawn
    // instead.
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(iconSize, iconSize);
    QPixmap tile(iconSize, iconSize);
    // A fixed fill colour with the name in bold white, centred on the tile.
    tile.fill(QColor(0x2e, 0x5e, 0xaa));
    QPainter painter(&tile);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(tile.rect(), Qt::AlignCenter, QStringLiteral("KRX"));
    return tile;
}

} // namespace

// WA_DeleteOnClose frees the box after it closes, so pointers from the accessors are good only
// while it is open.
TAboutBox::TAboutBox(Language language, Prompter &prompter, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      prompter_(prompter) {
    setObjectName(QStringLiteral("AboutBox"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(t::aboutCaption.in(language));

    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(programIcon());
    ProductName_ = new QLabel(t::productName.in(language));
    ProductName_->setObjectName(QStringLiteral("ProductName"));
    // The version line is filled from the program version and `platformText`, for example "Version
    // 1.2" above the platform name.
    Version_ = new QLabel(
        t::version.in(language).arg(QLatin1String(programVersion), platformText(language)));
    Version_->setObjectName(QStringLiteral("Version"));
    // Without this filter `eventFilter` would never see the label's double clicks.
    Version_->installEventFilter(this);
    auto *builtWith = new QLabel(t::builtWith.in(language).arg(QLatin1String(qVersion())));
    builtWith->setObjectName(QStringLiteral("Copyright"));
    Comments_ = new QLabel(t::comments.in(language));
    Comments_->setObjectName(QStringLiteral("Comments"));
    Comments_->setWordWrap(true);
    OKButton_ = new QPushButton(QStringLiteral("OK"));
    OKButton_->setObjectName(QStringLiteral("OKButton"));
    OKButton_->setDefault(true);
    // OK accepts; with WA_DeleteOnClose the box is then deleted.
    connect(OKButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto *panel = new QFrame;
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *texts = new QVBoxLayout;
    for (QLabel *label : {ProductName_, Version_, builtWith, Comments_})
        texts->addWidget(label);
    auto *inside = new QHBoxLayout(panel);
    inside->addWidget(icon, 0, Qt::AlignTop);
    inside->addLayout(texts, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(OKButton_, 0, Qt::AlignHCenter);
    // SetFixedSize pins the dialog to the layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TAboutBox::platformText(Language language) {
    const QString name = QSysInfo::prettyProductName();
    // An empty product name falls back to the "unknown" text of the chosen language.
    return name.isEmpty() ? t::unknownPlatform.in(language) : name;
}

QString TAboutBox::platformVersionNumber() {
    // Parses the numeric segments at the start of the kernel string; a missing segment reads as 0.
    // For example, "6.1.0-18" gives 6, 1 and 0.
    const QVersionNumber kernel = QVersionNumber::fromString(QSysInfo::kernelVersion());
    // Major and minor keep only their low byte and micro keeps its low 16 bits. For example,
    // 5.15.123 gives 0x05, 0x0F and 0x007B, which pack to 0x050F007B.
    const quint32 packed = quint32(kernel.majorVersion() & 0xff) << 24 |
                           quint32(kernel.minorVersion() & 0xff) << 16 |
                           quint32(kernel.microVersion() & 0xffff);
    // Zero-padded to eight hex digits and upper-cased, so 0x050F007B becomes "050F007B" and 6.1.0
    // becomes "06010000".
    return QStringLiteral("%1").arg(packed, 8, 16, QLatin1Char('0')).toUpper();
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event) {
    // Only a double click on the version label is handled; returning true consumes it.
    if (watched == Version_ && event->type() == QEvent::MouseButtonDblClick) {
        prompter_.show(platformVersionNumber());
        return true;
    }
    // Every other event and object goes to QDialog's handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace krx
