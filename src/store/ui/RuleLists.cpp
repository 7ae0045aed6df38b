/*
 * Shows the store's read rules, and each catalog list's definition line, in two side-by-side list
 * widgets. The widgets are filled only when refresh is called.
 */
#include "store/ui/RuleLists.h"

#include "foundation/CodePage.h"
#include "store/MessageStore.h"

#include <QHBoxLayout>
#include <QListWidget>

namespace krx {

RuleLists::RuleLists(const MessageStore &store, QWidget *parent)
    : QWidget(parent), store_(store), read_lista_(new QListWidget), epurt_lista_(new QListWidget) {
    setObjectName(QStringLiteral("rules"));
    read_lista_->setObjectName(QStringLiteral("read_lista"));
    epurt_lista_->setObjectName(QStringLiteral("epurt_lista"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(read_lista_);
    layout->addWidget(epurt_lista_);
}

// Clears both widgets first, so that calling it again does not duplicate rows. The purge side
// follows catalog order, one row per list, and every byte line goes through ansiToString.
void RuleLists::refresh() {
    read_lista_->clear();
    for (const ReadRule &rule : store_.rules().rules)
        read_lista_->addItem(ansiToString(rule.line));
    epurt_lista_->clear();
    for (int i = 0; i < store_.catalog().count(); ++i)
        epurt_lista_->addItem(ansiToString(store_.catalog().list(i).definition.line));
}

} // namespace krx
