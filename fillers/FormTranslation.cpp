/*
 * Puts translated captions and tool tips on a form's controls, guided by the text in each
 * control's Tag property. Translate first gathers the words of all Tags into one table, has that
 * table filled by a single read, and then hands each tagged control to a Translator, which picks
 * the rule for its widget class. In a Tag of several words the position of a word decides which
 * column, tab, button or cell it serves. The reader that fills the table can be exchanged, and
 * this setting is shared by all forms.
 */
#include "fillers/FormTranslation.h"

#include "charts/Charts.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "core/Numbers.h"
#include "database/Texts.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidget>
#include <cmath>
#include <limits>

namespace MivoDataBase {

using MivoCommon::TextArray;

namespace {

ControlTextReader g_reader;

QString ControlTag(const QObject *control) { return control->property("Tag").toString(); }

// Tokens of a Tag: cut at every single blank, each trimmed; a Tag without a
// blank is one token, taken whole.
QStringList Tokens(const QString &tag)
{
    // An empty Tag also gives one token, so callers may use the first token without a check.
    if (!tag.contains(u' ')) return {tag};
    // Empty parts are kept because position carries meaning: "A  B" with two blanks gives "A", ""
    // and "B", so B stays at position 2 instead of sliding to 1.
    QStringList tokens = tag.split(u' ', Qt::KeepEmptyParts);
    for (QString &t : tokens) t = t.trimmed();
    return tokens;
}

// Whether the class translates itself (has a SetLanguage or SetFormLanguage
// method or slot): looked up once per class, a form having many widgets of
// few classes.
bool TranslatesItself(const QMetaObject *mo)
{
    // Each thread has its own cache, so no lock is needed. Negative answers are stored too, as
    // they cost a walk through every method.
    thread_local QHash<const QMetaObject *, bool> known;
    auto it = known.constFind(mo);
    if (it != known.cend()) return it.value();
    bool found = false;
    // The count starts at 0 and includes inherited methods, so a class derived from a
    // self-translating one is recognised as well.
    for (int i = 0; i < mo->methodCount() && !found; ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) continue;
        const QByteArray name = m.name();
        found = name == "SetLanguage" || name == "SetFormLanguage";
    }
    known.insert(mo, found);
    return found;
}

bool IsUserControl(const QWidget *w)
{
    // The property is asked of each widget and stays out of the cache, since two widgets of one
    // class may differ in it.
    return w->property("UserControl").toBool() || TranslatesItself(w->metaObject());
}

void CollectControls(QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // A child that is a window of its own, such as a dialog, is skipped with everything inside
        // it.
        if (!w || w->isWindow()) continue;
        out << w;
        // A user control is listed itself, so its own Tag still applies, but its inner widgets are
        // left to it.
        if (!IsUserControl(w)) CollectControls(w, out);
    }
}

// A whole number in a token's text ("12", "-1"); false otherwise.
bool WholeNumber(const QString &text, qint32 &value)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // Parsing in 64 bits lets the range be tested before narrowing: "3000000000" parses but does
    // not fit, so the answer is false and value keeps what it had.
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return false;
    value = static_cast<qint32>(v);
    return true;
}

// A number the platform's numeric test accepts, as a whole index.
bool NumericIndex(const QString &text, int &value)
{
    if (!MivoCommon::IsNumeric(text)) return false;
    const double d = MivoCommon::NumericValue(text);
    // The size is tested before the cast because converting a double outside the range of int is
    // undefined. Negative numbers pass, so a caller that needs a position must test for them.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(MivoCommon::RoundHalfEven(d));
    return true;
}

// Applies the filled table to one control at a time. It keeps a reference to the table, not a
// copy, so the table must outlive it.
class Translator {
public:
    explicit Translator(const TextArray &table) : m_table(table) {}

    QString caption(const QString &key) const
    {
        QString c, t;
        FindControlTexts(key, m_table, c, t);
        return c;
    }
    QString toolTip(const QString &key) const
    {
        QString c, t;
        FindControlTexts(key, m_table, c, t);
        return t;
    }

