#pragma once
#include "RecordWindow.h"

class DataSet;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

// The business contact window: one contact of the shared contact table at a
// time, opened by the contact list in the mode it wants (Open). New contacts
// are numbered WL-00001, WL-00002, … unless the operator types a code of
// their own; the save button reads "编辑(&E)" while browsing and puts the
// contact into edit. The drop-down "打印寄件单(&P)" prints the shipping slips
// addressed to the current contact.
class TfrmCout : public RecordWindow {
    Q_OBJECT
public:
    explicit TfrmCout(QWidget *parent = nullptr);

    // "保存(&S)" in edit state, "编辑(&E)" in browse state; both check the
    // required fields first.
    void btnSaveClick() override;
    // "保存并新增(&N)": stores the contact and starts the next one.
    void btnNewClick() override;
    // Starts a new contact with the next automatic code.
    void btnNewCodeClick();
    void chkCodeClick();
    void edtTypeEditButtons0Click();
    void cbbCityEditButtons0Click();
    // The lists of the country, province and city boxes, made as they drop
    // down: the countries offered, the provinces of the postal areas when
    // the country is 中国, the cities of the province chosen.
    void cbbCountryEnter();
    void cbbProvinceEnter();
    void cbbCityEnter();

protected:
    void SetDefault() override;
    void SetNew() override;
    void FormShow() override;
    void FormClose() override;
    bool CheckSave() override;
    void PostRecord() override;

private:
    QWidget *buildContactGroup();
    QWidget *buildNotesGroup();
    void buildToolBar();
    QWidget *buildNavigator();
    QMenu *buildPrintMenu();
    void lockCode();

    QLineEdit *edtCode;
    QCheckBox *chkCode;
    QLineEdit *edtType;
    QLineEdit *edtName;
    QComboBox *cbbCountry;
    QComboBox *cbbProvince;
    QComboBox *cbbCity;
    QToolButton *btnNew;
    QToolButton *btnSave;
    QToolButton *btnPost;
    QAction *actNew = nullptr;
    QAction *actNavigator = nullptr;
    QString m_lastCode; // the code made last, which ticking "自动编号" restores
};

extern TfrmCout *frmCout;

// The next automatic contact code: WL-00001, then one past the newest.
QString NewContactCode();

// Posts a new contact numbered automatically. When another workstation took
// its code meanwhile (refused by the unique index on the code) the contact
// takes the next free code and is stored again (PostWithFreshCode).
void StoreNumberedContact(DataSet &contacts);
