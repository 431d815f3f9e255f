#pragma once
// Small pieces the files of the inspection wizard share: the page widgets
// without coordinates (each page lays them out), the evaluation and test grid columns.

#include "database/FieldText.h"
#include "platform/Recordset.h"
#include "shell/Caption.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace MivoIncoming::Parts {

// Columns of an evaluation grid.
enum EvaluationColumn {
    ColName = 0,
    ColScheme,
    ColSchemeRow,
    ColCriterion,
    ColValue,
    ColBlockType,
    ColPosition,
    ColWeight,
    ColValueName,
    ColValuePercent,
    EvaluationCols
};
// Columns of the test list.
enum TestColumn {
    TestNumber = 0,
    TestKey,
    TestMaterialTest,
    TestType,
    TestCriteria,
    TestResultType,
    TestNormalBlockType,
    TestName,
    TestResultText,
    TestCols
};

constexpr int SupplierKind = 3, ManufacturerKind = 5;
// The chosen test open above the wizard to be mended.
constexpr int TestMending = 17;

// A caption of a page (laid out by the page's layout).
inline QLabel *Label(QWidget *page, const char *name, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, page);
    label->setObjectName(QString::fromLatin1(name));
    if (!tag.isEmpty()) label->setProperty("Tag", tag);
    return label;
}

// A one-line box at least as wide as the width given in twips.
inline QLineEdit *TextBox(QWidget *page, const char *name, int widthTwips)
{
    auto *box = new QLineEdit(page);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(MivoForms::TwipsToPixels(widthTwips));
    return box;
}

inline QRadioButton *Option(QWidget *page, const QString &name, const QString &tag)
{
    auto *option = new QRadioButton(tag, page);
    option->setObjectName(name);
    option->setProperty("Tag", tag);
    return option;
}

// A row of options of their own group, side by side.
inline QWidget *OptionRow(QWidget *page)
{
    auto *row = new QWidget(page);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    return row;
}

// A key handed back by a chooser: a whole number, else nothing.
inline QString WholeKey(const QString &text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok ? QString::number(v) : QString();
}

inline QString Field(const Db::Recordset &rs, int column)
{
    return MivoDataBase::GetFieldValue(rs.field(column), QString());
}

} // namespace MivoIncoming::Parts
