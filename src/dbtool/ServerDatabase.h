#pragma once
#include <QString>

namespace Basekeep {

// The administrator's login on the server, from the window's boxes.
struct ServerLogin {
    QString host;  // "" : the local socket
    int port = 0;  // 0 : the default port
    QString user;
    QString password;
};
ServerLogin LoginFrom(const QString &dataSource, const QString &user, const QString &password);

// The database every server-wide question is asked in (there is always one).
extern const char *const MaintenanceDatabase;

struct DatabaseState {
    bool exists = false;
    bool holdsData = false; // it has tables (or other relations) of its own
};

// These run on the calling thread with a connection of their own (the window
// calls them off its own thread), and return the driver's error text, or ""
// on success. Database names go to the server only as bound values or as the
// connection's database name, never inside SQL text.
QString ProbeDatabase(const ServerLogin &login, const QString &database, DatabaseState *state);
// The schema and the delivered rows, by the routine that makes the embedded
// database, in an empty database.
QString FillWithDeliveredRows(const ServerLogin &login, const QString &database);

} // namespace Basekeep
