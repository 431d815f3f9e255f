// Drawings driven as a user would: opened from the menu, a picture chosen
// and stored byte for byte with the extension of what it holds, changed,
// refused without a picture (also when the file went away before OK),
// deleted, and shown in the viewer with "Fit to Window".

#include "tests/TestFormFixture_test.h"

#include "tests/frmDrawing.h"
#include "tests/frmDrawingView.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace TestsTesting;
using MivoDataBase::StoredFileValue;

class DrawingTest : public FormTest {
protected:
    QByteArray storedPicture(const QString &id)
    {
        Db::Recordset rs =
            read("SELECT DrawingFile FROM Drawing WHERE ObjectEndDate = '" + QString(Open) + "' AND ObjectID = " + id);
        return rs.eof() ? QByteArray() : rs.value(0).toByteArray();
    }
    int versions(const QString &id)
    {
        return read("SELECT COUNT(*) FROM Drawing WHERE ObjectID = " + id).value(0).toInt();
    }
    ScriptedFiles dialog;
};

TEST_P(DrawingTest, APictureIsStoredByteForByteAndKeptUntilChanged)
{
    const QByteArray png = PictureBytes(6, 4, Qt::red, "PNG");
    const QByteArray bmp = PictureBytes(3, 5, Qt::blue, "BMP");
    QWidget *list = openFromMenu("Drawings");
    ASSERT_NE(list, nullptr);
    Testing::Click(list, "cmdAddNew");
    auto *card = qobject_cast<MivoTests::frmDrawing *>(Testing::TopForm());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<MivoForms::MivoCaption *>("tcCaption")->CaptionText(), "Drawing");

    // Nothing given: one box with every missing part.
    presenter->boxes.clear();
    ok(card);
    EXPECT_EQ(shownTexts(),
              QStringList({"Please enter the name of the drawing.", "Please enter the number of the drawing.",
                           "Please choose the picture of the drawing."}));
    type(card, "txtNumber", "DR-1");
    type(card, "txtName", "Shaft");

    // A file that holds no picture is refused and changes nothing.
    dialog.path = writeFile("notes.jpg", "#!/bin/sh\necho not a picture\n");
    Testing::Click(card, "cmdChangeDrawing");
    EXPECT_EQ(shownTexts(),
              QStringList({"The chosen file holds no picture that can be shown (BMP, GIF, JPEG or PNG)."}));
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(dialog.requests[0].title, "Open");
    EXPECT_EQ(dialog.requests[0].filter, "All Picture Files  (*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg");
    ok(card);
    EXPECT_EQ(shownTexts(), QStringList({"Please choose the picture of the drawing."}));

    // A PNG under another name is stored as what it is.
    dialog.path = writeFile("shaft.exe", png);
    Testing::Click(card, "cmdChangeDrawing");
    EXPECT_EQ(card->findChild<QLabel *>("imgDrawing")->pixmap().size(), QSize(6, 4));
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    Db::Recordset row =
        read("SELECT ObjectID, Number, Name FROM Drawing WHERE ObjectEndDate = '" + QString(Open) + "'");
    ASSERT_FALSE(row.eof());
    const QString id = row.value(0).toString();
    EXPECT_EQ(row.value(1).toString(), "DR-1");
    EXPECT_EQ(storedPicture(id), StoredFileValue(png, "png"));

    // Only the name changed: the stored bytes stay.
    card = qobject_cast<MivoTests::frmDrawing *>(openCard(24, 2, id));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Picture().storedId, id);
    EXPECT_EQ(card->findChild<QLabel *>("imgDrawing")->pixmap().size(), QSize(6, 4));
    type(card, "txtName", "Shaft, turned");
    ok(card);
    EXPECT_EQ(versions(id), 2);
    EXPECT_EQ(storedPicture(id), StoredFileValue(png, "png"));

    // A picture chosen and then closed without OK leaves the stored one.
    card = qobject_cast<MivoTests::frmDrawing *>(openCard(24, 2, id));
    dialog.path = writeFile("other.bmp", bmp);
    Testing::Click(card, "cmdChangeDrawing");
    closeForm(card);
    EXPECT_EQ(storedPicture(id), StoredFileValue(png, "png"));

    // The file went away between choosing and OK: refused, nothing written.
    card = qobject_cast<MivoTests::frmDrawing *>(openCard(24, 2, id));
    Testing::Click(card, "cmdChangeDrawing");
    ASSERT_TRUE(QFile::remove(dialog.path));
    ok(card);
    EXPECT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(shownTexts(), QStringList({"Please choose the picture of the drawing."}));
    EXPECT_EQ(versions(id), 2);

    // A new picture replaces the stored one.
    writeFile("other.bmp", bmp);
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    EXPECT_EQ(versions(id), 3);
    EXPECT_EQ(storedPicture(id), StoredFileValue(bmp, "bmp"));
    EXPECT_TRUE(presenter->boxes.empty());

    // Deleting ends the drawing.
    card = qobject_cast<MivoTests::frmDrawing *>(openCard(24, 3, id));
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdChangeDrawing")->isEnabled());
    ok(card);
    EXPECT_TRUE(storedPicture(id).isEmpty());
    EXPECT_EQ(read("SELECT COUNT(*) FROM Drawing WHERE ObjectEndDate = '" + QString(Open) + "'").value(0).toInt(), 0);
}

