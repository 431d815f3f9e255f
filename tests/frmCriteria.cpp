#include "tests/frmCriteria.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "database/Schema.h"
#include "fillers/RowArrays.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/records/Rights.h"
#include "tests/CriteriaRecord.h"
#include "tests/frmDrawingView.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <exception>

namespace MivoTests {

using namespace MivoForms;

namespace {

const QString Zero = QStringLiteral("0");
constexpr int ToolChooser = 23, DrawingChooser = 24;

bool IsGiven(const QString &key) { return !key.isEmpty() && key != Zero; }

QLabel *FrameLabel(QWidget *frame, const char *name, const QString &text, const QString &tag, int top)
{
    auto *label = new QLabel(text, frame);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("Tag", tag);
    Place(label, 120, top, 1000, 285);
    return label;
}

QLineEdit *FrameBox(QWidget *frame, const char *name, int top)
{
    auto *box = new QLineEdit(frame);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(100);
    box->setAlignment(Qt::AlignRight);
    Place(box, 1200, top, 1695, 315);
    return box;
}

QRadioButton *Option(QWidget *parent, const char *name, const QString &text, const QString &tag, int left, int top)
{
    auto *option = new QRadioButton(text, parent);
    option->setObjectName(QString::fromLatin1(name));
    option->setProperty("Tag", tag);
    Place(option, left, top, 1815, 285);
    return option;
}

} // namespace

frmCriteria::frmCriteria(QWidget *parent) : RecordCard(QStringLiteral("frmCriteria"), 6960, 8160, 6375, 7335, parent)
{
    SetSecondryFormType(CriteriaFormType);
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), 120, 1935,
                 "txtNumber", QStringLiteral("CriteriaNumberText"), 2160, 4095)
        ->setMaxLength(100);
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), 600, 1935, "txtName",
                 QStringLiteral("CriteriaNameText"), 2160, 4095)
        ->setMaxLength(100);
    AddDescriptionField(QStringLiteral("Description"), QString(), 1935, 2160, 4095, 795);

    m_optValueType = Option(Pane(), "optValueType", tr("Value Type"), QStringLiteral("CriteriaValueType"), 120, 1995);
    m_optYesNoType = Option(Pane(), "optYesNoType", tr("Yes/No Type"), QStringLiteral("CriteriaYesNoType"), 3240, 1995);
    m_optValueType->setChecked(true);

    m_fraValue = new QGroupBox(Pane());
    m_fraValue->setObjectName(QStringLiteral("fraValue"));
    Place(m_fraValue, 120, 2400, 3015, 1500);
    FrameLabel(m_fraValue, "lblValueFrom", tr("From"), QStringLiteral("CriteriaValueTypeFrom"), 300);
    m_txtValueFrom = FrameBox(m_fraValue, "txtValueFrom", 300);
    FrameLabel(m_fraValue, "lblValueTo", tr("To"), QStringLiteral("CriteriaValueTypeTo"), 720);
    m_txtValueTo = FrameBox(m_fraValue, "txtValueTo", 720);
    FrameLabel(m_fraValue, "lblValueDefault", tr("Default"), QStringLiteral("CriteriaValueTypeDefault"), 1140);
    m_txtValueDefault = FrameBox(m_fraValue, "txtValueDefault", 1140);
    Bind({QStringLiteral("ValueFrom"), FieldBinding::Text, m_txtValueFrom});
    Bind({QStringLiteral("ValueTo"), FieldBinding::Text, m_txtValueTo});
    Bind({QStringLiteral("DefaultValue"), FieldBinding::Text, m_txtValueDefault});

    m_fraYesNo = new QGroupBox(Pane());
    m_fraYesNo->setObjectName(QStringLiteral("fraYesNo"));
    Place(m_fraYesNo, 3240, 2400, 3015, 1500);
    FrameLabel(m_fraYesNo, "lblYesNoDefault", tr("Default"), QStringLiteral("CriteriaValueTypeDefault"), 300);
    m_optYes = Option(m_fraYesNo, "optYes", tr("Yes"), QStringLiteral("DefaultYes"), 1200, 300);
    m_optNo = Option(m_fraYesNo, "optNo", tr("No"), QStringLiteral("DefaultNo"), 1200, 720);
    m_optYes->setChecked(true);
    FieldBinding yesNo{QStringLiteral("DefaultYesNoValue"), FieldBinding::Value};
    yesNo.value = [this] { return m_optYes->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); };
    Bind(yesNo);
    FieldBinding type{QStringLiteral("CriteriaType"), FieldBinding::Value};
    type.value = [this] { return m_optValueType->isChecked() ? QStringLiteral("1") : QStringLiteral("2"); };
    Bind(type);

    auto *tool = new QGroupBox(tr("Tool"), Pane());
    tool->setObjectName(QStringLiteral("fraTool"));
    tool->setProperty("Tag", QStringLiteral("Tool"));
    Place(tool, 120, 4020, 6135, 735);
    m_txtToolName = new QLineEdit(tool);
    m_txtToolName->setObjectName(QStringLiteral("txtToolName"));
    m_txtToolName->setReadOnly(true);
    m_txtToolName->setBackgroundRole(QPalette::Midlight);
    m_txtToolName->setAutoFillBackground(true);
    Place(m_txtToolName, 120, 300, 4380, 315);
    m_cmdChooseTool = new QPushButton(QStringLiteral("=>"), tool);
    m_cmdChooseTool->setObjectName(QStringLiteral("cmdChooseTool"));
    m_cmdChooseTool->setProperty("Tag", QStringLiteral("ChooseToolButton"));
    Place(m_cmdChooseTool, 4560, 290, 375, 335);
    m_cmdClearTool = TaggedButton(tool, "cmdClearTool", tr("Clear"), QStringLiteral("ClearTool"));
    Place(m_cmdClearTool, 5000, 290, 1015, 335);
    FieldBinding toolId{QStringLiteral("ToolID"), FieldBinding::Value};
    toolId.value = [this] { return IsGiven(m_toolKey) ? m_toolKey : Zero; };
    Bind(toolId);

    auto *drawing = new QGroupBox(tr("Drawing"), Pane());
    drawing->setObjectName(QStringLiteral("fraDrawing"));
    drawing->setProperty("Tag", QStringLiteral("Drawing"));
    Place(drawing, 120, 4875, 6135, 2340);
    m_imgDrawing = new QLabel(drawing);
    m_imgDrawing->setObjectName(QStringLiteral("imgDrawing"));
    m_imgDrawing->setFrameShape(QFrame::Box);
    m_imgDrawing->setScaledContents(true);
    m_imgDrawing->setCursor(Qt::PointingHandCursor);
    m_imgDrawing->installEventFilter(this);
    Place(m_imgDrawing, 120, 300, 2895, 1935);
    m_cmdAddNewCriteria = TaggedButton(drawing, "cmdAddNewCriteria", tr("Add New"), QStringLiteral("CriteriaChooseDrawing"));
    Place(m_cmdAddNewCriteria, 3240, 300, 1455, 375);
    m_cmdDeleteCriteria = TaggedButton(drawing, "cmdDeleteCriteria", tr("Delete"), QStringLiteral("CriteriaRemoveDrawing"));
    Place(m_cmdDeleteCriteria, 3240, 780, 1455, 375);
    FieldBinding drawingId{QStringLiteral("DrawingID"), FieldBinding::Value};
    drawingId.value = [this] { return IsGiven(DrawingKey()) ? DrawingKey() : Zero; };
    Bind(drawingId);

    connect(m_optValueType, &QRadioButton::clicked, this, [this] {
        if (m_action != 4) SetCriteriaType(true);
    });
    connect(m_optYesNoType, &QRadioButton::clicked, this, [this] {
        if (m_action != 4) SetCriteriaType(false);
    });
    connect(m_cmdChooseTool, &QPushButton::clicked, this, [this] { ChooseTool(); });
    connect(m_cmdClearTool, &QPushButton::clicked, this, [this] { ClearTool(); });
    connect(m_cmdAddNewCriteria, &QPushButton::clicked, this, [this] { ChooseDrawing(); });
    connect(m_cmdDeleteCriteria, &QPushButton::clicked, this, [this] { RemoveDrawing(); });
}

