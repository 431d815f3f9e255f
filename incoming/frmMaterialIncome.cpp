/*
 * Runs the inspection wizard: it builds a page for each step, supplies the checks and follow-ups
 * of the step rules, and gathers what was entered for SaveIncomeInspection. The constructor binds
 * the form's methods to m_routines and passes them with m_state to DeclareIncomeSteps, which
 * steers the pages from then on. Sampling and lot pages belong to two helpers that ask the form
 * for its data through Context(). Choosing a party loads its evaluation rows into the before and
 * after grids, which the checks, the block findings and the save all read. Dialogs opened above
 * the wizard come back through SecondryFormReturn, where m_chooserCode and m_mending tell which
 * one it was.
 */
#include "incoming/frmMaterialIncome.h"

#include "incoming/IncomeSampling.h"
#include "incoming/frmPartIncome.h"
#include "incoming/frmMaterialIncomeParts.h"
#include "incoming/frmMaterialIncomeSave.h"

#include "ui/GridRoutines.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/Globals.h"
#include "core/Numbers.h"
#include "platform/MessagePresenter.h"
#include "core/Currency.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "database/Schema.h"
#include "database/SqlLiterals.h"
#include "ui/FlexGrid.h"
#include "platform/Recordset.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/records/RecordSave.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <utility>

