#pragma once
#include "Messages.h"
#include <QDialog>
#include <QList>
#include <functional>

class DataSet;
class FieldBinder;
class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// A window that shows, adds, edits and deletes the records of one shared data
// set one at a time. Its boxes are bound to the current record, so moving in
// the data set (here or in a list bound to the same data set) shows another
// record at once.
//
// Two states: browse (SetDefault), where the boxes are read-only and the
// record commands enabled, and edit (SetNew), where the boxes are editable
// and only save and cancel are. The mode (browse, new, edit) is what the
// opener asks for and what the caption shows; new and edit begin their
// command as the window appears. Closing the window discards a pending
// change.
//
// A window names its commands and their captions, its boxes and its rules
// around a save; the rest is here.
class RecordWindow : public QDialog {
    Q_OBJECT
public:
    enum Mode { Browse, New, Edit };
    // The standard commands; a window adds the ones it has, in toolbar order.
    enum Command { CmdNew, CmdEdit, CmdDel, CmdSave, CmdCancel, CmdBack, CmdNext, CmdQuit };
    // When a toolbar button is enabled.
    enum Enabled { InBrowse, InEdit, Always };
    // A permission pair checked before a command runs; {0, 0}: none.
    struct Guard {
        int group;
        int item;
    };

    DataSet *dataSet() const { return m_ds; }
    Mode mode() const { return m_mode; }
    // The caption follows the mode (a window without mode captions keeps the
    // one its opener set).
    void SetMode(Mode mode);
    // Shows the window modally in that mode.
    int Open(Mode mode);

    virtual void SetDefault(); // browse state
    virtual void SetNew();     // edit state
    bool IsEditState() const { return m_editState; }

    // The standard commands as their buttons run them. Errors they do not
    // handle reach the default error box (Messages::RunReported).
    virtual void btnNewClick();
    virtual void btnEditClick();
    virtual void btnDelClick();
    virtual void btnSaveClick();
    virtual void btnCancelClick();
    void btnBackClick();
    void btnNextClick();
    void btnQuitClick();

signals:
    // The window was closed (its pending change discarded); lists that show
    // the same data set refresh their count.
    void closed();

protected:
    RecordWindow(DataSet *dataSet, const char *toolBarName, QWidget *parent);

    void SetModeCaptions(const QString &browse, const QString &insert, const QString &edit);

    // Toolbar, in call order. A standard command gets its object name (btnNew,
    // btnEdit, …), its handler and its usual state: new, edit, delete, back
    // and next in browse, save and cancel in edit, quit always.
    QToolButton *AddCommand(Command command, const QString &caption, Guard guard = {});
    QToolButton *AddButton(const char *name, const QString &caption, Enabled when,
                           const std::function<void()> &onClick);
    void SetEnabledIn(QToolButton *button, Enabled when);
    QAction *AddSeparator();
    QToolBar *toolBar() const { return m_toolBar; }
    // Where the window puts its boxes, below the toolbar.
    QVBoxLayout *bodyLayout() const { return m_body; }

    // Boxes bound to a field of the current record. Text longer than its
    // field holds is refused by the save, not cut as it is typed.
    QLineEdit *LineEdit(const char *name, const QString &field);
    // A box with an ellipsis button that opens a picker; the button works in
    // edit state only. Without a picker the button stays disabled.
    QLineEdit *PickerEdit(const char *name, const QString &field, const std::function<void()> &pick);
    QPlainTextEdit *MemoEdit(const char *name, const QString &field);
    // An editable combo box whose list fillList makes afresh each time it
    // drops down, so it shows the rows as they are then.
    QComboBox *ComboEdit(const char *name, const QString &field, const std::function<void()> &fillList);
    // A locked box stays read-only in edit state too (a box filled by a
    // picker or by the window itself).
    void LockBox(QWidget *box, bool locked);
    FieldBinder *binder() const { return m_binder; }

    // The rules every record window may have on a save, stated once here.
    // Fields that must hold more than blanks; otherwise the box (icon,
    // caption, text) and the record stays in edit.
    void SetRequiredFields(const QStringList &fields, Messages::Icon icon, const QString &caption,
                           const QString &text);
    bool CheckRequired();
    // In new mode, a non-empty value of the field must not be stored in the
    // table already; otherwise the box and the record stays in edit.
    void SetUniqueField(const QString &field, Messages::Icon icon, const QString &caption, const QString &text);
    bool CheckUnique();

    // The window's rules around a save. CheckSave refuses (after telling the
    // operator why) by returning false: the record stays in edit. AfterPost
    // runs once the record is stored, still in the mode that was saved.
    // By default: the required fields, then the unique field.
    virtual bool CheckSave() { return CheckRequired() && CheckUnique(); }
    // Stores the record being edited (a window may store it its own way:
    // one whose records get proposed codes through PostWithFreshCode).
    virtual void PostRecord();
    virtual void AfterPost() {}

    // As the window appears: the data set is opened if need be, then the mode
    // asked for begins. As it closes: browse, pending change discarded.
    virtual void FormShow();
    virtual void FormClose();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Closing (the frame, Escape, "退出") while a record is in edit asks
    // whether to save it first; "取消" keeps the window open.
    void reject() override;

private:
    struct Button {
        QToolButton *button;
        Enabled when;
    };
    bool allowed(Guard guard) const;
    void applyState();
    void showReadOnly();

    DataSet *m_ds;
    FieldBinder *m_binder;
    QToolBar *m_toolBar;
    QVBoxLayout *m_body;
    QList<Button> m_buttons;
    QList<QAction *> m_pickers;
    QList<QWidget *> m_boxes;
    Mode m_mode = Browse;
    bool m_editState = false;
    QString m_captions[3];
    struct Rule {
        QStringList fields;
        Messages::Icon icon = Messages::Icon::Information;
        QString caption;
        QString text;
    };
    Rule m_required;
    Rule m_unique;
    Guard m_guards[CmdQuit + 1] = {};
};
