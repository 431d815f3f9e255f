/*
 * Builds the card for one record and adds what is particular to its fields: starting values,
 * locking, filling from a record, checks at save, and opening the link or the document by double
 * click. The constructor has to make the boxes first, since the other methods work on the pointers
 * it leaves in members. The unit and the flags have no text box, so their bindings read the value
 * through a function. Plan and document are picked in another form: the click notes the open
 * chooser in m_pendingChooser, and SecondryFormReturn uses that note to put the shared answer into
 * the right box.
 */
#include "reference/frmSubModule.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Openers.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "database/FieldText.h"
#include "database/Schema.h"
#include "database/StoredFiles.h"
#include "reference/CardChoosers.h"
#include "shell/FormRegistry.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "shell/records/RecordKinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>

namespace MivoReference {

using namespace MivoForms;

namespace {
// Serves both as the starting value in ClearCard and as the fallback in FillCard, so a price or
// length without a stored value looks the same as on a new card.
const QString Zero = QStringLiteral("0");
const int DocumentKind = 1; // the stored files of documents
} // namespace

frmSubModule::frmSubModule(QWidget *parent) : RecordCard(QStringLiteral("frmSubModule"), 6960, 7560, 6375, 6735, parent)
{
    SetSecondryFormType(52);
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                 QStringLiteral("PropertyNumberText"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                 QStringLiteral("PropertyNameText"));
    AddDescriptionField(QStringLiteral("Description"), QStringLiteral("PropertyDescriptionText"), 795);

    m_txtPrice =
        AddTextField(QStringLiteral("Price"), "lblPrice", tr("Price"), QStringLiteral("Price"), "txtPrice", QString());
    m_txtPrice->setAlignment(Qt::AlignRight);
    QLabel *units = CaptionLabel(Pane(), "lblUnits", tr("Units"), QStringLiteral("ArticleUnit"));
    m_cboUnits = new QComboBox(Pane());
    m_cboUnits->setObjectName(QStringLiteral("cboUnits"));
    AddPaneRow(Pane(), units, m_cboUnits);
    MivoCommon::SetComboTypeTag(m_cboUnits, 2);
    FieldBinding unit{QStringLiteral("Unit"), FieldBinding::Value};
    // Runs when the binding is asked for its value, not here, so it gives the unit selected at
    // that moment.
    unit.value = [this] { return MivoCommon::GetComboValue(m_cboUnits); };
    Bind(unit);

    QLabel *plans = CaptionLabel(Pane(), "lblOperationPlan", tr("Operation Plan"), QStringLiteral("OperationPlan"));
    m_txtOperationPlan = ChosenBox(Pane(), "txtOperationPlan");
    m_cmdChooseOperationPlan =
        ChooseButton(Pane(), "cmdChooseOperationPlan", QStringLiteral("ChooseOperationPlanButton"));
    AddPaneRow(Pane(), plans, ChosenField(m_txtOperationPlan, m_cmdChooseOperationPlan));
    // A chosen record sits on its box in two parts: the Tag property identifies it and the text is
    // for reading. Code that puts in another record has to set both, as SecondryFormReturn does.
    FieldBinding plan{QStringLiteral("OperationPlanID"), FieldBinding::Link, m_txtOperationPlan};
    plan.linkTable = QStringLiteral("OperationPlan");
    plan.chooser = m_cmdChooseOperationPlan;
    Bind(plan);
    QLabel *documents = CaptionLabel(Pane(), "lblDocument", tr("Document"), QStringLiteral("Document"));
    m_txtDocument = ChosenBox(Pane(), "txtDocument");
    m_cmdChooseDocument = ChooseButton(Pane(), "cmdChooseDocument", QStringLiteral("ChooseDocumentButton"));
    AddPaneRow(Pane(), documents, ChosenField(m_txtDocument, m_cmdChooseDocument));
    FieldBinding document{QStringLiteral("DocumentID"), FieldBinding::Link, m_txtDocument};
    document.linkTable = QStringLiteral("Document");
    document.chooser = m_cmdChooseDocument;
    Bind(document);
    m_txtLink = AddTextField(QStringLiteral("DocumentLink"), "lblLink", tr("Link"), QStringLiteral("Link"), "txtLink",
                             QString());
    QFont underlined = m_txtLink->font();
    underlined.setUnderline(true);
    m_txtLink->setFont(underlined);
    m_txtLink->setStyleSheet(QStringLiteral("color: blue"));
    // The filter goes on once both boxes exist, because eventFilter reads the Tag of m_txtDocument
    // on a double click whichever object was hit.
    m_txtLink->installEventFilter(this);
    m_txtDocument->installEventFilter(this);

    // The flags two by two under the boxes.
    const struct {
        const char *column, *name, *text, *tag;
        int row, col;
    } flags[] = {{"PilotRun", "chkPilotRun", "Pilot Run", "PilotRun", 0, 0},
                 {"ExactQuantity", "chkExactQuantity", "Exact Quantity", "ExactQuantity", 0, 1},
                 {"AllQuantity", "chkAllQuantity", "All Quantity", "AllQuantity", 1, 0},
                 {"SetPeriod", "chkSetPeriod", "Set Expiry Date", "SetExpiryDate", 1, 1}};
    auto *flagGrid = new QGridLayout;
    // Each entry gives one check box, one binding and one place in m_flags. SetPeriod lands in row
    // 1, column 1, the lower right; its column name differs from its Tag, SetExpiryDate, so
    // neither can be derived from the other.
    for (const auto &f : flags) {
        auto *box = new QCheckBox(tr(f.text), Pane());
        box->setObjectName(QString::fromLatin1(f.name));
        box->setProperty("Tag", QString::fromLatin1(f.tag));
        flagGrid->addWidget(box, f.row, f.col);
        // ClearCard, LockCard and FillCard walk this list, so a flag added to the table above is
        // covered by all three.
        m_flags.emplace_back(QString::fromLatin1(f.column), box);
        FieldBinding flag{QString::fromLatin1(f.column), FieldBinding::Value};
        // The pointer is captured by copy, as the variable ends with this pass of the loop.
        // FillCard compares with the same spelling, True, so the two must change together.
        flag.value = [box] { return box->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); };
        Bind(flag);
    }
    AddPaneRow(Pane(), new QWidget(Pane()), flagGrid);

