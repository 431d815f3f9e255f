#include "testing/NumberWalk.h"

#include "common/ErrorLog.h"
#include "database/Schema.h"
#include "shell/FormStack.h"
#include "shell/Menu.h"
#include "shell/RecordCard.h"
#include "shell/WizardForm.h"
#include "shell/WorkingList.h"
#include "testing/ScopedDesktopLocale.h"
#include "testing/ScopedLocale.h"
#include "testing/TopForm.h"
#include "testing/TypedNumberCases.h"
#include "testing/UserInput.h"
#include "ui/FlexGrid.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <gtest/gtest.h>

namespace Testing {

namespace {

// How deep the walk goes from a menu's form.
constexpr int DeepestLevel = 8;

// Shows the tab pages that hold w, as a person clicks their tabs; true when
// w then shows.
bool RevealOnTabs(QWidget *form, QWidget *w)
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

// A box of its own, not the text part of a date, number or combo box.
bool OwnBox(const QLineEdit *box)
{
    return !qobject_cast<QAbstractSpinBox *>(box->parentWidget()) && !qobject_cast<QComboBox *>(box->parentWidget());
}

QString BoxName(QLineEdit *box)
{
    MivoForms::StackedForm *owner = MivoForms::StackedForm::FormOf(box);
    return (owner ? owner->objectName() : QStringLiteral("no form")) + '/' + box->objectName();
}

std::optional<MivoForms::NumberBox> KindOf(QLineEdit *box)
{
    MivoForms::StackedForm *owner = MivoForms::StackedForm::FormOf(box);
    return owner ? owner->NumberBoxKind(box) : std::nullopt;
}

bool NumberColumn(MivoDataBase::ColumnKind kind)
{
    using K = MivoDataBase::ColumnKind;
    return kind == K::Integer || kind == K::SmallInt || kind == K::Currency || kind == K::Double || kind == K::Single;
}

// A text that reads as a number in one form or another.
bool NumberLooking(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d+([.,]\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

// The boxes that hold a code rather than a number, which may be all
// digits: a record's number ("1" is a name of a record as "A-1" is).
bool HoldsCodes(const QLineEdit *box) { return box->objectName() == QStringLiteral("txtNumber"); }

// The OK (a wizard's Next) a person clicks on the form, if one shows.
QPushButton *OkOf(QWidget *form)
{
    QPushButton *ok = nullptr;
    for (const char *name : {"cmdOKdb", "cmdOK", "cmdNext"})
        if (auto *button = form->findChild<QPushButton *>(name); button && button->isVisible() && button->isEnabled())
            ok = button;
    return ok;
}

// What a button does that the walk leaves to other tests: it saves or hands
// back, deletes, moves a row, leaves the form or its step, searches, or
// hands something to the desktop. Every other button is clicked: what it
// opens is walked, whatever its name.
bool ActsOnItsOwn(const QString &b)
{
    static const QRegularExpression acts(QStringLiteral(
        "^cmd(OK|OKdb|Cancel|Close|Back|Next|NextStep|PreviousStep|Save|Search|Result|Clear.*|Default.*|Delete.*"
        "|.*Up|.*Down|Extract|Export.*|Import.*|ProcessLot|Report|.*Email|Eliminate|Rename|ChangePassword"
        "|Toolbar.*|.*File|ChangeDrawing|.*Design|Chart|Graph|Start|Check)$"));
    return !b.startsWith(QStringLiteral("cmd")) || acts.match(b).hasMatch();
}

// Preview and Update of a list need a row.
bool HasRowFor(QWidget *form, const QString &b)
{
    if ((b != "cmdView" && b != "cmdUpdate") || form->metaObject()->indexOfMethod("GetID()") < 0) return true;
    QString id;
    QMetaObject::invokeMethod(form, "GetID", Q_RETURN_ARG(QString, id));
    return !id.isEmpty();
}

// How a form was reached: the form and caption it was opened from, what was
// clicked there, the form and caption that opened (one list form lists many
// kinds, each under its own caption), each with what it was opened for (to
// add, change or view).
QString WayTo(QWidget *from, const QString &clicked, QWidget *opened)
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

// Chooses a combo's entry as a person does with the keyboard: the combo
// takes the focus, and the arrow keys move to the entry.
void ChooseEntry(QComboBox *combo, int entry)
{
    if (combo->currentIndex() == entry) return;
    combo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (int keys = 0; keys < combo->count() && combo->currentIndex() != entry; ++keys)
        QTest::keyClick(combo, combo->currentIndex() < entry ? Qt::Key_Down : Qt::Key_Up);
    QApplication::processEvents();
}

// Clicks (or double-clicks) the first shown cell of the grid's first row;
// false when it has none.
bool ClickFirstRow(Platform::FlexGrid *grid, bool twice)
{
    if (!grid || !grid->isEnabled() || grid->Rows() <= grid->FixedRows()) return false;
    int column = 0;
    while (column < grid->model()->columnCount() && (grid->isColumnHidden(column) || grid->columnWidth(column) <= 0))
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

// What a person types into a step's empty text box: where the step looks up
// a record by what is typed (a lot's number or barcode), the number of the
// one the filled installation holds; a new record's number or a remark
// elsewhere.
QString StepText(const QLineEdit *box)
{
    if (box->objectName() == QStringLiteral("txtLot")) return QStringLiteral("LOT-000830");
    return QStringLiteral("WALK-1");
}

// What the walk found of one kind, each once: none is expected.
void ExpectNone(const std::map<QString, QString> &found, const char *what)
{
    QStringList lines;
    for (const auto &[key, line] : found) lines << line;
    EXPECT_TRUE(lines.isEmpty()) << what << " (" << lines.size() << "):\n" << lines.join('\n').toStdString();
}

const QString WatchSchema = QStringLiteral("number_walk_watch");

} // namespace

// ---- NothingStored ---------------------------------------------------------

NothingStored::NothingStored(const Db::ConnectionSpec &store) : m_spec(store) {}

NothingStored::~NothingStored()
{
    if (m_conn && m_spec.engine == Db::Engine::Postgres)
        m_conn->execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(WatchSchema));
}

bool NothingStored::Start()
{
    m_conn = Db::Connection::create(m_spec);
    if (!m_conn->open()) {
        m_error = m_conn->lastError();
        return false;
    }
    if (m_spec.engine != Db::Engine::Postgres) return Version() >= 0;
    // Every table counts the rows it changes into a table of the watch's
    // own: inserts of one connection wait for no other's, and what a
    // transaction rolls back it never counted.
    QStringList sql{QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(WatchSchema),
                    QStringLiteral("CREATE SCHEMA %1").arg(WatchSchema),
                    QStringLiteral("CREATE TABLE %1.changes (id bigserial)").arg(WatchSchema),
                    QStringLiteral("CREATE FUNCTION %1.counted() RETURNS trigger LANGUAGE plpgsql AS "
                                   "'BEGIN INSERT INTO %1.changes DEFAULT VALUES; RETURN NULL; END'")
                        .arg(WatchSchema)};
    Db::Recordset tables;
    if (!m_conn->query(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                      "current_schema() AND table_type = 'BASE TABLE'"),
                       tables)) {
        m_error = m_conn->lastError();
        return false;
    }
    for (; !tables.eof(); tables.moveNext()) {
        const QString table = tables.value(0).toString().replace('"', QStringLiteral("\"\""));
        sql << QStringLiteral("CREATE TRIGGER number_walk_watch AFTER INSERT OR UPDATE OR DELETE ON \"%1\" "
                              "FOR EACH ROW EXECUTE FUNCTION %2.counted()")
                   .arg(table, WatchSchema);
    }
    if (tables.recordCount() == 0) {
        m_error = QStringLiteral("the catalog has no tables");
        return false;
    }
    for (const QString &statement : sql)
        if (!m_conn->execute(statement)) {
            m_error = statement + ": " + m_conn->lastError();
            return false;
        }
    return Version() >= 0;
}

qint64 NothingStored::Version()
{
    if (!m_conn) return -1;
    const QString sql = m_spec.engine == Db::Engine::Postgres
                            ? QStringLiteral("SELECT count(*) FROM %1.changes").arg(WatchSchema)
                            : QStringLiteral("PRAGMA data_version");
    Db::Recordset rs;
    if (!m_conn->query(sql, rs) || rs.recordCount() != 1) {
        m_error = m_conn->lastError();
        return -1;
    }
    return rs.value(0).toLongLong();
}

void NothingStored::ExpectUnchanged(qint64 before, const std::string &what)
{
    EXPECT_EQ(Version(), before) << what << ": something was stored";
}

// ---- CleanErrorLog ---------------------------------------------------------

void CleanErrorLog::Expect(const QString &where)
{
    const QString path = MivoCommon::ErrorLogPath(QDate::currentDate());
    QFile log(path);
    const QString text = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    log.close();
    EXPECT_TRUE(text.isEmpty()) << where.toStdString() << ":\n" << text.toStdString();
    QFile::remove(path);
}

// ---- NumberBoxMarks --------------------------------------------------------

void NumberBoxMarks::CardReached(QWidget *form, const QString &where)
{
    auto *card = qobject_cast<MivoForms::RecordCard *>(form);
    if (!card) return;
    const MivoDataBase::TableDecl *table = MivoDataBase::FindTableDecl(card->TableName());
    if (!table) return;
    for (const MivoForms::FieldBinding &b : card->Bindings()) {
        auto *box = qobject_cast<QLineEdit *>(b.widget);
        if (!b.active || b.kind != MivoForms::FieldBinding::Text || !box || box->isReadOnly()) continue;
        const auto column = std::find_if(table->columns.begin(), table->columns.end(),
                                         [&b](const auto &c) { return c.name == b.column; });
        if (column == table->columns.end() || !NumberColumn(column->kind) || card->NumberBoxKind(box)) continue;
        const QString name = card->objectName() + '/' + box->objectName();
        m_unmarked.emplace(name,
                           name + " shows the number column " + table->name + '.' + b.column + " (" + where + ")");
    }
}

void NumberBoxMarks::UnmarkedBoxMet(QLineEdit *box, const QString &where)
{
    if (!NumberLooking(box->text()) || HoldsCodes(box)) return;
    const QString name = BoxName(box);
    m_unmarked.emplace(name, name + " holds \"" + box->text() + "\" (" + where + ")");
}

bool NumberBoxMarks::RefusedAtOk(QWidget *form, QLineEdit *box, const QString &text)
{
    const size_t shown = m_presenter.boxes.size();
    const int depth = FormStack::Count();
    Testing::Retype(box, text);
    if (QPushButton *ok = OkOf(form)) {
        const ModalCloser closer;
        QTest::mouseClick(ok, Qt::LeftButton);
        QApplication::processEvents();
    }
    const bool refused = FormStack::Count() == depth && Testing::TopForm() == form && m_presenter.boxes.size() > shown
                         && QApplication::focusWidget() == box;
    m_presenter.boxes.resize(std::min(m_presenter.boxes.size(), shown));
    return refused;
}

void NumberBoxMarks::TryEmptyBoxes(QWidget *form, const QString &where)
{
    // A dialog with an OK of its own; what a wizard's Next, a list's or a
    // chooser's OK does is no box's check, and a card's boxes are known by
    // their columns.
    if (qobject_cast<MivoForms::WizardForm *>(form) || qobject_cast<MivoForms::WorkingList *>(form)
        || qobject_cast<MivoForms::RecordCard *>(form))
        return;
    QList<QPointer<QLineEdit>> boxes;
    for (QLineEdit *box : form->findChildren<QLineEdit *>())
        if (OwnBox(box) && !KindOf(box) && box->text().isEmpty() && !box->isReadOnly() && box->isEnabled()
            && !m_tried.count(BoxName(box)))
            boxes << box;
    const QPointer<QWidget> alive(form);
    const int depth = FormStack::Count();
    for (const QPointer<QLineEdit> &box : boxes) {
        if (!alive || !box || Testing::TopForm() != form || FormStack::Count() != depth) return;
        QPushButton *ok = OkOf(form);
        if (!ok || ok->objectName() == QStringLiteral("cmdNext")) return;
        const QString name = BoxName(box);
        if (!m_tried.insert(name).second || box->isReadOnly() || !box->isEnabled() || !box->text().isEmpty()
            || !RevealOnTabs(form, box))
            continue;
        const bool word = RefusedAtOk(form, box, QStringLiteral("Walk"));
        const bool number = word && alive && box && RefusedAtOk(form, box, QStringLiteral("1"));
        if (word && !number)
            m_unmarked.emplace(name, name + " refuses a word at OK and takes a number (" + where + ")");
        if (!alive || !box || Testing::TopForm() != form) return;
        const QSignalBlocker quiet(box);
        box->clear();
        box->setModified(false);
    }
}

void NumberBoxMarks::ExpectNoneFound() const
{
    ExpectNone(m_unmarked, "Boxes that take a number and are no number box of their form");
}

QStringList NumberBoxMarks::Found() const
{
    QStringList names;
    for (const auto &[name, line] : m_unmarked) names << name;
    return names;
}

// ---- TypedNumbers ----------------------------------------------------------

void TypedNumbers::Walk(QWidget *form, QLineEdit *box, MivoForms::NumberBox kind, const QString &where)
{
    const QString before = box->text();
    for (const TypedInLocale &c : NumberBoxTexts) {
        const bool refused = !c.decimal || kind == MivoForms::NumberBox::Whole;
        TypeInto(form, box, c.locale, QString::fromUtf8(c.typed), refused, where);
        const QSignalBlocker quiet(box);
        box->setText(before);
        box->setModified(false);
        // The focus that OK gave another box it refused (one left empty)
        // comes back without that box being left.
        if (QWidget *focus = QApplication::focusWidget(); focus && focus != box) {
            const QSignalBlocker elsewhere(focus);
            box->setFocus();
        }
    }
    // What the box held is typed again and taken, so that what the form took
    // from the typed numbers (a grid's cell, a total) is as before for the
    // walk's next steps.
    if (!before.isEmpty() && box->isEnabled() && !box->isReadOnly()) {
        const size_t shown = m_presenter.boxes.size();
        Testing::Retype(box, before);
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
        m_presenter.boxes.resize(std::min(m_presenter.boxes.size(), shown));
    }
    const QSignalBlocker quiet(box);
    if (box->hasFocus()) box->clearFocus();
}

void TypedNumbers::TypeInto(QWidget *form, QLineEdit *box, const char *localeName, const QString &typed, bool refused,
                            const QString &where)
{
    const QLocale locale(QString::fromLatin1(localeName));
    const ScopedLocale typedUnder(locale);
    const ScopedDesktopLocale desktop(locale);
    const std::string what = QStringLiteral("%1 under %2: \"%3\"").arg(where, localeName, typed).toStdString();
    const qint64 stored = m_store.Version();
    auto &boxes = m_presenter.boxes;
    const size_t shown = boxes.size();
    const int depth = FormStack::Count();
    Testing::Retype(box, typed);
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    const auto said = [&] { return boxes.size() > shown ? boxes.back().text.toStdString() : ""; };
    if (!refused) {
        const QString within = QString(typed).replace(QStringLiteral("12"), QStringLiteral("0"));
        const bool bounded = boxes.size() == shown + 1 && within != typed;
        if (bounded) {
            boxes.resize(shown);
            TypeInto(form, box, localeName, within, false, where);
            return;
        }
        EXPECT_EQ(boxes.size(), shown) << what << " was refused: " << said();
        EXPECT_NE(QApplication::focusWidget(), box) << what << ": Tab did not leave the box";
        boxes.resize(shown);
        return;
    }
    const auto inBoxSelected = [&](const char *after) {
        QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus, box) << what << ": the focus went to "
                              << (focus ? focus->objectName().toStdString() : "nothing") << " at " << after;
        EXPECT_EQ(box->selectedText().toStdString(), box->text().toStdString())
            << what << ": the text is not selected at " << after;
    };
    EXPECT_EQ(boxes.size(), shown + 1) << what << " was taken when left: " << said();
    if (boxes.size() != shown + 1) {
        boxes.resize(std::min(boxes.size(), shown));
        return;
    }
    const std::string message = boxes.back().text.toStdString();
    inBoxSelected("Tab");
    if (!m_shots.isEmpty() && m_shot.insert(where).second) {
        QApplication::processEvents();
        const QString file =
            "refused " + QString(where).replace(QStringLiteral(" / "), QStringLiteral("_")).replace(u'/', u'-');
        form->grab().toImage().save(m_shots + '/' + file + ".png");
    }
    if (QPushButton *ok = OkOf(form)) {
        QTest::mouseClick(ok, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(FormStack::Count(), depth) << what << ": OK closed the form";
        EXPECT_EQ(Testing::TopForm(), form) << what << ": OK went on";
        if (ok->objectName() == QStringLiteral("cmdNext")) {
            EXPECT_TRUE(box->isVisibleTo(form)) << what << ": Next went to another step";
        }
        EXPECT_EQ(boxes.size(), shown + 2) << what << " was taken at OK: " << said();
        // A box kept before this one that refuses what it holds (one left
        // empty) is told first, the focus going there.
        QWidget *focus = QApplication::focusWidget();
        MivoForms::StackedForm *owner = MivoForms::StackedForm::FormOf(box);
        if (focus && focus != box && owner && owner->KeepsBox(focus)) {
            EXPECT_TRUE(form->isAncestorOf(focus)) << what << ": OK put the focus on another form";
        } else {
            // OK tells the box's message together with the form's own checks,
            // in the form's order: the first message's field takes the focus.
            const std::string told = said();
            EXPECT_NE(told.find(message), std::string::npos) << what << ": OK told another message: " << told;
            if (told.rfind(message, 0) == 0)
                inBoxSelected("OK");
            else
                EXPECT_TRUE(focus && form->isAncestorOf(focus)) << what << ": OK put the focus on another form";
        }
    }
    m_store.ExpectUnchanged(stored, what);
    boxes.resize(std::min(boxes.size(), shown));
}

// ---- NumberWalk ------------------------------------------------------------

NumberWalk::NumberWalk(RecordingPresenter &presenter, const Db::ConnectionSpec &store, const QString &shots)
    : m_presenter(presenter), m_stored(store), m_marks(presenter), m_typed(presenter, m_stored, shots)
{
}

void NumberWalk::WalkMenu(QTreeWidget *tree, int part, int parts)
{
    std::vector<QTreeWidgetItem *> leaves;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->childCount() == 0) leaves.push_back(*it);
    ASSERT_GT(leaves.size(), 50u);
    for (size_t i = part; i < leaves.size(); i += parts) {
        QTreeWidgetItem *node = leaves[i];
        const QString command = MivoForms::MenuNodeCommand(node);
        // Help hands a page to the desktop.
        if (node->isDisabled() || command == "Help") continue;
        m_presenter.boxes.clear();
        tree->scrollToItem(node);
        tree->setCurrentItem(node);
        if (command == "About")
            QTest::keyClick(tree, Qt::Key_Return);
        else
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QApplication::processEvents();
        EXPECT_EQ(FormStack::Count(), 1) << command.toStdString() << ": an enabled command opened nothing";
        EXPECT_TRUE(m_presenter.boxes.empty())
            << command.toStdString() << ": "
            << (m_presenter.boxes.empty() ? "" : m_presenter.boxes.back().text.toStdString());
        m_presenter.boxes.clear();
        if (FormStack::Count() != 1) continue;
        QWidget *form = Testing::TopForm();
        if (auto *search = form->findChild<QPushButton *>("cmdSearch")) QTest::mouseClick(search, Qt::LeftButton);
        // A list that lists on Result (the stock lists) is listed too, so
        // that the walk reaches the row dialogs of its rows.
        if (auto *result = form->findChild<QPushButton *>("cmdResult");
            result && result->isEnabled() && result->isVisibleTo(form))
            QTest::mouseClick(result, Qt::LeftButton);
        QApplication::processEvents();
        Reached(form, command);
        WalkPastTheFirstScreen(form, command, 1);
        CloseDownTo(0);
        m_log.Expect(command + " closed");
    }
}

void NumberWalk::ExpectEverythingFound()
{
    EXPECT_FALSE(m_typedInto.empty()) << "the walk typed into no number box";
    m_marks.ExpectNoneFound();
}

void NumberWalk::Reached(QWidget *form, const QString &where)
{
    m_marks.CardReached(form, where);
    VisitBoxes(form, where);
    m_log.Expect(where);
}

void NumberWalk::VisitBoxes(QWidget *form, const QString &where)
{
    // The number boxes the form keeps shut (read-only or disabled) now.
    QList<QPointer<QLineEdit>> shut;
    for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
        if (!OwnBox(box)) continue;
        const std::optional<MivoForms::NumberBox> kind = KindOf(box);
        if (box->isReadOnly() || !box->isEnabled()) {
            if (kind) shut << box;
            continue;
        }
        if (!RevealOnTabs(form, box)) continue;
        if (!kind) {
            m_marks.UnmarkedBoxMet(box, where);
            continue;
        }
        // A box met again on another way to its form is typed into once.
        const QString name = BoxName(box);
        if (m_typedInto.insert(name).second) m_typed.Walk(form, box, *kind, where + " / " + name);
    }
    for (const QPointer<QLineEdit> &box : shut)
        if (box) OpenShutBox(form, box, where);
}