TEST_P(DrawingTest, AFileReplacedByNoPictureBeforeOKIsRefusedForANewDrawing)
{
    QWidget *card = openCard(24, 1, QString());
    type(card, "txtNumber", "DR-2");
    type(card, "txtName", "Flange");
    dialog.path = writeFile("flange.jpg", PictureBytes(4, 4, Qt::green, "JPG"));
    Testing::Click(card, "cmdChangeDrawing");
    writeFile("flange.jpg", "MZ\x90 not a picture any more");
    ok(card);
    EXPECT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(shownTexts(), QStringList({"Please choose the picture of the drawing."}));
    EXPECT_EQ(read("SELECT COUNT(*) FROM Drawing").value(0).toInt(), 0);
}

TEST_P(DrawingTest, TheViewerShowsTheStoredPictureAndFitsItToTheWindow)
{
    const QByteArray png = PictureBytes(40, 30, Qt::darkCyan, "PNG");
    insertRow("Drawing", 7, Start, Open, "Number, Name, DrawingFile", {"DR-7", "Housing", StoredFileValue(png, "png")});
    QWidget *card = openCard(24, 4, "7");
    EXPECT_FALSE(card->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    EXPECT_EQ(card->findChild<QLineEdit *>("txtName")->text(), "Housing");
    auto *image = card->findChild<QLabel *>("imgDrawing");
    ASSERT_FALSE(image->pixmap().isNull());
    QTest::mouseClick(image, Qt::LeftButton);
    QApplication::processEvents();
    auto *viewer = qobject_cast<MivoTests::frmDrawingView *>(Testing::TopForm());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->ID(), "7");
    EXPECT_FALSE(card->isEnabled());
    EXPECT_FALSE(viewer->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    auto *shown = viewer->findChild<QLabel *>("imgDrawing");
    auto *fit = viewer->findChild<QCheckBox *>("chkFitToWindow");
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->text(), "Fit to Window");
    EXPECT_FALSE(fit->isChecked());
    EXPECT_EQ(shown->pixmap().size(), QSize(40, 30));
    EXPECT_FALSE(shown->hasScaledContents());
    const qint64 picture = shown->pixmap().cacheKey();
    fit->click();
    EXPECT_TRUE(shown->hasScaledContents());
    EXPECT_EQ(shown->pixmap().cacheKey(), picture);
    // The box fills the window below the caption bar, above the check box.
    EXPECT_GT(shown->width(), viewer->width() / 2);
    EXPECT_LT(shown->geometry().bottom(), fit->geometry().top());
    screenshot(viewer, "drawing_viewer_" + QString(GetParam() == Db::Engine::Sqlite ? "sqlite" : "postgres"));
    fit->click();
    EXPECT_FALSE(shown->hasScaledContents());
    closeForm(viewer);
    EXPECT_EQ(Testing::TopForm(), card);
    EXPECT_TRUE(card->isEnabled());

    // A key that names no drawing: an empty box, logged.
    const int before = LogCount("LoadRecordset");
    MivoTests::frmDrawingView empty;
    empty.SetID("99");
    EXPECT_TRUE(empty.findChild<QLabel *>("imgDrawing")->pixmap().isNull());
    EXPECT_EQ(LogCount("LoadRecordset"), before + 1);
    EXPECT_TRUE(presenter->boxes.empty());
}

PELVARINE_BOTH_ENGINES(DrawingTest);

} // namespace
