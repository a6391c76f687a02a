/*
 * The entry point. Once the application object exists, the parsed command line decides what runs:
 * printing help, reporting a usage error, running a PDF or backup job without windows, or settling
 * the data places and starting the windowed program. Each path returns one of the exit codes.
 */
#include "CommandLine.h"
#include "DataFolder.h"
#include "Messages.h"
#include "StartUp.h"
#include "TfrmDM.h"
#include "ZantorApplication.h"
#include <cstdio>

namespace {


// The data places are settled before the data module opens the database. frmDM is reset after
// deletion, so later code cannot reach the freed object through it.
int runJob(const CommandLine &command)
{
    const QString unwritable = SettleDataPlaces();
    if (!unwritable.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("无法写入用户数据文件夹：") + unwritable));
        return ExitNoDatabase;
    }
    frmDM = new TfrmDM;
    int result = ExitNoDatabase;
    if (frmDM->open())
        result = RunJob(command);
    else
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("无法打开数据库：") + frmDM->lastOpenError()));
    delete frmDM;
    frmDM = nullptr;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // The windows take no arguments: any argument is the command line, which
    // runs without a display (from cron, over ssh).
    if (argc > 1 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QT_QPA_PLATFORM is read when the application object is built, so the offscreen choice above
    // has to come first.
    ZantorApplication app(argc, argv);
    const CommandLine command = ParseCommandLine(app.arguments().mid(1));
    switch (command.job) {
    case CommandLine::Help:
        std::fputs(CommandLineHelp, stdout);
        return ExitOk;
    case CommandLine::Invalid:
        std::fprintf(stderr, "%s\n\n%s", qPrintable(command.error), CommandLineHelp);
        return ExitUsage;
    case CommandLine::Pdf:
    case CommandLine::Backup:
        return runJob(command);
    case CommandLine::Windows:
        break;
    }
    const QString unwritable = SettleDataPlaces();
    if (!unwritable.isEmpty()) {
        Messages::error(QStringLiteral("错误"), QStringLiteral("无法写入用户数据文件夹：") + unwritable);
        return ExitNoDatabase;
    }
    return RunZantor(app);
}
