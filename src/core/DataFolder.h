#pragma once
#include <QString>

// Where the program's files live.
//
// Portable: the program's folder holds a writable config.ini (the build
// folder, a folder copied by hand). Everything stays as it always was:
// config.ini and the pictures of the working directory, the database and the
// report templates beside the program.
//
// Installed: the programs stand in <prefix>/lib/quendal, read-only, and the
// delivered files in <prefix>/share/quendal. Each user works in a data folder
// of their own (~/.local/share/Quendal), filled from the delivered files at
// first start and never touched again, so a package upgrade leaves the
// office's data, settings and templates alone. Zantor and Basekeep share the
// folder, as they share config.ini when run from one folder.

struct DataPlaces {
    bool portable = true;
    QString delivered; // pictures, manual; the source of the first fill
    QString data;      // Database/, Reports/ (and config.ini when installed)
    QString configIni;
};

// The places for a program standing in programFolder, with dataHome as the
// per-user data folder. Pure: looks at the file system, changes nothing.
DataPlaces ChooseDataPlaces(const QString &programFolder, const QString &dataHome);

// The per-user data folder: the generic data location + "/Quendal".
QString UserDataHome();

// Copies config.ini, Database/Quotation.db and Reports/ from the delivered
// folder into the data folder unless it holds a config.ini already.
// config.ini comes last, so a start cut short fills again. Returns "" or an
// error text naming the file that could not be written.
QString FillDataFolder(const DataPlaces &places);

// Chooses the places for the running program, fills the per-user folder when
// installed and points config.ini there. Once per process, before the first
// read of config.ini. Returns "" or the fill's error text. programFolder is
// the running executable's folder unless given (benchmarks).
QString SettleDataPlaces(const QString &programFolder = QString());

// The places in use: those settled, or the portable places of the running
// program when nothing has been settled (tests, tools).
const DataPlaces &CurrentDataPlaces();

// A delivered file (pictures, manual) by its relative name: in the working
// directory when portable, in the delivered folder when installed.
QString DeliveredFile(const QString &relativeName);
