/*
 * Fills the routing's grids from query results and turns stored numbers into captions.
 * FillCaptionedGrid reads the rows and passes them to ShowCaptionedRows, which finds the columns,
 * works out the order and gives the grid a row source that owns the result and makes each text on
 * demand. ReadCaptionGroups supplies the captions by number, which WriteCaptionColumns writes into
 * rows already in a grid and CaptionCase puts into a query. Failures are answered with false
 * rather than thrown on by the two fill functions.
 */
#include "routing/RoutingParts.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlDialect.h"
#include "core/Numbers.h"
#include "shell/Caption.h"
#include "shell/RecordFormParts.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/GridModel.h"
#include "ui/TextLimit.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <algorithm>
#include <exception>
#include <memory>

namespace MivoRouting {

QComboBox *CodeListCombo(QWidget *parent, const char *name, int codeList)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumWidth(MivoForms::TwipsToPixels(2400));
    MivoCommon::SetComboTypeTag(combo, codeList);
    return combo;
}

QLineEdit *AmountBox(QWidget *parent, const char *name, int widthTwips)
{
    QLineEdit *box = MivoForms::TaggedTextBox(parent, name, QStringLiteral("OperationPlanOperationRowQuantityText"));
    Platform::LimitCharacters(box, 100);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(MivoForms::TwipsToPixels(widthTwips));
    return box;
}

namespace {

// The rows of a result as a grid shows them: the values of the shown
// columns as a load of the result gives their texts, the captions of the
// captioned ones from their numbers; each text is made when the grid reads
// its cell.
class CaptionedRows final : public Platform::GridModel::RowSource {
public:
    // A shown column resolved against the result: the field's index and type, so that no name is
    // looked up per cell, and the entry that holds its captions or marks.
    struct Column {
        ShownColumn::Kind kind;
        int result, type;
        const ShownColumn *shown;
    };
    CaptionedRows(Db::Recordset &&rs, std::vector<ShownColumn> shown, std::vector<Column> columns,
                  std::vector<int> order)
        : m_rs(std::move(rs)),
          m_shown(std::move(shown)),
          m_columns(std::move(columns)),
          m_order(std::move(order)),
          m_decimalSeparator(MivoCommon::DecimalSeparator())
    {
        // Set only now that m_shown is in its final place: the entries the caller had are copied,
        // so pointers taken earlier would not point into this object. Both vectors must have the
        // same length and order.
        for (size_t c = 0; c < m_columns.size(); ++c) m_columns[c].shown = &m_shown[c];
    }
    int columnCount() const override { return static_cast<int>(m_columns.size()); }
    QString text(int row, int col) const override
    {
        const Column &column = m_columns[static_cast<size_t>(col)];
        // With the order {2, 0, 1}, grid row 0 shows row 2 of the result.
        const int at = m_order.empty() ? row : m_order[static_cast<size_t>(row)];
        const QVariant &value = m_rs.rawValue(at, column.result);
        if (column.kind == ShownColumn::Value)
            return MivoDataBase::FieldValueText(column.type, value, QString(), m_decimalSeparator);
        bool number = false;
        // An empty value or a text that is no number leaves number false, which gives the unmarked
        // text for a mark and the empty text for a caption.
        const double n = value.isValid() && !value.isNull() ? value.toDouble(&number) : 0;
        if (column.kind == ShownColumn::Mark) return number && n != 0 ? column.shown->marked : column.shown->unmarked;
        // The number is matched exactly: with captions for 1 and 2, a 9 gives the empty text.
        return number ? column.shown->captions.value(n) : QString();
    }

private:
    Db::Recordset m_rs;
    std::vector<ShownColumn> m_shown;
    std::vector<Column> m_columns;
    std::vector<int> m_order; // the result's row of each grid row (none: in the order read)
    QChar m_decimalSeparator;
};

// The result's rows in ascending order of the whole numbers of a column,
// rows of one number in the order read; none when they are in that order.
std::vector<int> RowsInOrderOf(const Db::Recordset &rs, int column)
{
    const int count = rs.rawRowCount();
    std::vector<qlonglong> keys(static_cast<size_t>(count));
    bool ordered = true;
    for (int r = 0; r < count; ++r) {
        // The drivers give whole numbers as such: read in place.
        const QVariant &value = rs.rawValue(r, column);
        // The stored type is compared first, so a 64-bit value is read without conversion.
        // Anything else is converted, and a value that cannot be, such as an empty one, sorts as
        // 0.
        keys[static_cast<size_t>(r)] = value.data_ptr().typeInterface() == QMetaType::fromType<qlonglong>().iface()
                                           ? *static_cast<const qlonglong *>(value.constData())
                                           : value.toLongLong();
        ordered = ordered && (r == 0 || keys[static_cast<size_t>(r - 1)] <= keys[static_cast<size_t>(r)]);
    }
    // The empty order tells CaptionedRows to use the rows as they stand, which saves the sort and
    // the index.
    if (ordered) return {};
    std::vector<int> order(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) order[static_cast<size_t>(r)] = r;
    // Sorts row indexes, not rows, and must be stable to keep rows of one number as read: the keys
    // 2, 9, 1, 1, 1 give the order 2, 3, 4, 0, 1.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
    return order;
}

// Logs the first table's name and returns false, so that callers can return its result directly.
bool LoadFailed(const QStringList &tables)
{
    MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"),
                            QStringLiteral("The rows of %1 could not be read").arg(tables.value(0)), QString(), false);
    return false;
}

} // namespace

