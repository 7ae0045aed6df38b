// krx-7plus: the program's 7plus coder on the command line, working in the current folder.
#include "sevenplus/SevenPlusCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const krx::SevenPlusRun run = krx::runSevenPlus(arguments, QDir::currentPath());
    QTextStream out(stdout);
    for (const QString &file : run.writtenFiles)
        out << file << Qt::endl;
    if (!run.error.isEmpty())
        QTextStream(stderr) << "krx-7plus: " << run.error << Qt::endl;
    return run.exitCode;
}
