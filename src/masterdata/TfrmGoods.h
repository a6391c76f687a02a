#pragma once
#include "RecordWindow.h"

class QCheckBox;
class QLineEdit;
class QSplitter;

// The goods record window: shows, adds, edits and deletes goods of the shared
// goods table one at a time, so the record current in the goods list is the
// one shown here. Opened by the goods list and the goods picker with the mode
// they want (Open).
class TfrmGoods : public RecordWindow {
    Q_OBJECT
public:
    explicit TfrmGoods(QWidget *parent = nullptr);

    // Category picker: the category window in select mode (edit state only).
    void edtTypeEditButtons0Click();
    // "自动", in new mode: ticked, the code comes with the category chosen;
    // unticked, the operator types the code.
    void chkSetCodeClick();
    // Safety-standard and unit pickers: the simple lists in select mode
    // (edit state only).
    void edtSafetyEditButtons0Click();
    void edtUnitsEditButtons0Click();

protected:
    bool CheckSave() override;
    void AfterPost() override;
    void PostRecord() override;
    void FormShow() override;

private:
    QWidget *buildGoodsGroup();
    QWidget *buildParamGroup();
    void handBackCategory(const QString &code);
    bool hasAutomaticCode() const;

    QLineEdit *edtType;
    QLineEdit *edtCode;
    QLineEdit *edtName;
    QLineEdit *edtSafety;
    QLineEdit *edtModel;
    QLineEdit *edtSpec;
    QLineEdit *edtUnits;
    QLineEdit *edtBarcode;
    QLineEdit *edtInPrice;
    QLineEdit *edtOutPrice;
    QLineEdit *edtProduct;
    QCheckBox *chkSetCode;
    QSplitter *splGoods;
    bool m_splitterPlaced = false;
    QString m_proposedCode; // the automatic code last put into a new record
};

extern TfrmGoods *frmGoods;