bool FillCaptionedGrid(Platform::FlexGrid &grid, const QStringList &tables, const QString &sql,
                       const QVariantList &params, const std::vector<ShownColumn> &shown)
{
    // Emptied before the read, so a failure leaves the header row alone and not the rows of an
    // earlier fill.
    grid.SetRows(1);
    Db::Recordset rs;
    try {
        if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(),
                                        MivoDataBase::ViewAtDate, rs, params))
            return LoadFailed(tables);
    } catch (const std::exception &e) {
        // An exception leaves two log entries: its own text here, then the general one from
        // LoadFailed.
        MivoCommon::ReportError(QStringLiteral("LoadRows"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(),
                                false);
        return LoadFailed(tables);
    }
    return ShowCaptionedRows(grid, tables, std::move(rs), shown);
}

bool ShowCaptionedRows(Platform::FlexGrid &grid, const QStringList &tables, Db::Recordset &&rs,
                       const std::vector<ShownColumn> &shown, const QString &orderBy)
{
    // Repeated here because callers may come with rows they have read themselves.
    grid.SetRows(1);
    try {
        if (!rs.isOpen()) return LoadFailed(tables);
        std::vector<CaptionedRows::Column> columns;
        columns.reserve(shown.size());
        for (const ShownColumn &c : shown) {
            // Every column is looked up before the grid gets a row, so a missing one cannot leave
            // a partly filled grid.
            const int result = rs.fieldIndex(c.result);
            if (result < 0) return LoadFailed(tables);
            columns.push_back({c.kind, result, rs.column(result).type, nullptr});
        }
        // Taken now, like the field indexes and types, because the recordset is moved into the row
        // source below.
        const int count = rs.rawRowCount();
        // No rows is a success, answered before the key column is looked up.
        if (count == 0) return true;
        std::vector<int> order;
        if (!orderBy.isEmpty()) {
            const int key = rs.fieldIndex(orderBy);
            if (key < 0) return LoadFailed(tables);
            order = RowsInOrderOf(rs, key);
        }
        // Drawn once, when the rows are in.
        grid.beginBulkLoad();
        // The source takes over the recordset and a copy of the shown columns, since the grid asks
        // for texts after this function has returned.
        grid.appendSourceRows(
            std::make_shared<const CaptionedRows>(std::move(rs), shown, std::move(columns), std::move(order)), 0,
            count);
        grid.endBulkLoad();
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRows"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(),
                                false);
        return LoadFailed(tables);
    }
}

