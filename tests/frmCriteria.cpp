/*
 * Builds the card on which a criterion is entered, changed or viewed, and supplies the parts the
 * general record card cannot know: the type, the tool and the drawing. The constructor binds each
 * column to a box or to a function that yields its value. ClearCard, FillCard, LockCard and
 * CardSetUp then bring the controls into line with the record and the action. The tool's key lives
 * in a member, the drawing's key in the Tag property of the picture label. Both choosers answer
 * through the shared return array, which SecondryFormReturn reads according to m_pendingReturn.
 */
#include "tests/frmCriteria.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "database/Schema.h"
#include "fillers/RowArrays.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/records/Rights.h"
#include "tests/CriteriaRecord.h"
#include "tests/frmDrawingView.h"
#include "ui/TextLimit.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

// The text that stands for no link in ToolID and DrawingID, and the starting number of the three
// value boxes.
const QString Zero = QStringLiteral("0");
// Values of m_pendingReturn that tell which chooser's answer is awaited; 0 means none.
// DrawingChooser is also the kind passed to the rights check and to the common chooser, so it
// cannot be renumbered freely, while ToolChooser serves here only as a marker.
constexpr int ToolChooser = 23, DrawingChooser = 24;

// An empty key and "0" both mean no link, since a null column can be read as either. Test keys
// with this function rather than with isEmpty alone.
bool IsGiven(const QString &key) { return !key.isEmpty() && key != Zero; }

// A caption and its box on the next row of a frame's grid.
QLineEdit *FrameField(QWidget *frame, const char *labelName, const QString &text, const QString &tag,
                      const char *boxName)
{
    // The cast is unchecked, so the frame must already have a grid layout. A new QGridLayout
    // counts one row, so the first field goes to row 1 and the next ones to rows 2 and 3.
    auto *grid = static_cast<QGridLayout *>(frame->layout());
    const int row = grid->rowCount();
    grid->addWidget(CaptionLabel(frame, labelName, text, tag), row, 0);
    auto *box = new QLineEdit(frame);
    box->setObjectName(QString::fromLatin1(boxName));
    Platform::LimitCharacters(box, 100);
    box->setAlignment(Qt::AlignRight);
    grid->addWidget(box, row, 1);
    return box;
}

// Radio buttons exclude each other within one parent. The parent passed here therefore decides the
// group: the two type buttons sit on the pane and Yes/No in their own frame, so that choosing one
// pair leaves the other alone.
QRadioButton *Option(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    auto *option = new QRadioButton(text, parent);
    option->setObjectName(QString::fromLatin1(name));
    option->setProperty("Tag", tag);
    return option;
}

} // namespace

