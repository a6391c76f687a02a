#pragma once
#include <QString>
#include <QStringList>

// Scripted work without windows, for offices that mail quotations and
// schedule backups:
//
//   Zantor --pdf BILLCODE [--template Rpt_01] -o FILE.pdf
//   Zantor --backup FOLDER
//   Zantor --help
//
// Both jobs use the configuration and database the windows use. On the
// embedded database they need no login (the machine's user can read the file
// anyway); on the server, --user NAME and the password in ZANTOR_PASSWORD,
// and the operator must hold the quotation workspace's right (3, 1).
struct CommandLine {
    enum Job { Windows, Help, Pdf, Backup, Invalid };
    Job job = Windows;
    QString bill, templateName = QStringLiteral("Rpt_01"), output, folder, user;
    QString error; // why the arguments are Invalid
};

CommandLine ParseCommandLine(const QStringList &arguments); // without the program name
extern const char *const CommandLineHelp;

// Exit status: 0 done; 1 the job failed; 2 wrong arguments; 3 the database
// could not be opened or the operator not admitted. Messages go to stderr.
enum { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitNoDatabase = 3 };

// Runs a Pdf or Backup job on an open data module.
int RunJob(const CommandLine &command);
