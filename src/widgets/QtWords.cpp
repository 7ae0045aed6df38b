/*
 * Swaps Qt's qtbase translation in or out. The earlier translation is always removed first, and
 * only Finnish is then loaded from Qt's translations folder and installed.
 */
#include "widgets/QtWords.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace krx {

bool QtWords::install(Language language) {
    // Removed first, so switching to English drops an earlier Finnish translation.
    QCoreApplication::removeTranslator(&translator_);
    if (language != Language::Finnish)
        return false;
    return translator_.load(QLocale(QLocale::Finnish), QStringLiteral("qtbase"),
                            QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
           QCoreApplication::installTranslator(&translator_);
}

} // namespace krx
