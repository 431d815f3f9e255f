#pragma once
// Small pieces the files of the inspection wizard share: the page widgets
// placed in twips, the evaluation and test grid columns.

#include "database/FieldText.h"
#include "platform/Recordset.h"
#include "shell/Caption.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace MivoIncoming::Parts {

// Columns of an evaluation grid.
enum EvaluationColumn { ColName = 0, ColScheme, ColSchemeRow, ColCriterion, ColValue, ColBlockType, ColPosition,
                        ColWeight, ColValueName, ColValuePercent, EvaluationCols };
// Columns of the test list.
enum TestColumn { TestNumber = 0, TestKey, TestMaterialTest, TestType, TestCriteria, TestResultType,
                  TestNormalBlockType, TestName, TestResultText, TestCols };

constexpr int SupplierKind = 3, ManufacturerKind = 5;

inline void Place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(MivoForms::TwipsToPixels(left), MivoForms::TwipsToPixels(top), MivoForms::TwipsToPixels(width),
                        MivoForms::TwipsToPixels(height));
}

inline QLabel *Label(QWidget *page, const char *name, const QString &text, const QString &tag, int left, int top,
                     int width)
{
    auto *label = new QLabel(text, page);
    label->setObjectName(QString::fromLatin1(name));
    if (!tag.isEmpty()) label->setProperty("Tag", tag);
    Place(label, left, top, width, 285);
    return label;
}

inline QLineEdit *TextBox(QWidget *page, const char *name, int left, int top, int width)
{
    auto *box = new QLineEdit(page);
    box->setObjectName(QString::fromLatin1(name));
    Place(box, left, top, width, 315);
    return box;
}

inline QRadioButton *Option(QWidget *page, const QString &name, const QString &tag, int left, int top,
                           int width = 800)
{
    auto *option = new QRadioButton(tag, page);
    option->setObjectName(name);
    option->setProperty("Tag", tag);
    Place(option, left, top, width, 285);
    return option;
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
