#include "testing/ClipCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace Testing {

namespace {

// The widget's rectangle, in its own coordinates, as far as its parents
// show it: cut by every parent up to the window, or up to the viewport of a
// scroll area (what lies beyond is reached by scrolling).
QRect ShownRect(const QWidget *w)
{
    QRect shown = w->rect();
    const QWidget *child = w;
    QPoint offset; // child's origin in the current ancestor's coordinates
    while (!child->isWindow()) {
        const QWidget *parent = child->parentWidget();
        if (!parent) break;
        offset += child->pos();
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()))
            if (area->viewport() == parent) break;
        shown &= parent->rect().translated(-offset);
        child = parent;
    }
    return shown;
}

QString PlainText(QString text)
{
    // A single "&" marks the mnemonic and takes no room; "&&" shows one "&".
    text.replace("&&", QStringLiteral("\x01"));
    text.remove('&');
    text.replace(QStringLiteral("\x01"), "&");
    return text;
}

int TextWidth(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The width of the widest line as the text is laid out, to the fraction of
// a pixel, rounded up: a text a fraction wider than its room is elided.
int ExactTextWidth(const QFont &font, const QWidget *on, const QString &text)
{
    const QFontMetricsF fm(font, on);
    qreal widest = 0;
    for (const QString &line : text.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    return static_cast<int>(std::ceil(widest));
}

QString PathOf(const QWidget *w, const QWidget *root)
{
    QStringList parts;
    for (const QWidget *at = w; at; at = at->parentWidget()) {
        QString name = at->objectName();
        if (name.isEmpty()) name = QString::fromLatin1(at->metaObject()->className());
        parts.prepend(name);
        if (at == root) break;
    }
    return parts.join('/');
}

// The rows of a table whose texts are measured: those a person sees first.
constexpr int CheckedRows = 8;

class Walker {
public:
    explicit Walker(const QWidget *root) : m_root(root) {}
    std::vector<ClippedText> found;

    void walk(const QWidget *w)
    {
        if (!w->isVisible()) return;
        const size_t before = found.size();
        if (auto *label = qobject_cast<const QLabel *>(w))
            checkLabel(label);
        else if (auto *button = qobject_cast<const QAbstractButton *>(w))
            checkButton(button);
        else if (auto *box = qobject_cast<const QGroupBox *>(w))
            checkGroupBox(box);
        else if (auto *tabs = qobject_cast<const QTabBar *>(w))
            checkTabs(tabs);
        else if (auto *combo = qobject_cast<const QComboBox *>(w))
            checkCombo(combo);
        else if (auto *header = qobject_cast<const QHeaderView *>(w))
            checkHeader(header);
        else if (auto *table = qobject_cast<const QTableView *>(w))
            checkCells(table);
        if (found.size() == before) checkCutOff(w);
        for (QObject *child : w->children())
            if (child->isWidgetType()) walk(static_cast<const QWidget *>(child));
    }

private:
    void add(const QWidget *w, const QString &text, int needed, int available, const char *what)
    {
        found.push_back({PathOf(w, m_root), text, needed, available, QString::fromLatin1(what)});
    }
    // The text, placed in its area as the widget aligns it, must fit the
    // area and lie inside what its parents show. Width first, then height:
    // one entry per widget.
    void fit(const QWidget *w, const QString &text, QSize needed, const QRect &area, Qt::Alignment align,
             const QRect &shown, const char *what)
    {
        if (needed.width() > area.width()) {
            add(w, text, needed.width(), area.width(), what);
            return;
        }
        if (needed.height() > area.height()) {
            add(w, text, needed.height(), area.height(), what);
            return;
        }
        const QRect placed = QStyle::alignedRect(w->layoutDirection(), align, needed, area);
        if (shown.contains(placed)) return;
        const QRect seen = shown & placed;
        if (seen.width() < placed.width())
            add(w, text, placed.width(), seen.width(), what);
        else
            add(w, text, placed.height(), seen.height(), what);
    }

    void checkLabel(const QLabel *label)
    {
        const QString text = label->text();
        if (text.trimmed().isEmpty()) return;
        const QRect shown = ShownRect(label);
        if (label->wordWrap()) {
            // A wrapped text needs the height of its lines at the shown width.
            const int need = label->heightForWidth(shown.width());
            if (need > shown.height()) add(label, text, need, shown.height(), "label");
            return;
        }
        fit(label, text, label->minimumSizeHint(), label->rect(), label->alignment(), shown, "label");
    }

    void checkButton(const QAbstractButton *button)
    {
        const QString text = PlainText(button->text());
        if (text.trimmed().isEmpty()) return;
        if (auto *tool = qobject_cast<const QToolButton *>(button))
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
        const QRect shown = ShownRect(button);
        if (auto *push = qobject_cast<const QPushButton *>(button)) {
            // The text lies in the button's contents, inside the style's margin.
            QStyleOptionButton opt;
            opt.initFrom(push);
            opt.rect = push->rect();
            if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
            const QRect contents = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
            QSize need(TextWidth(push->fontMetrics(), text)
                           + push->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, push),
                       push->fontMetrics().height());
            if (!push->icon().isNull()) need.rwidth() += push->iconSize().width() + 4;
            fit(push, text, need, contents, Qt::AlignCenter, shown, "button");
            return;
        }
        // Check boxes, radio buttons and tool buttons: indicator, spacing and text.
        fit(button, text, button->sizeHint(), button->rect(), Qt::AlignLeft | Qt::AlignVCenter, shown, "button");
    }

    // A list box shows the item chosen in its field beside the arrow, and a
    // person may choose any of its items: the widest must fit. An editable
    // one shows its text in its line edit, which scrolls.
    void checkCombo(const QComboBox *combo)
    {
        if (combo->isEditable()) return;
        QString text;
        int need = 0;
        for (int i = 0; i < combo->count(); ++i) {
            const QString item = combo->itemText(i);
            if (item.trimmed().isEmpty()) continue;
            int width = ExactTextWidth(combo->font(), combo, item);
            if (!combo->itemIcon(i).isNull()) width += combo->iconSize().width() + 4;
            if (width > need) {
                need = width;
                text = item;
            }
        }
        if (need == 0) return;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = false;
        opt.frame = combo->hasFrame();
        opt.currentText = text;
        opt.subControls = QStyle::SC_All;
        // The style draws the text in the field less a pixel at either side.
        const QRect field = combo->style()
                                ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo)
                                .adjusted(1, 0, -1, 0);
        const QRect shown = ShownRect(combo) & field;
        if (need > field.width())
            add(combo, text, need, field.width(), "combo box");
        else if (shown.width() < std::min(need, field.width()))
            add(combo, text, need, shown.width(), "combo box");
    }

    void checkGroupBox(const QGroupBox *box)
    {
        const QString title = PlainText(box->title());
        if (title.trimmed().isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QFontMetrics fm = box->fontMetrics();
        QSize base(fm.horizontalAdvance(title) + fm.horizontalAdvance(QLatin1Char(' ')), fm.height());
        if (box->isCheckable())
            base.rwidth() += box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, box)
                             + box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, box);
        const QSize need = box->style()->sizeFromContents(QStyle::CT_GroupBox, &opt, base, box);
        const QRect shown = ShownRect(box);
        if (need.width() > shown.width()) add(box, title, need.width(), shown.width(), "group box");
    }

    void checkTabs(const QTabBar *tabs)
    {
        const QRect shown = ShownRect(tabs);
        const QFontMetrics fm = tabs->fontMetrics();
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i)) continue;
            const QString text = PlainText(tabs->tabText(i));
            if (text.isEmpty()) continue;
            int need = TextWidth(fm, text) + space;
            if (!tabs->tabIcon(i).isNull()) need += tabs->iconSize().width() + 4;
            QRect rect = tabs->tabRect(i);
            // Tabs scrolled out of a tab bar with scroll buttons are reached by them.
            if (!tabs->usesScrollButtons()) rect &= shown;
            if (need > rect.width()) add(tabs, text, need, rect.width(), "tab");
        }
    }

    // The pixels the caption of a header section needs (0 without one).
    static int HeaderNeed(const QHeaderView *header, int section, bool withMark)
    {
        const QAbstractItemModel *model = header->model();
        const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty()) return 0;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const QVariant font = model->headerData(section, header->orientation(), Qt::FontRole);
        int need =
            ExactTextWidth(font.canConvert<QFont>() ? font.value<QFont>() : header->font(), header, text) + 2 * margin;
        if (withMark) need += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
        return need;
    }

    void checkHeader(const QHeaderView *header)
    {
        if (!header->model()) return;
        const bool across = header->orientation() == Qt::Horizontal;
        // A caption at the edge of the view is cut where the view ends.
        const int view = across ? header->viewport()->width() : header->viewport()->height();
        // A view scrolls sideways when its scroll bar has a range: the view
        // shows the bar as its layout settles, a turn of the event loop after
        // the columns and the range change (as when a tab brings it into sight).
        auto *area = qobject_cast<const QAbstractScrollArea *>(header->parentWidget());
        const QScrollBar *bar = area ? area->horizontalScrollBar() : nullptr;
        const bool scrollsSideways =
            bar
            && (bar->isVisible()
                || (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && bar->maximum() > bar->minimum()));
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i)) continue;
            const int size = across ? header->sectionSize(i) : header->width();
            if (size <= 0) continue; // a column of width 0 is hidden on purpose
            const bool marked = header->isSortIndicatorShown() && header->sortIndicatorSection() == i;
            const int need = HeaderNeed(header, i, marked);
            const QString text = header->model()->headerData(i, header->orientation()).toString();
            if (need > size) {
                add(header, text, need, size, "header");
                continue;
            }
            // Where the view scrolls sideways a person scrolls to the rest.
            if (!across || scrollsSideways) continue;
            const int start = header->sectionViewportPosition(i);
            if (start >= view || start + size <= 0) continue; // scrolled out of sight
            const int seen = std::min(start + size, view) - std::max(start, 0);
            if (need > seen) add(header, text, need, seen, "header");
        }
    }

    // The pixels the text of a cell needs (0 without one).
    static int CellNeed(const QTableView *table, const QModelIndex &index)
    {
        const QAbstractItemModel *model = table->model();
        const QString text = model->data(index, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty()) return 0;
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        const QVariant font = model->data(index, Qt::FontRole);
        int need =
            ExactTextWidth(font.canConvert<QFont>() ? font.value<QFont>() : table->font(), table, text) + 2 * margin;
        if (model->data(index, Qt::DecorationRole).isValid()) need += table->iconSize().width() + margin;
        // The cell's room is its column less the grid line at its right.
        return need + (table->showGrid() ? 1 : 0);
    }

    // The texts of a table's first rows must fit their columns; and a table
    // whose columns all fit its width at what their captions and first rows
    // need shows them all, with no scrolling sideways (only a list wider than
    // that scrolls).
    void checkCells(const QTableView *table)
    {
        const QAbstractItemModel *model = table->model();
        if (!model) return;
        const QModelIndex root = table->rootIndex();
        const QHeaderView *header = table->horizontalHeader();
        const int rows = std::min(model->rowCount(root), CheckedRows);
        const int cols = model->columnCount(root);
        int total = 0, least = 0;
        for (int c = 0; c < cols; ++c) {
            const int width = table->columnWidth(c);
            if (table->isColumnHidden(c) || width <= 0) continue;
            int need = std::max(header->isHidden() ? 0 : HeaderNeed(header, c, header->isSortIndicatorShown()),
                                header->minimumSectionSize());
            for (int r = 0; r < rows; ++r) {
                if (table->isRowHidden(r)) continue;
                const QModelIndex index = model->index(r, c, root);
                const int cell = CellNeed(table, index);
                if (cell > width) add(table, model->data(index).toString(), cell, width, "cell");
                need = std::max(need, cell);
            }
            total += width;
            least += std::min(need, width);
        }
        const int room = table->viewport()->width();
        if (total > room && least <= room) add(table, QString(), total, room, "columns");
    }

    // A framed box, a push button or an entry box must lie whole inside what
    // holds it.
    void checkCutOff(const QWidget *w)
    {
        // A push button without text may be shown in part on purpose (a flat
        // picture button framed by a smaller box); a line is no frame.
        auto *push = qobject_cast<const QPushButton *>(w);
        bool framed = qobject_cast<const QGroupBox *>(w) || (push && !push->text().isEmpty())
                      || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
                      || qobject_cast<const QAbstractSpinBox *>(w);
        if (auto *frame = qobject_cast<const QFrame *>(w))
            framed = framed
                     || (frame->frameShape() != QFrame::NoFrame && frame->frameShape() != QFrame::HLine
                         && frame->frameShape() != QFrame::VLine && !qobject_cast<const QLabel *>(w));
        if (!framed || w->isWindow() || w->width() <= 0 || w->height() <= 0) return;
        // The viewport of a scroll area and a view's own parts are the area's business.
        if (qobject_cast<const QAbstractScrollArea *>(w->parentWidget())) return;
        const QRect shown = ShownRect(w);
        if (shown == w->rect()) return;
        const bool across = shown.width() < w->width();
        add(w, QString(), across ? w->width() : w->height(), across ? shown.width() : shown.height(), "cut off");
    }

    const QWidget *m_root;
};

} // namespace

void SettleLayouts(QWidget *root)
{
    if (!root) return;
    QWidget *window = root->window();
    auto places = [window] {
        std::vector<std::pair<QRect, bool>> all{{window->geometry(), window->isVisible()}};
        for (const QWidget *w : window->findChildren<QWidget *>()) all.emplace_back(w->geometry(), w->isVisible());
        return all;
    };
    // A layout that answers a change with another settles in a few rounds;
    // one that never settles is measured as it stands after the last.
    auto before = places();
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
        auto after = places();
        if (after == before) return;
        before = std::move(after);
    }
}

std::vector<ClippedText> ClippedTexts(const QWidget *root)
{
    Walker walker(root);
    if (root) walker.walk(root);
    return walker.found;
}

QString DescribeClipped(const std::vector<ClippedText> &clipped)
{
    QStringList lines;
    for (const ClippedText &c : clipped)
        lines << QStringLiteral("%1: \"%2\" needs %3 px, has %4 px (%5)")
                     .arg(c.path, c.text)
                     .arg(c.needed)
                     .arg(c.available)
                     .arg(c.what);
    return lines.join('\n');
}

} // namespace Testing
