#pragma once
#include <QDialog>
#include <QList>
#include <functional>

class DataSet;
class FieldBinder;
class QAction;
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

    // Boxes bound to a field of the current record; a text box takes no more
    // characters than its field holds.
    QLineEdit *LineEdit(const char *name, const QString &field);
    // A box with an ellipsis button that opens a picker; the button works in
    // edit state only. Without a picker the button stays disabled.
    QLineEdit *PickerEdit(const char *name, const QString &field, const std::function<void()> &pick);
    QPlainTextEdit *MemoEdit(const char *name, const QString &field);
    FieldBinder *binder() const { return m_binder; }

    // The window's rules around a save. CheckSave refuses (after telling the
    // operator why) by returning false: the record stays in edit. AfterPost
    // runs once the record is stored, still in the mode that was saved.
    virtual bool CheckSave() { return true; }
    virtual void AfterPost() {}

    // As the window appears: the data set is opened if need be, then the mode
    // asked for begins. As it closes: browse, pending change discarded.
    virtual void FormShow();
    virtual void FormClose();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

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
    Guard m_guards[CmdQuit + 1] = {};
};
