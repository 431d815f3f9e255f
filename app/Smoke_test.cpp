// The program as a new user meets it: a fresh installation made by the
// set-up tool in its own process, the program's own start (nothing else in
// this process registers tables or forms), login, a password change, login
// again with the new password, then every enabled menu command: its form
// opens and lists, and every enabled button that opens a record or a chooser
// does so, on whichever tab it lies. Any entry in the error log fails the
// walk, and so does any text of a form (its grids' headers and first rows,
// every item of its list boxes, every tab and every step of a wizard
// included) that does not fit its space at a main window of 1024 × 768 or
// of 1600 × 1000, and a main window that a form made wider than the screen.
// So does a box that does something of its own when it is left without its
// form keeping it: what a box checks or takes when left, every OK, Enter and
// Next must check and take too, and only the form's kept boxes are.
// Screenshots of the main window and of every form go to smoke/ in the
// build folder.
//
// Under the test command each case runs in a process of its own.

#include "app/Setup.h"
#include "app/SmokeRows_test.h"
#include "app/SmokeShownNumbers_test.h"

#include "common/Files.h"
#include "common/Globals.h"
#include "common/ErrorLog.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Schema.h"
#include "platform/ServerCatalog.h"
#include "shell/FormOpeners.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MainWindow.h"
#include "shell/RecordCard.h"
#include "shell/Menu.h"
#include "shell/MenuDispatcher.h"
#include "shell/StackedForm.h"
#include "shell/WizardForm.h"
#include "shell/WorkingList.h"
#include "shell/Startup.h"
#include "shell/records/RecordKinds.h"
#include "testing/TopForm.h"
#include "testing/UserInput.h"
#include "testing/ClipCheck.h"
#include "ui/DateBox.h"
#include "ui/DesktopOpen.h"
#include "testing/TestEnvironment.h"
#include "ui/FlexGrid.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <unistd.h>

