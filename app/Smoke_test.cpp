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
#include "testing/ScopedDesktopLocale.h"
#include "testing/ScopedLocale.h"
#include "testing/TypedNumberCases.h"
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
        // The number walk shows its refused boxes; the forms themselves
        // are shot by the other walks.
        if (numberWalk && !name.startsWith(RefusedShot)) return;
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
        if (numberWalk) {
            CheckNumberBoxes(form, where);
            return;
        }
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

    // The number walk: every number box of the form (StackedForm::
    // KeepNumberBox) on every tab, typed into under each locale as its
    // person types (Testing::NumberBoxTexts): a text that is no number of
    // that desktop is refused when the box is left by Tab with the box's own
    // message, the focus back in the box and its text selected; OK clicked
    // with the mouse then refuses it with the same message, the form stays
    // and nothing is stored. The desktop's own decimal number is taken (a
    // whole-number box refuses it). A box that the walk shows holding a
    // number and that is no number box is named (see NumberLooking).
    void CheckNumberBoxes(QWidget *form, const QString &where)
    {
        // A card's box that shows a column its table declares as a number.
        if (auto *card = qobject_cast<MivoForms::RecordCard *>(form))
            if (const MivoDataBase::TableDecl *table = MivoDataBase::FindTableDecl(card->TableName()))
                for (const MivoForms::FieldBinding &b : card->Bindings()) {
                    auto *box = qobject_cast<QLineEdit *>(b.widget);
                    if (!b.active || b.kind != MivoForms::FieldBinding::Text || !box || box->isReadOnly()) continue;
                    const auto column = std::find_if(table->columns.begin(), table->columns.end(),
                                                     [&b](const auto &c) { return c.name == b.column; });
                    if (column == table->columns.end() || !NumberColumn(column->kind) || card->NumberBoxKind(box))
                        continue;
                    const QString name = card->objectName() + '/' + box->objectName();
                    unmarked.emplace(name, name + " shows the number column " + table->name + '.' + b.column + " ("
                                               + where + ")");
                }
        // The number boxes the form keeps shut (read-only or disabled) now.
        QList<QPointer<QLineEdit>> shut;
        for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
            if (qobject_cast<QAbstractSpinBox *>(box->parentWidget()) || qobject_cast<QComboBox *>(box->parentWidget()))
                continue;
            MivoForms::StackedForm *owner = MivoForms::StackedForm::FormOf(box);
            const std::optional<MivoForms::NumberBox> kind =
                owner ? owner->NumberBoxKind(box) : std::optional<MivoForms::NumberBox>();
            if (box->isReadOnly() || !box->isEnabled()) {
                if (kind) shut << box;
                continue;
            }
            if (!RevealOnTabs(form, box)) continue;
            const QString name = (owner ? owner->objectName() : QStringLiteral("no form")) + '/' + box->objectName();
            if (!kind) {
                if (NumberLooking(box->text()) && !HoldsCodes(box))
                    unmarked.emplace(name, name + " holds \"" + box->text() + "\" (" + where + ")");
                continue;
            }
            // A box met again on another way to its form is typed into once.
            if (numberBoxes.insert(name).second) WalkNumberBox(form, box, *kind, where + " / " + name);
        }
        for (const QPointer<QLineEdit> &box : shut)
            if (box) OpenShutBox(form, box, where);
    }
    // The texts of the table typed into one number box under their locales
    // (TypeIntoNumberBox), then what it held typed again.
    void WalkNumberBox(QWidget *form, QLineEdit *box, MivoForms::NumberBox kind, const QString &where)
    {
        {
            const QString before = box->text();
            for (const Testing::TypedInLocale &c : Testing::NumberBoxTexts) {
                const bool refused = !c.decimal || kind == MivoForms::NumberBox::Whole;
                TypeIntoNumberBox(form, box, c.locale, QString::fromUtf8(c.typed), refused, where);
                const QSignalBlocker quiet(box);
                box->setText(before);
                box->setModified(false);
                // The focus that OK gave another box it refused (one left
                // empty) comes back without that box being left.
                if (QWidget *focus = QApplication::focusWidget(); focus && focus != box) {
                    const QSignalBlocker elsewhere(focus);
                    box->setFocus();
                }
            }
            // What the box held is typed again and taken, so that what the
            // form took from the typed numbers (a grid's cell, a total) is
            // as before for the walk's next steps.
            if (!before.isEmpty() && box->isEnabled() && !box->isReadOnly()) {
                const size_t shown = presenter.boxes.size();
                Testing::Retype(box, before);
                QTest::keyClick(box, Qt::Key_Tab);
                QApplication::processEvents();
                presenter.boxes.resize(std::min(presenter.boxes.size(), shown));
            }
            const QSignalBlocker quiet(box);
            if (box->hasFocus()) box->clearFocus();
        }
    }
    // A number box the form keeps shut for what one of its combos says now
    // (a count that a kind of barcode fixes at 1) is opened as a person opens
    // it: the combos nearest the box first, each of their other entries
    // chosen in turn with the keyboard until the box opens; it is walked
    // then, and the combo's former entry chosen again.
    void OpenShutBox(QWidget *form, QLineEdit *box, const QString &where)
    {
        MivoForms::StackedForm *owner = MivoForms::StackedForm::FormOf(box);
        const std::optional<MivoForms::NumberBox> kind =
            owner ? owner->NumberBoxKind(box) : std::optional<MivoForms::NumberBox>();
        if (!kind) return;
        const QString name = owner->objectName() + '/' + box->objectName();
        if (numberBoxes.count(name) || !RevealOnTabs(form, box)) return;
        // How near a combo is: the depth of the nearest parent it shares with the box.
        const auto nearness = [box](QWidget *combo) {
            int depth = 0;
            for (QWidget *at = box->parentWidget(); at; at = at->parentWidget())
                if (at->isAncestorOf(combo)) {
                    for (QWidget *up = at; up; up = up->parentWidget()) ++depth;
                    break;
                }
            return depth;
        };
        QList<QComboBox *> combos;
        for (QComboBox *combo : form->findChildren<QComboBox *>())
            if (!combo->isEditable() && combo->isEnabled() && combo->isVisibleTo(form) && combo->count() > 1
                && combo->count() <= 12)
                combos << combo;
        std::stable_sort(combos.begin(), combos.end(),
                         [&](QComboBox *a, QComboBox *b) { return nearness(a) > nearness(b); });
        const int depth = FormStack::Count();
        const QPointer<QLineEdit> alive(box);
        for (const QPointer<QComboBox> combo : combos) {
            if (!combo || !combo->isEnabled() || !combo->isVisibleTo(form)) continue;
            const int was = combo->currentIndex();
            for (int entry = 0; entry < combo->count(); ++entry) {
                if (entry == was) continue;
                ChooseEntry(combo, entry);
                CloseDownTo(depth);
                presenter.boxes.clear();
                if (!alive || !combo) return;
                if (!box->isReadOnly() && box->isEnabled() && RevealOnTabs(form, box)) {
                    numberBoxes.insert(name);
                    WalkNumberBox(form, box, *kind,
                                  where + " / " + combo->objectName() + ' ' + combo->currentText() + " / " + name);
                    ChooseEntry(combo, was);
                    CloseDownTo(depth);
                    presenter.boxes.clear();
                    return;
                }
            }
            ChooseEntry(combo, was);
            CloseDownTo(depth);
            presenter.boxes.clear();
            if (!alive) return;
        }
    }
    // Chooses a combo's entry as a person does with the keyboard: the combo
    // takes the focus, and the arrow keys move to the entry.
    static void ChooseEntry(QComboBox *combo, int entry)
    {
        if (combo->currentIndex() == entry) return;
        combo->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (int keys = 0; keys < combo->count() && combo->currentIndex() != entry; ++keys)
            QTest::keyClick(combo, combo->currentIndex() < entry ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
    }
    // One text typed into a number box under its locale as a person types
    // it, the box left by Tab. A text that is no number there is refused
    // with the box's message, the focus back in the box and the text
    // selected, and refused again by OK (a wizard's Next) clicked with the
    // mouse; nothing is stored. The locale's own number is taken; where the box's bounds
    // refuse "12,5" (a ratio of 0 to 1), "0,5" is taken.
    void TypeIntoNumberBox(QWidget *form, QLineEdit *box, const char *localeName, const QString &typed, bool refused,
                           const QString &where)
    {
        const QLocale locale(QString::fromLatin1(localeName));
        const Testing::ScopedLocale typedUnder(locale);
        const Testing::ScopedDesktopLocale desktop(locale);
        const std::string what = QStringLiteral("%1 under %2: \"%3\"").arg(where, localeName, typed).toStdString();
        const qint64 stored = DataVersion();
        const size_t shown = presenter.boxes.size();
        const int depth = FormStack::Count();
        Testing::Retype(box, typed);
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
        const auto said = [&] {
            return presenter.boxes.size() > shown ? presenter.boxes.back().text.toStdString() : "";
        };
        if (!refused) {
            const QString within = QString(typed).replace(QStringLiteral("12"), QStringLiteral("0"));
            const bool bounded = presenter.boxes.size() == shown + 1 && within != typed;
            if (bounded) {
                presenter.boxes.resize(shown);
                TypeIntoNumberBox(form, box, localeName, within, false, where);
                return;
            }
            EXPECT_EQ(presenter.boxes.size(), shown) << what << " was refused: " << said();
            EXPECT_NE(QApplication::focusWidget(), box) << what << ": Tab did not leave the box";
            presenter.boxes.resize(shown);
            return;
        }
        const auto inBoxSelected = [&](const char *after) {
            QWidget *focus = QApplication::focusWidget();
            EXPECT_EQ(focus, box) << what << ": the focus went to "
                                  << (focus ? focus->objectName().toStdString() : "nothing") << " at " << after;
            EXPECT_EQ(box->selectedText().toStdString(), box->text().toStdString())
                << what << ": the text is not selected at " << after;
        };
        EXPECT_EQ(presenter.boxes.size(), shown + 1) << what << " was taken when left: " << said();
        if (presenter.boxes.size() != shown + 1) {
            presenter.boxes.resize(std::min(presenter.boxes.size(), shown));
            return;
        }
        const std::string message = presenter.boxes.back().text.toStdString();
        inBoxSelected("Tab");
        if (numberShots.insert(where).second)
            Shot(form,
                 RefusedShot + QString(where).replace(QStringLiteral(" / "), QStringLiteral("_")).replace(u'/', u'-'));
        QPushButton *ok = nullptr;
        for (const char *name : {"cmdOKdb", "cmdOK", "cmdNext"})
            if (auto *button = form->findChild<QPushButton *>(name);
                button && button->isVisible() && button->isEnabled())
                ok = button;
        if (ok) {
            QTest::mouseClick(ok, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(FormStack::Count(), depth) << what << ": OK closed the form";
            EXPECT_EQ(Testing::TopForm(), form) << what << ": OK went on";
            if (ok->objectName() == QStringLiteral("cmdNext")) {
                EXPECT_TRUE(box->isVisibleTo(form)) << what << ": Next went to another step";
            }
            EXPECT_EQ(presenter.boxes.size(), shown + 2) << what << " was taken at OK: " << said();
            // A box kept before this one that refuses what it holds (one
            // left empty) is told first, the focus going there.
            QWidget *focus = QApplication::focusWidget();
            MivoForms::StackedForm *owner = MivoForms::StackedForm::FormOf(box);
            if (focus && focus != box && owner && owner->KeepsBox(focus)) {
                EXPECT_TRUE(form->isAncestorOf(focus)) << what << ": OK put the focus on another form";
            } else {
                EXPECT_EQ(said(), message) << what << ": OK told another message";
                inBoxSelected("OK");
            }
        }
        EXPECT_EQ(DataVersion(), stored) << what << ": something was stored";
        presenter.boxes.resize(std::min(presenter.boxes.size(), shown));
    }
    static bool NumberColumn(MivoDataBase::ColumnKind kind)
    {
        using K = MivoDataBase::ColumnKind;
        return kind == K::Integer || kind == K::SmallInt || kind == K::Currency || kind == K::Double
               || kind == K::Single;
    }
    // A text that reads as a number in one form or another.
    static bool NumberLooking(const QString &text)
    {
        static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d+([.,]\\d+)?\\s*$"));
        return number.match(text).hasMatch();
    }
    // The boxes that hold a code rather than a number, which may be all
    // digits: a record's number ("1" is a name of a record as "A-1" is).
    static bool HoldsCodes(const QLineEdit *box) { return box->objectName() == QStringLiteral("txtNumber"); }
    // What the main database has stored, as a number that changes with each
    // change another connection commits.
    qint64 DataVersion()
    {
        if (!watcher) {
            Db::ConnectionSpec spec;
            spec.path = folder + "/main.sqlite";
            watcher = Db::Connection::create(spec);
            if (!watcher->open()) return -1;
        }
        Db::Recordset rs;
        if (!watcher->query(QStringLiteral("PRAGMA data_version"), rs) || rs.recordCount() != 1) return -1;
        return rs.value(0).toLongLong();
    }
    void ExpectEveryNumberBoxMarked()
    {
        ExpectNoneFound(unmarked, "Boxes that hold a number and are no number box of their form");
    }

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
    // Closes the forms above the given stack depth, top first; the number
    // walk closes each as a person does, by its caption bar's Close (which
    // hands nothing back to the form below).
    void CloseDownTo(int depth)
    {
        while (FormStack::Count() > depth) {
            QWidget *form = Testing::TopForm();
            auto *close = numberWalk ? form->findChild<QPushButton *>(QStringLiteral("cmdClose")) : nullptr;
            if (close && close->isVisible() && close->isEnabled()) QTest::mouseClick(close, Qt::LeftButton);
            if (FormStack::At(FormStack::Count()) == form) form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            if (FormStack::At(FormStack::Count()) == form) break; // would not close
        }
    }
    // Every enabled button of a form that opens a record form or a chooser
    // must open one; what opens is shot and closed again. The number walk
    // goes on past the form's first screen as a person does (see
    // WalkPastTheFirstScreen).
    void TryOpeningButtons(QWidget *form, const QString &name, int level)
    {
        if (numberWalk) {
            WalkPastTheFirstScreen(form, name, level);
            return;
        }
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
    // What a button does that the number walk leaves to the other walks: it
    // saves or hands back, deletes, moves a row, leaves the form or its
    // step, searches, or hands something to the desktop. Every other button
    // is clicked: what it opens is walked, whatever its name.
    static bool ActsOnItsOwn(const QString &b)
    {
        static const QRegularExpression acts(QStringLiteral(
            "^cmd(OK|OKdb|Cancel|Close|Back|Next|NextStep|PreviousStep|Save|Search|Result|Clear.*|Default.*|Delete.*"
            "|.*Up|.*Down|Extract|Export.*|Import.*|ProcessLot|Report|.*Email|Eliminate|Rename|ChangePassword"
            "|Toolbar.*|.*File|ChangeDrawing|.*Design|Chart|Graph|Start|Check)$"));
        return !b.startsWith(QStringLiteral("cmd")) || acts.match(b).hasMatch();
    }

    // The number walk past a form's first screen, as a person gets there:
    // every button that opens a form (a record, a row dialog, a chooser, a
    // period or a calendar, whatever its name) is clicked and what opens is
    // walked; in a chooser opened from a record or a row dialog the first
    // row is chosen, so that what the form offers once something is chosen
    // (a row's Add New, boxes that wait for a material) is walked too; the
    // first row of each grid is opened by a double click; and a wizard is
    // taken on step by step (TakeTheSteps). A form reached the same way
    // again (WayTo) is walked again only where it is reached nearer the
    // menu than before, so that it goes further.
    void WalkPastTheFirstScreen(QWidget *form, const QString &name, int level, bool steps = true)
    {
        const int depth = FormStack::Count();
        const QPointer<QWidget> alive(form);
        const bool list = qobject_cast<MivoForms::WorkingList *>(form) != nullptr;
        std::set<QPushButton *> tried;
        for (bool more = true; more;) {
            more = false;
            QList<QPointer<QPushButton>> buttons;
            for (QPushButton *button : form->findChildren<QPushButton *>()) buttons << button;
            for (const QPointer<QPushButton> &button : buttons) {
                // A click that closed the form ends its walk.
                if (!alive || FormStack::Count() < depth) return;
                if (!button) continue;
                const QString b = button->objectName();
                if (tried.count(button) || ActsOnItsOwn(b) || !button->isEnabled() || !RevealOnTabs(form, button)
                    || !HasRowFor(form, b))
                    continue;
                tried.insert(button);
                more = true;
                {
                    const ModalCloser closer;
                    QTest::mouseClick(button, Qt::LeftButton);
                    QApplication::processEvents();
                }
                // What a button answers without a form is no concern of this walk.
                presenter.boxes.clear();
                if (FormStack::Count() == depth + 1) {
                    const QPointer<QWidget> opened = Testing::TopForm();
                    const QString where = name + " / " + b;
                    if (FirstWalk(WayTo(form, b, opened), level)) {
                        CheckNumberBoxes(opened, where);
                        ExpectCleanLog(where);
                        if (level < DeepestLevel) WalkPastTheFirstScreen(opened, where, level + 1);
                    }
                    if (!list && opened && Testing::TopForm() == opened) ChooseTheFirstRow(opened);
                }
                CloseDownTo(depth);
                presenter.boxes.clear();
            }
            // What became enabled with a choice (boxes typed into once).
            if (!alive || FormStack::Count() < depth) return;
            if (more) CheckNumberBoxes(form, name);
        }
        // A working list's row opens as Preview does, or as a row dialog of
        // its own; a chooser's row is chosen instead.
        auto *chooser = qobject_cast<MivoForms::WorkingList *>(form);
        if (!chooser || chooser->StartPosition()) TryOpeningRows(form, name, level);
        if (!alive || FormStack::Count() < depth) return;
        if (auto *wizard = qobject_cast<MivoForms::WizardForm *>(form); wizard && steps)
            TakeTheSteps(wizard, name, level);
    }
    // How deep the number walk goes from a menu's form.
    static constexpr int DeepestLevel = 8;
    // Whether a way is walked now: not taken before, or taken deeper (where
    // the walk went less far).
    bool FirstWalk(const QString &way, int level)
    {
        const auto [at, fresh] = walkedWays.emplace(way, level);
        if (!fresh && at->second <= level) return false;
        at->second = level;
        return true;
    }
    // How a form was reached: the form and caption it was opened from, what
    // was clicked there, the form and caption that opened (one list form
    // lists many kinds, each under its own caption), each with what it was
    // opened for (to add, change or view).
    static QString WayTo(QWidget *from, const QString &clicked, QWidget *opened)
    {
        const auto caption = [](QWidget *form) {
            auto *label = form->findChild<QLabel *>(QStringLiteral("lblCaption"));
            return form->objectName() + '(' + (label ? label->text() : QString()) + ' '
                   + form->property("Action").toString() + ')';
        };
        return caption(from) + '/' + clicked + '>' + caption(opened);
    }
    // A modal dialog a click opens (a file chooser, the password dialog) is
    // closed again at once.
    struct ModalCloser {
        QTimer timer;
        ModalCloser()
        {
            timer.setInterval(20);
            QObject::connect(&timer, &QTimer::timeout, [] {
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) dialog->reject();
            });
            timer.start();
        }
    };
    // A chooser (a list with OK) chooses its first row: clicked, then OK
    // clicked with the mouse.
    void ChooseTheFirstRow(QWidget *opened)
    {
        auto *chooser = qobject_cast<MivoForms::WorkingList *>(opened);
        if (!chooser || chooser->StartPosition()) return;
        Platform::FlexGrid *grid = chooser->Grid();
        if (!ClickFirstRow(grid, false)) return;
        for (const char *ok : {"cmdOKdb", "cmdOK"})
            if (auto *button = chooser->findChild<QPushButton *>(ok);
                button && button->isVisible() && button->isEnabled()) {
                QTest::mouseClick(button, Qt::LeftButton);
                QApplication::processEvents();
                break;
            }
        presenter.boxes.clear();
    }
    // Clicks (or double-clicks) the first shown cell of the grid's first
    // row; false when it has none.
    static bool ClickFirstRow(Platform::FlexGrid *grid, bool twice)
    {
        if (!grid || !grid->isEnabled() || grid->Rows() <= grid->FixedRows()) return false;
        int column = 0;
        while (column < grid->model()->columnCount()
               && (grid->isColumnHidden(column) || grid->columnWidth(column) <= 0))
            ++column;
        const QModelIndex first = grid->model()->index(0, column);
        if (!first.isValid() || grid->isRowHidden(0)) return false;
        grid->scrollTo(first);
        const QPoint at = grid->visualRect(first).center();
        if (twice)
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        return true;
    }
    // What a person types into a step's empty text box: where the step looks
    // up a record by what is typed (a lot's number or barcode), the number
    // of the one the filled installation holds; a new record's number or a
    // remark elsewhere.
    static QString StepText(const QLineEdit *box)
    {
        if (box->objectName() == QStringLiteral("txtLot")) return QStringLiteral("LOT-000830");
        return QStringLiteral("WALK-1");
    }
    // A wizard taken on as a person takes it: on each step what the filled
    // installation offers is chosen (WalkPastTheFirstScreen), a grid that
    // has no row chosen gets its first row clicked, a number box that holds
    // nothing or 0 gets 1, a question its first option (the goods are as
    // recorded), an unchosen list box its first entry, and Next is
    // clicked with the mouse (where it does not go on, the first empty text
    // box gets what StepText says, and Next again); every step reached
    // is walked as a form. It ends where Next does not go on.
    void TakeTheSteps(MivoForms::WizardForm *wizard, const QString &name, int level)
    {
        const int depth = FormStack::Count();
        std::set<QString> seen{wizard->CurrentPageKey()};
        while (Testing::TopForm() == wizard) {
            QWidget *page = wizard->CurrentPage();
            auto *next = wizard->findChild<QPushButton *>("cmdNext");
            if (!page || !next || !next->isVisible() || !next->isEnabled()) return;
            for (Platform::FlexGrid *grid : page->findChildren<Platform::FlexGrid *>())
                if (grid->isVisibleTo(wizard) && grid->Row() < grid->FixedRows()) ClickFirstRow(grid, false);
            static const QRegularExpression nothing(QStringLiteral("^\\s*(0([.,]0*)?)?\\s*$"));
            for (QLineEdit *box : page->findChildren<QLineEdit *>())
                if (wizard->NumberBoxKind(box) && nothing.match(box->text()).hasMatch() && !box->isReadOnly()
                    && box->isEnabled() && box->isVisibleTo(wizard))
                    Testing::Retype(box, QStringLiteral("1"));
            for (QComboBox *choice : page->findChildren<QComboBox *>())
                if (choice->currentIndex() < 0 && choice->count() > 0 && choice->isEnabled()
                    && choice->isVisibleTo(wizard))
                    choice->setCurrentIndex(0);
            std::set<QWidget *> answered;
            for (QRadioButton *option : page->findChildren<QRadioButton *>())
                if (option->isEnabled() && option->isVisibleTo(wizard) && answered.insert(option->parentWidget()).second
                    && !option->isChecked())
                    QTest::mouseClick(option, Qt::LeftButton);
            // Next, and again after typing into the first empty text box when
            // Next did not go on.
            for (int tries = 0; tries < 3; ++tries) {
                {
                    const ModalCloser closer;
                    QTest::mouseClick(next, Qt::LeftButton);
                    QApplication::processEvents();
                }
                if (wizard->CurrentPage() != page) break;
                QLineEdit *empty = nullptr;
                for (QLineEdit *box : page->findChildren<QLineEdit *>())
                    if (!empty && box->text().isEmpty() && !box->isReadOnly() && box->isEnabled()
                        && box->isVisibleTo(wizard) && !qobject_cast<QAbstractSpinBox *>(box->parentWidget())
                        && !qobject_cast<QComboBox *>(box->parentWidget()))
                        empty = box;
                if (!empty) break;
                presenter.boxes.clear();
                Testing::Retype(empty, StepText(empty));
            }
            presenter.boxes.clear();
            CloseDownTo(depth);
            const QString key = wizard->CurrentPageKey();
            if (wizard->CurrentPage() == page || !seen.insert(key).second) return;
            const QString where = name + " / step " + key;
            CheckNumberBoxes(wizard, where);
            ExpectCleanLog(where);
            WalkPastTheFirstScreen(wizard, where, level, false);
            if (Testing::TopForm() != wizard) return;
        }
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
                // The number walk goes on past the row dialog's first screen.
                if (numberWalk && level < DeepestLevel && FirstWalk(WayTo(form, grid->objectName(), opened), level))
                    WalkPastTheFirstScreen(opened, where, level + 1);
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
            // A list that lists on Result (the stock lists) is listed too,
            // so that the number walk reaches the row dialogs of its rows.
            if (auto *result = form->findChild<QPushButton *>("cmdResult");
                numberWalk && result && result->isEnabled() && result->isVisibleTo(form))
                QTest::mouseClick(result, Qt::LeftButton);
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
        if (QObject *caption = form->findChild<QObject *>("tcCaption"))
            QMetaObject::invokeMethod(caption, "CaptionClose");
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
    // The number walk: on, what it typed into and found.
    bool numberWalk = false;
    static inline const QString RefusedShot = QStringLiteral("refused ");
    std::set<QString> numberBoxes, numberShots;
    // The ways the number walk took, each with the least depth it was
    // taken at.
    std::map<QString, int> walkedWays;
    std::map<QString, QString> unmarked;
    std::unique_ptr<Db::Connection> watcher;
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
    QMetaObject::invokeMethod(person->findChild<QObject *>("tcCaption"), "CaptionOK");
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm(), persons)
        << (presenter.boxes.empty() ? "" : presenter.boxes.back().text.toStdString());
    QMetaObject::invokeMethod(persons->findChild<QObject *>("tcCaption"), "CaptionOK");
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm(), organisation);
    Shot(organisation, "organisation_card");
    QTest::qWait(1100); // two saves within one second are refused until that rule changes
    QMetaObject::invokeMethod(organisation->findChild<QObject *>("tcCaption"), "CaptionOK");
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm(), chooser)
        << (presenter.boxes.empty() ? "" : presenter.boxes.back().text.toStdString());
    QMetaObject::invokeMethod(chooser->findChild<QObject *>("tcCaption"), "CaptionOK");
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm(), customer);
    EXPECT_EQ(customer->findChild<QLineEdit *>("txtOrganization")->text(), "ORG-1   Acme");
    Shot(customer, "customer_with_organisation");
    QTest::qWait(1100); // two saves within one second are refused until that rule changes
    QMetaObject::invokeMethod(customer->findChild<QObject *>("tcCaption"), "CaptionOK");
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
    // What is measured is the forms' texts, the same on both engines: the
    // filled walk runs on the embedded database only.
    void SetUp() override
    {
        Smoke::SetUp();
        if (GetParam() == Db::Engine::Postgres) GTEST_SKIP() << "the filled walk runs on the embedded database";
    }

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

