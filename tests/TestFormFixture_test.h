/*
 * Gives the form tests one way to drive the program: a test opens a form from the menu or by its
 * record kind, fills boxes by object name and presses the caption's OK or Close. What came of it
 * is then read from the message boxes the presenter collected and from the tables. Register and
 * Restore belong together, since the rights check they set is shared by the whole process. The
 * file chooser is scripted apart from the fixture, for as long as a test keeps a ScriptedFiles
 * alive.
 */
#pragma once
// The fixture of the form tests of tests, criteria and drawings: the shell
// and this folder registered, every right granted, picture files written
// into a folder of the test, file dialogs answered from a script.

#include "database/StoredFiles.h"
#include "platform/FileChooser.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "testing/TableFixture.h"
#include "testing/WorkAreaFit.h"
#include "tests/TestKinds.h"
#include "tests/TestTables.h"
#include "testing/OpenFromMenu.h"
#include "testing/TopForm.h"
#include "testing/UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace TestsTesting {

inline const char *const Open = "9999-12-31 23:59:59";
inline const char *const Start = "2000-01-01 00:00:00";

// A picture of the size and colour in the format ("PNG", "BMP", "JPG").
inline QByteArray PictureBytes(int width, int height, Qt::GlobalColor colour, const char *format)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so without the fill the bytes would differ from run
    // to run.
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format must be named, as a buffer has no file suffix to tell it.
    picture.save(&buffer, format);
    return bytes;
}

// Answers every open-file dialog with the path it holds ("" cancels).
class ScriptedFiles : public Platform::FileChooser {
public:
    // The chooser replaced here is put back by the destructor, so nested instances must end in the
    // reverse order of their creation.
    ScriptedFiles() : m_previous(Platform::setFileChooser(this)) {}
    ~ScriptedFiles() override { Platform::setFileChooser(m_previous); }
    Platform::FileDialogAnswer choose(const Platform::FileDialogRequest &request) override
    {
        requests.push_back(request);
        Platform::FileDialogAnswer a;
        // The path is read at each call: a test may change it between two dialogs, and until then
        // the same answer repeats. Cancelled requests are recorded too.
        a.status = path.isEmpty() ? Platform::FileDialogAnswer::Cancelled : Platform::FileDialogAnswer::Chosen;
        a.path = path;
        return a;
    }
    QString path;
    std::vector<Platform::FileDialogRequest> requests;

private:
    Platform::FileChooser *m_previous;
};

class FormTest : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        // Cleared first, so that registering again does not add to what an earlier test left.
        MivoForms::ClearRecordKinds();
        MivoForms::ClearMenuCommands();
        MivoForms::RegisterShell();
        MivoTests::RegisterTestForms();
        // Unlike the kinds and commands, the table declarations are not cleared above; finding
        // "Drawing" stands for all of them being there already.
        if (!MivoDataBase::FindTableDecl("Drawing")) MivoTests::RegisterTestTables();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    void Restore() override { MivoForms::SetCommandRightCheck({}); }

    // An existing file of the name is overwritten. The QFile closes on return, so the bytes are
    // written out before the caller uses the path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QWidget *openFromMenu(const QString &command) { return Testing::OpenFromMenu(command); }
    static QWidget *openCard(int kind, int action, const QString &id)
    {
        QWidget *card = MivoForms::CreateFormByType(kind);
        // ASSERT_NE cannot be used in a function that returns a value, hence the check followed by
        // a plain return.
        EXPECT_NE(card, nullptr);
        if (!card) return nullptr;
        // The ID goes in before the Action here, while the step dialogs get their Action first.
        if (!id.isEmpty()) card->setProperty("ID", id);
        card->setProperty("Action", action);
        EXPECT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
        return card;
    }
    static void caption(QWidget *form, const char *method) { Testing::Caption(form, method); }
    static void ok(QWidget *form) { Testing::CaptionOK(form); }
    static void closeForm(QWidget *form) { Testing::CaptionClose(form); }
    static void type(QWidget *form, const char *box, const QString &text)
    {
        auto *edit = form->findChild<QLineEdit *>(box);
        ASSERT_NE(edit, nullptr) << box;
        // setText replaces the whole text without emitting editingFinished, so a box's check on
        // leaving does not run here. A missing box ends only this helper, not the calling test.
        edit->setText(text);
    }
    static Platform::FlexGrid *grid(QWidget *form) { return form->findChild<Platform::FlexGrid *>("flexCommon"); }
    // Chooses the row of the list on top whose name column holds the text.
    static void choose(const QString &name)
    {
        QWidget *list = Testing::TopForm();
        Platform::FlexGrid *g = grid(list);
        ASSERT_NE(g, nullptr);
        // Row 0 is passed over, and of several rows with the same name the first is taken.
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 3) == name) {
                g->SetRow(r);
                ok(list);
                return;
            }
        FAIL() << "no row " << name.toStdString();
    }
    Db::Recordset read(const QString &sql)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(sql, rs)) << direct->lastError().toStdString();
        rs.moveFirst();
        return rs;
    }
    QStringList shownTexts()
    {
        QStringList out;
        // A box with two lines gives two entries, so the list counts texts, not boxes. Emptying
        // the boxes afterwards makes each call return only what was shown since the last one.
        for (const auto &box : presenter->boxes) out << box.text.split("\r\n");
        presenter->boxes.clear();
        return out;
    }
    // The form at the work area's size on a small screen: everything fits;
    // then its picture at the size the test gave it.
    static void screenshot(QWidget *form, const QString &name)
    {
        const QSize size = form->size();
        EXPECT_EQ(Testing::UnfitAt(form), "") << name.toStdString();
        form->resize(size);
        // Lets the pending resize and layout events run before the picture is taken.
        QApplication::processEvents();
        form->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name + ".png"));
    }

    // Each test has its own fixture object, so its folder and files are removed when it ends.
    QTemporaryDir files;
};

} // namespace TestsTesting