frmCriteria::frmCriteria(QWidget *parent) : RecordCard(QStringLiteral("frmCriteria"), 6960, 8160, 6375, 7335, parent)
{
    SetSecondryFormType(CriteriaFormType);
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                 QStringLiteral("CriteriaNumberText"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                 QStringLiteral("CriteriaNameText"));
    AddDescriptionField(QStringLiteral("Description"), QString(), 795);

    // The two kinds side by side, each over its frame.
    auto *kinds = new QGridLayout;
    m_optValueType = Option(Pane(), "optValueType", tr("Value Type"), QStringLiteral("CriteriaValueType"));
    m_optYesNoType = Option(Pane(), "optYesNoType", tr("Yes/No Type"), QStringLiteral("CriteriaYesNoType"));
    m_optValueType->setChecked(true);
    kinds->addWidget(m_optValueType, 0, 0);
    kinds->addWidget(m_optYesNoType, 0, 1);

    m_fraValue = new QGroupBox(Pane());
    m_fraValue->setObjectName(QStringLiteral("fraValue"));
    new QGridLayout(m_fraValue);
    kinds->addWidget(m_fraValue, 1, 0);
    m_txtValueFrom =
        FrameField(m_fraValue, "lblValueFrom", tr("From"), QStringLiteral("CriteriaValueTypeFrom"), "txtValueFrom");
    m_txtValueTo = FrameField(m_fraValue, "lblValueTo", tr("To"), QStringLiteral("CriteriaValueTypeTo"), "txtValueTo");
    m_txtValueDefault = FrameField(m_fraValue, "lblValueDefault", tr("Default"),
                                   QStringLiteral("CriteriaValueTypeDefault"), "txtValueDefault");
    Bind({QStringLiteral("ValueFrom"), FieldBinding::Text, m_txtValueFrom});
    Bind({QStringLiteral("ValueTo"), FieldBinding::Text, m_txtValueTo});
    Bind({QStringLiteral("DefaultValue"), FieldBinding::Text, m_txtValueDefault});

    m_fraYesNo = new QGroupBox(Pane());
    m_fraYesNo->setObjectName(QStringLiteral("fraYesNo"));
    kinds->addWidget(m_fraYesNo, 1, 1);
    auto *yesNoGrid = new QGridLayout(m_fraYesNo);
    yesNoGrid->addWidget(
        CaptionLabel(m_fraYesNo, "lblYesNoDefault", tr("Default"), QStringLiteral("CriteriaValueTypeDefault")), 0, 0);
    m_optYes = Option(m_fraYesNo, "optYes", tr("Yes"), QStringLiteral("DefaultYes"));
    m_optNo = Option(m_fraYesNo, "optNo", tr("No"), QStringLiteral("DefaultNo"));
    yesNoGrid->addWidget(m_optYes, 0, 1);
    yesNoGrid->addWidget(m_optNo, 1, 1);
    yesNoGrid->setRowStretch(3, 1);
    m_optYes->setChecked(true);
    AddPaneRow(Pane(), nullptr, kinds);
    // A pair of radio buttons has no text to bind, so a function gives the value. It is bound
    // whichever type is checked, so a value criterion also carries a yes/no default.
    FieldBinding yesNo{QStringLiteral("DefaultYesNoValue"), FieldBinding::Value};
    yesNo.value = [this] { return m_optYes->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); };
    Bind(yesNo);
    // The type is kept as "1" for a value and "2" for yes/no. FillCard makes the reverse choice
    // and must stay in step with it.
    FieldBinding type{QStringLiteral("CriteriaType"), FieldBinding::Value};
    type.value = [this] { return m_optValueType->isChecked() ? QStringLiteral("1") : QStringLiteral("2"); };
    Bind(type);

    auto *tool = new QGroupBox(tr("Tool"), Pane());
    tool->setObjectName(QStringLiteral("fraTool"));
    tool->setProperty("Tag", QStringLiteral("Tool"));
    auto *toolRow = new QHBoxLayout(tool);
    m_txtToolName = new QLineEdit(tool);
    m_txtToolName->setObjectName(QStringLiteral("txtToolName"));
    m_txtToolName->setReadOnly(true);
    m_txtToolName->setBackgroundRole(QPalette::Midlight);
    m_txtToolName->setAutoFillBackground(true);
    toolRow->addWidget(m_txtToolName, 1);
    m_cmdChooseTool = new QPushButton(QStringLiteral("=>"), tool);
    m_cmdChooseTool->setObjectName(QStringLiteral("cmdChooseTool"));
    m_cmdChooseTool->setProperty("Tag", QStringLiteral("ChooseToolButton"));
    toolRow->addWidget(m_cmdChooseTool);
    m_cmdClearTool = TaggedButton(tool, "cmdClearTool", tr("Clear"), QStringLiteral("ClearTool"));
    toolRow->addWidget(m_cmdClearTool);
    AddPaneRow(Pane(), nullptr, tool);
    // The name box is only for show; what is saved is m_toolKey, with an empty key turned into
    // "0".
    FieldBinding toolId{QStringLiteral("ToolID"), FieldBinding::Value};
    toolId.value = [this] { return IsGiven(m_toolKey) ? m_toolKey : Zero; };
    Bind(toolId);

    auto *drawing = new QGroupBox(tr("Drawing"), Pane());
    drawing->setObjectName(QStringLiteral("fraDrawing"));
    drawing->setProperty("Tag", QStringLiteral("Drawing"));
    auto *drawingGrid = new QGridLayout(drawing);
    m_imgDrawing = new QLabel(drawing);
    m_imgDrawing->setObjectName(QStringLiteral("imgDrawing"));
    m_imgDrawing->setFrameShape(QFrame::Box);
    m_imgDrawing->setScaledContents(true);
    m_imgDrawing->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are watched in eventFilter.
    m_imgDrawing->installEventFilter(this);
    // The picture keeps the drawing's box size, the buttons beside it.
    m_imgDrawing->setFixedSize(TwipsToPixels(2895), TwipsToPixels(1935));
    drawingGrid->addWidget(m_imgDrawing, 0, 0, 3, 1);
    m_cmdAddNewCriteria =
        TaggedButton(drawing, "cmdAddNewCriteria", tr("Add New"), QStringLiteral("CriteriaChooseDrawing"));
    drawingGrid->addWidget(m_cmdAddNewCriteria, 0, 1);
    m_cmdDeleteCriteria =
        TaggedButton(drawing, "cmdDeleteCriteria", tr("Delete"), QStringLiteral("CriteriaRemoveDrawing"));
    drawingGrid->addWidget(m_cmdDeleteCriteria, 1, 1);
    drawingGrid->setRowStretch(2, 1);
    drawingGrid->setColumnStretch(2, 1);
    AddPaneRow(Pane(), nullptr, drawing, 1);
    // The key is read from the label at the time of saving, so whatever changes the picture must
    // change the label's Tag with it.
    FieldBinding drawingId{QStringLiteral("DrawingID"), FieldBinding::Value};
    drawingId.value = [this] { return IsGiven(DrawingKey()) ? DrawingKey() : Zero; };
    Bind(drawingId);

    // clicked answers the user only, not setChecked, so ClearCard and FillCard can set the buttons
    // without switching the frames; CardSetUp does that afterwards.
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
    // From, To and the default are numbers as the save reads them, each
    // refused with its own message when left and at OK.
    for (const auto &[box, key] :
         {std::pair{m_txtValueFrom, "EnterCriteriaValueFrom"}, std::pair{m_txtValueTo, "EnterCriteriaValueTo"},
          std::pair{m_txtValueDefault, "EnterCriteriaDefaultValue"}})
        KeepNumberBox(box, NumberBox::Decimal, [box, key = QString::fromLatin1(key)]() -> RowMessages {
            // Only whether the text can be read as a currency number matters here; the value
            // itself is thrown away. An empty list of messages means the box is accepted.
            Currency value;
            if (MivoCommon::NumericCurrency(box->text(), value)) return {};
            return {{key, {}, box->objectName()}};
        });
}