// A number box the form keeps shut for what one of its combos says now (a
// count that a kind of barcode fixes at 1) is opened as a person opens it:
// the combos nearest the box first, each of their other entries chosen in
// turn with the keyboard until the box opens; it is walked then, and the
// combo's former entry chosen again.
void NumberWalk::OpenShutBox(QWidget *form, QLineEdit *box, const QString &where)
{
    const std::optional<MivoForms::NumberBox> kind = KindOf(box);
    if (!kind) return;
    const QString name = BoxName(box);
    if (m_typedInto.count(name) || !RevealOnTabs(form, box)) return;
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
            m_presenter.boxes.clear();
            if (!alive || !combo) return;
            if (!box->isReadOnly() && box->isEnabled() && RevealOnTabs(form, box)) {
                m_typedInto.insert(name);
                m_typed.Walk(form, box, *kind,
                             where + " / " + combo->objectName() + ' ' + combo->currentText() + " / " + name);
                ChooseEntry(combo, was);
                CloseDownTo(depth);
                m_presenter.boxes.clear();
                return;
            }
        }
        ChooseEntry(combo, was);
        CloseDownTo(depth);
        m_presenter.boxes.clear();
        if (!alive) return;
    }
}

// Closes the forms above the given stack depth, top first, each as a person
// does, by its caption bar's Close (which hands nothing back to the form
// below).
void NumberWalk::CloseDownTo(int depth)
{
    while (FormStack::Count() > depth) {
        QWidget *form = Testing::TopForm();
        auto *close = form->findChild<QPushButton *>(QStringLiteral("cmdClose"));
        if (close && close->isVisible() && close->isEnabled()) QTest::mouseClick(close, Qt::LeftButton);
        if (FormStack::At(FormStack::Count()) == form) form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        if (FormStack::At(FormStack::Count()) == form) break; // would not close
    }
}

