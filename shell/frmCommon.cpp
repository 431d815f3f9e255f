/*
 * Lists the records of one kind, picked by a code, with the table, columns and texts taken from
 * its RecordKind. SetSecondryFormType() looks the kind up and has to run before the list loads,
 * since without a table name there is no query. BuildCommonListQuery() makes the SQL both for the
 * search fields and for one record by key. A material narrows the list to its linked records while
 * "Possible" is ticked, if the kind has a link table.
 */
#include "shell/frmCommon.h"

#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "database/AsOf.h"
#include "fillers/FormTranslation.h"
#include "fillers/GridLoaders.h"
#include "database/SqlConditions.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace MivoForms {

ListQuery BuildCommonListQuery(const RecordKind &kind, const QString &numberText, const QString &nameText,
                               qint32 statusType, const QString &materialId, qint32 materialType, bool possibleOnly,
                               const QString &key)
{
    // With a link table the columns are named with their table.
    const QString prefix = kind.linkTable.isEmpty() ? QString() : kind.table + u'.';
    const QString number = prefix + kind.numberColumn, name = prefix + kind.nameColumn;
    // These four columns fill grid columns 0 to 3 in this order, so ObjectID lands in column 1,
    // the key column of the list.
    QString head = QStringLiteral("SELECT ") + number + QStringLiteral(", ") + prefix + QStringLiteral("ObjectID, ")
                   + kind.thirdColumn + QStringLiteral(", ") + name + QStringLiteral(" FROM ") + kind.table;
    QStringList tables{kind.table};
    ListConditions where;
    if (!kind.statusFilterColumn.isEmpty()) where.compare(kind.statusFilterColumn, QStringLiteral("="), statusType);
    where.like(number, numberText).like(name, nameText).key(prefix + QStringLiteral("ObjectID"), key);
    if (!kind.linkTable.isEmpty() && !materialId.isEmpty() && possibleOnly) {
        const QString &t1 = kind.table, &t2 = kind.linkTable;
        // With a table Item and a link table ItemLink this joins on Item.ObjectID =
        // ItemLink.ItemID, so the link table has to name its column after the record table.
        head += QStringLiteral(" INNER JOIN ") + t2 + QStringLiteral(" ON ") + t1 + QStringLiteral(".ObjectID = ") + t2
                + u'.' + t1 + QStringLiteral("ID");
        // Keys are compared as whole numbers: a text that is not one matches nothing.
        where.key(t2 + QStringLiteral(".MaterialID"), materialId)
            .compare(t2 + QStringLiteral(".MaterialType"), QStringLiteral("="), materialType);
    }
    if (!kind.linkTable.isEmpty()) tables << kind.linkTable;
    const QString order = kind.orderBy.isEmpty() ? number : kind.orderBy;
    return MakeListQuery(head, where, QStringLiteral(" ORDER BY ") + order, tables);
}

frmCommon::frmCommon(QWidget *parent) : WorkingList({.formName = QStringLiteral("frmCommon")}, parent)
{
    setProperty("Tag", QStringLiteral("Common"));
    m_txtNumber =
        AddSearchText(0, "lblNumber", tr("Number"), QString(), "txtNumber", QStringLiteral("CommonNumberText"));
    m_txtName = AddSearchText(1, "lblName", tr("Name"), QString(), "txtName", QStringLiteral("CommonNameText"));
    m_lblNumber = findChild<QLabel *>(QStringLiteral("lblNumber"));
    m_lblName = findChild<QLabel *>(QStringLiteral("lblName"));
    AddSearchButtons();
    m_chkPossible = new QCheckBox(tr("Possible"), this);
    m_chkPossible->setObjectName(QStringLiteral("chkPossible"));
    m_chkPossible->setProperty("Tag", QStringLiteral("Possible"));
    m_chkPossible->setChecked(true);
    AddToSearchColumn(m_chkPossible);
    AddOpenButtons();
    EnableButtons();
}

void frmCommon::SetSecondryFormType(qint32 code)
{
    m_code = code;
    // The kind has to be in place before EnableButtons(), which asks whether its form type is
    // available.
    SetCommonInformation();
    EnableButtons();
}

void frmCommon::EnableButtons()
{
    const bool available = IsRecordKindAvailable(m_kind.formType);
    m_cmdView->setEnabled(available);
    m_cmdAddNew->setEnabled(available && !m_buttonsLocked);
    m_cmdUpdate->setEnabled(available && !m_buttonsLocked);
}

void frmCommon::SetMaterialID(const QString &id)
{
    // Asked before EnsureLoaded(), which may itself open the form and list with the new id already
    // set; asked afterwards, the same list could be read twice.
    const bool listed = IsLoaded() && m_loadFlexData;
    const bool changed = id != m_materialId;
    m_materialId = id;
    EnsureLoaded();
    m_chkPossible->setVisible(!id.isEmpty());
    // A list made before the material was known showed every record while
    // "Possible" stood ticked: it lists the material's own afresh.
    if (listed && changed) LoadList();
}

bool frmCommon::SetCommonInformation()
{
    const RecordKind *kind = FindRecordKind(m_code);
    // An unknown code leaves an empty kind rather than the previous one; its empty table name
    // makes Query() and RecordQuery() return an empty query.
    m_kind = kind ? *kind : RecordKind{};
    SetChooseKey(m_kind.chooseKey);
    return kind != nullptr;
}

void frmCommon::PrepareTexts()
{
    m_caption->setCaption(m_kind.titleKey);
    m_grid->SetTag(QStringLiteral("List 0###0 ") + m_kind.numberCaptionKey + QStringLiteral(" 0###3 ")
                   + m_kind.nameCaptionKey);
    m_lblNumber->setProperty("Tag", m_kind.numberCaptionKey);
    m_lblName->setProperty("Tag", m_kind.nameCaptionKey);
}

void frmCommon::LoadForm()
{
    // "Possible" shows while the list is given a material, at every opening.
    m_chkPossible->setVisible(!m_materialId.isEmpty());
    m_grid->SetCols(4);
    ResetGrid({{0, 1500}, {1, 0}, {2, 0}, {3, 4000}});
    SetFormLanguage();
    if (m_loadFlexData) LoadList();
}

ListQuery frmCommon::Query() const
{
    if (m_kind.table.isEmpty()) return {};
    return BuildCommonListQuery(m_kind, m_txtNumber->text(), m_txtName->text(), m_statusType, m_materialId,
                                m_materialType, m_chkPossible->isChecked());
}

ListQuery frmCommon::RecordQuery(const QString &key) const
{
    // A blank key would add no condition and the query would find all records of the status, so it
    // is refused here.
    if (m_kind.table.isEmpty() || key.trimmed().isEmpty()) return {};
    // The search texts and the material are left out, so a record just added is found even when it
    // is not linked to the material; the status filter still applies where the kind has one.
    return BuildCommonListQuery(m_kind, QString(), QString(), m_statusType, QString(), m_materialType, false, key);
}

bool frmCommon::OpenRow(int action)
{
    return OpenRecord(
        action, [this] { return CreateFormByType(m_code); },
        [this](QWidget *form) {
            if (m_kind.cardTakesFormType) form->setProperty("SecondryFormType", m_code);
            // For such a kind the status type is also the owner's id, handed to the card as text.
            if (m_kind.ownerFromList) form->setProperty("MainID", QString::number(m_statusType));
        });
}

} // namespace MivoForms