namespace {

// How many handlers run when a box is left (its editingFinished signal's
// receivers, which QObject tells only its own kind): a text box's, a date
// or number box's.
struct LeavePeek : QObject {
    static int Handlers(const QObject *box)
    {
        const auto receivers = &LeavePeek::receivers;
        return (box->*receivers)(SIGNAL(editingFinished()));
    }
};

// Catches what the program hands to the desktop to open (the help page).
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

QString ConninfoPart(const QString &conninfo, const QString &key)
{
    const QRegularExpression rx(QStringLiteral("(?:^|\\s)%1=(\\S+)").arg(key));
    const auto m = rx.match(conninfo);
    return m.hasMatch() ? m.captured(1) : QString();
}

class Smoke : public ::testing::TestWithParam<Db::Engine> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + "/installation";
        MivoCommon::SetTempFolder(dir.path() + "/temp");
        QDir().mkpath(dir.path() + "/temp");
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, dir.path() + "/settings");
        QDesktopServices::setUrlHandler("file", &urls, "open");
        // The desktop has a program for every kind of file, unless a step says not.
        previousCheck = Platform::SetDesktopHandlerCheck([this](const QString &) { return desktopHasPrograms; });
    }
    void TearDown() override
    {
        shotWriters.waitForDone();
        Platform::SetDesktopHandlerCheck(previousCheck);
        QDesktopServices::unsetUrlHandler("file");
        FormTesting::EndProgram();
        if (!catalog.isEmpty()) {
            Db::ConnectionSpec admin;
            admin.engine = Db::Engine::Postgres;
            admin.host = host;
            admin.port = port;
            admin.user = user;
            admin.database = "postgres";
            auto conn = Db::Connection::create(admin);
            if (conn->open()) conn->execute("DROP DATABASE IF EXISTS " + Db::CatalogSql(catalog) + " WITH (FORCE)");
        }
    }

    // The set-up tool, in a process of its own, as a person runs it.
    void RunSetupTool()
    {
        QStringList args{"--folder", folder, "--admin-password-stdin"};
        if (GetParam() == Db::Engine::Postgres) {
            const QString info = Testing::PostgresConninfo();
            ASSERT_FALSE(info.isEmpty()) << "PELVARINE_TEST_PG is not set: run the tests through scripts/test.sh";
            host = ConninfoPart(info, "host");
            port = ConninfoPart(info, "port");
            user = ConninfoPart(info, "user");
            catalog = QStringLiteral("pelvarine_smoke_%1").arg(getpid());
            args << "--server" << host + ":" + port << "--catalog" << catalog << "--user" << user;
        }
        QProcess tool;
        tool.start(QCoreApplication::applicationDirPath() + "/pelvarine-setup", args);
        ASSERT_TRUE(tool.waitForStarted());
        tool.write("First-pass-1\n");
        tool.closeWriteChannel();
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    QString LogText() const
    {
        QFile log(MivoCommon::ErrorLogPath(QDate::currentDate()));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // Fails on any entry of the error log, naming where the walk was.
    void ExpectCleanLog(const QString &where)
    {
        const QString text = LogText();
        EXPECT_TRUE(text.isEmpty()) << where.toStdString() << ":\n" << text.toStdString();
        QFile::remove(MivoCommon::ErrorLogPath(QDate::currentDate()));
    }
    // Each test has a folder of its own: the tests run side by side.
    void UseShotFolder(const QString &name)
    {
        shots = QCoreApplication::applicationDirPath() + "/smoke/" + name;
        QDir(shots).removeRecursively();
        QDir().mkpath(shots);
    }
    // The picture is taken here; writing the file (most of a shot's time) is
    // left to a writer thread while the walk goes on, or done here when all
    // writers are busy. The writers are done before the test ends.
    void Shot(QWidget *w, const QString &name)
    {
        QApplication::processEvents();
        QString file = name;
        file.replace(" / ", "_");
        const QString path = shots + "/" + file + ".png";
        const QImage picture = w->grab().toImage();
        if (!shotWriters.tryStart([picture, path] { picture.save(path); })) picture.save(path);
    }

    // Every text of the form that does not fit its space, each offender once,
    // on every page it has: every tab of its tab widgets and every page of
    // its stacked pages (a wizard's steps), those within them too.
    void CheckClipping(QWidget *form, const QString &where)
    {
        auto collect = [&] {
            Testing::SettleLayouts(form);
            for (const Testing::ClippedText &c : Testing::ClippedTexts(form)) {
                const QString line = where + ": " + Testing::DescribeClipped({c});
                clipped.emplace(c.path + '|' + c.text, line);
            }
        };
        collect();
        CheckHiddenPages(form, form, collect);
    }
    // The pages under `under` not shown now, one after the other, and the
    // pages within each; then the pages shown before.
    template <typename Collect>
    void CheckHiddenPages(QWidget *form, QWidget *under, const Collect &collect)
    {
        auto *main = MivoForms::frmMivoMain::Instance();
        for (QStackedWidget *stack : under->findChildren<QStackedWidget *>()) {
            // The main window's work area holds the forms, each checked on its own.
            if (!stack->isVisibleTo(form) || (main && stack == main->WorkArea())) continue;
            auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget());
            const int shown = stack->currentIndex();
            for (int i = 0; i < stack->count(); ++i) {
                if (i == shown || (tabs && (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)))) continue;
                if (tabs)
                    tabs->setCurrentIndex(i);
                else
                    stack->setCurrentIndex(i);
                collect();
                CheckHiddenPages(form, stack->widget(i), collect);
            }
            if (tabs)
                tabs->setCurrentIndex(shown);
            else
                stack->setCurrentIndex(shown);
        }
        Testing::SettleLayouts(form);
    }
    // Shows the tab pages that hold w, as a person clicks their tabs; true
    // when w then shows.
    static bool RevealOnTabs(QWidget *form, QWidget *w)
    {
        for (QWidget *at = w; at && at != form; at = at->parentWidget()) {
            auto *stack = qobject_cast<QStackedWidget *>(at->parentWidget());
            auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
            if (!tabs) continue;
            const int page = tabs->indexOf(at);
            if (page < 0 || !tabs->isTabEnabled(page) || !tabs->isTabVisible(page)) return false;
            tabs->setCurrentIndex(page);
        }
        QApplication::processEvents();
        return w->isVisibleTo(form);
    }
    // The form at the small screen the walk runs at and on a large one; the
    // main window, whatever the form asks for, stays as wide as the screen.
    void CheckClippingAtBothSizes(QWidget *form, const QString &where)
    {
        CheckLeavingIsKept(form, where);
        for (const QString &shown : SmokeTesting::NumbersShownInTheProgramsForm(form))
            programForm.emplace(shown, where + ": " + shown);
        CheckClipping(form, where);
        ExpectMainWindowFits(where);
        auto *main = MivoForms::frmMivoMain::Instance();
        if (!main || form->window() != main) return;
        main->resize(LargeScreen);
        QApplication::processEvents();
        CheckClipping(form, where + " at 1600 x 1000");
        main->resize(SmallScreen);
        QApplication::processEvents();
        ExpectMainWindowFits(where);
    }
    void ExpectMainWindowFits(const QString &where)
    {
        auto *main = MivoForms::frmMivoMain::Instance();
        if (!main) return;
        QApplication::processEvents();
        EXPECT_EQ(main->width(), SmallScreen.width())
            << where.toStdString() << ": the main window grew past the screen";
        EXPECT_LE(main->minimumSizeHint().width(), SmallScreen.width()) << where.toStdString();
    }
    static constexpr QSize SmallScreen{1024, 768}, LargeScreen{1600, 1000};

    // A box whose leaving runs a handler of its form's own is kept by the
    // form (StackedForm::KeepBox), so that OK checks and takes it too: a
    // text box, a date or number box; and a date box, which takes what is
    // typed over it when it is left, is kept by its form whatever it does.
    // (A focus-out filter of a form's own on a box is not seen here: Qt
    // tells no one what filters an object has.)
    void CheckLeavingIsKept(QWidget *form, const QString &where)
    {
        QList<QWidget *> boxes;
        for (QLineEdit *box : form->findChildren<QLineEdit *>()) boxes << box;
        for (QAbstractSpinBox *box : form->findChildren<QAbstractSpinBox *>()) boxes << box;
        for (QWidget *box : boxes) {
            // A date or number box's own text box is the box's part.
            if (qobject_cast<QAbstractSpinBox *>(box->parentWidget())) continue;
            MivoForms::StackedForm *owner = MivoForms::StackedForm::FormOf(box);
            const bool kept = owner && owner->KeepsBox(box);
            const int handlers = LeavePeek::Handlers(box) - (kept ? 1 : 0);
            const bool dateBox = dynamic_cast<Platform::TypedValueBox *>(box) != nullptr;
            if (handlers <= 0 && (kept || !dateBox)) continue;
            const QString name = (owner ? owner->objectName() : QStringLiteral("no form")) + '/' + box->objectName();
            unkept.emplace(name, name + " (" + where + ")");
        }
    }
    // What the walk found of one kind, each once: none is expected.
    static void ExpectNoneFound(const std::map<QString, QString> &found, const char *what)
    {
        QStringList lines;
        for (const auto &[key, line] : found) lines << line;
        EXPECT_TRUE(lines.isEmpty()) << what << " (" << lines.size() << "):\n" << lines.join('\n').toStdString();
    }
    void ExpectNumbersShownRegionally()
    {
        ExpectNoneFound(programForm, "Numbers shown with a point on a desktop with a decimal comma");
    }
    void ExpectEveryLeavingKept() { ExpectNoneFound(unkept, "Boxes that act when left, not kept by their form"); }

    void ExpectNothingClipped() { ExpectNoneFound(clipped, "Texts wider or taller than their space"); }

    QWidget *login() const { return MivoForms::LoginForm(); }
    void Login(const QString &password)
    {
        ASSERT_NE(login(), nullptr);
        login()->findChild<QComboBox *>("cboUser")->setEditText("admin");
        auto *box = login()->findChild<QLineEdit *>("txtPassword");
        box->clear();
        QTest::keyClicks(box, password);
        QTest::mouseClick(login()->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The password dialog is modal: it is filled in once it is up.
    void ChangePassword(const QString &current, const QString &fresh)
    {
        bool filled = false;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != "frmMivoPassword" || filled) return;
            filled = true;
            Shot(dialog, "password_dialog");
            CheckClipping(dialog, "password dialog");
            dialog->findChild<QLineEdit *>("txtPassword")->setText(current);
            dialog->findChild<QLineEdit *>("txtNewPassword")->setText(fresh);
            dialog->findChild<QLineEdit *>("txtRetypePassword")->setText(fresh);
            QTest::mouseClick(dialog->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
            // A refused change leaves the dialog up: it is closed here.
            if (QApplication::activeModalWidget() == dialog) dialog->close();
        });
        timer.start();
        login()->findChild<QComboBox *>("cboUser")->setEditText("admin");
        QTest::mouseClick(login()->findChild<QPushButton *>("cmdChangePassword"), Qt::LeftButton);
        timer.stop();
        EXPECT_TRUE(filled) << "the password dialog did not open";
    }
    void Click(QWidget *form, const char *name)
    {
        auto *b = form->findChild<QPushButton *>(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Closes the forms above the given stack depth, top first.
    void CloseDownTo(int depth)
    {
        while (FormStack::Count() > depth) {
            QWidget *form = Testing::TopForm();
            form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            if (FormStack::At(FormStack::Count()) == form) break; // would not close
        }
    }
    // Every enabled button of a form that opens a record form or a chooser
    // must open one; what opens is shot and closed again.
    void TryOpeningButtons(QWidget *form, const QString &name, int level)
    {
        const int depth = FormStack::Count();
        for (QPushButton *button : form->findChildren<QPushButton *>()) {
            const QString b = button->objectName();
            if (!NamedOpener(b) || !button->isEnabled() || !RevealOnTabs(form, button)) continue;
            // Preview and Update need a row: only where the list has one.
            if (!HasRowFor(form, b)) continue;
            const size_t boxes = presenter.boxes.size();
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            const QString where = name + " / " + b;
            EXPECT_EQ(FormStack::Count(), depth + 1) << where.toStdString() << ": an enabled button did nothing";
            EXPECT_EQ(presenter.boxes.size(), boxes)
                << where.toStdString() << ": "
                << (presenter.boxes.empty() ? "" : presenter.boxes.back().text.toStdString());
            if (FormStack::Count() == depth + 1) {
                QWidget *opened = Testing::TopForm();
                Shot(opened, name + "_" + b);
                CheckClippingAtBothSizes(opened, where);
                ExpectCleanLog(where);
                if (b == "cmdAddNew") ++recordFormsOpened;
                if (level < 5) TryOpeningButtons(opened, where, level + 1);
                if (b == "cmdView" || b == "cmdUpdate") TryOpeningRows(opened, where, level);
            }
            CloseDownTo(depth);
        }
    }
    // A button whose name says it opens a record form or a chooser.
    static bool NamedOpener(const QString &b)
    {
        return b.startsWith("cmdAddNew") || b == "cmdView" || b == "cmdUpdate" || b.startsWith("cmdChoose");
    }
    // Preview and Update of a list need a row.
    static bool HasRowFor(QWidget *form, const QString &b)
    {
        if ((b != "cmdView" && b != "cmdUpdate") || form->metaObject()->indexOfMethod("GetID()") < 0) return true;
        QString id;
        QMetaObject::invokeMethod(form, "GetID", Q_RETURN_ARG(QString, id));
        return !id.isEmpty();
    }
    // A stored record's card opens the row dialog (or the card) of a grid's
    // row on a double click: the first row of every grid of the card, on
    // every tab, is opened so, shot and closed again.
    void TryOpeningRows(QWidget *form, const QString &name, int level)
    {
        const int depth = FormStack::Count();
        for (Platform::FlexGrid *grid : form->findChildren<Platform::FlexGrid *>()) {
            if (!grid->isEnabled() || grid->Rows() <= grid->FixedRows() || !RevealOnTabs(form, grid)) continue;
            int column = 0;
            while (column < grid->model()->columnCount()
                   && (grid->isColumnHidden(column) || grid->columnWidth(column) <= 0))
                ++column;
            const QModelIndex first = grid->model()->index(0, column);
            if (!first.isValid() || grid->isRowHidden(0)) continue;
            const size_t boxes = presenter.boxes.size();
            grid->scrollTo(first);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
            QApplication::processEvents();
            // What a row without a dialog answers is no concern of the walk.
            presenter.boxes.resize(boxes);
            const QString where = name + " / " + grid->objectName() + " row";
            if (FormStack::Count() < depth) return; // the double click chose the row and closed the form
            if (FormStack::Count() == depth + 1) {
                QWidget *opened = Testing::TopForm();
                Shot(opened, where);
                CheckClippingAtBothSizes(opened, where);
                ExpectCleanLog(where);
            }
            CloseDownTo(depth);
        }
    }

    // Every enabled command of the menu, by a click as a person does (Enter
    // does the same): its form opens, lists and fits its texts at both sizes,
    // and so does every record form and chooser its buttons open. A walk in
    // parts takes every parts-th command from the part's own on, so that the
    // parts together take each command once and the heavy neighbours of the
    // menu fall into different parts.
    void WalkTheMenu(QTreeWidget *tree, QStringList &ran, QStringList &disabled, int part = 0, int parts = 1)
    {
        std::vector<QTreeWidgetItem *> leaves;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->childCount() == 0) leaves.push_back(*it);
        ASSERT_GT(leaves.size(), 50u);
        for (size_t i = part; i < leaves.size(); i += parts) {
            QTreeWidgetItem *node = leaves[i];
            const QString command = MivoForms::MenuNodeCommand(node);
            if (node->isDisabled()) {
                disabled << command;
                continue;
            }
            ran << command;
            presenter.boxes.clear();
            urls.urls.clear();
            tree->scrollToItem(node);
            tree->setCurrentItem(node);
            if (command == "About") {
                QTest::keyClick(tree, Qt::Key_Return);
            } else {
                const QRect r = tree->visualItemRect(node);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
            }
            QApplication::processEvents();
            if (command == "Help") {
                ASSERT_EQ(urls.urls.size(), 1);
                EXPECT_TRUE(QFile::exists(urls.urls[0].toLocalFile())) << urls.urls[0].toString().toStdString();
                EXPECT_EQ(FormStack::Count(), 0);
                EXPECT_TRUE(presenter.boxes.empty());
                continue;
            }
            EXPECT_EQ(FormStack::Count(), 1) << command.toStdString() << ": an enabled command opened nothing";
            EXPECT_TRUE(presenter.boxes.empty())
                << command.toStdString() << ": "
                << (presenter.boxes.empty() ? "" : presenter.boxes.back().text.toStdString());
            if (FormStack::Count() != 1) continue;
            QWidget *form = Testing::TopForm();
            if (auto *search = form->findChild<QPushButton *>("cmdSearch")) QTest::mouseClick(search, Qt::LeftButton);
            QApplication::processEvents();
            Shot(MivoForms::frmMivoMain::Instance(), "command_" + command);
            CheckClippingAtBothSizes(form, command);
            ExpectCleanLog(command);
            TryOpeningButtons(form, command, 1);
            CloseDownTo(0);
            ExpectCleanLog(command + " closed");
            EXPECT_TRUE(tree->isEnabled()) << command.toStdString();
        }
    }

    // The texts a walk types into search boxes: no box holds one when its
    // form opens again.
    static constexpr const char *PreviousUse = "Previous use";
    // The search boxes a person types into: editable boxes in a list's
    // search frame that take their text as it is (no kept condition).
    static QList<QLineEdit *> SearchBoxes(QWidget *form)
    {
        QList<QLineEdit *> boxes;
        auto *frame = form->findChild<QWidget *>("fraSearchCriteria");
        if (!frame) return boxes;
        auto *owner = MivoForms::StackedForm::FormOf(frame);
        for (QLineEdit *box : frame->findChildren<QLineEdit *>())
            if (!box->isReadOnly() && box->isEnabled() && box->isVisibleTo(form) && !(owner && owner->KeepsBox(box)))
                boxes << box;
        return boxes;
    }
    // A box of the form that opened holding what a previous use typed.
    void ExpectNoPreviousText(QWidget *form, const QString &where)
    {
        for (QLineEdit *box : form->findChildren<QLineEdit *>())
            EXPECT_FALSE(box->text().contains(PreviousUse))
                << where.toStdString() << ": " << box->objectName().toStdString() << " opened with \""
                << box->text().toStdString() << "\"";
    }
    // Add New of a list whose card has a number and a name: both typed, OK
    // clicked; a card that saves closes onto the list, which shows the new
    // record selected whatever its search boxes hold. A card that asks for
    // more is left unsaved. Answers whether a record was added.
    bool AddThroughTheList(QWidget *list, const QString &where, int serial,
                           std::map<QString, QString> &cardAtFirstOpening)
    {
        auto *add = list->findChild<QPushButton *>("cmdAddNew");
        auto *grid = list->findChild<Platform::FlexGrid *>();
        if (!add || !add->isEnabled() || !add->isVisibleTo(list) || !grid) return false;
        const int depth = FormStack::Count();
        QTest::mouseClick(add, Qt::LeftButton);
        QApplication::processEvents();
        if (FormStack::Count() != depth + 1) return false;
        QWidget *card = Testing::TopForm();
        if (cardAtFirstOpening.empty()) {
            cardAtFirstOpening = FormState(card);
        } else {
            const QStringList changes = StateChanges(cardAtFirstOpening, FormState(card));
            EXPECT_TRUE(changes.isEmpty()) << where.toStdString() << ": the card opened to add is not as at first:\n"
                                           << changes.join('\n').toStdString();
        }
        auto *number = card->findChild<QLineEdit *>("txtNumber");
        auto *name = card->findChild<QLineEdit *>("txtName");
        const bool typeable = number && name && !number->isReadOnly() && !name->isReadOnly()
                              && number->isVisibleTo(card) && name->isVisibleTo(card);
        EXPECT_TRUE(card->property("ID").toString().isEmpty())
            << where.toStdString() << ": the card opened to add holds record "
            << card->property("ID").toString().toStdString();
        const QString typed = QStringLiteral("RN-%1").arg(serial);
        if (typeable) {
            EXPECT_TRUE(number->text().isEmpty()) << where.toStdString() << ": " << number->text().toStdString();
            for (auto [box, text] : {std::pair{number, typed}, std::pair{name, QStringLiteral("Added on the walk")}}) {
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, text);
            }
            for (const char *ok : {"cmdOKdb", "cmdOK"})
                if (auto *button = card->findChild<QPushButton *>(ok); button && button->isVisible()) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    break;
                }
            QApplication::processEvents();
        }
        const bool added = FormStack::Count() == depth;
        // A card that asks for more than a number and a name: its refusal
        // and the question whether to drop what was typed are no concern.
        presenter.boxes.clear();
        CloseDownTo(depth);
        presenter.boxes.clear();
        if (!added) return false;
        const int row = grid->Row();
        const bool selected = row >= 1 && row < grid->Rows() && grid->RowSel() == row;
        QStringList cells;
        if (selected)
            for (int c = 0; c < grid->Cols(); ++c) cells << grid->TextMatrix(row, c);
        EXPECT_TRUE(cells.contains(typed))
            << where.toStdString() << ": " << typed.toStdString() << " was saved and is not the selected row ("
            << cells.join('|').toStdString() << ")";
        return true;
    }
    // What a form shows a person: every box's text, every choice and tick,
    // the step of a wizard or a tab, and the rows of every grid that is not a
    // list's own (what a list lists is the database's, which the walk adds
    // to). Named by the path of object names.
    static std::map<QString, QString> FormState(QWidget *form)
    {
        std::map<QString, QString> state;
        const bool list = qobject_cast<MivoForms::WorkingList *>(form) != nullptr;
        for (QWidget *w : form->findChildren<QWidget *>()) {
            QString value;
            if (auto *line = qobject_cast<QLineEdit *>(w))
                value = line->text();
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
                value = plain->toPlainText();
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                value = combo->currentText();
            else if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->isCheckable())
                value = button->isChecked() ? QStringLiteral("ticked") : QStringLiteral("not ticked");
            else if (auto *pages = qobject_cast<QStackedWidget *>(w))
                value = QStringLiteral("page %1").arg(pages->currentIndex());
            else if (auto *tabs = qobject_cast<QTabWidget *>(w))
                value = QStringLiteral("tab %1").arg(tabs->currentIndex());
            else if (auto *grid = qobject_cast<Platform::FlexGrid *>(w); grid && !list) {
                QStringList rows;
                for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < grid->Cols(); ++c) cells << grid->TextMatrix(r, c);
                    rows << cells.join('|');
                }
                value = QStringLiteral("%1 row(s): %2").arg(rows.size()).arg(rows.join(" / "));
            } else
                continue;
            QStringList names;
            for (QObject *o = w; o && o != form; o = o->parent())
                names.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                        : o->objectName());
            // A time of day shown (now, or the last change) moves on between openings.
            static const QRegularExpression time(QStringLiteral("\\b\\d{1,2}:\\d{2}(:\\d{2})?\\b"));
            value.replace(time, QStringLiteral("(time)"));
            QString key = names.join('/');
            for (int n = 2; state.count(key); ++n) key = names.join('/') + QStringLiteral("#%1").arg(n);
            state[key] = value;
        }
        return state;
    }
    // The differences of a form's state at an opening from its first opening.
    static QStringList StateChanges(const std::map<QString, QString> &first, const std::map<QString, QString> &now)
    {
        QStringList changes;
        for (const auto &[key, value] : first) {
            const auto it = now.find(key);
            const QString seen = it == now.end() ? QStringLiteral("(gone)") : it->second;
            if (seen != value) changes << QStringLiteral("%1: \"%2\" instead of \"%3\"").arg(key, seen, value);
        }
        return changes;
    }
    // A first use as a person makes it: a wizard goes one step on where its
    // first step lets it, and every box that takes input is typed into (and
    // not left, so that no condition sends the focus back).
    static void UseForm(QWidget *form)
    {
        if (auto *wizard = qobject_cast<MivoForms::WizardForm *>(form))
            if (auto *next = wizard->findChild<QPushButton *>("cmdNext");
                next && next->isEnabled() && next->isVisible())
                QTest::mouseClick(next, Qt::LeftButton);
        QApplication::processEvents();
        for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
            if (box->isReadOnly() || !box->isEnabled() || !box->isVisibleTo(form)) continue;
            if (qobject_cast<QAbstractSpinBox *>(box->parentWidget()) || qobject_cast<QComboBox *>(box->parentWidget()))
                continue;
            box->setText(QString::fromLatin1(PreviousUse));
            box->setModified(true);
        }
        for (QPlainTextEdit *box : form->findChildren<QPlainTextEdit *>())
            if (!box->isReadOnly() && box->isEnabled() && box->isVisibleTo(form))
                box->setPlainText(QString::fromLatin1(PreviousUse));
    }
    // Closed by its caption bar's Close, as a person does; what asks to keep
    // the typed text is told to let it go.
    void CloseByCaption(QWidget *form)
    {
        if (form->findChild<QObject *>("tcCaption")) Testing::CaptionClose(form);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Every enabled command twice in the program's one lifetime: each form
    // opens as its first opening gave it, whatever its first use typed,
    // chose or stepped to; a record added from a list is shown and selected
    // there, and the card that adds opens as empty the second time as the
    // first. Answers the commands whose lists added a record.
    QStringList WalkTwice(QTreeWidget *tree)
    {
        QStringList added;
        std::vector<QTreeWidgetItem *> leaves;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->childCount() == 0 && !(*it)->isDisabled()) leaves.push_back(*it);
        int serial = 0;
        std::map<QString, std::map<QString, QString>> firstOpening;
        std::map<QString, QPointer<QWidget>> firstInstance;
        for (int pass = 1; pass <= 2; ++pass)
            for (QTreeWidgetItem *node : leaves) {
                const QString command = MivoForms::MenuNodeCommand(node);
                if (command == "Help") continue;
                const QString where = QStringLiteral("%1 (opening %2)").arg(command).arg(pass);
                presenter.boxes.clear();
                tree->scrollToItem(node);
                tree->setCurrentItem(node);
                if (command == "About") {
                    QTest::keyClick(tree, Qt::Key_Return);
                } else {
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
                }
                QApplication::processEvents();
                EXPECT_EQ(FormStack::Count(), 1) << where.toStdString() << ": opened nothing";
                if (FormStack::Count() != 1) continue;
                QWidget *form = Testing::TopForm();
                ExpectNoPreviousText(form, where);
                if (pass == 1) {
                    firstOpening[command] = FormState(form);
                    firstInstance[command] = form;
                } else {
                    // The first opening's instance, closed, is gone once the next use began.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    EXPECT_TRUE(firstInstance[command].isNull())
                        << where.toStdString() << ": the form closed after the first opening lives on";
                    const QStringList changes = StateChanges(firstOpening[command], FormState(form));
                    EXPECT_TRUE(changes.isEmpty()) << where.toStdString() << " is not as its first opening:\n"
                                                   << changes.join('\n').toStdString();
                }
                for (QLineEdit *box : SearchBoxes(form)) {
                    box->setFocus();
                    QTest::keyClicks(box, QString::fromLatin1(PreviousUse));
                }
                if (AddThroughTheList(form, where, ++serial, firstOpening[command + " card"])) added << command;
                presenter.boxes.clear();
                if (FormStack::Count() == 1 && Testing::TopForm() == form
                    && !qobject_cast<MivoForms::WorkingList *>(form)) {
                    UseForm(form);
                    presenter.boxes.clear();
                    CloseDownTo(1);
                    if (Testing::TopForm() == form) CloseByCaption(form);
                }
                presenter.boxes.clear();
                CloseDownTo(0);
                ExpectCleanLog(where);
                EXPECT_TRUE(tree->isEnabled()) << where.toStdString();
            }
        return added;
    }

    QTemporaryDir dir;
    QString folder, shots, host, port, user, catalog;
    Testing::RecordingPresenter presenter;
    UrlCatcher urls;
    bool desktopHasPrograms = true;
    Platform::DesktopHandlerCheck previousCheck;
    QThreadPool shotWriters;
    int recordFormsOpened = 0;
    std::map<QString, QString> clipped, unkept, programForm;
};

} // namespace

