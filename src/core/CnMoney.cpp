#include "CnMoney.h"
#include <cmath>

namespace {

const QString Numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// The unit of a digit with p digits to its right is the character at p.
const QString Units = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");

// Zeros are written out digit by digit first and folded afterwards, in this
// order; each pair is one left-to-right pass over the whole text.
const char *const Folds[][2] = {
    {"零仟", "零"}, {"零佰", "零"}, {"零拾", "零"}, {"零角", "零"}, {"零分", "整"},
    {"零零", "零"}, {"零零", "零"}, {"零亿", "亿"}, {"零万", "万"}, {"零元", "元"},
};

QString inDigits(double cents)
{
    const double yuan = std::floor(cents / 100);
    const double rest = cents - yuan * 100;
    QString text = QString::number(yuan, 'f', 0);
    if (rest > 0)
        text += QLatin1Char('.') + QString::number(rest, 'f', 0).rightJustified(2, QLatin1Char('0'));
    return text + QStringLiteral("元");
}

} // namespace

QString FloatToCnMoney(double amount)
{
    if (!std::isfinite(amount))
        return QString();
    QString result;
    if (!(amount >= 0)) {
        result = QStringLiteral("负");
        amount = -amount;
    }
    // Rounded from the exact value of the amount times 100: 2.675 is stored
    // as 2.67499999999999982..., so its cents are 267, although the product
    // in double precision would be 267.5. A double times 100 needs at most
    // 60 bits, which long double holds exactly; std::round takes halves
    // away from zero, "half up" for this non-negative product.
    const double cents = static_cast<double>(std::round(static_cast<long double>(amount) * 100));
    const QString digits = QString::number(cents, 'f', 0);
    if (digits.size() > Units.size())
        return result + inDigits(cents);

    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        result += Numerals.at(digits.at(i).digitValue());
        result += Units.at(n - 1 - i);
    }
    for (const auto &fold : Folds)
        result.replace(QString::fromUtf8(fold[0]), QString::fromUtf8(fold[1]));
    if (result == QStringLiteral("整"))
        return QStringLiteral("零元整");
    result.replace(QStringLiteral("亿万"), QStringLiteral("亿零"));
    result.replace(QStringLiteral("零整"), QStringLiteral("整"));
    return result;
}
