/*
 * Builds the card from text fields and two links, one to an organisation and one to an evaluation
 * scheme, each picked through a chooser. OpenChooser notes which chooser is open, and
 * SecondryFormReturn uses that note to decide which box takes the answer. HasEvaluation looks up
 * the card's current table in the declared schema, and both the evaluation binding and the
 * visibility of its row follow the result.
 */
#include "reference/frmCommonOrganization.h"

#include "common/ReturnArray.h"
#include "reference/CardChoosers.h"
#include "database/Schema.h"
#include "shell/Caption.h"
#include "shell/Openers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace MivoReference {

using namespace MivoForms;

namespace {

// The binding, the schema lookup and the switch in KindChanged all go by this one name, so they
// cannot drift apart.
const QString EvaluationColumn = QStringLiteral("SupplierEvaluationID");

} // namespace

frmCommonOrganization::frmCommonOrganization(QWidget *parent)
    : RecordCard(QStringLiteral("frmCommonOrganization"), 6960, 3210, 6375, 2055, parent)
{
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("ProductNumber"), "txtNumber",
                 QStringLiteral("ProductNumberText"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("ProductName"), "txtName",
                 QStringLiteral("ProductNameText"));
    QLabel *organisationLabel =
        CaptionLabel(Pane(), "lblOrganization", tr("Organization"), QStringLiteral("Organization"));
    m_txtOrganization = MivoReference::ChosenBox(Pane(), "txtOrganization");
    QPushButton *chooseOrganization =
        MivoReference::ChooseButton(Pane(), "cmdChooseOrganization", QStringLiteral("ChooseOrganizationButton"));
    AddPaneRow(Pane(), organisationLabel, ChosenField(m_txtOrganization, chooseOrganization));
    // Label, box and button are kept as members, unlike the organisation's label and button,
    // because SetSupplierEvaliationVisible shows and hides them later.
    m_lblSupplierEvaluation =
        CaptionLabel(Pane(), "lblSupplierEvaluation", tr("Evaluation"), QStringLiteral("EvaluationMethod"));
    m_txtSupplierEvaluation = MivoReference::ChosenBox(Pane(), "txtSupplierEvaluation");
    m_cmdChooseSupplierEvaluation = MivoReference::ChooseButton(Pane(), "cmdChooseSupplierEvaluation",
                                                                QStringLiteral("ChooseSupplierEvaluationButton"));
    AddPaneRow(Pane(), m_lblSupplierEvaluation, ChosenField(m_txtSupplierEvaluation, m_cmdChooseSupplierEvaluation));

    FieldBinding organisation{QStringLiteral("OrganizationID"), FieldBinding::Link, m_txtOrganization};
    organisation.linkTable = QStringLiteral("Organization");
    organisation.chooser = chooseOrganization;
    Bind(organisation);
    FieldBinding evaluation{EvaluationColumn, FieldBinding::Link, m_txtSupplierEvaluation};
    evaluation.linkTable = QStringLiteral("SupplierEvaluation");
    evaluation.chooser = m_cmdChooseSupplierEvaluation;
    Bind(evaluation);

    // The numbers 6 and 57 must stay the ones SecondryFormReturn compares with; another number
    // would leave the answer without a box.
    connect(chooseOrganization, &QPushButton::clicked, this, [this] { OpenChooser(6); });
    connect(m_cmdChooseSupplierEvaluation, &QPushButton::clicked, this, [this] { OpenChooser(57); });
}

// Searches the declaration of the current table on each call and stores nothing, so the result
// follows a change of role. A table without a declaration counts as having no evaluation.
bool frmCommonOrganization::HasEvaluation() const
{
    const MivoDataBase::TableDecl *table = MivoDataBase::FindTableDecl(TableName());
    if (!table) return false;
    for (const MivoDataBase::ColumnDecl &column : table->columns)
        if (column.name == EvaluationColumn) return true;
    return false;
}

void frmCommonOrganization::KindChanged() { SetBindingActive(EvaluationColumn, HasEvaluation()); }

bool frmCommonOrganization::SetSupplierEvaliationVisible()
{
    const bool shown = HasEvaluation();
    m_lblSupplierEvaluation->setVisible(shown);
    m_txtSupplierEvaluation->setVisible(shown);
    m_cmdChooseSupplierEvaluation->setVisible(shown);
    return true;
}

// The kind is noted before the chooser opens, so that an answer arriving during the call already
// finds its box. A result of 0 counts as not opened and clears the note again.
bool frmCommonOrganization::OpenChooser(int kind)
{
    m_pendingChooser = kind;
    if (OpenKindChooser(this, kind) != 0) return true;
    m_pendingChooser = 0;
    return false;
}

// Needs at least four entries in the first dimension and one in the second; a smaller answer
// leaves the box as it was and still returns true. With "12" at (1, 1), "A7" at (2, 1) and "Steel"
// at (4, 1), the box shows "A7   Steel" and its Tag becomes "12". The note is cleared on failure
// too, so a later return cannot fill the wrong box.
bool frmCommonOrganization::SecondryFormReturn()
{
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        QLineEdit *box = m_pendingChooser == 6    ? m_txtOrganization
                         : m_pendingChooser == 57 ? m_txtSupplierEvaluation
                                                  : nullptr;
        if (box && answer.UBound(1) >= 4 && answer.UBound(2) >= 1) {
            box->setText(answer(2, 1) + QStringLiteral("   ") + answer(4, 1));
            box->setProperty("Tag", answer(1, 1));
        }
        m_pendingChooser = 0;
        return true;
    } catch (const std::exception &) {
        m_pendingChooser = 0;
        return false;
    }
}

} // namespace MivoReference
