#pragma once

#include <QObject>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QToolButton;

namespace krx {

struct ComposerContext;

// The addressee, the route, the private flag and the address book button of a window that
// writes outgoing messages. The route follows the addressee from the book, or the home BBS,
// when the addressee is left with no route; its hint follows the private flag.
class AddressFields : public QObject {
    Q_OBJECT
public:
    // `context` outlives the fields; the widgets belong to whatever layout takes them.
    explicit AddressFields(const ComposerContext &context, QObject *parent = nullptr);

    // Lays the fields out on one row of `grid`, from column 0.
    void addTo(QGridLayout *grid, int row) const;
    // An empty route gets the book's route of the addressee, or the home BBS.
    void fillVia();

    QLineEdit *kenelle() const { return kenelle_; }
    QLineEdit *kautta() const { return kautta_; }
    QCheckBox *privat() const { return privat_; }
    QToolButton *avaa_oskirja() const { return avaa_oskirja_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showViaHint();
    void pickAddress();

    const ComposerContext &context_;
    QLineEdit *kenelle_ = nullptr;
    QLineEdit *kautta_ = nullptr;
    QCheckBox *privat_ = nullptr;
    QToolButton *avaa_oskirja_ = nullptr;
};

} // namespace krx