    // A plain label used as a heading; it does not contain the two length boxes that follow.
    auto *frame = new QLabel(tr("Barcode Length"), Pane());
    frame->setObjectName(QStringLiteral("fraBarcodeLength"));
    frame->setProperty("Tag", QStringLiteral("BarcodeLength"));
    AddPaneRow(Pane(), nullptr, frame);
    // The names in BarcodeLengthConditions are looked up with findChild further down, so a length
    // box renamed here alone would no longer be found.
    m_txtBarcodeLength = AddTextField(QStringLiteral("BarcodeLength"), "lblBarcodeLength", tr("Barcode"),
                                      QStringLiteral("Barcode"), "txtBarcodeLength", QString());
    m_txtLotBarcodeLength = AddTextField(QStringLiteral("LotBarcodeLength"), "lblLotBarcodeLength", tr("Lot Barcode"),
                                         QStringLiteral("LotBarcode"), "txtLotBarcodeLength", QString());
    for (QLineEdit *box : {m_txtBarcodeLength, m_txtLotBarcodeLength}) box->setAlignment(Qt::AlignRight);
    // A length is a whole number, 0 or more: the condition every save of a
    // sub-module holds it to, kept on its box.
    for (const ColumnCondition &c : BarcodeLengthConditions()) KeepColumnBox(findChild<QLineEdit *>(c.box), c.column);
    // The price as the save reads it, refused when left and at OK (an empty
    // one is told at OK with the other fields the card asks for).
    KeepNumberBox(m_txtPrice, NumberBox::Decimal, [this]() -> RowMessages {
        const QString text = m_txtPrice->text();
        if (text.trimmed().isEmpty() || MivoCommon::IsNumeric(text)) return {};
        return {{QStringLiteral("EnterPrice"), {}, m_txtPrice->objectName()}};
    });

    // Operation plans belong to the routing; without their table the plan is
    // neither shown nor written (an update keeps the stored one).
    m_hasPlans = MivoDataBase::FindTableDecl(QStringLiteral("OperationPlan")) != nullptr;
    SetBindingActive(QStringLiteral("OperationPlanID"), m_hasPlans);

    // Both choosers answer through the same ReturnArray, so the opener's result is kept to tell
    // them apart later: 8 for a plan, 1 for a document.
    connect(m_cmdChooseOperationPlan, &QPushButton::clicked, this,
            [this] { m_pendingChooser = OpenKindChooser(this, 8); });
    connect(m_cmdChooseDocument, &QPushButton::clicked, this,
            [this] { m_pendingChooser = OpenDocumentsChooser(this); });
}

void frmSubModule::ClearCard()
{
    for (QLineEdit *box : {m_txtPrice, m_txtBarcodeLength, m_txtLotBarcodeLength}) box->setText(Zero);
    // An empty list has no first unit to select, so its index is left alone.
    if (m_cboUnits->count() > 0) m_cboUnits->setCurrentIndex(0);
    for (const auto &flag : m_flags) flag.second->setChecked(false);
}

