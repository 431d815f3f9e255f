#include "routing/RoutingParts.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "fillers/GridLoaders.h"
#include "shell/Caption.h"
#include "shell/RecordFormParts.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"

#include <QComboBox>
#include <QLineEdit>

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
    box->setMaxLength(100);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(MivoForms::TwipsToPixels(widthTwips));
    return box;
}

bool FillGrid(Platform::FlexGrid &grid, const QStringList &tables, const QString &sql)
{
    grid.SetRows(1);
    if (MivoDataBase::LoadDBFlex(grid, MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(), true, false,
                                 MivoDataBase::ViewAtDate, -1, QString())
        >= 0)
        return true;
    MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"),
                            QStringLiteral("The rows of %1 could not be read").arg(tables.value(0)), QString(), false);
    return false;
}

} // namespace MivoRouting
