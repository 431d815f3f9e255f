#pragma once
// What a user does to a form in a form test: clicks a button, types into a
// box (ending with Enter, as a user or a scanner does), asks the caption bar
// for a command; the texts of a grid's column as the grid shows them, and a
// grid row put in as an opener does, without the grid's boxes.

#include "ui/FlexGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace Testing {

// The button clicked with the mouse as a person does: pressed and released
// at its centre, what the click set going then handled.
inline void ClickWithMouse(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// The form's button (a push button, an option, a check box) of that name
// clicked with the mouse.
inline void Click(QWidget *w, const char *name)
{
    auto *button = w->findChild<QAbstractButton *>(name);
    ASSERT_NE(button, nullptr) << name;
    ClickWithMouse(button);
}

// The form's button clicked with the mouse where the test holds that a
// person can click it: that it is there and enabled is checked, and the
// test goes on either way.
inline void ClickEnabled(QWidget *w, const char *name)
{
    auto *button = w->findChild<QAbstractButton *>(name);
    EXPECT_TRUE(button && button->isEnabled()) << name;
    if (button) ClickWithMouse(button);
}

// The caption bar's command (its signal's name) as its button or key sends
// it: OK checks the form's kept boxes first, as a click on it does. A form
// without a caption bar, or a bar that has no such command (one renamed),
// fails the test: a command that reached nothing must not pass for one
// that was refused. Answers whether the command was sent.
inline bool Caption(QWidget *w, const char *signal)
{
    QObject *bar = w ? w->findChild<QObject *>("tcCaption") : nullptr;
    if (!bar) {
        ADD_FAILURE() << (w ? w->objectName().toStdString() : std::string("no form")) << " has no caption bar";
        return false;
    }
    const bool ok = qstrcmp(signal, "CaptionOK") == 0 ? QMetaObject::invokeMethod(bar, "ConfirmOK")
                                                      : QMetaObject::invokeMethod(bar, signal);
    if (!ok) ADD_FAILURE() << "the caption bar of " << w->objectName().toStdString() << " has no command " << signal;
    QApplication::processEvents();
    return ok;
}

// The caption bar's OK and Close, as its buttons send them.
inline bool CaptionOK(QWidget *w) { return Caption(w, "CaptionOK"); }
inline bool CaptionClose(QWidget *w) { return Caption(w, "CaptionClose"); }

// OK of the caption bar clicked with the mouse (whichever picture it shows).
inline void ClickOK(QWidget *w)
{
    for (const char *name : {"cmdOKdb", "cmdOK"}) {
        auto *button = w->findChild<QPushButton *>(name);
        if (button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no OK shown on " << w->objectName().toStdString();
}

// The box's text replaced by typing: all of it selected and deleted, the new
// text typed, then Enter unless told otherwise.
inline void TypeInto(QLineEdit *edit, const QString &text, bool enter = true)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    if (enter) QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
}

// Types the text into the widget with the focus as a keyboard or an input
// method sends it: one key press per character, a character beyond the
// first 65,536 (an emoji) whole, where QTest::keyClicks sends Latin-1 only.
inline void TypeCharacters(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
        i += units - 1;
    }
}

inline void Type(QWidget *w, const char *box, const QString &text, bool enter = true)
{
    auto *edit = w->findChild<QLineEdit *>(box);
    ASSERT_NE(edit, nullptr) << box;
    TypeInto(edit, text, enter);
}

// An empty box clicked into and the text typed, without Enter.
inline void ClickAndType(QWidget *w, const char *box, const QString &text)
{
    auto *edit = w->findChild<QLineEdit *>(box);
    ASSERT_NE(edit, nullptr) << box;
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, text);
    QApplication::processEvents();
}

// A box emptied by hand and left with Tab, as a person does: its window
// made the active one, the box clicked into, its text selected and deleted,
// Tab pressed. The box was left when the focus went elsewhere.
inline void EmptyAndTab(QLineEdit *edit)
{
    QApplication::setActiveWindow(edit->window());
    QApplication::processEvents();
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), edit) << "the box took no focus";
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
}

// The box's text replaced as a person of its window types: the window made
// the active one, the box's text selected and deleted, the characters typed
// one by one. The focus stays in the box.
inline void Retype(QLineEdit *box, const QString &text)
{
    box->window()->activateWindow();
    QApplication::setActiveWindow(box->window());
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    TypeCharacters(box, text);
}

// The ways a person leaves a box: Tab, OK clicked with the mouse (the focus
// stays in the box), Enter.
enum class Leave { Tab, MouseOnOk, Enter };

inline void LeaveBox(QWidget *form, QWidget *box, Leave way)
{
    if (way == Leave::Tab) QTest::keyClick(box, Qt::Key_Tab);
    if (way == Leave::MouseOnOk) ClickOK(form);
    if (way == Leave::Enter) QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
}

// A form gone on from a box as a person does: OK clicked with the mouse
// (the click leaves the focus in the box) or Enter pressed in the box.
inline void OkOrEnter(QWidget *form, QWidget *box, bool mouseOnOk)
{
    if (mouseOnOk)
        ClickOK(form);
    else
        QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
}

// The text of column c in the grid's current row, empty without one; a
// current row that is not the selected one reads as nothing chosen.
inline QString SelectedText(Platform::FlexGrid *grid, int c)
{
    const int row = grid->Row();
    if (row < 1 || row >= grid->Rows() || grid->RowSel() != row) return QString();
    return grid->TextMatrix(row, c);
}

// The texts of column c below the header row.
inline QStringList Column(Platform::FlexGrid *grid, int c)
{
    QStringList out;
    for (int r = 1; r < grid->Rows(); ++r) out << grid->TextMatrix(r, c);
    return out;
}

// The grid cut to one row below its header and that row's cells, from
// column 0 on, set to the texts given: a row put in as an opener that takes
// a dialog's returned row does, none of the grid's boxes involved.
inline void PutOnlyRow(Platform::FlexGrid *grid, const QStringList &texts)
{
    grid->SetRows(2);
    for (int c = 0; c < texts.size(); ++c) grid->SetTextMatrix(1, c, texts[c]);
}

} // namespace Testing
