#include "reference/frmCommonOrganization.h"

#include "common/ErrorLog.h"
#include "common/ReturnArray.h"
#include "reference/CardChoosers.h"
#include "database/Schema.h"
#include "shell/Caption.h"
#include "shell/Openers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace MivoReference {

using namespace MivoForms;

namespace {

const QString EvaluationColumn = QStringLiteral("SupplierEvaluationID");

QLineEdit *LinkBox(QWidget *pane, const char *name, int top)
{
    auto *t = new QLineEdit(pane);
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setBackgroundRole(QPalette::Midlight);
    t->setAutoFillBackground(true);
    Place(t, 2160, top, 3720, 315);
    return t;
}

QPushButton *ChooseButton(QWidget *pane, const char *name, int top, const QString &tag)
{
    auto *b = new QPushButton(QStringLiteral("=>"), pane);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("Tag", tag); // a tool tip only: the caption stays "=>"
    Place(b, 5880, top, 375, 335);
    return b;
}

} // namespace

frmCommonOrganization::frmCommonOrganization(QWidget *parent)
    : RecordCard(QStringLiteral("frmCommonOrganization"), 6960, 3210, 6375, 2055, parent)
{
    // Captions 1935 twips wide, boxes from 2160.
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("ProductNumber"), 120, 1935,
                 "txtNumber", QStringLiteral("ProductNumberText"), 2160, 4095);
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("ProductName"), 600, 1935, "txtName",
                 QStringLiteral("ProductNameText"), 2160, 4095);
    PaneLabel(Pane(), "lblOrganization", tr("Organization"), QStringLiteral("Organization"), 1080, 1935);
    m_txtOrganization = LinkBox(Pane(), "txtOrganization", 1080);
    QPushButton *chooseOrganization =
        ChooseButton(Pane(), "cmdChooseOrganization", 1080, QStringLiteral("ChooseOrganizationButton"));
    m_lblSupplierEvaluation =
        PaneLabel(Pane(), "lblSupplierEvaluation", tr("Evaluation"), QStringLiteral("EvaluationMethod"), 1560, 1935);
    m_txtSupplierEvaluation = LinkBox(Pane(), "txtSupplierEvaluation", 1560);
    m_cmdChooseSupplierEvaluation =
        ChooseButton(Pane(), "cmdChooseSupplierEvaluation", 1560, QStringLiteral("ChooseSupplierEvaluationButton"));

    FieldBinding organisation{QStringLiteral("OrganizationID"), FieldBinding::Link, m_txtOrganization};
    organisation.linkTable = QStringLiteral("Organization");
    organisation.chooser = chooseOrganization;
    Bind(organisation);
    FieldBinding evaluation{EvaluationColumn, FieldBinding::Link, m_txtSupplierEvaluation};
    evaluation.linkTable = QStringLiteral("SupplierEvaluation");
    evaluation.chooser = m_cmdChooseSupplierEvaluation;
    Bind(evaluation);

    connect(chooseOrganization, &QPushButton::clicked, this, [this] { OpenChooser(6); });
    connect(m_cmdChooseSupplierEvaluation, &QPushButton::clicked, this, [this] { OpenChooser(57); });
}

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

bool frmCommonOrganization::OpenChooser(int kind)
{
    m_pendingChooser = kind;
    if (OpenKindChooser(this, kind) != 0) return true;
    m_pendingChooser = 0;
    return false;
}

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
    } catch (...) {
        m_pendingChooser = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

} // namespace MivoReference