    void translate(QWidget *control) const
    {
        const QStringList t = Tokens(ControlTag(control));
        // The first matching class wins. QTreeWidget derives from QTreeView, so both go to
        // listView, which tells them apart itself.
        if (auto *combo = qobject_cast<QComboBox *>(control)) return comboBox(combo, t);
        if (auto *tree = qobject_cast<QTreeView *>(control)) return listView(tree, t);
        if (auto *flex = qobject_cast<Platform::FlexGrid *>(control)) return grid(flex, t);
        if (Charts::IsChartView(control)) return chartView(control, t);
        if (auto *tabs = qobject_cast<QTabWidget *>(control)) return tabbedPages(tabs, t);
        if (auto *bar = qobject_cast<QToolBar *>(control)) return toolBar(bar, t);
        otherControl(control, ControlTag(control));
    }

private:
    void comboBox(QComboBox *combo, const QStringList &t) const
    {
        SetToolTip(combo, toolTip(t[0]));
        // After the tool tip key come pairs of code and text key: "Kind 1 Open 2 Closed" adds two
        // items with the codes 1 and 2. Items are appended to those already there, and a last word
        // without a partner is ignored.
        for (int i = 1; i + 1 < t.size(); i += 2) {
            qint32 code = 0;
            if (!WholeNumber(t[i], code)) code = 0;
            combo->addItem(caption(t[i + 1]));
            combo->setItemData(combo->count() - 1, code, MivoCommon::ItemDataRole);
        }
    }

    void listView(QTreeView *view, const QStringList &t) const
    {
        SetToolTip(view, toolTip(t[0]));
        auto *tree = qobject_cast<QTreeWidget *>(view);
        for (int i = 1; i < t.size(); ++i) {
            const int column = i - 1;
            if (tree) {
                // Setting a header text past the last column would make a QTreeWidget grow a
                // column, so surplus words are dropped.
                if (column < tree->columnCount()) tree->headerItem()->setText(column, caption(t[i]));
            } else if (view->model() && column < view->model()->columnCount()) {
                view->model()->setHeaderData(column, Qt::Horizontal, caption(t[i]));
            }
        }
    }

    void grid(Platform::FlexGrid *grid, const QStringList &t) const
    {
        SetToolTip(grid, toolTip(t[0]));
        const int rows = grid->Rows(), cols = grid->Cols();
        for (int i = 1; i + 1 < t.size(); i += 2) {
            // The shortest cell address, such as "0###9", has five characters. There the marker is
            // at 1, so the part before it gives row 0 and the part from position 4 gives column 9.
            if (t[i].size() < 5) continue;
            const qsizetype at = t[i].indexOf(QStringLiteral("###"));
            if (at < 0) continue;
            int row = 0, col = 0;
            if (!NumericIndex(t[i].left(at), row) || !NumericIndex(t[i].mid(at + 3), col)) continue;
            // Addresses outside the grid are skipped, so the grid needs its rows and columns
            // before it is translated.
            if (row < 0 || col < 0 || row >= rows || col >= cols) continue;
            grid->SetTextMatrix(row, col, caption(t[i + 1]));
        }
    }

    void chartView(QWidget *view, const QStringList &t) const
    {
        SetToolTip(view, toolTip(t[0]));
        for (int i = 1; i + 1 < t.size(); i += 2) {
            if (t[i].size() < 2) continue;
            int number = 0;
            // The letter in front selects the axis and the rest is the number: "r2" labels row 2,
            // "c1" column 1. Any other letter is ignored.
            if (!NumericIndex(t[i].mid(1), number)) continue;
            const QString text = caption(t[i + 1]);
            if (t[i][0] == u'r')
                Charts::Charts().SetRowLabel(view, number, text);
            else if (t[i][0] == u'c')
                Charts::Charts().SetColumnLabel(view, number, text);
        }
    }

    void tabbedPages(QTabWidget *tabs, const QStringList &t) const
    {
        SetToolTip(tabs, toolTip(t[0]));
        for (int i = 1; i < t.size(); ++i)
            if (i - 1 < tabs->count()) tabs->setTabText(i - 1, caption(t[i]));
    }

    void toolBar(QToolBar *bar, const QStringList &t) const
    {
        SetToolTip(bar, toolTip(t[0]));
        // Separators are actions too, so each one uses up a position in the Tag.
        const QList<QAction *> buttons = bar->actions();
        for (int i = 1; i < t.size(); ++i) {
            if (i - 1 >= buttons.size()) break;
            QAction *button = buttons[i - 1];
            button->setText(caption(t[i]));
            SetToolTip(button, toolTip(t[i]));
        }
    }

