/*
 * Shows the values of one criterion in a list and passes the selected one on through the shared
 * return array. The opener sets properties first; some of their setters make sure the form is
 * loaded, and loading reads the criterion and the action as they stand then. The action decides
 * whether values are read, whether the list can be used and whether OK appears. On OK, the data
 * received from the opener and the cells of the selected row are joined into one answer, and the
 * window closes.
 */
#include "supplier_evaluation/frmSupplierEvaluationRow.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/ReturnArray.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/PaneLayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <exception>
#include <stdexcept>

namespace MivoSupplierEvaluation {

using namespace MivoForms;

namespace {
// The first five columns follow the SELECT in LoadRecordset; the sixth is not read from the table
// but filled afterwards from the block type.
enum { ColNumber = 0, ColKey = 1, ColBlockType = 2, ColName = 3, ColPercent = 4, ColBlockCaption = 5 };

// The box is read-only, so what the opener put in it goes back unchanged in OnOK.
QLineEdit *ShownBox(QWidget *pane, const char *name, int widthTwips)
{
    QLineEdit *box = TaggedTextBox(pane, name, QString());
    box->setMinimumWidth(TwipsToPixels(widthTwips));
    box->setReadOnly(true);
    box->setBackgroundRole(QPalette::Midlight);
    box->setAutoFillBackground(true);
    return box;
}
QLabel *Caption(QWidget *pane, const char *name, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, pane);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("Tag", tag);
    return label;
}
} // namespace

frmSupplierEvaluationRow::frmSupplierEvaluationRow(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmSupplierEvaluationRow"));
    setProperty("Tag", QStringLiteral("SupplierEvaluation"));
    resize(TwipsToPixels(7920), TwipsToPixels(4410));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 7335, 3735);
    QGridLayout *grid = PaneRows(pane);
    // The spare room is taken from row 0 and column 1 and given below to row 2 and column 3, so
    // the list grows with the window while the boxes keep their places.
    grid->setRowStretch(0, 0);
    grid->setColumnStretch(1, 0);
    grid->addWidget(Caption(pane, "lblName", tr("Name"), QStringLiteral("Name")), 0, 0);
    m_txtName = ShownBox(pane, "txtName", 5055);
    grid->addWidget(m_txtName, 0, 1, 1, 3);
    grid->addWidget(Caption(pane, "lblPercent", tr("Percent"), QStringLiteral("Percent")), 1, 0);
    m_txtPercent = ShownBox(pane, "txtPercent", 1455);
    m_txtPercent->setAlignment(Qt::AlignRight);
    grid->addWidget(m_txtPercent, 1, 1);
    auto *percentSign = new QLabel(QStringLiteral("%"), pane);
    percentSign->setObjectName(QStringLiteral("lblPercentDisplay"));
    grid->addWidget(percentSign, 1, 2);
    m_flexValue = new Platform::FlexGrid(pane);
    m_flexValue->setObjectName(QStringLiteral("flexValue"));
    m_flexValue->SetCols(6);
    m_flexValue->SetRows(1);
    m_flexValue->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    grid->addWidget(m_flexValue, 2, 0, 1, 4);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(3, 1);
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    // Closing this way goes past OnOK and so fills in no answer.
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

QString frmSupplierEvaluationRow::CriteriaName() const { return m_txtName->text(); }
QString frmSupplierEvaluationRow::Percent() const { return m_txtPercent->text(); }

void frmSupplierEvaluationRow::SetCriteriaName(const QString &text)
{
    // LoadForm clears this box, so loading has to be over before the text is set, or it would be
    // wiped out again.
    EnsureLoaded();
    m_txtName->setText(text);
}

void frmSupplierEvaluationRow::SetPercent(const QString &text)
{
    EnsureLoaded();
    m_txtPercent->setText(text);
}

void frmSupplierEvaluationRow::SetCriteriaRowID(const QString &id)
{
    // The search below needs the listed values, so SupplierCriteriaID and Action must be set
    // before this property.
    EnsureLoaded();
    // Kept even when no row matches. OnOK does not use it: the answer takes the key of the row
    // selected then.
    m_criteriaRowId = id;
    const qint32 row = MivoCommon::FindFlexRow(*m_flexValue, ColKey, id);
    // Row 0 is the heading, so a match counts only from row 1 on.
    if (id.isEmpty() || row < 1) return;
    m_flexValue->SetRow(row);
    // The selection runs from column 0 to the last one, 5 of the six columns counted from 0, which
    // marks the whole row.
    m_flexValue->SetCol(0);
    m_flexValue->SetRowSel(row);
    m_flexValue->SetColSel(m_flexValue->Cols() - 1);
}

