#include "NumberInput.h"
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

void AcceptNumbersOnly(QLineEdit *box, bool fractions, bool mayBeNegative)
{
    // Also the steps on the way to a number ("", "-", "12.") are accepted;
    // a number is read from the text when the box is left.
    const QString pattern = QStringLiteral("%1\\d*%2").arg(mayBeNegative ? QStringLiteral("-?") : QString(),
                                                           fractions ? QStringLiteral("(\\.\\d*)?") : QString());
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
}
