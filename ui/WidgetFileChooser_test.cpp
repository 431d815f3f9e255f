// The file dialog as a person sees it: the details of a folder show every
// file's size, type and date whole, at the dialog's own size without a
// sideways scroll bar, and in the desktop's language.

#include "ui/WidgetFileChooser.h"

#include "testing/ScopedLocale.h"
#include "ui/QtTranslations.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Whether every column but the name is at least as wide as its header and
// its widest shown entry.
QStringList Clipped(QTreeView *view)
{
    QStringList clipped;
    QHeaderView *header = view->header();
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        const int entries = static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column);
        const int needed = std::max(entries, header->sectionSizeHint(column));
        if (header->sectionSize(column) < needed)
            clipped << QStringLiteral("%1: %2 < %3")
                           .arg(view->model()->headerData(column, Qt::Horizontal).toString())
                           .arg(header->sectionSize(column))
                           .arg(needed);
    }
    return clipped;
}

// The person opens the dialog in the first folder, switches to the details,
// then types the second folder's path and presses Enter. False when a
// folder was not listed in time; whatever is clipped in the second goes to
// `clipped`, its picture to the build folder.
bool LookAtTheDetails(const QString &first, int firstEntries, const QString &second, int secondEntries,
                      QStringList &clipped)
{
    bool listed = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *detailsButton = dialog->findChild<QToolButton *>(QStringLiteral("detailModeButton"));
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!detailsButton || !view || !name) {
            dialog->reject();
            FAIL() << "the dialog has no details list or name box";
        }
        dialog->resize(900, 500);
        QTest::mouseClick(detailsButton, Qt::LeftButton);
        auto shows = [&](int entries) {
            // Listed, with the sizes and types read (the dialog reads them
            // beside the window).
            return QTest::qWaitFor(
                [&] { return view->isVisible() && view->model()->rowCount(view->rootIndex()) == entries; }, 20000);
        };
        listed = shows(firstEntries);
        // The path put in at once (typed key by key, its first "/" would
        // already take the dialog to the top folder), then Enter.
        name->setFocus();
        name->setText(second);
        QTest::keyClick(name, Qt::Key_Return);
        listed = listed && shows(secondEntries);
        // A moment for the widths to follow the entries read.
        static_cast<void>(QTest::qWaitFor([&] { return Clipped(view).isEmpty(); }, 3000));
        clipped = Clipped(view);
        dialog->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/file-dialog-details.png"));
        dialog->reject();
    });
    Platform::FileDialogRequest request;
    request.kind = Platform::FileDialogKind::Open;
    request.title = QStringLiteral("Open");
    request.filter = QStringLiteral("All Files (*.*)|*");
    request.initialName = first + QStringLiteral("/a");
    EXPECT_EQ(Platform::widgetFileChooser().choose(request).status, Platform::FileDialogAnswer::Cancelled);
    return listed;
}

// From a folder of short entries the person goes to one of long ones: its
// sizes and types show whole.
TEST(FileDialog, TheDetailsShowTheSizeAndTypeOfEveryFileWhole)
{
    QTemporaryDir small, large;
    ASSERT_TRUE(small.isValid() && large.isValid());
    {
        QFile note(small.filePath(QStringLiteral("a")));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        QFile big(large.filePath(QStringLiteral("Inspection report of lot 4711.xlsx")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(1234567891)); // sparse: a size in gigabytes
        QFile plan(large.filePath(QStringLiteral("plan.samplingtemplate")));
        ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
        plan.write("plan");
        QFile sheet(large.filePath(QStringLiteral("Supplier evaluation.ods")));
        ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sheet.resize(987654321));
    }
    ASSERT_TRUE(QDir(large.path()).mkdir(QStringLiteral("Drawings")));
    // As on a new user's first start: the dialog keeps its column widths and
    // their modes from one showing to the next, also from earlier runs of
    // these tests.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    QStringList clipped;
    EXPECT_TRUE(LookAtTheDetails(small.path(), 1, large.path(), 4, clipped));
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral(", ")).toStdString();
}

// On a French desktop a person opens the dialog on a folder of files and a
// subfolder and switches to the details: at the size the dialog opens with,
// every column shows whole without a sideways scroll bar, and the dialog
// speaks French ("Dossier", "Dernière modification"), not English.
TEST(FileDialog, TheDetailsFitTheDialogAndSpeakTheDesktopsLanguage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char *name : {"Inspection report of lot 4711.xlsx", "plan.samplingtemplate", "a"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Drawings")));
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
    // The tests after this one see Qt's English texts again.
    const struct Untranslated {
        ~Untranslated() { Platform::InstallQtTranslations(QLocale::c()); }
    } untranslated;
    struct Case {
        const char *locale;
        QString folderType, dateCaption;
    } const cases[] = {
        {"fr_FR", QStringLiteral("Dossier"), QStringLiteral("Dernière modification")},
        {"C", QStringLiteral("Folder"), QStringLiteral("Date Modified")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale desktop{QString::fromLatin1(c.locale)};
        const Testing::ScopedLocale locale{desktop};
        EXPECT_EQ(Platform::InstallQtTranslations(desktop), desktop.language() != QLocale::C);
        bool listed = false, scrolls = true;
        QStringList clipped, shownTypes, captions;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto *detailsButton = dialog->findChild<QToolButton *>(QStringLiteral("detailModeButton"));
            auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            if (!detailsButton || !view) {
                dialog->reject();
                FAIL() << "the dialog has no details list";
            }
            QTest::mouseClick(detailsButton, Qt::LeftButton);
            listed = QTest::qWaitFor(
                [&] { return view->isVisible() && view->model()->rowCount(view->rootIndex()) == 4; }, 20000);
            static_cast<void>(QTest::qWaitFor([&] { return Clipped(view).isEmpty(); }, 3000));
            QApplication::processEvents();
            clipped = Clipped(view);
            scrolls = view->horizontalScrollBar()->isVisible();
            if (view->header()->sectionSize(0) < static_cast<QAbstractItemView *>(view)->sizeHintForColumn(0))
                clipped << QStringLiteral("the names");
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                shownTypes << view->model()->index(row, 2, view->rootIndex()).data().toString();
            for (int column = 0; column < view->header()->count(); ++column)
                captions << view->model()->headerData(column, Qt::Horizontal).toString();
            dialog->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/file-dialog-")
                                + QString::fromLatin1(c.locale) + QStringLiteral(".png"));
            dialog->reject();
        });
        Platform::FileDialogRequest request;
        request.kind = Platform::FileDialogKind::Open;
        request.title = QStringLiteral("Open");
        request.filter = QStringLiteral("All Files (*.*)|*");
        request.initialName = folder.filePath(QStringLiteral("a"));
        EXPECT_EQ(Platform::widgetFileChooser().choose(request).status, Platform::FileDialogAnswer::Cancelled);
        EXPECT_TRUE(listed);
        EXPECT_FALSE(scrolls);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(shownTypes.contains(c.folderType)) << shownTypes.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(captions.contains(c.dateCaption)) << captions.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace
