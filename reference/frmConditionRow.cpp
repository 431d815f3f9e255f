#include "reference/frmConditionRow.h"

#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/PaneLayout.h"

#include <QLabel>
#include <QLineEdit>

namespace MivoReference {

using namespace MivoForms;

frmConditionRow::frmConditionRow(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmConditionRow"));
    setProperty("Tag", QStringLiteral("Condition"));
    resize(TwipsToPixels(6960), TwipsToPixels(2250));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 6375, 1575);
    PaneLabel(pane, "lblNumber", tr("Number"), QStringLiteral("Number"), 120, 1935);
    m_txtNumber = PaneTextBox(pane, "txtNumber", QString(), 2160, 120, 4095);
    PaneLabel(pane, "lblName", tr("Name"), QStringLiteral("Name"), 600, 1935);
    m_txtName = PaneTextBox(pane, "txtName", QString(), 2160, 600, 4095);
    PaneLabel(pane, "lblPercent", tr("Percent"), QStringLiteral("Percent"), 1080, 1935);
    m_txtPercent = PaneTextBox(pane, "txtPercent", QStringLiteral("SupplierEvaluationRateNameText"), 2160, 1080, 1455);
    m_txtPercent->setAlignment(Qt::AlignRight);
    auto *percentSign = new QLabel(QStringLiteral("%"), pane);
    percentSign->setObjectName(QStringLiteral("lblPercentDisplay"));
    Place(percentSign, 3690, 1080, 375, 285);
    for (QLineEdit *box : {m_txtNumber, m_txtName, m_txtPercent}) box->setMaxLength(100);
    connect(m_txtPercent, &QLineEdit::editingFinished, this, [this] {
        if (!m_txtPercent->isReadOnly()) CheckPercent();
    });
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

QString frmConditionRow::ConditionName() const { return m_txtName->text(); }
QString frmConditionRow::ConditionNumber() const { return m_txtNumber->text(); }
QString frmConditionRow::ConditionPercent() const { return m_txtPercent->text(); }

// The dialog is set up for its Action before a box takes a value.
void frmConditionRow::SetConditionName(const QString &text)
{
    EnsureLoaded();
    m_txtName->setText(text);
}

void frmConditionRow::SetConditionNumber(const QString &text)
{
    EnsureLoaded();
    m_txtNumber->setText(text);
}

void frmConditionRow::SetConditionPercent(const QString &text)
{
    EnsureLoaded();
    m_txtPercent->setText(text);
}

bool frmConditionRow::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

void frmConditionRow::LoadForm()
{
    m_caption->setCaption(QStringLiteral("ConditionPart"));
    SetFormLanguage();
    m_txtName->clear();
    m_txtNumber->clear();
    m_txtPercent->setText(QStringLiteral("0"));
    const bool locked = m_action == 3 || m_action == 4;
    if (m_action >= 1 && m_action <= 4)
        for (QLineEdit *box : {m_txtNumber, m_txtName, m_txtPercent}) box->setReadOnly(locked);
    m_caption->setOKvisible(m_action != 4);
}

void frmConditionRow::resizeEvent(QResizeEvent *event)
{
    RecordForm::resizeEvent(event);
    ResizeChildForm(this);
}

bool frmConditionRow::CheckPercent()
{
    if (!MivoCommon::CheckValueCondition(m_txtPercent->text(), false, QStringLiteral("><"), QStringLiteral("0"),
                                         QStringLiteral("100")))
        return true;
    m_txtPercent->setFocus();
    return false;
}

void frmConditionRow::OnOK()
{
    if (m_action == 1 || m_action == 2) {
        // OK may be pressed without leaving the percent box.
        if (!CheckPercent()) return;
        if (m_txtName->text().isEmpty()) {
            MivoCommon::ShowMessage(QStringLiteral("EnterName"), Platform::vbExclamation);
            return;
        }
    } else if (m_action != 3) {
        return;
    }
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    answer.ReDim(5, 1);
    answer(1, 1) = QString();
    answer(2, 1) = m_txtNumber->text();
    answer(3, 1) = m_default ? QStringLiteral("True") : QStringLiteral("False");
    answer(4, 1) = m_txtName->text();
    answer(5, 1) = m_txtPercent->text();
    close();
}

} // namespace MivoReference