TEST_P(Smoke, ANewUserChangesThePasswordAndRunsEveryEnabledCommand)
{
    UseShotFolder(GetParam() == Db::Engine::Postgres ? "postgresql" : "sqlite");
    RunSetupTool();
    if (HasFatalFailure()) return;
    const QString settings = folder + "/pelvarine.ini";
    ASSERT_TRUE(QFile::exists(settings));
    MivoCommon::SetCommandLine(settings);

    // The program's own start.
    ASSERT_TRUE(Setup::StartProgram()) << (presenter.reports.empty() ? "" : presenter.reports[0].text.toStdString());
    ASSERT_NE(login(), nullptr);
    Shot(login(), "login_form");
    CheckClipping(login(), "login form");
    ExpectCleanLog("start-up");

    // The generated password is changed at once, as the set-up asks.
    ChangePassword("First-pass-1", "Second-pass-2");
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, "Your password was changed.");
    presenter.boxes.clear();
    ExpectCleanLog("password change");
    Login("First-pass-1");
    ASSERT_EQ(MivoForms::frmMivoMain::Instance(), nullptr) << "the old password still logs in";
    ASSERT_FALSE(presenter.boxes.empty());
    EXPECT_EQ(presenter.boxes.back().text, "The user name or the password is not correct.");
    presenter.boxes.clear();
    Login("Second-pass-2");
    MivoForms::frmMivoMain *main = MivoForms::frmMivoMain::Instance();
    ASSERT_NE(main, nullptr) << (presenter.boxes.empty() ? "" : presenter.boxes.back().text.toStdString());
    EXPECT_TRUE(main->LoadSucceeded());
    ExpectCleanLog("login");
    // Without a stored placement the window still has room for its panes.
    EXPECT_GE(main->width(), 640);
    EXPECT_GE(main->height(), 480);
    // The walk runs at the smallest screen the program is made for.
    main->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_EQ(main->size(), QSize(1024, 768));
    QTreeWidget *tree = main->MenuTree();
    tree->expandAll();
    Shot(main, "main_window");
    CheckClipping(main, "main window");

    QStringList ran, disabled;
    WalkTheMenu(tree, ran, disabled);
    EXPECT_TRUE(ran.contains("Customers") && ran.contains("Suppliers") && ran.contains("About") && ran.contains("Help"))
        << ran.join(' ').toStdString();
    // The menu shows disabled exactly the commands that cannot run; a command
    // of the test's own, listing a kind without its record form, is one.
    for (const QString &command : disabled)
        EXPECT_FALSE(MivoForms::IsMenuCommandAvailable(command)) << command.toStdString();
    MivoForms::ReplaceRecordKind(MivoForms::ListKind(97, "Operation", "frmSmokeNotBuilt", "", ""));
    MivoForms::ReplaceMenuCommand({"SmokeNotBuilt", "frmCommon", 97, 0, 0, true});
    EXPECT_FALSE(MivoForms::IsMenuCommandAvailable("SmokeNotBuilt"))
        << "a command without its tables and record form is disabled";
    EXPECT_TRUE(ran.contains("OperationPlans"));
    EXPECT_TRUE(ran.contains("Tests"));
    EXPECT_GT(recordFormsOpened, 0);
    ExpectNothingClipped();
    ExpectEveryLeavingKept();
    ExpectNumbersShownRegionally();

    // Without a browser of the desktop's, help shows in the program.
    desktopHasPrograms = false;
    urls.urls.clear();
    ASSERT_TRUE(main->RunMenuCommand("Help"));
    QApplication::processEvents();
    EXPECT_TRUE(urls.urls.isEmpty());
    QWidget *viewer = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmPageViewer" && w->isVisible()) viewer = w;
    ASSERT_NE(viewer, nullptr) << "no help viewer";
    auto *page = viewer->findChild<QTextBrowser *>("txtPage");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->toPlainText().trimmed().isEmpty());
    EXPECT_EQ(viewer->windowTitle(), "pelvarine help");
    Shot(viewer, "help_viewer");
    viewer->close();
    desktopHasPrograms = true;

    // A customer linked to an organisation that is made from the chooser.
    tree->setCurrentItem(nullptr);
    ASSERT_TRUE(main->RunMenuCommand("Customers"));
    QWidget *list = Testing::TopForm();
    ASSERT_NE(list, nullptr);
    Click(list, "cmdAddNew");
    QWidget *customer = Testing::TopForm();
    ASSERT_EQ(customer->objectName(), "frmCommonOrganization");
    EXPECT_EQ(customer->focusWidget(), customer->findChild<QWidget *>("txtNumber"))
        << "the cursor starts in the first field";
    EXPECT_FALSE(customer->findChild<QPushButton *>("cmdChooseOrganization")->toolTip().isEmpty());
    customer->findChild<QLineEdit *>("txtNumber")->setText("C-1");
    customer->findChild<QLineEdit *>("txtName")->setText("First customer");
    Click(customer, "cmdChooseOrganization");
    QWidget *chooser = Testing::TopForm();
    ASSERT_NE(chooser, customer);
    Click(chooser, "cmdAddNew");
    QWidget *organisation = Testing::TopForm();
    ASSERT_EQ(organisation->objectName(), "frmOrganization");
    organisation->findChild<QLineEdit *>("txtNumber")->setText("ORG-1");
    organisation->findChild<QLineEdit *>("txtName")->setText("Acme");
    // A person of the organisation, made from the person chooser.
    Click(organisation, "cmdAddNewPerson");
    QWidget *persons = Testing::TopForm();
    ASSERT_NE(persons, organisation);
    Click(persons, "cmdAddNew");
    QWidget *person = Testing::TopForm();
    ASSERT_EQ(person->objectName(), "frmPerson");
    person->findChild<QLineEdit *>("txtFirstName")->setText("Ada");
    person->findChild<QLineEdit *>("txtLastName")->setText("Lovelace");
    Shot(person, "person_card");
    Testing::CaptionOK(person);
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm(), persons)
        << (presenter.boxes.empty() ? "" : presenter.boxes.back().text.toStdString());
    Testing::CaptionOK(persons);
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm(), organisation);
    Shot(organisation, "organisation_card");
    QTest::qWait(1100); // two saves within one second are refused until that rule changes
    Testing::CaptionOK(organisation);
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm(), chooser)
        << (presenter.boxes.empty() ? "" : presenter.boxes.back().text.toStdString());
    Testing::CaptionOK(chooser);
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm(), customer);
    EXPECT_EQ(customer->findChild<QLineEdit *>("txtOrganization")->text(), "ORG-1   Acme");
    Shot(customer, "customer_with_organisation");
    QTest::qWait(1100); // two saves within one second are refused until that rule changes
    Testing::CaptionOK(customer);
    QApplication::processEvents();
    EXPECT_EQ(Testing::TopForm(), list);
    CloseDownTo(0);
    ExpectCleanLog("customer with organisation");
    EXPECT_TRUE(presenter.boxes.empty()) << presenter.boxes.back().text.toStdString();
    Db::Recordset rs;
    ASSERT_TRUE(MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex));
    ASSERT_TRUE(
        MivoDataBase::RunQuery(MivoDataBase::GetConnection(MivoDataBase::MainIndex),
                               "SELECT Customer.Number, Organization.Name FROM Customer INNER JOIN Organization "
                               "ON Organization.ObjectID = Customer.OrganizationID",
                               rs));
    MivoDataBase::CloseMivoConnection();
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toString(), "C-1");
    EXPECT_EQ(rs.value(1).toString(), "Acme");
    ASSERT_TRUE(MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex));
    ASSERT_TRUE(MivoDataBase::RunQuery(MivoDataBase::GetConnection(MivoDataBase::MainIndex),
                                       "SELECT Person.LastName FROM OrganizationPerson INNER JOIN Person "
                                       "ON Person.ObjectID = OrganizationPerson.PersonID",
                                       rs));
    MivoDataBase::CloseMivoConnection();
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toString(), "Lovelace");

    main->close();
    QApplication::processEvents();
}