// The walk past a form's first screen, as a person gets there: every button
// that opens a form (a record, a row dialog, a chooser, a period or a
// calendar, whatever its name) is clicked and what opens is walked; in a
// chooser opened from a record or a row dialog the first row is chosen, so
// that what the form offers once something is chosen (a row's Add New,
// boxes that wait for a material) is walked too; the first row of each grid
// is opened by a double click; and a wizard is taken on step by step
// (TakeTheSteps). A form reached the same way again (WayTo) is walked again
// only where it is reached nearer the menu than before, so that it goes
// further. Last, the form's empty boxes that are no number box are tried
// at its OK (NumberBoxMarks::TryEmptyBoxes).
void NumberWalk::WalkPastTheFirstScreen(QWidget *form, const QString &name, int level, bool steps)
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
            m_presenter.boxes.clear();
            if (FormStack::Count() == depth + 1) {
                const QPointer<QWidget> opened = Testing::TopForm();
                const QString where = name + " / " + b;
                if (FirstWalk(WayTo(form, b, opened), level)) {
                    Reached(opened, where);
                    if (level < DeepestLevel) WalkPastTheFirstScreen(opened, where, level + 1);
                }
                if (!list && opened && Testing::TopForm() == opened) ChooseTheFirstRow(opened);
            }
            CloseDownTo(depth);
            m_presenter.boxes.clear();
        }
        // What became enabled with a choice (boxes typed into once).
        if (!alive || FormStack::Count() < depth) return;
        if (more) VisitBoxes(form, name);
    }
    // A working list's row opens as Preview does, or as a row dialog of its
    // own; a chooser's row is chosen instead.
    auto *chooser = qobject_cast<MivoForms::WorkingList *>(form);
    if (!chooser || chooser->StartPosition()) TryOpeningRows(form, name, level);
    if (!alive || FormStack::Count() < depth) return;
    if (auto *wizard = qobject_cast<MivoForms::WizardForm *>(form); wizard && steps) TakeTheSteps(wizard, name, level);
    if (!alive || FormStack::Count() < depth || Testing::TopForm() != form) return;
    m_marks.TryEmptyBoxes(form, name);
    m_presenter.boxes.clear();
}

