/*
 * Builds the customer card on the shared record card: the constructor lays out the controls and
 * binds the fields, CardSetUp fits the OK button to the Action, and AddChecks names the fields
 * that must be filled. Choosing an organisation is a round trip: the choose button opens a chooser
 * and keeps the result in m_pendingChooser, and SecondryFormReturn reads it to fill the box and
 * then clears it. OK is handed to the hidden caption bar, so that bar must stay in place although
 * it is not shown.
 */
#include "reference/frmCustomer.h"

#include "common/ErrorLog.h"
#include "reference/CardChoosers.h"
#include "database/Texts.h"
#include "shell/Caption.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace MivoReference {

using namespace MivoForms;

namespace {
const int CustomerKind = 38;    // the customers' table and right
const int OrganizationKind = 6; // the organisation chooser
} // namespace

frmCustomer::frmCustomer(QWidget *parent) : RecordCard(QStringLiteral("frmCustomer"), 6960, 3330, 6375, 2175, parent)
{
    SetSecondryFormType(CustomerKind);
    // The title strip takes the caption bar's place; OK and Cancel are the card's own.
    CaptionBar()->hide();
    m_picTitle = new QFrame(this);
    m_picTitle->setObjectName(QStringLiteral("picTitle"));
    m_picTitle->setAutoFillBackground(true);
    m_picTitle->setBackgroundRole(QPalette::Dark);
    m_lblCaption = new QLabel(tr("Customer"), m_picTitle);
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    m_lblCaption->setProperty("Tag", QStringLiteral("Customer"));
    m_lblCaption->setForegroundRole(QPalette::BrightText);
    QFont bold = m_lblCaption->font();
    bold.setBold(true);
    m_lblCaption->setFont(bold);
    auto *title = new QHBoxLayout(m_picTitle);
    title->setContentsMargins(TwipsToPixels(120), TwipsToPixels(60), TwipsToPixels(120), TwipsToPixels(60));
    title->addWidget(m_lblCaption, 1, Qt::AlignLeft | Qt::AlignTop);
    // The strip takes its height from the hidden bar, so hiding the bar must not be turned into
    // deleting it.
    m_picTitle->setFixedHeight(CaptionBar()->height());
    // Only a box layout can take a widget at position 0. With another kind of layout the cast
    // gives null and the strip stays a child without a place in the layout.
    if (auto *frame = qobject_cast<QBoxLayout *>(layout())) frame->insertWidget(0, m_picTitle);

    // AddChecks asks for the values under the names Number and Name, so a change of a name here
    // has to be made there too.
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("ProductNumber"), "txtNumber",
                 QStringLiteral("ProductNumberText"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("ProductName"), "txtName",
                 QStringLiteral("ProductNameText"));
    QLabel *label = CaptionLabel(Pane(), "lblOrganization", tr("Organization"), QStringLiteral("Organization"));
    m_txtOrganization = ChosenBox(Pane(), "txtOrganization");
    QPushButton *choose = ChooseButton(Pane(), "cmdChooseOrganization", QStringLiteral("ChooseOrganizationButton"));
    AddPaneRow(Pane(), label, ChosenField(m_txtOrganization, choose));
    // The box shows the organisation as text while the record keeps its key: organisation 1 is
    // shown as "ORG-1   Acme" and saved as OrganizationID 1.
    FieldBinding organisation{QStringLiteral("OrganizationID"), FieldBinding::Link, m_txtOrganization};
    organisation.linkTable = QStringLiteral("Organization");
    organisation.chooser = choose;
    Bind(organisation);

    m_cmdOK = new QPushButton(tr("OK"), Pane());
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(tr("Cancel"), Pane());
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setProperty("Tag", QStringLiteral("Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    AddPaneRow(Pane(), nullptr, buttons);

    // SecondryFormReturn fills the box only if the value kept here equals OrganizationKind.
    connect(choose, &QPushButton::clicked, this,
            [this] { m_pendingChooser = OpenKindChooser(this, OrganizationKind); });
    // OK runs the card's one flow: checks, save, close.
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { CaptionBar()->ConfirmOK(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { close(); });
}

void frmCustomer::CardSetUp()
{
    // Ordered by Action, which counts from 1: Action 3 takes index 2, CustomerDelete. The fourth
    // key belongs to viewing, where the button is hidden.
    static const char *const keys[] = {"CustomerAddNew", "CustomerUpdate", "CustomerDelete", "Cancel"};
    // Guards the index below. An Action outside 1 to 4 gives an empty key, a hidden button and an
    // early return that leaves its text alone.
    const bool known = m_action >= 1 && m_action <= 4;
    const QString key = known ? QString::fromLatin1(keys[m_action - 1]) : QString();
    m_cmdOK->setProperty("Tag", key);
    m_cmdOK->setVisible(known && m_action != 4);
    // The button's text follows its key for the Action (only the button: the
    // boxes keep the record as loaded).
    if (key.isEmpty()) return;
    QString tip;
    const QString text = MivoDataBase::GetControlCaption(key, tip);
    // Without a stored caption the button keeps the text it has. The tooltip is set either way, so
    // an empty tip removes an earlier one.
    if (!text.isEmpty()) m_cmdOK->setText(text);
    m_cmdOK->setToolTip(tip);
}

void frmCustomer::AddChecks(RecordSave &save) const
{
    // Numbers need not be unique among customers; the organisation is optional.
    save.AddCheck([](qint32, const RecordValues &values) {
        // Both fields are looked at before returning, so a card with neither filled reports both
        // in one message. An empty list means that the check is passed.
        QStringList keys;
        if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterName");
        if (values.Value(QStringLiteral("Number")).isEmpty()) keys << QStringLiteral("EnterNumber");
        return keys;
    });
}

bool frmCustomer::SecondryFormReturn()
{
    try {
        if (m_pendingChooser == OrganizationKind)
            TakeChosenRecord(m_txtOrganization, QStringLiteral("Organization"), QStringLiteral("Number"),
                             QStringLiteral("Name"));
        // Cleared here and in the handler, so that a later return is not taken for the answer of
        // this chooser.
        m_pendingChooser = 0;
        return true;
    } catch (...) {
        m_pendingChooser = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

} // namespace MivoReference