// The menu's forms are the program's shared instances, a new one for each
// use: over a new installation every command is opened twice in one
// program run, texts typed into its search boxes, and a record added from
// every list whose card saves a number and a name; the instance of the first
// opening is deleted by the time of the second. Keys are counted per table,
// so the records added through one shared card get the same key.
TEST_P(Smoke, EveryCommandTwiceStartsAfreshAndShowsWhatItAdded)
{
    UseShotFolder(GetParam() == Db::Engine::Postgres ? "postgresql-twice" : "sqlite-twice");
    RunSetupTool();
    if (HasFatalFailure()) return;
    MivoCommon::SetCommandLine(folder + "/pelvarine.ini");
    ASSERT_TRUE(Setup::StartProgram()) << (presenter.reports.empty() ? "" : presenter.reports[0].text.toStdString());
    Login("First-pass-1");
    MivoForms::frmMivoMain *main = MivoForms::frmMivoMain::Instance();
    ASSERT_NE(main, nullptr) << (presenter.boxes.empty() ? "" : presenter.boxes.back().text.toStdString());
    presenter.boxes.clear();
    main->resize(SmallScreen);
    QTreeWidget *tree = main->MenuTree();
    tree->expandAll();
    const QStringList added = WalkTwice(tree);
    // Every kind of the organisation card, through its one shared instance.
    for (const char *command : {"Customers", "Suppliers", "Manufacturers"})
        EXPECT_EQ(added.count(command), 2) << command << " added: " << added.join(' ').toStdString();
    main->close();
    QApplication::processEvents();
}