QString frmCriteria::DrawingKey() const { return m_imgDrawing->property("Tag").toString(); }

// Switches which frame can be edited and nothing else: the figures in the disabled frame stay and
// remain bound to their columns.
bool frmCriteria::SetCriteriaType(bool valueType)
{
    m_fraValue->setEnabled(valueType);
    m_fraYesNo->setEnabled(!valueType);
    return true;
}

bool frmCriteria::eventFilter(QObject *watched, QEvent *event)
{
    // The release is only noted and then passed on, so the label and the base card still handle it
    // as usual.
    if (watched == m_imgDrawing && event->type() == QEvent::MouseButtonRelease) ViewDrawing();
    return RecordCard::eventFilter(watched, event);
}

// Gives a new criterion its starting values and removes what an earlier record left. Both tool
// keys and the drawing's Tag must be reset along with the visible parts, or an old link would be
// saved with the next record.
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
    // Every column is read with a text to use when it is null: a null DefaultYesNoValue counts as
    // "True", a null ToolID as empty.
    auto read = [&record](const char *column, const QString &whenNull) {
        return MivoDataBase::GetFieldValue(record.field(QString::fromLatin1(column)), whenNull);
    };
    (CriteriaTypeOf(read("CriteriaType", Zero)) == QStringLiteral("1") ? m_optValueType : m_optYesNoType)
        ->setChecked(true);
    // The comparison ignores case, so "TRUE" and "true" both select Yes; any other text, such as
    // "0", selects No.
    const bool yes =
        read("DefaultYesNoValue", QStringLiteral("True")).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    (yes ? m_optYes : m_optNo)->setChecked(true);
    // The stored tool stays linked, even when it has left production since.
    const QString toolId = read("ToolID", QString());
    // m_storedToolKey keeps the link as it was loaded, while m_toolKey follows the user's choices.
    // AddChecks passes on the stored one so that the checks can tell an unchanged tool from a new
    // one.
    m_storedToolKey = IsGiven(toolId) ? toolId : Zero;
    m_toolKey = m_storedToolKey;
    ShowTool(m_toolKey);
    // Without a drawing the label is not touched here, so it has to be empty already, as ClearCard
    // leaves it.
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
    // The box is filled only if exactly one row comes back. Otherwise it stays empty, while
    // m_toolKey still holds the link and is saved.
    if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex, sql,
                                     {QStringLiteral("ToolProduction"), QStringLiteral("Tool")},
                                     MivoCommon::EmptyDate(), row, QString(), QString(), false)
        == MivoDataBase::OneRow)
        m_txtToolName->setText(row.value(2) + QStringLiteral("   ") + row.value(4));
}