namespace MivoIncoming {

using Platform::FlexGrid;

using namespace Parts;

// The order matters: the two helpers come first because BuildPage asks them for pages, the pages
// come before DeclareIncomeSteps because AddPage looks them up, and the routines are complete
// before the steps are declared.
frmMaterialIncome::frmMaterialIncome(QWidget *parent)
    : WizardForm(QStringLiteral("frmMaterialIncome"), QStringLiteral("WareIncomeInspectionWizard"), parent)
{
    // Context is handed over as a function, so the helper sees the form's data as it stands when
    // it asks and not as it was at construction.
    m_sampling = new IncomeSampling(this, [this] { return Context(); });
    m_lotPages = new IncomeLotPages(
        this, [this] { return Context(); },
        [this] {
            // Read from the sampling each time the lot pages ask, so the counts follow later
            // changes on the sampling pages.
            return SamplingCounts{Currency::fromInt(m_sampling->DefectiveCount()),
                                  Currency::fromInt(m_sampling->SampleCount())};
        });
    // All twelve pages are built whatever the material type; the type later selects which of them
    // are walked.
    for (int step = 1; step <= 12; ++step) m_stepPages.insert(step, BuildPage(step));
    m_routines.checkMaterial = [this] { return CheckMaterialStep(); };
    m_routines.loadDepotQuantity = [this] { LoadDepotQuantity(); };
    m_routines.loadTestList = [this] { LoadTestList(); };
    m_routines.checkQuantity = [this] { return CheckQuantity(); };
    m_routines.checkTest = [this] { return CheckTest(); };
    m_routines.mendTest = [this](const QStringList &keys) { return MendTest(keys); };
    m_routines.entered = [this](int step) { Entered(step); };
    m_routines.checkSupplier = [this] { return CheckSupplierStep(); };
    m_routines.checkEvaluationBefore = [this] { return CheckEvaluationBeforeStep(); };
    // The argument is the position of the evaluation grids: 1 for the before rows, 2 for the after
    // rows.
    m_routines.blockFindings = [this] { return Findings(1); };
    m_routines.afterFindings = [this] { return Findings(2); };
    m_routines.notify = [](const QStringList &keys) { MivoForms::ShowCheckMessages(keys); };
    // The lot page starts afresh from the default lots on every entry.
    m_routines.entered = [this, before = m_routines.entered](int step) {
        // before is a copy of the routine bound above, taken when this lambda was made, so calling
        // it runs Entered and does not recurse. Dropping it would lose Entered for every step.
        if (before) before(step);
        if (step == 12) m_lotPages->PrepareLotPage();
    };
    // Runs after the form has bound its own routines and before the steps are declared, so the
    // sampling can add to or wrap what is already there.
    HookSamplingSteps(*m_sampling, m_state, m_routines);
    DeclareIncomeSteps(
        m_state, m_routines,
        [this](const QString &key, MivoForms::StepFlow::Page rules) {
            // The key is the step number as text and m_stepPages is keyed by the number; the loop
            // above has filled 1 to 12, so each declared step finds its page.
            AddPage(key, m_stepPages.value(key.toInt()), std::move(rules));
        },
        [this](int kind, const QStringList &keys) { SetPageList(kind, keys); });
}

// Has to be called before LoadForm, which takes its captions and the visibility of the test box
// from the type kept here.
void frmMaterialIncome::SetMaterialType(qint32 type)
{
    m_state.materialType = type;
    SetWizardKind(type);
}

// Callers count positions from 1 while the array counts from 0: the manufacturer's after grid,
// position 2, is m_grids[1][1]. Any kind other than ManufacturerKind gives the supplier's grid,
// and any position other than 2 the before grid.
FlexGrid *frmMaterialIncome::EvaluationGrid(int kind, int position) const
{
    return m_grids[kind == ManufacturerKind ? 1 : 0][position == 2 ? 1 : 0];
}

// Tries the form's own pages first, then the sampling helper, and falls back to an empty page, so
// every step has a widget. Object names count from 0: the page of step 3 is picStep2.
QWidget *frmMaterialIncome::BuildPage(int step)
{
    switch (step) {
    case 1: return BuildMaterialPage();
    case 2: return BuildPartyPage();
    case 3: return BuildEvaluationPage(1);
    case 4: return BuildQuantityPage();
    case 9: return BuildEvaluationPage(2);
    case 10: return BuildBlockPage();
    case 11: return m_lotPages->PersonPage();
    case 12: return m_lotPages->LotPage();
    default: break;
    }
    if (IncomeSampling::IsSamplingStep(step)) return m_sampling->Page(step);
    // Pages whose content comes with the depot, sampling and lot steps.
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picStep%1").arg(step - 1));
    return page;
}

// Appends its rows below what the grid already holds, which lets one page carry the supplier's box
// and then the manufacturer's. The party is captured by reference in the number box's check, so it
// has to be a member that lives as long as the form.
void frmMaterialIncome::BuildPartyBox(QWidget *page, QGridLayout *grid, Party &party, int kind)
{
    const bool manufacturer = kind == ManufacturerKind;
    const QString word = manufacturer ? QStringLiteral("Manufacturer") : QStringLiteral("Supplier");
    int row = grid->rowCount();
    grid->addWidget(Label(page, manufacturer ? "fraManufacturer" : "fraSupplier", word, word), row++, 0, 1, 5);
    grid->addWidget(
        Label(page, manufacturer ? "lblManufacturer" : "lblSupplier", tr("Number"), QStringLiteral("Number")), row, 0);
    party.number = TextBox(page, manufacturer ? "txtManufacturer" : "txtSupplier", 1800);
    grid->addWidget(party.number, row, 1);
    auto *choose = new QPushButton(QStringLiteral("=>"), page);
    choose->setObjectName(manufacturer ? QStringLiteral("cmdManufacturer") : QStringLiteral("cmdSupplier"));
    grid->addWidget(choose, row, 2);
    connect(choose, &QPushButton::clicked, this, [this, kind] { OpenPartyChooser(kind); });
    party.name = Label(page, manufacturer ? "lblManufacturerInfo" : "lblSupplierInfo", QString(), QString());
    grid->addWidget(party.name, row++, 3, 1, 3);
    party.partyNumber = Label(page, manufacturer ? "lblManufacturerNumber" : "lblSupplierNumber", QString(), QString());
    grid->addWidget(party.partyNumber, row, 1);
    grid->addWidget(Label(page, manufacturer ? "lblCorrectManufacturerNumber" : "lblCorrectSupplierNumber",
                          tr("Correct Number"), QStringLiteral("CorrectNumber")),
                    row, 3);
    // Each Yes/No pair gets a parent of its own. Qt lets radio buttons under one parent exclude
    // each other, so the answer about the number and the one about the manufacturer would
    // otherwise cancel each other.
    QWidget *numberBox = OptionRow(page);
    const QString options =
        manufacturer ? QStringLiteral("optManufacturerNumber") : QStringLiteral("optSupplierNumber");
    party.numberYes = Option(numberBox, options + QStringLiteral("0"), QStringLiteral("Yes"));
    party.numberNo = Option(numberBox, options + QStringLiteral("1"), QStringLiteral("No"));
    numberBox->layout()->addWidget(party.numberYes);
    numberBox->layout()->addWidget(party.numberNo);
    grid->addWidget(numberBox, row++, 4);
    // The supplier has no such question, so its correctYes and correctNo stay unset; code that
    // treats both parties alike has to test these pointers first.
    if (manufacturer) {
        grid->addWidget(Label(page, "lblCorrectManufacturer", tr("Correct"), QStringLiteral("Correct")), row, 3);
        QWidget *correctBox = OptionRow(page);
        party.correctYes = Option(correctBox, QStringLiteral("optManufacturer0"), QStringLiteral("Yes"));
        party.correctNo = Option(correctBox, QStringLiteral("optManufacturer1"), QStringLiteral("No"));
        correctBox->layout()->addWidget(party.correctYes);
        correctBox->layout()->addWidget(party.correctNo);
        grid->addWidget(correctBox, row++, 4);
    }
    KeepBox(party.number, {}, [this, &party, kind] { return ValidateParty(party, kind); });
    connect(party.number, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
}

QWidget *frmMaterialIncome::BuildPartyPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picStep1"));
    auto *grid = new QGridLayout(page);
    BuildPartyBox(page, grid, m_supplier, SupplierKind);
    // A blank line between the supplier and the manufacturer.
    grid->setRowMinimumHeight(grid->rowCount(), MivoForms::TwipsToPixels(240));
    BuildPartyBox(page, grid, m_manufacturer, ManufacturerKind);
    // The options keep beside their captions; the room left stays at the right.
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

// Serves step 3 with position 1 and step 9 with position 2. Each party takes two layout rows,
// caption and grid: the supplier rows 1 and 2, the manufacturer rows 3 and 4.
QWidget *frmMaterialIncome::BuildEvaluationPage(int position)
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picStep%1").arg(position == 1 ? 2 : 8));
    auto *layout = new QGridLayout(page);
    const QString when = position == 1 ? QStringLiteral("Before") : QStringLiteral("After");
    auto *title = Label(page, position == 1 ? "lblEvaluationBefore" : "lblEvaluationAfter", when, when);
    title->setProperty("Tag", when);
    layout->addWidget(title, 0, 0, 1, 2);
    for (int kind : {SupplierKind, ManufacturerKind}) {
        const bool manufacturer = kind == ManufacturerKind;
        const QString name =
            (manufacturer ? QStringLiteral("ManufacturerEvaluation") : QStringLiteral("SupplierEvaluation")) + when;
        const int row = manufacturer ? 3 : 1;
        layout->addWidget(Label(page, ("fra" + name).toLatin1().constData(),
                                manufacturer ? tr("Manufacturer") : tr("Supplier"),
                                manufacturer ? QStringLiteral("Manufacturer") : QStringLiteral("Supplier")),
                          row, 0, 1, 2);
        auto *grid = new FlexGrid(page);
        grid->setObjectName(QStringLiteral("flex") + name);
        grid->SetCols(EvaluationCols);
        // Row 0 is the heading, so a grid with one row is an empty one. The checks compare Rows()
        // with 2 for that reason.
        grid->SetRows(1);
        grid->SetColWidth(0, 1500);
        // Columns 1 to 6 keep the record keys, the consequence and the position that the code
        // needs; width 0 hides them from the user.
        for (int c = 1; c <= 6; ++c) grid->SetColWidth(c, 0);
        grid->SetColWidth(ColWeight, 500);
        grid->SetColWidth(ColValueName, 3000);
        grid->SetColWidth(ColValuePercent, 500);
        grid->SetTag(
            QStringLiteral("List 0###0 SupplierCriterion 0###7 Percent 0###8 SupplierCriterionPart 0###9 Percent"));
        layout->addWidget(grid, row + 1, 0);
        layout->setRowStretch(row + 1, 1);
        m_grids[manufacturer ? 1 : 0][position - 1] = grid;
        auto *change = new QPushButton(tr("Change"), page);
        change->setObjectName(QStringLiteral("cmdChange") + name);
        change->setProperty("Tag", QStringLiteral("Change"));
        layout->addWidget(change, row + 1, 1, Qt::AlignTop);
        // The button opens the picker with action 2, whose answer is written back into the row. A
        // double click uses action 4, for which no answer is awaited.
        connect(change, &QPushButton::clicked, this,
                [this, kind, position] { OpenEvaluationPicker(2, kind, position); });
        connect(grid, &FlexGrid::DblClick, this, [this, kind, position] { OpenEvaluationPicker(4, kind, position); });
    }
    return page;
}

// Brings the form back to an empty inspection, so nothing of the one before can reach the next
// save. The material type is kept: it was set before this call and decides the texts below.
void frmMaterialIncome::LoadForm()
{
    m_chooserCode = 0;
    m_state.blockType = 0;
    m_state.hasPreliminarySampling = m_state.blockedAtQuantity = m_state.blockedAtPreliminary = false;
    m_materialId.clear();
    m_invoiceId.clear();
    m_invoiceNumber.clear();
    m_testId.clear();
    ClearMaterialSettings();
    m_txtInvoice->clear();
    m_lblInvoiceInfo->clear();
    ClearParty(m_supplier, SupplierKind);
    ClearParty(m_manufacturer, ManufacturerKind);
    // ClearParty has emptied the before grids; this empties the after grids as well and drops the
    // lots.
    ResetIncomeSteps(true, true);
    m_flexTest->SetRows(1);
    m_depot = DepotQuantity();
    m_txtQuantity->clear();
    m_txtInvoiceQuantity->clear();
    m_txtRestQuantity->clear();
    m_txtBlocked->clear();
    // The material's label, box, button and name read per material type.
    const int type = m_state.materialType;
    const MivoCommon::MaterialTypeInfo &names = MivoCommon::MaterialTypeOf(type);
    const std::pair<QWidget *, QString> texts[] = {
        {findChild<QLabel *>(QStringLiteral("lblMaterial")), names.materialLabelKey},
        {m_txtMaterial, names.incomeNumberKey},
        {m_lblMaterialInfo, names.incomeNameKey},
        {m_cmdMaterial, names.incomeChooseButtonKey}};
    for (const auto &[control, key] : texts) {
        // Runs before WizardForm::LoadForm, while the Tag still holds a caption key. A type
        // without a key of its own leaves the control's Tag as it is, and a label that findChild
        // does not find is passed over.
        if (control && !key.isEmpty()) control->setProperty("Tag", key);
    }
    // Returned products are not sampled against a test, so the choice of one is hidden.
    m_fraTest->setVisible(!names.returnedProducts);
    m_sampling->Prepare();
    m_lotPages->LoadPages();
    WizardForm::LoadForm();
    // From now on the box holds the material chosen.
    m_txtMaterial->setProperty("Tag", QString());
    m_txtMaterial->clear();
    m_lblMaterialInfo->clear();
}

// Gathers the pieces from the form and both helpers and leaves the writing to
// SaveIncomeInspection, whose result is returned as it is.
bool frmMaterialIncome::Save()
{
    IncomeWizardPieces pieces;
    pieces.context = Context();
    // The first index is the party, 0 supplier and 1 manufacturer, the second the position, 0
    // before and 1 after, as in m_grids.
    for (int party = 0; party < 2; ++party)
        for (int position = 0; position < 2; ++position) pieces.evaluations[party][position] = m_grids[party][position];
    // Returned products walk no sampling steps, so both sampling pieces keep their initial values
    // for them.
    if (!MivoCommon::MaterialTypeOf(m_state.materialType).returnedProducts) {
        pieces.mainSampling = m_sampling->SamplingData();
        pieces.preliminarySampling = m_sampling->PreliminarySamplingData();
    }
    pieces.lots = m_lotPages->Lots();
    pieces.extraInfo = m_lotPages->LotExtraInfo();
    pieces.lotNumber = m_lotPages->LotNumber();
    const CheckCounts &figures = m_lotPages->Figures();
    const LotSums &sums = m_lotPages->Sums();
    // The quantities to keep and to isolate come from the check's figures, the two after them from
    // the sums of the lots entered. They are separate values and are passed separately.
    pieces.acceptedQuantity = figures.keep.toString();
    pieces.rejectedQuantity = figures.isolate.toString();
    pieces.keptLotQuantity = sums.kept.toString();
    pieces.isolatedLotQuantity = sums.isolated.toString();
    pieces.personId = m_lotPages->PersonId();
    pieces.deliveryDate = m_lotPages->DeliveryDate().date();
    return SaveIncomeInspection(pieces);
}

// The id is emptied before EnableOptions runs, because that method disables the answers of a party
// without an id. The answers fall back to No, which has no effect while no party is chosen: the
// block decision ignores findings of such a party.
void frmMaterialIncome::ClearParty(Party &party, int kind)
{
    party.number->clear();
    party.name->clear();
    party.partyNumber->clear();
    party.id.clear();
    party.rowId.clear();
    party.testId.clear();
    party.numberNo->setChecked(true);
    // Null for the supplier, which has no such question.
    if (party.correctNo) party.correctNo->setChecked(true);
    EvaluationGrid(kind, 1)->SetRows(1);
    EnableOptions();
}

bool frmMaterialIncome::ValidateSupplier() { return ValidateParty(m_supplier, SupplierKind); }
bool frmMaterialIncome::ValidateManufacturer() { return ValidateParty(m_manufacturer, ManufacturerKind); }

// An empty number is valid and means no party. Otherwise exactly one record must carry the number;
// with none or several the party is set to empty, the user gets the NotFound or MoreThanOne
// message of the table, and the result is false.
bool frmMaterialIncome::ValidateParty(Party &party, int kind)
{
    const bool manufacturer = kind == ManufacturerKind;
    const QString table = manufacturer ? QStringLiteral("Manufacturer") : QStringLiteral("Supplier");
    const QString number = party.number->text();
    if (number.isEmpty()) {
        ClearParty(party, kind);
        return true;
    }
    MivoCommon::TextList row;
    QString id, name;
    // The typed number goes in as a parameter and not as part of the SQL text, so quotes in it
    // cannot change the statement.
    const bool found = MivoDataBase::GetOneRowValue(
                           MivoDataBase::MainIndex,
                           QStringLiteral("SELECT ObjectID, Name FROM ") + table + QStringLiteral(" WHERE Number = ?"),
                           {table}, MivoCommon::EmptyDate(), row, QStringLiteral("NotFound") + table,
                           QStringLiteral("MoreThanOne") + table, false, {number})
                       == MivoDataBase::OneRow;
    // The row counts from 1: the first selected column, ObjectID, is value(1).
    if (found) {
        id = row.value(1);
        name = row.value(2);
    }
    SetParty(party, kind, id, name);
    EnableOptions();
    return found;
}

// Takes over the party and then reads the material's own row for it. For a supplier that is the
// MaterialSupplier row with this SupplierID, MaterialID and MaterialType. The material has to be
// chosen first, since its id and type are part of the condition.
void frmMaterialIncome::SetParty(Party &party, int kind, const QString &id, const QString &name)
{
    const QString table = kind == ManufacturerKind ? QStringLiteral("Manufacturer") : QStringLiteral("Supplier");
    party.id = id;
    party.name->setText(name);
    // The material's own row for the party: its number there and its test.
    const QString link = QStringLiteral("Material") + table;
    MivoCommon::TextList row;
    // Emptied before the query, so a party without a row for this material does not keep the
    // number, row and test of the previous one.
    party.partyNumber->clear();
    party.rowId.clear();
    party.testId.clear();
    if (!party.id.isEmpty()
        && MivoDataBase::GetOneRowValue(
               MivoDataBase::MainIndex,
               QStringLiteral("SELECT %1Number, ObjectID, TestID FROM %2 WHERE %1ID = %3"
                              " AND MaterialID = %4 AND MaterialType = %5")
                   .arg(table, link, MivoDataBase::IDToSQL(party.id), MivoDataBase::IDToSQL(m_materialId))
                   .arg(m_state.materialType),
               {link}, MivoCommon::EmptyDate(), row, QString(), QString(), false)
               == MivoDataBase::OneRow) {
        party.partyNumber->setText(row.value(1));
        party.rowId = row.value(2);
        party.testId = row.value(3);
    }
    // Has to follow the query above: LoadEvaluationGrids looks at the party's number label to
    // preset the answer about the number.
    LoadEvaluationGrids(party.id, kind);
}

// The chooser's code, 56 for suppliers and 62 for manufacturers, is remembered so that
// SecondryFormReturn knows whose answer comes back. 0 means that nothing was opened.
bool frmMaterialIncome::OpenPartyChooser(int kind)
{
    m_chooserCode = MivoForms::OpenCommonChooser(this, kind == ManufacturerKind ? 62 : 56, true, true, 0, m_materialId,
                                                 QString::number(m_state.materialType));
    return m_chooserCode != 0;
}

// The answers make sense for a chosen party alone, so the id decides. The supplier's correct pair
// is null and is skipped.
void frmMaterialIncome::EnableOptions()
{
    for (Party *party : {&m_supplier, &m_manufacturer})
        for (QRadioButton *option : {party->numberYes, party->numberNo, party->correctYes, party->correctNo})
            if (option) option->setEnabled(!party->id.isEmpty());
}

// The flags choose whose grids are emptied, at both positions; the lots are reset whatever the
// flags say.
void frmMaterialIncome::ResetIncomeSteps(bool supplier, bool manufacturer)
{
    for (int position : {1, 2}) {
        if (supplier) EvaluationGrid(SupplierKind, position)->SetRows(1);
        if (manufacturer) EvaluationGrid(ManufacturerKind, position)->SetRows(1);
    }
    m_lotPages->ResetLots();
}

// Fills both grids of a party from its evaluation scheme, one row per criterion with the
// criterion's default value. Rows the user changed with the picker are replaced. An empty id
// returns before anything is touched.
bool frmMaterialIncome::LoadEvaluationGrids(const QString &partyId, int kind)
{
    if (partyId.isEmpty()) return true;
    const QString t = kind == ManufacturerKind ? QStringLiteral("Manufacturer") : QStringLiteral("Supplier");
    // The order of the selected columns is the order of the grid columns, because field c is
    // copied to column c below; a column moved here has to move in the Col constants too. The
    // inner joins drop a criterion without a default value, and its weight then lacks in the
    // total: with weights 60 and 40 and no default for the second, the sum is 60 and the scheme is
    // reported as wrong.
    const QString sql =
        QStringLiteral(
            "SELECT SupplierCriteria.Name, SupplierEvaluation.ObjectID, SupplierEvaluationRow.ObjectID,"
            " SupplierCriteria.ObjectID, SupplierCriteriaRow.ObjectID, SupplierCriteriaRow.CriteriaBlockType,"
            " SupplierEvaluationRow.VisiblePositionType, SupplierEvaluationRow.SupplierEvaluationPercent,"
            " SupplierCriteriaRow.CriteriaName, SupplierCriteriaRow.CriteriaPercent"
            " FROM (((SupplierCriteriaRow"
            " INNER JOIN SupplierCriteria ON SupplierCriteriaRow.SupplierCriteriaID = SupplierCriteria.ObjectID)"
            " INNER JOIN SupplierEvaluationRow"
            " ON SupplierEvaluationRow.SupplierCriteriaID = SupplierCriteria.ObjectID)"
            " INNER JOIN SupplierEvaluation"
            " ON SupplierEvaluationRow.SupplierEvaluationID = SupplierEvaluation.ObjectID)"
            " INNER JOIN %1 ON %1.SupplierEvaluationID = SupplierEvaluation.ObjectID"
            " WHERE SupplierCriteriaRow.DefaultValue = %2 AND %1.ObjectID = %3"
            " ORDER BY SupplierEvaluationRow.OrderRow, SupplierCriteriaRow.OrderRow")
            .arg(t, MivoDataBase::BoolToSQL(QStringLiteral("True"), MivoDataBase::MainIndex),
                 MivoDataBase::IDToSQL(partyId));
    FlexGrid *before = EvaluationGrid(kind, 1), *after = EvaluationGrid(kind, 2);
    // Both grids are emptied before the query, so a query that fails leaves them empty and not
    // with the rows of another party.
    before->SetRows(1);
    after->SetRows(1);
    Db::Recordset rs;
    if (MivoDataBase::GetDBObjects(MivoDataBase::MainIndex,
                                   {t, QStringLiteral("SupplierEvaluation"), QStringLiteral("SupplierEvaluationRow"),
                                    QStringLiteral("SupplierCriteria"), QStringLiteral("SupplierCriteriaRow")},
                                   sql, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs)) {
        for (; !rs.eof(); rs.moveNext()) {
            const QString position = Field(rs, ColPosition);
            FlexGrid *grid = position == QLatin1String("1") ? before : position == QLatin1String("2") ? after : nullptr;
            // A row whose position is neither 1 nor 2 goes into no grid, so its weight does not
            // count towards 100 either.
            if (!grid) continue;
            const int row = grid->Rows();
            grid->SetRows(row + 1);
            for (int c = 0; c < EvaluationCols; ++c) grid->SetTextMatrix(row, c, Field(rs, c));
        }
    }
    for (FlexGrid *grid : {before, after})
        for (int row = 1; row < grid->Rows(); ++row) ColorEvaluationRow(*grid, row);
    // The party's own number for the material recorded: whether it is correct is asked.
    Party &party = kind == ManufacturerKind ? m_manufacturer : m_supplier;
    (party.partyNumber->text().isEmpty() ? party.numberYes : party.numberNo)->setChecked(true);
    return true;
}

// The colour follows the consequence of the chosen value. A cell that is not numeric, an empty one
// for instance, gets 255 without a lookup, and white is passed on as a row that needs no
// colouring.
void frmMaterialIncome::ColorEvaluationRow(FlexGrid &grid, int row)
{
    const QString blockType = grid.TextMatrix(row, ColBlockType);
    const qint32 colour = MivoCommon::IsNumeric(blockType)
                              ? MivoCommon::GetCriteriaBlockTypeColor(static_cast<qint32>(blockType.toDouble()))
                              : 255;
    MivoCommon::ColorFlexRow(grid, colour, colour != 0xFFFFFF, row);
}

// Opens the list of values for the criterion in the current row. Without a data row selected there
// is nothing to do, which counts as success; false means that the picker could not be opened.
bool frmMaterialIncome::OpenEvaluationPicker(int action, int kind, int position)
{
    FlexGrid *grid = EvaluationGrid(kind, position);
    m_chooserCode = 0;
    const int row = grid->Row();
    if (row < 1 || row >= grid->Rows()) return true;
    grid->SetRowSel(row);
    // Emptied first, so that a picker closed without a choice cannot leave an older answer to be
    // read as its own.
    MivoCommon::ClearReturnArray();
    QWidget *picker = MivoForms::NewForm(QStringLiteral("frmSupplierEvaluationRow"));
    if (!picker) return false;
    picker->setProperty("SupplierCriteriaID", grid->TextMatrix(row, ColCriterion));
    picker->setProperty("Action", action);
    picker->setProperty("SupplierEvaluationID", grid->TextMatrix(row, ColScheme));
    picker->setProperty("SupplierEvaluationRowID", grid->TextMatrix(row, ColSchemeRow));
    picker->setProperty("SupplierCriteriaName", grid->TextMatrix(row, ColName));
    picker->setProperty("SupplierEvaluationPercent", grid->TextMatrix(row, ColWeight));
    picker->setProperty("SupplierCriteriaRowID", grid->TextMatrix(row, ColValue));
    const QString positionText = grid->TextMatrix(row, ColPosition);
    picker->setProperty("SupplierEvaluationPositionType", MivoCommon::ProgramWholeNumber(positionText, 1));
    if (!MivoForms::ShowMivoForm(picker, this, false)) return false;
    // Set after the picker has opened, so a failed opening leaves no answer awaited. Before and
    // after give 58 and 59 for the supplier, 64 and 65 for the manufacturer; SecondryFormReturn
    // takes party and position back out of these numbers.
    if (action != 4) m_chooserCode = (kind == ManufacturerKind ? 64 : 58) + (position == 2 ? 1 : 0);
    return true;
}

// Called when a dialog above the wizard closes. The lot pages are asked first, then a pending
// mending, then the chooser code; the two pending values are cleared as they are read, so a second
// return cannot apply the same answer twice.
bool frmMaterialIncome::SecondryFormReturn()
{
    // The lot pages' own choosers and dialogs first; each return is handled once.
    if (m_lotPages->SecondryFormReturn()) return true;
    // m_mending holds 0, TestMending or the kind of a party, so these values have to stay
    // different from each other.
    if (const int mended = std::exchange(m_mending, 0); mended == TestMending) {
        ReadTestAgain();
        return true;
    } else if (mended != 0) {
        // The party's scheme read again; the answers on the step stay.
        Party &party = mended == ManufacturerKind ? m_manufacturer : m_supplier;
        // Loading the scheme presets the number answer again, so the user's own answer is kept
        // here and put back afterwards.
        const bool numberConfirmed = party.numberYes->isChecked();
        LoadEvaluationGrids(party.id, mended);
        (numberConfirmed ? party.numberYes : party.numberNo)->setChecked(true);
        return true;
    }
    const int code = m_chooserCode;
    m_chooserCode = 0;
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // The answer counts from 1, with the column first and the row second: answer(2, 1) is the
    // second column of the first row. A dialog closed without a choice leaves it too small, and
    // the cases below then change nothing.
    const bool chosen = answer.UBound(1) >= 1 && answer.UBound(2) >= 1;
    switch (code) {
    case 7:
        // The person of the delivery, on its page.
        if (auto *person = findChild<QLineEdit *>(QStringLiteral("txtPerson")); person && chosen) {
            // The Tag carries the person's key and the text just shows it, so the key survives
            // whatever the text looks like.
            person->setProperty("Tag", answer(1, 1));
            person->setText(answer(2, 1) + QStringLiteral("   ") + answer.value(4, 1));
        }
        return true;
    case 28:
        if (chosen) InvoiceChosen(answer(1, 1), answer.value(2, 1), answer.value(3, 1));
        return true;
    case 30: return chosen ? MaterialChosen(answer(1, 1), answer.value(2, 1), answer.value(4, 1)) : true;
    case 56:
    case 62: {
        const int kind = code == 62 ? ManufacturerKind : SupplierKind;
        Party &party = kind == ManufacturerKind ? m_manufacturer : m_supplier;
        // An answer without a usable key leaves the party as it was.
        if (chosen && !WholeKey(answer(1, 1)).isEmpty()) {
            party.number->setText(answer.value(2, 1));
            SetParty(party, kind, WholeKey(answer(1, 1)), answer.value(4, 1));
        }
        EnableOptions();
        return true;
    }
    // The four picker codes share the code below the switch; any other code, 0 included, needs no
    // work.
    case 58:
    case 59:
    case 64:
    case 65: break;
    default: return true;
    }
    // From 64 on the code belongs to the manufacturer, and an odd code means the after grid: 59 is
    // the supplier's after grid, 64 the manufacturer's before grid.
    FlexGrid *grid = EvaluationGrid(code >= 64 ? ManufacturerKind : SupplierKind, code % 2 == 0 ? 1 : 2);
    // A full answer has ten columns. Fewer mean that no value was chosen, and the row stays.
    if (answer.UBound(1) < 10 || answer.UBound(2) < 1) return true;
    const int row = grid->Row();
    if (row < 1 || row >= grid->Rows()) return true;
    grid->SetRowSel(row);
    grid->SetTextMatrix(row, ColScheme, answer(1, 1));
    // Answer column 1 is the scheme, written above. Columns 2 to 10 go to these grid columns in
    // this order, so the list has to match what the picker returns: i = 0 puts answer(2, 1) into
    // ColName, i = 8 puts answer(10, 1) into ColValuePercent.
    const int columns[] = {ColName,     ColSchemeRow, ColCriterion, ColValue,       ColBlockType,
                           ColPosition, ColWeight,    ColValueName, ColValuePercent};
    for (int i = 0; i < 9; ++i) grid->SetTextMatrix(row, columns[i], answer(i + 2, 1));
    ColorEvaluationRow(*grid, row);
    return true;
}

// Collects the problems of both parties before answering, so the user sees them together. A
// returned list with any key keeps the step, and a single empty key does so without a further
// message. A scheme problem turns the answer into an offer to mend; the question about a wrong
// manufacturer comes up when nothing else is left.
QStringList frmMaterialIncome::CheckSupplierStep()
{
    QStringList keys;
    int toMend = 0; // the first party whose scheme cannot be judged
    for (int kind : {SupplierKind, ManufacturerKind}) {
        const Party &party = kind == ManufacturerKind ? m_manufacturer : m_supplier;
        const QString table = kind == ManufacturerKind ? QStringLiteral("Manufacturer") : QStringLiteral("Supplier");
        if (party.id.isEmpty()) {
            // A party left out is a problem only if the material demands one; either way none of
            // the further checks apply to it.
            const bool obligatory =
                kind == ManufacturerKind ? m_material.obligatoryManufacturer : m_material.obligatorySupplier;
            if (obligatory) keys << QStringLiteral("Choose") + table;
            continue;
        }
        // Looks the party up again, since its record may have gone after it was chosen.
        if (MivoDataBase::GetCountBySQL(MivoDataBase::MainIndex,
                                        QStringLiteral("SELECT %1.ObjectID FROM %1 WHERE %1.ObjectID = %2")
                                            .arg(table, MivoDataBase::IDToSQL(party.id)),
                                        {table}, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate)
            == 0)
            keys << QStringLiteral("NotFound") + table;
        // With true the before grid must have rows, because step 3, which comes next, shows them.
        const SchemeFault scheme = EvaluationSchemeFault(kind, true);
        if (scheme != SchemeFault::None) {
            keys << SchemeFaultKey(scheme, table);
            if (!toMend) toMend = kind;
        }
        // The lock belongs to the material's own row for the party; without such a row there is
        // nothing to look up.
        if (!party.rowId.isEmpty()) {
            const QString link = QStringLiteral("Material") + table;
            const QString locked = MivoDataBase::GetOneValueBySQL(
                MivoDataBase::MainIndex,
                QStringLiteral("SELECT %1Locked FROM %2 WHERE %2.ObjectID = %3")
                    .arg(table, link, MivoDataBase::IDToSQL(party.rowId)),
                {link}, MivoCommon::EmptyDate(), QString(), QString(), QStringLiteral("0"), false);
            // Nothing but the value 2 passes. A missing value is read as 0 and is reported too, as
            // SupplierLocked or ManufacturerLocked.
            if (locked != QLatin1String("2")) keys << table + QStringLiteral("Locked");
        }
    }
    // A scheme that cannot be judged is offered to be mended above the
    // wizard, which stays on this step with everything entered.
    if (toMend) {
        const QString table = toMend == ManufacturerKind ? QStringLiteral("Manufacturer") : QStringLiteral("Supplier");
        // Just the first faulty party is opened. The second one's fault is in the messages and is
        // offered when Next is pressed again.
        return OfferToMend(keys, QStringLiteral("Open%1EvaluationQuestion").arg(table),
                           [this, toMend] { return OpenPartyEvaluation(toMend); });
    }
    if (!keys.isEmpty()) return keys;
    // A manufacturer answered as not the right one blocks the delivery: said
    // here, where it is answered, and kept to be changed unless confirmed.
    if (!m_manufacturer.id.isEmpty() && m_manufacturer.correctNo->isChecked()) {
        MivoCommon::TextArray box(2, 1);
        box(1, 1) = QStringLiteral("BadManufacturer");
        box(2, 1) = QStringLiteral("BadManufacturerQuestion");
        // Any answer but Yes keeps the step, with the focus on the option to change. After Yes the
        // answer stays No, and Findings reports the bad manufacturer at step 4.
        if (MivoCommon::ShowMessages(box, Platform::vbYesNo + Platform::vbQuestion) != Platform::vbYes) {
            m_manufacturer.correctYes->setFocus();
            return {QString()};
        }
    }
    return keys;
}

// Shows the problems and the question in one box, the question last: two keys make three rows. The
// step is kept whatever the answer, because a mended record has to be read again on return before
// it can be judged.
QStringList frmMaterialIncome::OfferToMend(const QStringList &keys, const QString &questionKey,
                                           const std::function<bool()> &open)
{
    MivoCommon::TextArray box(static_cast<int>(keys.size()) + 1, 1);
    for (int i = 0; i < keys.size(); ++i) box(i + 1, 1) = keys.at(i);
    box(static_cast<int>(keys.size()) + 1, 1) = questionKey;
    if (MivoCommon::ShowMessages(box, Platform::vbYesNo + Platform::vbQuestion) == Platform::vbYes) open();
    return {QString()};
}

// Opens the record in which the fault can be mended and notes whose it is, so that
// SecondryFormReturn reads that party's scheme again.
bool frmMaterialIncome::OpenPartyEvaluation(int kind)
{
    const Party &party = kind == ManufacturerKind ? m_manufacturer : m_supplier;
    const QString table = kind == ManufacturerKind ? QStringLiteral("Manufacturer") : QStringLiteral("Supplier");
    // The party's scheme when it has one, else the party's card, where one is chosen.
    const QString scheme = WholeKey(MivoDataBase::GetOneValueBySQL(
        MivoDataBase::MainIndex,
        QStringLiteral("SELECT SupplierEvaluation.ObjectID FROM SupplierEvaluation INNER JOIN %1"
                       " ON %1.SupplierEvaluationID = SupplierEvaluation.ObjectID WHERE %1.ObjectID = %2")
            .arg(table, MivoDataBase::IDToSQL(party.id)),
        {table, QStringLiteral("SupplierEvaluation")}, MivoCommon::EmptyDate(), QString(), QString(), QString(),
        false));
    // Both an empty key and 0 count as having no scheme. The card is then the party's own, with
    // code 62 or 56, and otherwise the scheme's, with code 57.
    const bool hasScheme = !scheme.isEmpty() && scheme != QLatin1String("0");
    const int code = hasScheme ? 57 : kind == ManufacturerKind ? 62 : 56;
    if (MivoForms::OpenRecordCard(this, code, hasScheme ? scheme : party.id, 2) == 0) return false;
    // The return must be taken as a mending, so no chooser code may be left; m_mending is set only
    // once the card is open.
    m_chooserCode = 0;
    m_mending = kind;
    return true;
}

// beforeOnly narrows the test for rows, not the sum: the weights are added over both grids in
// either case and must make exactly 100. Before 60 and after 40 pass; before 60 and after 30 give
// Weights. With beforeOnly false, rows in the after grid alone are enough.
frmMaterialIncome::SchemeFault frmMaterialIncome::EvaluationSchemeFault(int kind, bool beforeOnly) const
{
    const FlexGrid *before = EvaluationGrid(kind, 1), *after = EvaluationGrid(kind, 2);
    if (before->Rows() < 2 && (beforeOnly || after->Rows() < 2)) return SchemeFault::NothingToJudge;
    if (MivoCommon::SumFlexColumns(*before, *after, ColWeight) != Currency::fromInt(100)) return SchemeFault::Weights;
    return SchemeFault::None;
}

// The table name is part of the key, for example MissingSupplierEvaluation or
// ManufacturerEvaluationWeight. No fault gives an empty key, which callers have to keep out of
// their lists, since it would hold the step.
QString frmMaterialIncome::SchemeFaultKey(SchemeFault fault, const QString &table)
{
    switch (fault) {
    case SchemeFault::None: break;
    case SchemeFault::NothingToJudge: return QStringLiteral("Missing%1Evaluation").arg(table);
    case SchemeFault::Weights: return QStringLiteral("%1EvaluationWeight").arg(table);
    }
    return {};
}

// Judges the schemes again when step 3 is left, because the picker writes a weight into the row
// along with the value and so can change the sum. Parties not chosen are passed over.
QStringList frmMaterialIncome::CheckEvaluationBeforeStep()
{
    QStringList keys;
    for (int kind : {SupplierKind, ManufacturerKind}) {
        const Party &party = kind == ManufacturerKind ? m_manufacturer : m_supplier;
        const QString table = kind == ManufacturerKind ? QStringLiteral("Manufacturer") : QStringLiteral("Supplier");
        if (party.id.isEmpty()) continue;
        const SchemeFault scheme = EvaluationSchemeFault(kind, false);
        if (scheme != SchemeFault::None) keys << SchemeFaultKey(scheme, table);
    }
    return keys;
}

// Collects what DecideBlockState and DecideAfterEvaluations judge. Position 1 fills in everything;
// position 2 fills in the evaluations alone, so the findings about numbers and fixed parties are
// not reported a second time after the sampling.
BlockFindings frmMaterialIncome::Findings(int position) const
{
    BlockFindings f;
    f.supplierChosen = !m_supplier.id.isEmpty();
    f.manufacturerChosen = !m_manufacturer.id.isEmpty();
    auto largest = [this, position](int kind) {
        qint32 row = 0;
        const FlexGrid *grid = EvaluationGrid(kind, position);
        // A grid with just its heading gives 0, the value for no rows, which blocks nothing.
        if (grid->Rows() < 2) return 0;
        return static_cast<int>(MivoCommon::GetFlexColumnMinMax(*grid, ColBlockType, row, true).toDouble());
    };
    f.supplierEvaluation = largest(SupplierKind);
    f.manufacturerEvaluation = largest(ManufacturerKind);
    if (position == 1) {
        // A material that keeps fixed parties takes no other one.
        auto notFixed = [this](int kind, bool materialFixes) {
            const bool manufacturer = kind == ManufacturerKind;
            const Party &party = manufacturer ? m_manufacturer : m_supplier;
            // The query runs only for a material that keeps fixed parties and a party that is
            // chosen; otherwise there is no finding.
            if (party.id.isEmpty() || m_materialId.isEmpty() || !materialFixes) return false;
            const QString t = manufacturer ? QStringLiteral("Manufacturer") : QStringLiteral("Supplier");
            // A party without a row for this material is read as False and so counts as not fixed,
            // just like a row that says so.
            const QString fixed = MivoDataBase::GetOneValueBySQL(
                MivoDataBase::MainIndex,
                QStringLiteral("SELECT %1Fixed FROM Material%1 WHERE Material%1.MaterialID = %2"
                               " AND Material%1.MaterialType = %3 AND Material%1.%1ID = %4")
                    .arg(t, MivoDataBase::IDToSQL(m_materialId), QString::number(m_state.materialType),
                         MivoDataBase::IDToSQL(party.id)),
                {QStringLiteral("Material") + t}, MivoCommon::EmptyDate(), QString(), QString(),
                QStringLiteral("False"), false);
            return fixed != QLatin1String("True");
        };
        f.supplierNotFixed = notFixed(SupplierKind, m_material.fixedSupplier);
        f.manufacturerNotFixed = notFixed(ManufacturerKind, m_material.fixedManufacturer);
        // The No answers are taken over even when no party is chosen, since No is what ClearParty
        // sets. The block decision drops them by the two chosen flags filled in above.
        f.badSupplierNumber = m_supplier.numberNo->isChecked();
        f.badManufacturerNumber = m_manufacturer.numberNo->isChecked();
        f.badManufacturer = m_manufacturer.correctNo->isChecked();
    }
    return f;
}

// The name has to be the one the menu commands of incoming inspection give, since the form is
// looked up by it.
void RegisterIncomeForms()
{
    MivoForms::RegisterForm(QStringLiteral("frmMaterialIncome"), [] { return new frmMaterialIncome; });
    RegisterPartIncomeForm();
}

} // namespace MivoIncoming