bool frmSupplierEvaluationRow::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

void frmSupplierEvaluationRow::LoadForm()
{
    m_flexValue->SetRows(1);
    m_flexValue->SetColWidth(ColKey, 0);
    m_flexValue->SetColWidth(ColBlockType, 0);
    m_flexValue->SetColWidth(ColName, 2800);
    m_caption->setCaption(QStringLiteral("SupplierEvaluationPart"));
    m_flexValue->SetTag(QStringLiteral("List 0###0 Number 0###3 Name 0###4 Percent 0###5 FullBlockType"));
    SetFormLanguage();
    m_txtName->clear();
    m_txtPercent->clear();
    // Action 1 reads no values, so its list holds the heading alone and OK hands nothing back.
    if (m_action >= 2 && m_action <= 4) LoadRecordset();
    // Action 3 lists the values with the list disabled but still offers OK, which returns the row
    // already selected; action 4 has neither a usable list nor OK.
    m_flexValue->setEnabled(m_action == 1 || m_action == 2);
    m_caption->setOKvisible(m_action >= 1 && m_action <= 3);
}

bool frmSupplierEvaluationRow::LoadRecordset()
{
    try {
        // Without a criterion there is nothing to read; that counts as success and the list stays
        // empty.
        if (m_criteriaId.isEmpty()) return true;
        const QString sql = QStringLiteral("SELECT SupplierCriteriaRow.CriteriaNumber, SupplierCriteriaRow.ObjectID, "
                                           "SupplierCriteriaRow.CriteriaBlockType, SupplierCriteriaRow.CriteriaName, "
                                           "SupplierCriteriaRow.CriteriaPercent FROM SupplierCriteriaRow "
                                           "WHERE SupplierCriteriaRow.SupplierCriteriaID = ")
                            + MivoDataBase::IDToSQL(m_criteriaId)
                            + QStringLiteral(" ORDER BY SupplierCriteriaRow.OrderRow");
        if (MivoDataBase::LoadDBFlex(*m_flexValue, MivoDataBase::MainIndex, {QStringLiteral("SupplierCriteriaRow")},
                                     sql, MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString())
            < 0)
            throw std::runtime_error("The values of the criterion could not be read");
        // Works on the rows just loaded, so it has to follow the load; it takes the code in the
        // hidden ColBlockType and fills ColBlockCaption for display.
        MivoDataBase::SetFlexColumnConstants(*m_flexValue, QStringLiteral("CriteriaBlockType"), ColBlockType,
                                             ColBlockCaption, true);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

void frmSupplierEvaluationRow::OnOK()
{
    // The same range for which LoadForm shows OK.
    if (m_action < 1 || m_action > 3) return;
    const int row = m_flexValue->Row();
    // Nothing to pick: the opener expects a value row, so nothing is handed back.
    if (row < 1 || row >= m_flexValue->Rows()) {
        // Empties the shared array, so that an answer left by an earlier dialog is not taken for
        // this one.
        MivoCommon::ClearReturnArray();
        close();
        return;
    }
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // Ten fields of one row, both counted from 1; the array must have this size before the fields
    // are filled.
    answer.ReDim(10, 1);
    answer(1, 1) = m_evaluationId;
    answer(2, 1) = m_txtName->text();
    answer(3, 1) = m_evaluationRowId;
    answer(4, 1) = m_criteriaId;
    answer(5, 1) = m_flexValue->TextMatrix(row, ColKey);
    // The block type goes back as its stored code, not as the caption shown in the list.
    answer(6, 1) = m_flexValue->TextMatrix(row, ColBlockType);
    answer(7, 1) = QString::number(m_position);
    // Field 8 is the criterion's weight in the scheme and field 10 the picked value's own percent:
    // with a weight of 40 and a value of 75, they hold 40 and 75, not a product.
    answer(8, 1) = m_txtPercent->text();
    answer(9, 1) = m_flexValue->TextMatrix(row, ColName);
    answer(10, 1) = m_flexValue->TextMatrix(row, ColPercent);
    close();
}

} // namespace MivoSupplierEvaluation
