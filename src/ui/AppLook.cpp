#include "AppLook.h"
#include <QApplication>
#include <QFontDatabase>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>

namespace {

// The Fusion style sizes a group box title by the ink of its glyphs, which
// cuts off the closing full-width bracket of titles like "【连接模式】".
// The title gets the room its characters advance instead.
//
// Two behaviours of the program's windows are style hints as well:
// - a maximised MDI child keeps its own title bar, so the main window's
//   title stays its own ("… - [项目报价]" is never merged into it);
// - a disabled menu entry can be highlighted, so its status tip tells why
//   it does nothing.
class ChineseCaptionStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Workspace_FillSpaceOnMaximize || hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
        if (control == CC_GroupBox && sub == SC_GroupBoxLabel) {
            if (const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
                QFont font = widget ? widget->font() : QApplication::font();
                font.setBold(true);
                const int advance = QFontMetrics(font).horizontalAdvance(box->text) + 2;
                if (rect.width() < advance)
                    rect.setWidth(advance);
            }
        }
        return rect;
    }
};

void useChineseFont()
{
    const QString family = QStringLiteral("Noto Sans CJK SC");
    if (!QFontDatabase().families().contains(family))
        return;
    QFont font(family);
    font.setPointSize(10);
    QApplication::setFont(font);
}

} // namespace

void ApplyAppLook()
{
    useChineseFont();
    QApplication::setStyle(new ChineseCaptionStyle(QApplication::style()->objectName()));
}
