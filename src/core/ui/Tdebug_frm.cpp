/*
 * Builds a small maintenance child window for tuning the engine's polling, working through hooks
 * and previewing icons. showCurrent fills three spin boxes from currentPollTuning, both at
 * construction and on each activation. OkClick reads them back into a PollTuning, hands it to
 * applyPollTuning and closes. The repair and rules buttons and the toolbar preview go only through
 * the optional Hooks callbacks, and each callback is checked before it is called, so any of them
 * may be left empty. Two further spin boxes pick which icon each image label shows.
 */
#include "core/ui/Tdebug_frm.h"

#include "core/PollTuning.h"
#include "core/ui/CoreWindowTexts.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace krx {

namespace {

namespace t = corewindowtexts;

// Upper bound shared by all three tuning fields; QSpinBox::setValue clamps an engine value above
// it to 100000.
constexpr int largestFigure = 100000;
// Edge length in pixels of the previewed pixmaps.
constexpr int imageSize = 32;

// The lowest value differs per field: the poll interval starts at 1, the fast-read threshold and
// the burst at 0.
QSpinBox *figure(const char *name, int lowest) {
    auto *box = new QSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(lowest, largestFigure);
    return box;
}

QPushButton *button(const char *name, const char *text) {
    auto *made = new QPushButton(QString::fromUtf8(text));
    made->setObjectName(QLatin1String(name));
    return made;
}

// An index outside the list clears the label with an empty pixmap instead of indexing out of
// range, so an empty toolbar list leaves Image2 blank.
void showImage(QLabel *label, const QList<QIcon> &images, int index) {
    label->setPixmap(index >= 0 && index < images.size() ? images[index].pixmap(imageSize)
                                                         : QPixmap());
}

} // namespace

Tdebug_frm::Tdebug_frm(Engine &engine, Hooks hooks, QWidget *parent)
    : MdiChildWindow(parent), engine_(engine), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("debug_frm"));
    // Cancel, Ok and the frame's own close button all end this object, because a closed window is
    // deleted.
    setAttribute(Qt::WA_DeleteOnClose);
    setClosingAllowed(true);
    setWindowTitle(QString::fromLatin1(t::debugCaption));
    // Five standard icons, so UpDown4 below gets the range 0..4.
    for (const QStyle::StandardPixmap image :
         {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
          QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion, QStyle::SP_ComputerIcon})
        n_kuvat_ << style()->standardIcon(image);

    p_vali_ = figure("p_vali", 1);
    alku_ehto_ = figure("alku_ehto", 0);
    maara_ = figure("maara", 0);
    Ok_ = button("Ok", t::okButton);
    Ok_->setDefault(true);
    Button1_ = button("Button1", t::cancelButton);
    korjaaL_ = button("korjaaL", t::repairButton);
    korjaaL_->setToolTip(QString::fromUtf8(t::repairHint));
    Button2_ = button("Button2", t::showRules);
    UpDown4_ = new QSpinBox;
    UpDown4_->setObjectName(QStringLiteral("UpDown4"));
    UpDown4_->setRange(0, int(n_kuvat_.size()) - 1);
    UpDown5_ = new QSpinBox;
    UpDown5_->setObjectName(QStringLiteral("UpDown5"));
    // The toolbar images are counted once here, so the range stays fixed; with no hook or no
    // images it is 0..0.
    const int toolbarImages = hooks_.toolbarImages ? int(hooks_.toolbarImages().size()) : 0;
    UpDown5_->setRange(0, std::max(toolbarImages - 1, 0));
    Image1_ = new QLabel;
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image2_ = new QLabel;
    Image2_->setObjectName(QStringLiteral("Image2"));

    auto *fields = new QFormLayout;
    fields->addRow(QString::fromUtf8(t::pollIntervalLabel), p_vali_);
    fields->addRow(QString::fromUtf8(t::fastReadLabel), alku_ehto_);
    fields->addRow(QString::fromUtf8(t::pollBurstLabel), maara_);
    auto *images = new QGridLayout;
    images->addWidget(Image1_, 0, 0);
    images->addWidget(UpDown4_, 0, 1);
    images->addWidget(Image2_, 1, 0);
    images->addWidget(UpDown5_, 1, 1);
    auto *buttons = new QGridLayout;
    buttons->addWidget(Ok_, 0, 0);
    buttons->addWidget(Button1_, 0, 1);
    buttons->addWidget(korjaaL_, 1, 0);
    buttons->addWidget(Button2_, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(images);
    layout->addLayout(buttons);

    connect(Ok_, &QPushButton::clicked, this, &Tdebug_frm::OkClick);
    // Cancel closes without applying, so any edits in the fields are dropped.
    connect(Button1_, &QPushButton::clicked, this, &QWidget::close);
    connect(korjaaL_, &QPushButton::clicked, this, [this] {
        if (hooks_.repairSelectedList)
            hooks_.repairSelectedList();
    });
    connect(Button2_, &QPushButton::clicked, this, &Tdebug_frm::Button2Click);
    // valueChanged fires only on a change, which is why both images are also shown explicitly
    // after the connections.
    connect(UpDown4_, &QSpinBox::valueChanged, this,
            [this](int index) { showImage(Image1_, n_kuvat_, index); });
    connect(UpDown5_, &QSpinBox::valueChanged, this, [this](int index) {
        showImage(Image2_, hooks_.toolbarImages ? hooks_.toolbarImages() : QList<QIcon>(), index);
    });
    // Reloading on every activation replaces values the user typed but has not yet confirmed with
    // Ok.
    connect(this, &MdiChildWindow::activated, this, &Tdebug_frm::showCurrent);
    showImage(Image1_, n_kuvat_, 0);
    if (hooks_.toolbarImages)
        showImage(Image2_, hooks_.toolbarImages(), 0);
    showRulesCaption();
    showCurrent();
}

// When pollIntervalMs is empty, the field is disabled but keeps its last value, and OkClick relies
// on the disabled state to send no interval back.
void Tdebug_frm::showCurrent() {
    const PollTuning tuning = currentPollTuning(engine_);
    // A transport without a poll interval leaves the field as it was.
    p_vali_->setEnabled(tuning.pollIntervalMs.has_value());
    if (tuning.pollIntervalMs)
        p_vali_->setValue(*tuning.pollIntervalMs);
    alku_ehto_->setValue(tuning.fastReadThreshold);
    maara_->setValue(tuning.pollBurst);
}

// A PollTuning built from scratch; its pollIntervalMs stays empty when the field is disabled.
void Tdebug_frm::OkClick() {
    PollTuning tuning;
    if (p_vali_->isEnabled())
        tuning.pollIntervalMs = p_vali_->value();
    tuning.fastReadThreshold = alku_ehto_->value();
    tuning.pollBurst = maara_->value();
    applyPollTuning(engine_, tuning);
    close();
}

// The caption is re-read from rulesShown after the toggle rather than flipped, so it follows the
// lists window even if toggleRules changed nothing.
void Tdebug_frm::Button2Click() {
    if (hooks_.toggleRules)
        hooks_.toggleRules();
    showRulesCaption();
}

void Tdebug_frm::showRulesCaption() {
    // With no rulesShown hook, the rules count as hidden and the button offers to show them.
    const bool shown = hooks_.rulesShown && hooks_.rulesShown();
    Button2_->setText(QString::fromUtf8(shown ? t::hideRules : t::showRules));
}

} // namespace krx
