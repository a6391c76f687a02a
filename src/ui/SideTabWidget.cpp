#include "SideTabWidget.h"
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

namespace {

// Lays its tabs out one under another but draws each caption upright.
class SideTabBar : public QTabBar {
public:
    explicit SideTabBar(QWidget *parent) : QTabBar(parent) {}

protected:
    QSize tabSizeHint(int index) const override
    {
        // The style measures a west tab as the caption turned on its side.
        QSize size = QTabBar::tabSizeHint(index);
        size.transpose();
        return QSize(size.width() + 8, qMax(size.height(), fontMetrics().height() + 16));
    }

    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab option;
            initStyleOption(&option, i);
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            option.shape = QTabBar::RoundedNorth;
            painter.drawControl(QStyle::CE_TabBarTabLabel, option);
        }
    }
};

} // namespace

SideTabWidget::SideTabWidget(QWidget *parent) : QTabWidget(parent)
{
    setTabBar(new SideTabBar(this));
    setTabPosition(QTabWidget::West);
}
