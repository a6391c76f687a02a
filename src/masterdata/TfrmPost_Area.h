#pragma once
#include "RecordWindow.h"

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;

// The postal areas: province, city, telephone area code and post code, from
// which the contact window offers its province and city lists. Contacts
// copy the texts, so a changed or deleted area changes no contact.
class TfrmPost_Area : public RecordWindow {
    Q_OBJECT
public:
    explicit TfrmPost_Area(QWidget *parent = nullptr);

    void btnDelClick() override;
    void btnSaveClick() override;
    void btnFindClick();
    void btnAllClick();
    // The provinces stored, each once, in the order they were first entered.
    void cbbProvinceEnter();

protected:
    void SetDefault() override;
    void SetNew() override;

private:
    QWidget *buildAreaGroup();
    QWidget *buildSearchGroup();

    QComboBox *cbbProvince;
    QLineEdit *edtCity;
    QLineEdit *edtArea;
    QLineEdit *edtZip;
    DataGrid *dbgrdhPost_Area = nullptr;
    QComboBox *cbbPost_Area;
    QLineEdit *edtKeyWord;
    QWidget *grpSearch = nullptr;
};

extern TfrmPost_Area *frmPost_Area;

// "邮政区域" of the main menu and the "+" of the contact window's city box:
// the window, made on first use. The opener has checked the permission.
void OpenPostArea();

// The lists the contact window and this one offer: every province once, in
// the order first entered, and the cities of one province in their order.
QStringList PostAreaProvinces();
QStringList PostAreaCities(const QString &province);