bool ReadCaptionGroups(const QStringList &groups, GroupCaptions &captions)
{
    using namespace MivoDataBase;
    // An empty list would make "IN ()", which is not valid SQL.
    if (groups.isEmpty()) return true;
    QStringList quoted;
    for (const QString &group : groups) quoted << QuoteText(group);
    const QString sql =
        QStringLiteral("SELECT MivoConstant.ConstantMain, MivoConstant.ConstantNumber, MivoControl.Caption FROM "
                       "MivoControl INNER JOIN MivoConstant ON MivoControl.ControlName = MivoConstant.ConstantName "
                       "WHERE MivoConstant.ConstantMain IN (")
        + quoted.join(QStringLiteral(", ")) + QStringLiteral(") AND MivoControl.LanguageID = ")
        + QString::number(CurrentLanguageID()) + QStringLiteral(" ORDER BY MivoConstant.ConstantNumber");
    Db::Recordset rs;
    if (!GetDBObjects(SystemIndex, {QStringLiteral("MivoControl"), QStringLiteral("MivoConstant")}, sql,
                      MivoCommon::EmptyDate(), ViewAtDate, rs))
        return false;
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
        bool ok = false;
        const double number = rs.value(1).toDouble(&ok);
        if (!ok) continue;
        // A group gets its entry with its first usable row; one without rows has none, and value()
        // then gives callers an empty set of captions.
        QHash<double, QString> &group = captions[GetFieldValue(rs.field(0), QString())];
        // The first caption read for a number stays, as does one the caller's captions already
        // held.
        if (!group.contains(number)) group.insert(number, GetFieldValue(rs.field(2), QString()));
    }
    return true;
}

QString CaptionCase(const QString &expression, const QHash<double, QString> &group)
{
    // A CASE without any WHEN is not valid SQL, so an empty group becomes the empty text itself.
    if (group.isEmpty()) return QStringLiteral("''");
    // In number order, so that the text is the same at every read.
    QList<double> numbers = group.keys();
    std::sort(numbers.begin(), numbers.end());
    QString sql = QStringLiteral("CASE ") + expression;
    // 17 digits are enough to give back any double exactly, while whole numbers stay short: 2 is
    // written as "2". A null expression matches no WHEN and falls to the ELSE.
    for (double number : numbers)
        sql += QStringLiteral(" WHEN ") + QString::number(number, 'g', 17) + QStringLiteral(" THEN ")
               + MivoDataBase::QuoteText(group.value(number));
    return sql + QStringLiteral(" ELSE '' END");
}

bool WriteCaptionColumns(const std::vector<CaptionColumn> &columns)
{
    // Each group's numbers with their captions, the first caption of a
    // number in number order (as GetConstantByArray answers).
    GroupCaptions captions;
    QStringList groups;
    // Only grids with data rows ask for their group, and each group is asked for once; if none do,
    // nothing is read.
    for (const CaptionColumn &column : columns)
        if (column.grid->Rows() > 1 && !groups.contains(column.group)) groups << column.group;
    if (groups.isEmpty()) return true;
    // Left before the first column is written, so a failed read changes no grid.
    if (!ReadCaptionGroups(groups, captions)) return false;
    for (const CaptionColumn &column : columns) {
        const int rows = column.grid->Rows() - 1;
        if (rows < 1) continue;
        const QHash<double, QString> group = captions.value(column.group);
        QStringList texts;
        texts.reserve(rows);
        // Rows mostly repeat a few numbers: the last one's caption is kept.
        QString lastNumber, lastCaption;
        // Forces the lookup on the first row, where the still empty lastNumber would equal an
        // empty cell. After that the numbers 1, 1, 2 need two lookups, not three.
        bool any = false;
        for (int r = 1; r <= rows; ++r) {
            const QString number = column.grid->TextMatrix(r, column.source);
            if (!any || number != lastNumber) {
                any = true;
                lastNumber = number;
                lastCaption = MivoCommon::IsNumeric(number) ? group.value(MivoCommon::NumericValue(number)) : QString();
            }
            texts << lastCaption;
        }
        // The list has one text per data row, its item 0 belonging to grid row 1, and is written
        // in one call once the whole source column has been read.
        column.grid->SetColumnTexts(column.target, texts);
    }
    return true;
}

} // namespace MivoRouting
