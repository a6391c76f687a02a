#include "Authority.h"

int AuthorityPosition(int group, int item)
{
    return (group - 1) * 8 + item;
}

bool AuthorityRefuses(const QString &authority, int group, int item)
{
    // An item outside its group of eight, or a position beyond the end of
    // the string, is no "0" and so allows.
    if (group < 1 || item < 1 || item > 8)
        return false;
    const int index = AuthorityPosition(group, item) - 1;
    return index < authority.size() && authority[index] == QLatin1Char('0');
}