// The same walk over an installation in use: every list opens on rows, and
// the cards and row dialogs its buttons open show what is stored; headers
// and the first rows' texts fit at both sizes there too. The walk over every
// card takes minutes, so it runs in parts, each a test of its own that the
// test command runs beside the others; the parts together walk every command
// once.
class SmokeOverAFilledInstallation : public Smoke {
protected:
    static constexpr int Parts = 6;

    // The set-up tool's installation, filled, the program started and logged
    // in at the small screen.
    void StartOverAFilledInstallation(int part)
    {
        RunSetupTool();
        if (HasFatalFailure()) return;
        UseShotFolder(QStringLiteral("sqlite-filled-%1").arg(part + 1));
        MivoCommon::SetCommandLine(folder + "/pelvarine.ini");
        ASSERT_TRUE(Setup::StartProgram())
            << (presenter.reports.empty() ? "" : presenter.reports[0].text.toStdString());
        Login("First-pass-1");
        main = MivoForms::frmMivoMain::Instance();
        ASSERT_NE(main, nullptr) << (presenter.boxes.empty() ? "" : presenter.boxes.back().text.toStdString());
        ASSERT_TRUE(MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex));
        const QString unfilled = SmokeTesting::FillForTheWalk(*MivoDataBase::GetConnection(MivoDataBase::MainIndex));
        MivoDataBase::CloseMivoConnection();
        ASSERT_TRUE(unfilled.isEmpty()) << unfilled.toStdString();
        presenter.boxes.clear();
        ExpectCleanLog("filling");
        main->resize(SmallScreen);
        QApplication::processEvents();
    }
    // One part of the menu's commands over the filled installation.
    void WalkAPart(int part)
    {
        StartOverAFilledInstallation(part);
        if (HasFatalFailure()) return;
        QTreeWidget *tree = main->MenuTree();
        tree->expandAll();
        QStringList ran, disabled;
        WalkTheMenu(tree, ran, disabled, part, Parts);
        EXPECT_TRUE(disabled.isEmpty()) << disabled.join(' ').toStdString();
    }
    void Finish()
    {
        if (HasFatalFailure()) return;
        ExpectNothingClipped();
        ExpectEveryLeavingKept();
        ExpectNumbersShownRegionally();
        main->close();
        QApplication::processEvents();
    }

    MivoForms::frmMivoMain *main = nullptr;
};

