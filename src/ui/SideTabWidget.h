#pragma once
#include <QTabWidget>

// A page control whose tabs stand on the left side with their captions
// written across, as on the other tabs: Chinese captions stay readable
// instead of being turned on their side.
class SideTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit SideTabWidget(QWidget *parent = nullptr);
};