// Every number box the filled walk finds (StackedForm::KeepNumberBox), on a
// menu's form and on every form a person gets to from there (the row
// dialogs its buttons and rows open, what a choice makes available, every
// step of a wizard: WalkPastTheFirstScreen), typed into under German,
// French, Turkish and C as a person of each desktop types
// (Testing::NumberBoxTexts): what is no number there is refused by the box
// and stored nowhere, the desktop's own decimal number taken. The walk
// switches the locale itself, so a run under one desktop covers all four.
// It runs in parts of its own beside the clipping walk.
class NumberBoxesOverAFilledInstallation : public SmokeOverAFilledInstallation {
protected:
    static constexpr int NumberParts = 3;
    void WalkNumberPart(int part)
    {
        numberWalk = true;
        StartOverAFilledInstallation(part + Parts);
        if (HasFatalFailure()) return;
        ASSERT_GE(DataVersion(), 0) << "the main database cannot be watched: " << watcher->lastError().toStdString();
        QTreeWidget *tree = main->MenuTree();
        tree->expandAll();
        QStringList ran, disabled;
        for (int slice = part; slice < Parts; slice += NumberParts) WalkTheMenu(tree, ran, disabled, slice, Parts);
        if (HasFatalFailure()) return;
        EXPECT_FALSE(numberBoxes.empty());
        ExpectEveryNumberBoxMarked();
        QStringList typed(numberBoxes.begin(), numberBoxes.end());
        std::cout << "number boxes typed into (" << typed.size() << "): " << typed.join(' ').toStdString() << "\n";
        main->close();
        QApplication::processEvents();
    }
};

TEST_P(NumberBoxesOverAFilledInstallation, RefuseWhatIsNoNumberOfTheDesktopInTheFirstPart) { WalkNumberPart(0); }

TEST_P(NumberBoxesOverAFilledInstallation, RefuseWhatIsNoNumberOfTheDesktopInTheSecondPart) { WalkNumberPart(1); }

TEST_P(NumberBoxesOverAFilledInstallation, RefuseWhatIsNoNumberOfTheDesktopInTheThirdPart) { WalkNumberPart(2); }

PELVARINE_BOTH_ENGINES(Smoke);
PELVARINE_BOTH_ENGINES(SmokeOverAFilledInstallation);
PELVARINE_BOTH_ENGINES(NumberBoxesOverAFilledInstallation);

#include "Smoke_test.moc"
