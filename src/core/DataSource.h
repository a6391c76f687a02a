#pragma once
#include <QString>

// The server as config.ini's "Data Source" names it: "host" or "host:port".
struct ServerAddress {
    QString host; // "" : the client library's default (the local socket)
    int port = 0; // 0 : the client library's default port
};
ServerAddress SplitDataSource(const QString &dataSource);
