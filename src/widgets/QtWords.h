#pragma once

#include "foundation/Language.h"

#include <QTranslator>

namespace krx {

// Qt's own words (the buttons of boxes, the file dialogs) in the program's language, from the
// translations Qt ships. English needs none.
class QtWords {
public:
    // Installs the translation for the language; false when there is none to install.
    bool install(Language language);

private:
    QTranslator translator_;
};

} // namespace krx