// How deep a way was walked: a way not taken before, or taken deeper (where
// the walk went less far), is walked now.
bool NumberWalk::FirstWalk(const QString &way, int level)
{
    const auto [at, fresh] = m_ways.emplace(way, level);
    if (!fresh && at->second <= level) return false;
    at->second = level;
    return true;
}

// A chooser (a list with OK) chooses its first row: clicked, then OK
// clicked with the mouse.
void NumberWalk::ChooseTheFirstRow(QWidget *opened)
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
    m_presenter.boxes.clear();
}

// A wizard taken on as a person takes it: on each step what the filled
// installation offers is chosen (WalkPastTheFirstScreen), a grid that has
// no row chosen gets its first row clicked, a number box that holds nothing
// or 0 gets 1, a question its first option (the goods are as recorded), an
// unchosen list box its first entry, and Next is clicked with the mouse
// (where it does not go on, the first empty text box gets what StepText
// says, and Next again); every step reached is walked as a form. It ends
// where Next does not go on.
void NumberWalk::TakeTheSteps(MivoForms::WizardForm *wizard, const QString &name, int level)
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
            if (choice->currentIndex() < 0 && choice->count() > 0 && choice->isEnabled() && choice->isVisibleTo(wizard))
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
                    && box->isVisibleTo(wizard) && OwnBox(box))
                    empty = box;
            if (!empty) break;
            m_presenter.boxes.clear();
            Testing::Retype(empty, StepText(empty));
        }
        m_presenter.boxes.clear();
        CloseDownTo(depth);
        const QString key = wizard->CurrentPageKey();
        if (wizard->CurrentPage() == page || !seen.insert(key).second) return;
        const QString where = name + " / step " + key;
        Reached(wizard, where);
        WalkPastTheFirstScreen(wizard, where, level, false);
        if (Testing::TopForm() != wizard) return;
    }
}