QString frmCriteria::DrawingKey() const { return m_imgDrawing->property("Tag").toString(); }

bool frmCriteria::SetCriteriaType(bool valueType)
{
    m_fraValue->setEnabled(valueType);
    m_fraYesNo->setEnabled(!valueType);
    return true;
}

bool frmCriteria::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_imgDrawing && event->type() == QEvent::MouseButtonRelease) ViewDrawing();
    return RecordCard::eventFilter(watched, event);
}

void frmCriteria::ClearCard()
{
    m_txtValueFrom->setText(Zero);
    m_txtValueTo->setText(Zero);
    m_txtValueDefault->setText(Zero);
    m_optValueType->setChecked(true);
    m_optYes->setChecked(true);
    m_txtToolName->clear();
    m_toolKey = Zero;
    m_storedToolKey = Zero;
    m_imgDrawing->clear();
    m_imgDrawing->setProperty("Tag", Zero);
}

void frmCriteria::FillCard(Db::Recordset &record)
{
    auto read = [&record](const char *column, const QString &whenNull) {
        return MivoDataBase::GetFieldValue(record.field(QString::fromLatin1(column)), whenNull);
    };
    (CriteriaTypeOf(read("CriteriaType", Zero)) == QStringLiteral("1") ? m_optValueType : m_optYesNoType)
        ->setChecked(true);
    const bool yes = read("DefaultYesNoValue", QStringLiteral("True")).compare(QStringLiteral("True"),
                                                                               Qt::CaseInsensitive)
                     == 0;
    (yes ? m_optYes : m_optNo)->setChecked(true);
    // The stored tool stays linked, even when it has left production since.
    const QString toolId = read("ToolID", QString());
    m_storedToolKey = IsGiven(toolId) ? toolId : Zero;
    m_toolKey = m_storedToolKey;
    ShowTool(m_toolKey);
    const QString drawingId = read("DrawingID", QString());
    if (IsGiven(drawingId))
        MivoDataBase::LoadDBObjectImage(QStringLiteral("Drawing"), drawingId, QStringLiteral("DrawingFile"),
                                        m_imgDrawing);
}