void frmCriteria::CardSetUp()
{
    // LockCard(false) enables both frames, so this has to come after it to leave only the frame of
    // the checked type open. Actions 1 and 2 are the ones that edit; for others the frames stay as
    // LockCard set them.
    if (m_action == 1 || m_action == 2) SetCriteriaType(m_optValueType->isChecked());
}

void frmCriteria::LockCard(bool locked)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_cmdAddNewCriteria, m_cmdDeleteCriteria, m_cmdChooseTool, m_cmdClearTool,
                                          m_fraValue, m_fraYesNo, m_optValueType, m_optYesNoType})
        w->setEnabled(!locked);
}

void frmCriteria::AddChecks(RecordSave &save) const
{
    // Copied to a local so that the check holds its own key and does not depend on this card.
    const QString stored = m_storedToolKey;
    save.AddCheck(
        [stored](qint32 action, const RecordValues &values) { return CriteriaChecks(action, values, stored); });
}

void frmCriteria::ChooseTool()
{
    QWidget *chooser = NewForm(QStringLiteral("frmProductionIncomeOut"));
    if (!chooser) return;
    // The shared array is emptied before the chooser opens, so that closing it without a choice
    // cannot bring back an older answer. The answer is awaited only if the form was really shown.
    EmptyReturnArray();
    chooser->setProperty("Action", 4);
    chooser->setProperty("MaterialType", 11);
    if (ShowMivoForm(chooser, this, false)) m_pendingReturn = ToolChooser;
}

void frmCriteria::ClearTool()
{
    // m_storedToolKey is left alone, since it describes the stored record and not the current
    // choice.
    m_toolKey = Zero;
    m_txtToolName->clear();
}

void frmCriteria::ChooseDrawing()
{
    // The opener's result is kept as it is; SecondryFormReturn takes a drawing only if it equals
    // DrawingChooser.
    m_pendingReturn =
        OpenCommonChooser(this, DrawingChooser, !UserHasKindRight(DrawingChooser), true, 0, QString(), Zero);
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
    // The viewer gives no answer, so nothing may be pending when it closes; otherwise old contents
    // of the return array could be taken as a choice.
    m_pendingReturn = 0;
    ShowMivoForm(viewer, this, false);
}

bool frmCriteria::SecondryFormReturn()
{
    // Cleared before the answer is read, so that one answer is taken at most once, even when
    // reading it throws.
    const int pending = m_pendingReturn;
    m_pendingReturn = 0;
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        if (answer.UBound(1) < 1 || answer.UBound(2) < 1) return true;
        if (pending == ToolChooser) {
            // The tool's text comes from columns 32 and 23, so a narrower answer is refused before
            // the key changes.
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