// A stored record's card opens the row dialog (or the card) of a grid's row
// on a double click: the first row of every grid of the form, on every tab,
// is opened so, walked and closed again.
void NumberWalk::TryOpeningRows(QWidget *form, const QString &name, int level)
{
    const int depth = FormStack::Count();
    for (Platform::FlexGrid *grid : form->findChildren<Platform::FlexGrid *>()) {
        if (!grid->isEnabled() || grid->Rows() <= grid->FixedRows() || !RevealOnTabs(form, grid)) continue;
        const size_t boxes = m_presenter.boxes.size();
        if (!ClickFirstRow(grid, true)) continue;
        // What a row without a dialog answers is no concern of the walk.
        m_presenter.boxes.resize(std::min(m_presenter.boxes.size(), boxes));
        const QString where = name + " / " + grid->objectName() + " row";
        if (FormStack::Count() < depth) return; // the double click chose the row and closed the form
        if (FormStack::Count() == depth + 1) {
            QWidget *opened = Testing::TopForm();
            Reached(opened, where);
            if (level < DeepestLevel && FirstWalk(WayTo(form, grid->objectName(), opened), level))
                WalkPastTheFirstScreen(opened, where, level + 1);
        }
        CloseDownTo(depth);
    }
}

} // namespace Testing