    void otherControl(QWidget *control, const QString &tag) const
    {
        QString text, tip;
        FindControlTexts(tag, m_table, text, tip);
        // Without a translation the control keeps its present text, whereas headers, tabs and
        // buttons are overwritten even with an empty caption.
        if (!text.isEmpty()) {
            if (auto *edit = qobject_cast<QLineEdit *>(control))
                edit->setText(text);
            else if (auto *rich = qobject_cast<QTextEdit *>(control))
                rich->setPlainText(text);
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
                plain->setPlainText(text);
            else
                setCaption(control, text);
        }
        SetToolTip(control, tip);
    }

    // The caption of a control: its own Caption property, else its text or
    // title; a control without any keeps what it has.
    static void setCaption(QObject *control, const QString &text)
    {
        const QMetaObject *mo = control->metaObject();
        for (const char *name : {"Caption", "text", "title"}) {
            const int index = mo->indexOfProperty(name);
            // A read-only property is passed over and the next name tried; only the first writable
            // one is set.
            if (index >= 0 && mo->property(index).isWritable()) {
                mo->property(index).write(control, text);
                return;
            }
        }
    }

    const TextArray &m_table;
};

QString ReadControlTexts(TextArray &table)
{
    if (g_reader) return g_reader(table);
    return GetControlsByArray(table);
}

bool Translate(QWidget *form, const QList<QWidget *> &controls)
{
    // One word list for the whole form; row 0 stays empty.
    QStringList words{QString()};
    for (QWidget *control : controls) {
        const QString tag = ControlTag(control);
        if (tag.isEmpty()) continue;
        if (!tag.contains(u' ')) {
            words << tag;
            continue;
        }
        // In a Tag of several words, numbers are item codes and words with ### are cell addresses,
        // so neither is looked up. A one-word Tag is taken above whatever it looks like.
        for (const QString &word : Tokens(tag))
            if (!MivoCommon::IsNumeric(word) && !word.contains(QStringLiteral("###"))) words << word;
    }
    if (form) words << ControlTag(form);

    // Column 1 holds the word, 2 the caption and 3 the tool tip. The upper bound is one less than
    // the list's size: two words after the empty entry give size 3 and rows 1 to 2.
    TextArray table(3, static_cast<int>(words.size()) - 1);
    for (int r = 1; r < words.size(); ++r) table(1, r) = words[r];
    // This must come before any control is touched, since the Translator only searches the table
    // and never reads more.
    ReadControlTexts(table);

    const Translator translator(table);
    if (form) {
        const QString title = translator.caption(ControlTag(form));
        if (!title.isEmpty()) form->setWindowTitle(title);
    }
    for (QWidget *control : controls)
        if (!ControlTag(control).isEmpty()) translator.translate(control);
    return true;
}

} // namespace

bool SetFormLanguage(QWidget *form)
{
    if (!form) return true;
    return Translate(form, FormControls(form));
}

// Takes the list as it is: no window title is set and children of the listed controls are not
// searched.
bool SetFormLanguage(const QList<QWidget *> &controls) { return Translate(nullptr, controls); }

// Compares exactly, including case, and takes the first matching row, so repeated words do no
// harm. The result is true even when nothing matches; a caller sees that only from the two emptied
// texts.
bool FindControlTexts(const QString &key, const TextArray &table, QString &caption, QString &toolTip)
{
    caption.clear();
    toolTip.clear();
    for (int r = 1; r <= table.UBound(2); ++r) {
        if (table.value(1, r) == key) {
            caption = table.value(2, r);
            toolTip = table.value(3, r);
            break;
        }
    }
    return true;
}

bool SetToolTip(QObject *control, const QString &toolTip)
{
    // An empty text leaves the present tool tip in place instead of clearing it.
    if (toolTip.isEmpty() || !control) return false;
    if (auto *w = qobject_cast<QWidget *>(control)) {
        w->setToolTip(toolTip);
        return true;
    }
    if (auto *a = qobject_cast<QAction *>(control)) {
        a->setToolTip(toolTip);
        return true;
    }
    return false;
}

QList<QWidget *> FormControls(QWidget *form)
{
    QList<QWidget *> out;
    if (form) CollectControls(form, out);
    return out;
}

// Hands back the reader it replaces so that the caller can restore it later. An empty one returns
// reading to GetControlsByArray.
ControlTextReader SetControlTextReader(ControlTextReader reader)
{
    ControlTextReader previous = std::move(g_reader);
    g_reader = std::move(reader);
    return previous;
}

} // namespace MivoDataBase
