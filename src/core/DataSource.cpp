/*
 * Splits "host" or "host:port" at the last colon; when no number follows that colon, the whole
 * trimmed text is the host and the port stays 0.
 */
#include "DataSource.h"

ServerAddress SplitDataSource(const QString &dataSource)
{
    ServerAddress address;
    const int colon = dataSource.lastIndexOf(':');
    bool ok = false;
    const int port = colon > 0 ? dataSource.mid(colon + 1).toInt(&ok) : 0;
    if (ok) {
        address.host = dataSource.left(colon).trimmed();
        address.port = port;
    } else {
        address.host = dataSource.trimmed();
    }
    return address;
}
