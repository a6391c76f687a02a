/*
 * Checks a permission pair through AuthorityRefuses and shows the refusal notice only when it
 * refuses.
 */
#include "NoAuthority.h"
#include "Authority.h"
#include "Messages.h"

bool NoAuthority(const QString &authority, int group, int item)
{
    if (!AuthorityRefuses(authority, group, item))
        return false;
    Messages::information(QStringLiteral("提示"), QStringLiteral("您没有此权限，请与管理员系统！"));
    return true;
}