TEST_P(SmokeOverAFilledInstallation, EveryFormOfTheFirstPartFitsItsRows)
{
    WalkAPart(0);
    if (HasFatalFailure()) return;

    // The outgoing invoice's row, opened from its card by a double click:
    // its orders grid lists the order rows of the customer.
    QWidget *invoice = MivoForms::NewForm("frmInvoice");
    ASSERT_NE(invoice, nullptr);
    invoice->setProperty("OutgoingInvoise", true);
    invoice->setProperty("ID", "820");
    invoice->setProperty("Action", 4);
    ASSERT_TRUE(MivoForms::ShowMivoForm(invoice, nullptr, true));
    QApplication::processEvents();
    auto *rows = invoice->findChild<Platform::FlexGrid *>("flexInvoice");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->Rows(), 2);
    rows->SetRow(1);
    const QRect cell = rows->visualRect(rows->model()->index(0, 0));
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    QWidget *row = Testing::TopForm();
    ASSERT_EQ(row->objectName(), "frmInvoiceRow");
    auto *orders = row->findChild<Platform::FlexGrid *>("flexOrders");
    ASSERT_NE(orders, nullptr);
    QStringList listed;
    for (int r = 1; r < orders->Rows(); ++r)
        for (int c = 0; c < orders->Cols(); ++c) listed << orders->TextMatrix(r, c);
    EXPECT_TRUE(listed.contains("ORD-000810")) << listed.join('|').toStdString();
    Shot(row, "outgoing_invoice_row");
    CheckClippingAtBothSizes(row, "outgoing invoice row");
    CloseDownTo(0);
    ExpectCleanLog("outgoing invoice row");
    Finish();
}

// The other parts, each alone.
TEST_P(SmokeOverAFilledInstallation, EveryFormOfTheSecondPartFitsItsRows)
{
    WalkAPart(1);
    Finish();
}

TEST_P(SmokeOverAFilledInstallation, EveryFormOfTheThirdPartFitsItsRows)
{
    WalkAPart(2);
    Finish();
}

TEST_P(SmokeOverAFilledInstallation, EveryFormOfTheFourthPartFitsItsRows)
{
    WalkAPart(3);
    Finish();
}

TEST_P(SmokeOverAFilledInstallation, EveryFormOfTheFifthPartFitsItsRows)
{
    WalkAPart(4);
    Finish();
}

TEST_P(SmokeOverAFilledInstallation, EveryFormOfTheSixthPartFitsItsRows)
{
    WalkAPart(5);
    Finish();
}

PELVARINE_BOTH_ENGINES(Smoke);
// What is measured is the forms' texts, the same on both engines: the
// filled walk runs on the embedded database only (the number walk opens
// the same forms over the same rows on both).
INSTANTIATE_TEST_SUITE_P(Engines, SmokeOverAFilledInstallation, ::testing::Values(Db::Engine::Sqlite),
                         ::Testing::EngineName);

#include "Smoke_test.moc"