void frmCriteria::ShowTool(const QString &toolId)
{
    m_txtToolName->clear();
    // The tools' own table comes with the materials.
    if (!IsGiven(toolId) || !MivoDataBase::FindTableDecl(QStringLiteral("Tool"))) return;
    MivoCommon::TextList row;
    const QString sql =
        QStringLiteral("SELECT ToolProduction.ObjectID, ToolProduction.BarCode, Tool.Number, Tool.Name"
                       " FROM ToolProduction INNER JOIN Tool ON ToolProduction.MaterialID = Tool.ObjectID"
                       " WHERE ToolProduction.ObjectID = ")
        + MivoDataBase::IDToSQL(toolId);
    if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex, sql,
                                     {QStringLiteral("ToolProduction"), QStringLiteral("Tool")},
                                     MivoCommon::EmptyDate(), row, QString(), QString(), false)
        == MivoDataBase::OneRow)
        m_txtToolName->setText(row.value(2) + QStringLiteral("   ") + row.value(4));
}

void frmCriteria::CardSetUp()
{
    if (m_action == 1 || m_action == 2) SetCriteriaType(m_optValueType->isChecked());
}

void frmCriteria::LockCard(bool locked)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_cmdAddNewCriteria, m_cmdDeleteCriteria, m_cmdChooseTool,
                                                       m_cmdClearTool, m_fraValue, m_fraYesNo, m_optValueType,
                                                       m_optYesNoType})
        w->setEnabled(!locked);
}

void frmCriteria::AddChecks(RecordSave &save) const
{
    const QString stored = m_storedToolKey;
    save.AddCheck(
        [stored](qint32 action, const RecordValues &values) { return CriteriaChecks(action, values, stored); });
}

void frmCriteria::ChooseTool()
{
    QWidget *chooser = NewForm(QStringLiteral("frmToolProductionChooser"));
    if (!chooser) return;
    EmptyReturnArray();
    chooser->setProperty("Action", 4);
    chooser->setProperty("MaterialType", 11);
    if (ShowMivoForm(chooser, this, false)) m_pendingReturn = ToolChooser;
}

void frmCriteria::ClearTool()
{
    m_toolKey = Zero;
    m_txtToolName->clear();
}

void frmCriteria::ChooseDrawing()
{
    m_pendingReturn = OpenCommonChooser(this, DrawingChooser, !UserHasKindRight(DrawingChooser), true, 0, QString(),
                                        Zero);
}

void frmCriteria::RemoveDrawing()
{
    m_imgDrawing->clear();
    m_imgDrawing->setProperty("Tag", Zero);
}

void frmCriteria::ViewDrawing()
{
    const QString key = DrawingKey();
    if (!IsGiven(key)) return;
    auto *viewer = qobject_cast<frmDrawingView *>(NewForm(QStringLiteral("frmDrawingView")));
    if (!viewer) return;
    viewer->SetID(key);
    m_pendingReturn = 0;
    ShowMivoForm(viewer, this, false);
}

bool frmCriteria::SecondryFormReturn()
{
    const int pending = m_pendingReturn;
    m_pendingReturn = 0;
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        if (answer.UBound(1) < 1 || answer.UBound(2) < 1) return true;
        if (pending == ToolChooser) {
            if (answer.UBound(1) < 32) return false;
            m_toolKey = answer(1, 1);
            m_txtToolName->setText(answer(32, 1) + QStringLiteral("   ") + answer(23, 1));
        } else if (pending == DrawingChooser) {
            // A drawing without a picture that can be shown leaves the one before.
            MivoDataBase::LoadDBObjectImage(QStringLiteral("Drawing"), answer(1, 1), QStringLiteral("DrawingFile"),
                                            m_imgDrawing);
        }
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

} // namespace MivoTests