void frmSubModule::LockCard(bool locked)
{
    m_cboUnits->setEnabled(!locked);
    // m_hasPlans is settled in the constructor, so unlocking the card cannot enable the choice of
    // a plan when the table is not declared.
    m_cmdChooseOperationPlan->setEnabled(!locked && m_hasPlans);
    // Documents are chosen in the document manager, when the program has it.
    m_cmdChooseDocument->setEnabled(!locked && IsFormRegistered(QStringLiteral("frmDocuments")));
    for (const auto &flag : m_flags) flag.second->setEnabled(!locked);
}

void frmSubModule::FillCard(Db::Recordset &record)
{
    for (const auto &[column, box] : std::vector<std::pair<const char *, QLineEdit *>>{
             {"Price", m_txtPrice}, {"BarcodeLength", m_txtBarcodeLength}, {"LotBarcodeLength", m_txtLotBarcodeLength}})
        box->setText(MivoDataBase::ShownFieldValue(record.field(QString::fromLatin1(column)), Zero));
    // The comparison is exact: a flag is ticked for the text True and unticked for anything else,
    // including a missing value, which falls back to False.
    for (const auto &[column, box] : m_flags)
        box->setChecked(MivoDataBase::GetFieldValue(record.field(column), QStringLiteral("False"))
                        == QStringLiteral("True"));
    // A record without a unit asks for -1 rather than 0, which keeps it apart from a stored 0.
    // Text that is not a whole number becomes 0 through toInt.
    MivoCommon::SelectComboByID(
        m_cboUnits, MivoDataBase::GetFieldValue(record.field(QStringLiteral("Unit")), QStringLiteral("-1")).toInt(),
        false, QString());
}

void frmSubModule::AddChecks(RecordSave &save) const
{
    // The number is unique among sub-modules when one is added; a changed
    // sub-module may take another's number.
    const QString table = TableName();
    // The save runs the check after this method has returned, so the table name is captured by
    // copy. Messages are gathered instead of stopping at the first: a new record with no name, no
    // number and the price "x" gives EnterName, EnterNumber and EnterPrice together.
    save.AddCheck([table](qint32 action, const RecordValues &values) {
        QStringList keys;
        const QString number = values.Value(QStringLiteral("Number"));
        if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterName");
        if (number.isEmpty()) keys << QStringLiteral("EnterNumber");
        // The price is a number, handed on in the canonical form (its box
        // refuses what the person's desktop reads as no number: a German
        // "1.000" is never stored as 1).
        if (!MivoCommon::IsProgramNumber(values.Value(QStringLiteral("Price")))) keys << QStringLiteral("EnterPrice");
        // The order of the conditions spares the count in the database when nothing is being added
        // or when the number is empty, which has been reported already.
        if (action == 1 && !number.isEmpty() && CountExistingNumber(table, number, QString()) != 0)
            keys << QStringLiteral("ExistingNumber");
        return keys;
    });
}

bool frmSubModule::eventFilter(QObject *watched, QEvent *event)
{
    // The link and the document open in every Action, also when only shown.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_txtLink && !m_txtLink->text().isEmpty()) MivoCommon::OpenUrl(m_txtLink->text());
        // The document is opened by what its Tag holds, not by the text shown; an empty Tag means
        // there is nothing to open. The event still goes on to the base class afterwards.
        const QString document = m_txtDocument->property("Tag").toString();
        if (watched == m_txtDocument && !document.isEmpty())
            MivoDataBase::OpenDBFile(document, MivoCommon::EmptyDate(), DocumentKind);
    }
    return RecordCard::eventFilter(watched, event);
}

bool frmSubModule::SecondryFormReturn()
{
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        // The first index selects the value and the second the row, both read from 1. If either
        // bound is 0 nothing was chosen, and the box keeps its earlier record.
        const bool chosen = answer.UBound(1) > 0 && answer.UBound(2) > 0;
        if (chosen && m_pendingChooser == 1) {
            // With the values 12, D-4 and Manual in row 1, the Tag becomes 12 and the box shows
            // D-4 and Manual, three spaces apart. A plan takes its second part from value 4
            // instead of 3.
            m_txtDocument->setProperty("Tag", answer(1, 1));
            m_txtDocument->setText(answer(2, 1) + QStringLiteral("   ") + answer(3, 1));
        } else if (chosen && m_pendingChooser == 8) {
            m_txtOperationPlan->setProperty("Tag", answer(1, 1));
            m_txtOperationPlan->setText(answer(2, 1) + QStringLiteral("   ") + answer(4, 1));
        }
        // Cleared here and after an exception, so that a later return cannot be taken for the
        // answer to this chooser.
        m_pendingChooser = 0;
        return true;
    } catch (...) {
        m_pendingChooser = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

} // namespace MivoReference
