#pragma once
// Numbers a form shows in the program's own form: on a desktop whose decimal
// separator is no point, a box, label, list item or grid cell that reads as
// a number with a point ("2.5") shows the program's text to a person, who
// reads it as another number (a German reads "1.500" as fifteen hundred).

#include "core/Numbers.h"
#include "ui/FlexGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace SmokeTesting {

// Each shown text of the form that is a number in the program's form, as
// "object: text"; none on a desktop with a decimal point. The grids' first
// rows are looked at, as the walk shows them.
inline QStringList NumbersShownInTheProgramsForm(QWidget *form)
{
    QStringList found;
    if (MivoCommon::DecimalSeparator() == u'.') return found;
    static const QRegularExpression programs(QStringLiteral("^-?\\d+\\.\\d+$"));
    auto look = [&](const QWidget *w, const QString &text) {
        if (programs.match(text.trimmed()).hasMatch()) found << w->objectName() + QStringLiteral(": ") + text;
    };
    for (const QLineEdit *box : form->findChildren<QLineEdit *>())
        if (box->isVisibleTo(form)) look(box, box->text());
    for (const QLabel *label : form->findChildren<QLabel *>())
        if (label->isVisibleTo(form)) look(label, label->text());
    for (const QComboBox *list : form->findChildren<QComboBox *>())
        if (list->isVisibleTo(form))
            for (int i = 0; i < list->count(); ++i) look(list, list->itemText(i));
    for (const Platform::FlexGrid *grid : form->findChildren<Platform::FlexGrid *>()) {
        if (!grid->isVisibleTo(form)) continue;
        for (int r = grid->FixedRows(); r < grid->Rows() && r < grid->FixedRows() + 5; ++r)
            for (int c = 0; c < grid->Cols(); ++c)
                if (!grid->isColumnHidden(c) && grid->columnWidth(c) > 0) look(grid, grid->TextMatrix(r, c));
    }
    return found;
}

} // namespace SmokeTesting
