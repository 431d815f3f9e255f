/*
 * Shows the settings, kept as name and value rows of MivoProperty, on four tabs and writes them
 * back. The constructor enters each control in one list with its row name and value kind; loading,
 * locking and saving walk that list and branch on the kind. LoadForm fills the combo lists before
 * InitAction clears and loads the values, because a stored value can only be selected among items
 * already present. Action 2 edits and saves, 3 and 4 show the values locked. Choosing a mail
 * template opens another form, whose answer comes back through SecondryFormReturn.
 */
#include "reference/frmProperty.h"

#include "reference/CardChoosers.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "database/Schema.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "fillers/Loaders.h"
#include "fillers/RowArrays.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "shell/SaveNotice.h"
#include "shell/records/Rights.h"
#include "shell/records/SaveRun.h"
#include "ui/DateBox.h"
#include "ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <exception>
#include <limits>
#include <stdexcept>

namespace MivoReference {

using namespace MivoForms;

namespace {

// The command whose right is asked twice, when the form opens and again inside the save. Both must
// name the same command, or a form could open for editing and then refuse to save.
const QString kCommand = QStringLiteral("Properties");

QLabel *Caption(QWidget *parent, const QString &name, const QString &tag, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setProperty("Tag", tag);
    return label;
}

// A box at least the width designed for it (twips).
QLineEdit *Box(QWidget *parent, const QString &name, int width, bool right)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    Platform::LimitCharacters(box, 100);
    if (right) box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(TwipsToPixels(width));
    return box;
}

// A combo given a code list number is only tagged with it, and FillLists passes it over. Those
// left at 0 get their items in FillLists at each opening.
QComboBox *List(QWidget *parent, const QString &name, int width, int codeList = 0)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(false);
    if (codeList) MivoCommon::SetComboTypeTag(combo, codeList);
    combo->setMinimumWidth(TwipsToPixels(width));
    return combo;
}

// The rows of a tab or frame: captions at the left, the last column takes
// the width left.
QGridLayout *Rows(QWidget *parent, int columns)
{
    // Pass the number of columns in use: indexes start at 0, so that number is the spare column
    // after them. Rows(common, 3) puts its controls in columns 0 to 2 and lets column 3 take the
    // stretch.
    auto *grid = new QGridLayout(parent);
    grid->setHorizontalSpacing(TwipsToPixels(120));
    grid->setColumnStretch(columns, 1);
    return grid;
}

// The stamp as the database writes it, or a date alone.
QDateTime ReadStamp(const QString &text)
{
    // The formats run from the fullest to the date alone, and one must fit the whole trimmed text.
    // "2024-03-05" fails the first two and comes back as midnight of that day. A text that fits
    // none gives an invalid stamp, which the caller has to test.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime stamp = QDateTime::fromString(text.trimmed(), QString::fromLatin1(format));
        if (stamp.isValid()) return stamp;
    }
    return {};
}

} // namespace

// Builds the controls once and enters each as a setting on the way. The order of the AddSetting
// calls is also the order in which the save checks and writes them, so of several refused values
// the one entered first is reported.
frmProperty::frmProperty(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmProperty"));
    resize(TwipsToPixels(9600), TwipsToPixels(7200));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 9015, 6015);
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });

    m_tabs = new QTabWidget(pane);
    m_tabs->setObjectName(QStringLiteral("sstabProperty"));
    m_tabs->setMinimumSize(TwipsToPixels(8775), TwipsToPixels(5775));
    AddPaneRow(pane, nullptr, m_tabs, 1);
    QWidget *tab[4];
    for (QWidget *&t : tab) {
        t = new QWidget;
        m_tabs->addTab(t, QString());
    }

    // Common settings: the values with the calendar beside them, then the
    // mail frames across the tab.
    QWidget *common = tab[0];
    QGridLayout *commonRows = Rows(common, 3);
    commonRows->addWidget(Caption(common, QStringLiteral("lblTax"), QStringLiteral("Tax"), tr("Tax")), 0, 0);
    m_txtTax = Box(common, QStringLiteral("txtTax"), 1215, true);
    auto *tax = new QHBoxLayout;
    tax->addWidget(m_txtTax);
    tax->addWidget(Caption(common, QStringLiteral("lblPercent"), QString(), QStringLiteral("%")));
    tax->addStretch(1);
    commonRows->addLayout(tax, 0, 1);
    commonRows->addWidget(
        Caption(common, QStringLiteral("lblLanguage"), QStringLiteral("DefaultLanguage"), tr("Language")), 1, 0);
    m_cboLanguage = List(common, QStringLiteral("cboLanguage"), 2415);
    commonRows->addWidget(m_cboLanguage, 1, 1, Qt::AlignLeft);
    commonRows->addWidget(
        Caption(common, QStringLiteral("lblCurrency"), QStringLiteral("DefaultCurrency"), tr("Currency")), 2, 0);
    m_cboCurrency = List(common, QStringLiteral("cboCurrency"), 1215);
    commonRows->addWidget(m_cboCurrency, 2, 1, Qt::AlignLeft);
    commonRows->addWidget(
        Caption(common, QStringLiteral("lblLastDateChange"), QStringLiteral("LastDateChange"), tr("Last Change")), 3,
        0);
    m_txtStamp = Box(common, QStringLiteral("txtLastDateChange"), 2415, false);
    // The stamp is for display: LockForm leaves this box alone, so it stays read-only under every
    // action, and DoAction passes over its kind when writing.
    m_txtStamp->setReadOnly(true);
    commonRows->addWidget(m_txtStamp, 3, 1);
    auto *calendar = new QPushButton(tr("Calendar"), common);
    calendar->setObjectName(QStringLiteral("cmdCalendar"));
    calendar->setProperty("Tag", QStringLiteral("Calendar"));
    commonRows->addWidget(calendar, 0, 2);
    connect(calendar, &QPushButton::clicked, this, [this] { OpenCalendar(); });

    auto *mail = new QGroupBox(tr("Mail Info"), common);
    mail->setObjectName(QStringLiteral("fraMailInfo"));
    mail->setProperty("Tag", QStringLiteral("MailInfo"));
    QGridLayout *mailRows = Rows(mail, 2);
    mailRows->setColumnStretch(1, 1);
    mailRows->addWidget(Caption(mail, QStringLiteral("lblMailServer"), QStringLiteral("MailServer"), tr("Mail Server")),
                        0, 0);
    m_txtMailServer = Box(mail, QStringLiteral("txtMailServer"), 5895, false);
    mailRows->addWidget(m_txtMailServer, 0, 1);
    mailRows->addWidget(
        Caption(mail, QStringLiteral("lblMailAddress"), QStringLiteral("MailAddress"), tr("Mail Address")), 1, 0);
    m_txtMailAddress = Box(mail, QStringLiteral("txtMailAddress"), 5895, false);
    mailRows->addWidget(m_txtMailAddress, 1, 1);
    // Spans four columns, the stretching one included, so that the frame reaches across the whole
    // tab.
    commonRows->addWidget(mail, 4, 0, 1, 4);

    auto *mails = new QGroupBox(tr("Mails To Send"), common);
    mails->setObjectName(QStringLiteral("fraMailsToSend"));
    mails->setProperty("Tag", QStringLiteral("EMailsToSend"));
    QGridLayout *mailsRows = Rows(mails, 3);
    // Rows gave the stretch to column 3. It moves to the box's column here, so that the box widens
    // and the button beside it stays at the right edge.
    mailsRows->setColumnStretch(1, 1);
    mailsRows->setColumnStretch(3, 0);
    mailsRows->addWidget(Caption(mails, QStringLiteral("lblBlockedMaterialsEmail"), QStringLiteral("BlockedMaterials"),
                                 tr("Blocked Materials")),
                         0, 0);
    m_txtTemplate = Box(mails, QStringLiteral("txtBlockedMaterialsEmail"), 5295, false);
    // The box shows only the template's number and name. What is loaded and saved is the key in
    // m_templateKey, so typing here could not change the setting.
    m_txtTemplate->setReadOnly(true);
    m_txtTemplate->setBackgroundRole(QPalette::Button);
    m_txtStamp->setBackgroundRole(QPalette::Button);
    mailsRows->addWidget(m_txtTemplate, 0, 1);
    auto *choose = new QPushButton(QStringLiteral("=>"), mails);
    choose->setObjectName(QStringLiteral("cmdBlockedMaterialsEmail"));
    choose->setMinimumWidth(TwipsToPixels(495));
    mailsRows->addWidget(choose, 0, 2);
    connect(choose, &QPushButton::clicked, this, [this] { ChooseTemplate(); });
    commonRows->addWidget(mails, 5, 0, 1, 4);
    // The mail frames keep the captions' column with the rows above.
    const int captionWidth = TwipsToPixels(2055);
    for (QGridLayout *rows : {commonRows, mailRows, mailsRows}) rows->setColumnMinimumWidth(0, captionWidth);
    commonRows->setRowStretch(6, 1);

    // The first argument must equal the Name column of the stored row, letter for letter, since
    // LoadRecordset matches on it. Under a changed name the old row would no longer be found, and
    // the next save would insert a second one.
    AddSetting(QStringLiteral("Tax"), Tax, m_txtTax);
    AddSetting(QStringLiteral("MailServer"), Text, m_txtMailServer);
    AddSetting(QStringLiteral("MailAddress"), Text, m_txtMailAddress);
    AddSetting(QStringLiteral("BlockMaterialEmail"), Template, m_txtTemplate);
    AddSetting(QStringLiteral("DefaultLanguage"), Code, m_cboLanguage);
    AddSetting(QStringLiteral("DefaultCurrency"), Code, m_cboCurrency);
    AddSetting(QStringLiteral("LastDateChange"), Stamp, m_txtStamp);

    // The two switching tabs share one shape: the plan's settings in two
    // columns, then the table of inspection levels and switches.
    for (int t = 1; t <= 2; ++t) {
        QWidget *page = tab[t];
        // The prefix goes into object names and setting names alike: the first pass makes
        // cboAttributeSamplingPlan for the setting AttributeSamplingPlan, the second the same with
        // Variable. FillLists later tells the two tabs apart by this prefix.
        const QString p = t == 1 ? QStringLiteral("Attribute") : QStringLiteral("Variable");
        const QString n = p + QStringLiteral("Sampling");
        auto *settings = new QGridLayout;
        settings->setHorizontalSpacing(TwipsToPixels(120));
        settings->setColumnMinimumWidth(0, TwipsToPixels(1695));
        settings->setColumnMinimumWidth(2, TwipsToPixels(1695));
        settings->setColumnStretch(4, 1);
        settings->addWidget(Caption(page, QStringLiteral("lbl") + p + QStringLiteral("SamplingPlan"),
                                    QStringLiteral("SamplingPlan"), tr("Sampling Plan")),
                            0, 0);
        QComboBox *plan = List(page, QStringLiteral("cbo") + p + QStringLiteral("SamplingPlan"), 1815, 21);
        settings->addWidget(plan, 0, 1);
        AddSetting(n + QStringLiteral("Plan"), Code, plan);
        // Puts a caption at the given column and its control in the next one, so col is 0 for the
        // left pair and 2 for the right pair.
        auto add = [&](const char *label, const char *key, const QString &text, QWidget *control, int row, int col) {
            settings->addWidget(
                Caption(page, QStringLiteral("lbl") + QString::fromLatin1(label), QString::fromLatin1(key), text), row,
                col);
            settings->addWidget(control, row, col + 1);
        };
        if (t == 1) {
            QComboBox *factor = List(page, QStringLiteral("cboAttributeAQLFactor"), 1215);
            add("AttributeAQLFactor", "AQLFactor", tr("AQL Factor"), factor, 0, 2);
            AddSetting(QStringLiteral("AttributeAQLFactor"), Listed, factor);
        } else {
            // Kept as a member because LockForm holds this one plan disabled under every action.
            // Its value is still loaded and saved like the others.
            m_cboVariablePlan = plan;
            QComboBox *method = List(page, QStringLiteral("cboVariableMethod"), 1815, 30);
            add("VariableMethod", "Method", tr("Method"), method, 1, 0);
            AddSetting(QStringLiteral("VariableMethod"), Code, method);
            QComboBox *limit = List(page, QStringLiteral("cboVariableLimitType"), 1815, 29);
            add("VariableLimitType", "CheckBy", tr("Check By"), limit, 2, 0);
            AddSetting(QStringLiteral("VariableSpecificationLimitType"), Code, limit);
            QComboBox *lower = List(page, QStringLiteral("cboVariableLowerAQL"), 1215);
            add("VariableLowerAQL", "LowerAQL", tr("Lower AQL"), lower, 0, 2);
            AddSetting(QStringLiteral("VariableLowerAQL"), Listed, lower);
            QComboBox *upper = List(page, QStringLiteral("cboVariableUpperAQL"), 1215);
            add("VariableUpperAQL", "UpperAQL", tr("Upper AQL"), upper, 1, 2);
            AddSetting(QStringLiteral("VariableUpperAQL"), Listed, upper);
            m_chkAutomatic = new QCheckBox(tr("Automatic Calculation"), page);
            m_chkAutomatic->setObjectName(QStringLiteral("chkVariableAutomaticCalculation"));
            m_chkAutomatic->setProperty("Tag", QStringLiteral("AutomaticCalculation"));
            settings->addWidget(m_chkAutomatic, 2, 2, 1, 2);
            AddSetting(QStringLiteral("VariableAutomaticCalculation"), Flag, m_chkAutomatic);
        }
        // Columns: inspection level, inspection type, switch, lock.
        auto *table = new QGridLayout;
        table->setHorizontalSpacing(TwipsToPixels(120));
        table->setColumnMinimumWidth(0, TwipsToPixels(1695));
        table->setColumnStretch(5, 1);
        const struct {
            const char *label, *key;
        } heads[] = {{"InspectionLevel", "InspectionLevel"},
                     {"InspectionName", "Inspection"},
                     {"Switch", "Switch"},
                     {"Lock", "Lock"}};
        for (int c = 0; c < 4; ++c)
            table->addWidget(Caption(page, QStringLiteral("lbl") + p + QString::fromLatin1(heads[c].label),
                                     QString::fromLatin1(heads[c].key), QString::fromLatin1(heads[c].key)),
                             0, c + 1);
        const struct {
            const char *label, *key, *suffix;
        } rows[] = {{"InspectionUp", "InspectionTypeTightened", "Up"},
                    {"Inspection", "InspectionTypeNormal", ""},
                    {"InspectionDown", "InspectionTypeReduced", "Down"}};
        for (int r = 0; r < 3; ++r) {
            // The normal row is the one with the empty suffix, and the code below uses that
            // emptiness to pick its names and its grid column.
            const QString suffix = QString::fromLatin1(rows[r].suffix);
            table->addWidget(Caption(page, QStringLiteral("lbl") + p + QString::fromLatin1(rows[r].label),
                                     QString::fromLatin1(rows[r].key), QString::fromLatin1(rows[r].key)),
                             r + 1, 0);
            // On the first tab the tightened row gives the settings AttributeInspectionLevelUp,
            // AttributeInspectionUp, AttributeInspectionLevelUpNumber and
            // AttributeInspectionLevelUpCount. The normal row gives AttributeInspectionLevel,
            // AttributeInspection, AttributeLockNumber and AttributeLockCount, since its stem is
            // built from Lock and not from the level.
            const QString level = p + QStringLiteral("InspectionLevel") + suffix;
            QComboBox *levels = List(page, QStringLiteral("cbo") + level, 1575);
            table->addWidget(levels, r + 1, 1);
            AddSetting(level, Listed, levels);
            const QString inspection = p + QStringLiteral("Inspection") + suffix;
            QComboBox *inspections = List(page, QStringLiteral("cbo") + inspection, 1575, 22);
            table->addWidget(inspections, r + 1, 2);
            AddSetting(inspection, Code, inspections);
            // Tightened and reduced switch after "n of m"; normal locks after it.
            const QString stem = suffix.isEmpty() ? p + QStringLiteral("Lock") : level;
            const QString of = suffix.isEmpty() ? QStringLiteral("OfLock") : QStringLiteral("Of") + suffix;
            auto *count = new QHBoxLayout;
            QLineEdit *number = Box(page, QStringLiteral("txt") + stem + QStringLiteral("Number"), 495, true);
            count->addWidget(number);
            AddSetting(stem + QStringLiteral("Number"), Whole, number);
            count->addWidget(Caption(page, QStringLiteral("lbl") + p + of, QStringLiteral("NumberOFnumber"), tr("of")));
            QLineEdit *total = Box(page, QStringLiteral("txt") + stem + QStringLiteral("Count"), 495, true);
            count->addWidget(total);
            AddSetting(stem + QStringLiteral("Count"), Whole, total);
            // Grid column 3 stands under the Switch heading and column 4 under Lock, so a row
            // fills one of the two and leaves the other blank.
            table->addLayout(count, r + 1, suffix.isEmpty() ? 4 : 3);
        }
        for (int c = 1; c <= 4; ++c) table->setColumnMinimumWidth(c, TwipsToPixels(1575));
        auto *column = new QVBoxLayout(page);
        column->addLayout(settings);
        column->addSpacing(TwipsToPixels(240));
        column->addLayout(table);
        column->addStretch(1);
    }

    // Designed sampling: the four ratios, the distribution under them.
    QWidget *designed = tab[3];
    QGridLayout *designedRows = Rows(designed, 2);
    designedRows->setColumnMinimumWidth(0, TwipsToPixels(2055));
    const struct {
        const char *name, *key, *text;
    } ratios[] = {{"AQL", "AQL", "AQL"},
                  {"ProducersRisk", "ProducersRisk", "Producer's Risk"},
                  {"LTPD", "LTPD", "LTPD"},
                  {"ConsumersRisk", "ConsumersRisk", "Consumer's Risk"}};
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("DesignedSampling") + QString::fromLatin1(ratios[i].name);
        designedRows->addWidget(Caption(designed, QStringLiteral("lbl") + name, QString::fromLatin1(ratios[i].key),
                                        QString::fromLatin1(ratios[i].text)),
                                i, 0);
        QLineEdit *ratio = Box(designed, QStringLiteral("txt") + name, 1215, true);
        designedRows->addWidget(ratio, i, 1);
        AddSetting(name, Ratio, ratio);
    }
    auto *distribution = new QGroupBox(tr("Distribution"), designed);
    distribution->setObjectName(QStringLiteral("fraDesignedSamplingDistribution"));
    distribution->setProperty("Tag", QStringLiteral("Distribution"));
    auto *picture = new QWidget(distribution);
    picture->setObjectName(QStringLiteral("picDesignedSamplingDistribution"));
    (new QVBoxLayout(distribution))->addWidget(picture);
    auto *options = new QVBoxLayout(picture);
    options->setContentsMargins(0, 0, 0, 0);
    const char *names[] = {"Binomial", "Hypergeometric", "Poisson"};
    for (int i = 0; i < 3; ++i) {
        m_optDistribution[i] = new QRadioButton(QString::fromLatin1(names[i]), picture);
        m_optDistribution[i]->setObjectName(QStringLiteral("optDesignedSamplingDistribution%1").arg(i));
        m_optDistribution[i]->setProperty("Tag", QString::fromLatin1(names[i]));
        options->addWidget(m_optDistribution[i]);
    }
    designedRows->addWidget(distribution, 4, 0, 1, 2);
    designedRows->setRowStretch(5, 1);
    m_optDistribution[0]->setChecked(true);
    // The setting's control is the widget around the three buttons, so LockForm can disable the
    // choice as a whole. The choice itself is read and set through m_optDistribution.
    AddSetting(QStringLiteral("DesignedSamplingDistribution"), Distribution, picture);
}

QWidget *frmProperty::AddSetting(const QString &name, ValueKind kind, QWidget *control)
{
    // The row key starts empty, which DoAction reads as a row still to be inserted. LoadRecordset
    // replaces it when it finds the row.
    m_settings.push_back({name, kind, control, QString()});
    // A tax, count or ratio is kept by the frame: checked when its box is
    // left and at OK, as the save checks it (an empty count or ratio is a
    // setting left unset; the tax is always wanted).
    if (auto *box = qobject_cast<QLineEdit *>(control); box && (kind == Tax || kind == Whole || kind == Ratio))
        KeepNumberBox(box, kind == Whole ? NumberBox::Whole : NumberBox::Decimal, [box, kind]() -> RowMessages {
            if (box->text().isEmpty() && kind != Tax) return {};
            // This is the same test the save runs on the same text, so the box and the save cannot
            // disagree about a value.
            const MivoCommon::ValueRefusal refusal = SettingRefusal(kind, box->text());
            if (refusal.key.isEmpty()) return {};
            return {{refusal.key, refusal.parameters, box->objectName()}};
        });
    return control;
}

bool frmProperty::SetFormLanguage() { return TranslateChildForm(this, m_caption, true); }

// The order matters. The lists must be filled before InitAction selects in them, and the right
// must be settled before it too, because a refused right turns the action into 4, and it is
// InitAction that then locks the controls and hides OK.
void frmProperty::LoadForm()
{
    // A chooser number left from an earlier opening would make SecondryFormReturn take an answer
    // this opening never asked for.
    m_pendingChooser = 0;
    FillLists();
    m_caption->setCaption(kCommand);
    m_tabs->setProperty(
        "Tag", QStringLiteral("Properties PropertiesCommon AttributeSampling VariableSampling DesignedSampling"));
    SetFormLanguage();
    // The form checks the right itself: without it the settings are only shown.
    if (m_action >= 1 && m_action <= 3 && !ShowRightAnswer(CommandRightAnswer(kCommand))) m_action = 4;
    InitAction();
}

void frmProperty::FillLists()
{
    for (const Setting &s : m_settings) {
        auto *combo = qobject_cast<QComboBox *>(s.control);
        if (!combo) continue;
        const bool attribute = s.name.startsWith(QStringLiteral("Attribute"));
        // The level settings are of kind Listed as well, so this test has to come first, or they
        // would be filled with the factors. The 3 or 4 passed on follows the name's prefix, 3 for
        // Attribute and 4 for the rest.
        if (s.name.contains(QStringLiteral("InspectionLevel")))
            MivoDataBase::LoadInspectionLevelCombo(combo, attribute ? 3 : 4);
        else if (s.kind == Listed)
            MivoDataBase::LoadFactorCombo(combo, attribute ? 3 : 4, 0, 0);
    }
    MivoDataBase::LoadLanguageCombo(m_cboLanguage);
    // The currencies by abbreviation; each item's code is the currency's key.
    MivoCommon::TextArray side(1, 0);
    // Row 0 names the column to bring along with the list. After the load side(1, n) holds the
    // ObjectID of row n, which the loop at the end of this method reads.
    side(1, 0) = QStringLiteral("ObjectID");
    m_cboCurrency->clear();
    // The currencies are set-up data of their own subsystem: no table, no list.
    bool currencies = false;
    for (const MivoDataBase::TableDecl &table : MivoDataBase::RegisteredTables())
        currencies = currencies || table.name == QStringLiteral("CurrencyType");
    if (currencies)
        MivoDataBase::LoadDBCombo(MivoDataBase::MainIndex, m_cboCurrency, {QStringLiteral("CurrencyType")},
                                  QStringLiteral("SELECT * FROM CurrencyType ORDER BY Abbreviation"), side,
                                  MivoCommon::EmptyDate(), QStringLiteral("Abbreviation"));
    for (int i = 0; i < m_cboCurrency->count(); ++i) {
        // The item's data is first the number of its row in side, and must be read before it is
        // overwritten with the key. If an item points at row 2 and side(1, 2) is 17, its data goes
        // from 2 to 17. With no currencies loaded the combo is empty and the loop does nothing.
        const int row = m_cboCurrency->itemData(i, MivoCommon::ItemDataRole).toInt();
        m_cboCurrency->setItemData(i, MivoCommon::ProgramWholeNumber(side.value(1, row), 0), MivoCommon::ItemDataRole);
    }
}

// Clears first in every case, so that a setting without a stored row shows its start value and not
// one from the previous opening. Action 1 stops there with the form unlocked; 2, 3 and 4 load as
// well, and an unknown number leaves a locked form without OK.
void frmProperty::InitAction()
{
    ClearForm();
    switch (m_action) {
    case 1:
        LockForm(false);
        m_caption->setOKvisible(true);
        break;
    case 2:
    case 3:
    case 4:
        LoadRecordset();
        LockForm(m_action != 2);
        // Action 3 keeps OK although its fields are locked: DoAction then has nothing to write,
        // and OnOK simply closes the form.
        m_caption->setOKvisible(m_action != 4);
        break;
    default:
        LockForm(true);
        m_caption->setOKvisible(false);
        break;
    }
}

void frmProperty::ClearForm()
{
    // A shared instance starts every opening from the design state.
    for (Setting &s : m_settings) {
        // An old key must not survive into the next load. If the row were gone by then, the save
        // would update a key that no longer stands for this setting instead of inserting.
        s.rowKey.clear();
        if (auto *combo = qobject_cast<QComboBox *>(s.control))
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        else if (auto *box = qobject_cast<QLineEdit *>(s.control))
            box->setText(s.kind == Whole || s.kind == Ratio ? QStringLiteral("0") : QString());
    }
    // Without a stored default the currency is the desktop's, as a new invoice takes it.
    MivoCommon::SelectDesktopCurrency(m_cboCurrency);
    // The check box and the distribution are neither combos nor line edits, so the loop above
    // passes over them and they are reset here. The template's box was emptied by the loop, but
    // its key is a separate member and has to be cleared with it.
    m_chkAutomatic->setChecked(true);
    m_optDistribution[0]->setChecked(true);
    m_templateKey.clear();
}

// Number boxes become read-only, which still lets their text be selected and copied, while combos,
// the check box and the distribution are disabled. The boxes of the stamp and the template are
// read-only from the constructor on.
void frmProperty::LockForm(bool locked)
{
    for (const Setting &s : m_settings) {
        if (s.kind == Tax || s.kind == Whole || s.kind == Ratio)
            qobject_cast<QLineEdit *>(s.control)->setReadOnly(locked);
        else if (s.kind == Listed || s.kind == Code || s.kind == Flag || s.kind == Distribution)
            s.control->setEnabled(!locked);
    }
    // Has to follow the loop, which would otherwise enable this plan together with the other code
    // combos.
    m_cboVariablePlan->setEnabled(false);
    // The mail boxes and the template follow the action as well: a shown-only form changes nothing.
    m_txtMailServer->setReadOnly(locked);
    m_txtMailAddress->setReadOnly(locked);
    // The button is looked up by its object name, which must stay the one given in the
    // constructor, because the pointer found is used at once.
    findChild<QPushButton *>(QStringLiteral("cmdBlockedMaterialsEmail"))->setEnabled(!locked);
}

namespace {

// A stored tax or ratio as this user reads it; the fallback for a text that
// is no number.
QString ShownSetting(const QString &stored, const QString &fallback)
{
    // A setting's value: earlier versions kept it as the typing desktop showed it.
    double value = 0;
    // The caller picks the fallback: the tax passes its own stored text, so an unreadable one is
    // shown as it stands, while a ratio passes 0. A readable 7.5 is shown as 7,5 where the
    // desktop's decimal separator is a comma.
    if (!MivoCommon::StoredNumberValue(stored, value)) return fallback;
    return MivoDataBase::NumberText(value).replace(u'.', MivoCommon::DecimalSeparator());
}

} // namespace

// Puts one stored text into the control of its setting. A text the control cannot show throws with
// the setting's name, which ends the whole load in LoadRecordset's catch, so settings from rows
// not yet read keep the state ClearForm gave them.
void frmProperty::ShowValue(Setting &s, const QString &value)
{
    auto fail = [&s] { throw std::runtime_error(("The setting " + s.name + " cannot be shown").toStdString()); };
    switch (s.kind) {
    case Text:
    case Whole: qobject_cast<QLineEdit *>(s.control)->setText(value); break;
    // A tax or ratio is stored canonical; earlier versions kept it as it was
    // typed, perhaps on a desktop of the other decimal separator. Shown as
    // this user reads it, so that the box's check reads it back (a tax that is
    // no number stands as stored).
    case Tax: qobject_cast<QLineEdit *>(s.control)->setText(ShownSetting(value, value)); break;
    case Ratio: qobject_cast<QLineEdit *>(s.control)->setText(ShownSetting(value, QStringLiteral("0"))); break;
    case Listed: {
        auto *combo = qobject_cast<QComboBox *>(s.control);
        // The setting is stored as the text of its item, so it must be found letter for letter. An
        // empty text is refused even if the list holds a blank item, and LoadRecordset has no
        // substitute for an empty value of this kind.
        const int at = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at < 0 || value.isEmpty()) fail();
        combo->setCurrentIndex(at);
        break;
    }
    case Code: {
        bool ok = false;
        const double number = MivoCommon::NumericValue(value, &ok);
        // The range is tested before the cast, since converting a double that does not fit into
        // qint32 is undefined in C++. A text that is no number fails here too.
        if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max()) fail();
        MivoCommon::SelectComboByID(qobject_cast<QComboBox *>(s.control),
                                    static_cast<qint32>(MivoCommon::RoundHalfEven(number)), false, QString());
        break;
    }
    case Flag: {
        bool ok = false;
        const double number = MivoCommon::NumericValue(value, &ok);
        // The words are tried before the number, without regard to case or outer blanks. " TRUE "
        // checks the box, "false" clears it, "0" clears it and "-1" checks it; a text that is
        // neither word nor number fails.
        const QString word = value.trimmed().toLower();
        if (word == QStringLiteral("true"))
            m_chkAutomatic->setChecked(true);
        else if (word == QStringLiteral("false"))
            m_chkAutomatic->setChecked(false);
        else if (ok)
            m_chkAutomatic->setChecked(number != 0);
        else
            fail();
        break;
    }
    case Distribution:
        // The stored texts 2, 3 and 4 stand for buttons 0, 1 and 2, and a text other than 3 or 4
        // falls back to the first button. ValueToSave holds the reverse mapping, so the two must
        // change together.
        m_optDistribution[value == QStringLiteral("4") ? 2 : value == QStringLiteral("3") ? 1 : 0]->setChecked(true);
        break;
    // Only the key is taken here. Its number and name are looked up by LoadRecordset after all
    // rows have been read.
    case Template: m_templateKey = value; break;
    case Stamp: {
        const QDateTime stamp = ReadStamp(value);
        if (!stamp.isValid()) fail();
        // The day as the date boxes show it (the year in full), with its time.
        const QString day = QLocale().toString(stamp.date(), Platform::DateBox::DisplayFormat());
        // Midnight counts as no time given, matching what ReadStamp returns for a date alone. A
        // stamp of 2024-03-05 14:30:00 shows its day followed by 14:30:00, one of 2024-03-05
        // 00:00:00 the day only.
        const QString shown =
            stamp.time() == QTime(0, 0) ? day : day + u' ' + stamp.toString(QStringLiteral("HH:mm:ss"));
        m_txtStamp->setText(shown);
        // The minimum width can grow but not shrink: it becomes the width of the text with two
        // blanks and 8 pixels more, unless the box already asks for more than that.
        m_txtStamp->setMinimumWidth(std::max(
            m_txtStamp->minimumWidth(), m_txtStamp->fontMetrics().horizontalAdvance(shown + QStringLiteral("  ")) + 8));
        m_txtStamp->setCursorPosition(0);
        break;
    }
    }
}

// Reads the settings with one query and hands each row to the setting of the same name. Rows with
// other names are passed over, and settings without a row stay as ClearForm left them. An
// exception on the way is reported and gives false.
bool frmProperty::LoadRecordset()
{
    // The value a setting shows when its row holds none.
    auto emptyValue = [](ValueKind kind) {
        // An empty stored value differs from a missing row. A tax row holding nothing shows 0
        // through this substitute, while a tax without a row leaves the box empty, as ClearForm
        // made it.
        switch (kind) {
        case Tax:
        case Ratio: return QStringLiteral("0");
        case Flag: return QStringLiteral("True");
        case Distribution: return QStringLiteral("2");
        case Stamp: return MivoDataBase::GetServerDate(false).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        default: return QString();
        }
    };
    Db::Recordset rs;
    try {
        if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {QStringLiteral("MivoProperty")},
                                        QStringLiteral("SELECT * FROM MivoProperty"), MivoCommon::EmptyDate(),
                                        MivoDataBase::ViewAtDate, rs))
            throw std::runtime_error("The settings could not be read");
        for (; !rs.eof(); rs.moveNext()) {
            const QString name = MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Name")), QString());
            for (Setting &s : m_settings) {
                if (s.name != name) continue;
                const QString key = MivoDataBase::GetFieldValue(rs.field(QStringLiteral("ObjectID")), QString());
                // A row that comes without a key is marked "0", which DoAction treats like no row
                // at all and answers with an insert.
                s.rowKey = key.isEmpty() ? QStringLiteral("0") : key;
                const QString value = MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Value")), QString());
                ShowValue(s, value.isEmpty() ? emptyValue(s.kind) : value);
            }
        }
        rs.close();
        // The key of the template reaches the query only as a whole number.
        const QString key = MivoDataBase::IDToSQL(m_templateKey);
        // An empty key means that no template is chosen, so nothing is looked up and the box stays
        // empty. The second test keeps the query from ending in a bare comparison.
        if (!m_templateKey.isEmpty() && !key.isEmpty()) {
            // The answer is read from index 1: values[1] is Number and values[2] is Name. They are
            // joined by three blanks, the same form SecondryFormReturn gives a newly chosen
            // template.
            MivoCommon::TextList values;
            if (MivoDataBase::GetOneRowValue(
                    MivoDataBase::MainIndex, QStringLiteral("SELECT Number, Name FROM Email WHERE ObjectID = ") + key,
                    {QStringLiteral("Email")}, MivoCommon::EmptyDate(), values, QString(), QString(), false)
                == 0)
                m_txtTemplate->setText(values[1] + QStringLiteral("   ") + values[2]);
        }
        return true;
    } catch (const std::exception &e) {
        rs.close();
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// The counterpart of ShowValue. A tax or ratio comes back exactly as typed, because SettingRefusal
// has to judge what the user sees; DoAction turns it into the stored form afterwards. The stamp
// gives an empty text, as it is not written.
QString frmProperty::ValueToSave(const Setting &s) const
{
    switch (s.kind) {
    case Text:
    case Tax:
    case Whole:
    case Ratio: return qobject_cast<QLineEdit *>(s.control)->text();
    case Listed: return qobject_cast<QComboBox *>(s.control)->currentText();
    case Code: {
        auto *combo = qobject_cast<QComboBox *>(s.control);
        return QString::number(MivoCommon::GetComboID(combo, static_cast<qint16>(combo->currentIndex())));
    }
    case Flag: return m_chkAutomatic->checkState() != Qt::Unchecked ? QStringLiteral("True") : QStringLiteral("False");
    case Distribution:
        return m_optDistribution[2]->isChecked()   ? QStringLiteral("4")
               : m_optDistribution[1]->isChecked() ? QStringLiteral("3")
                                                   : QStringLiteral("2");
    case Template: return m_templateKey;
    case Stamp: return QString();
    }
    return QString();
}

// Looks at the tax alone; counts and ratios are judged by their boxes and once more in DoAction. A
// refusal with an empty key means the value was accepted.
bool frmProperty::CheckForm()
{
    const MivoCommon::ValueRefusal refusal = SettingRefusal(Tax, m_txtTax->text());
    MivoCommon::ShowValueRefusal(refusal);
    return refusal.key.isEmpty();
}

// Actions other than 2 succeed without writing, which lets OnOK close the form. The function given
// to RunSave makes two passes over the settings, first checking them all and then writing, so one
// refused value stops the save before anything is written.
bool frmProperty::DoAction()
{
    if (m_action != 2) return true;
    try {
        // The right is asked inside the action, where the settings are written,
        // and every value is checked again there as its box checked it.
        MivoCommon::ValueRefusal refused;
        QStringList refusals;
        const SaveEnd end = RunSave(
            {{kCommand}},
            [this, &refused]() -> QStringList {
                for (const Setting &s : m_settings) {
                    // An empty count or ratio is a setting left unset.
                    const QString value = ValueToSave(s);
                    // Skipping the check does not skip the write: an emptied count or ratio passes
                    // on to the second loop and replaces the stored value with an empty one.
                    if (value.isEmpty() && s.kind != Tax) continue;
                    // The refusal is kept outside the function because the returned list carries
                    // only the key, while the message shown after RunSave also needs the
                    // parameters.
                    refused = SettingRefusal(s.kind, value);
                    if (!refused.key.isEmpty()) return {refused.key};
                }
                for (const Setting &s : m_settings) {
                    // Once a write has failed, the loop runs on to its end without touching the
                    // remaining settings.
                    if (s.kind == Stamp || MivoDataBase::IsDBActionFailed()) continue;
                    MivoCommon::TextArray fields(2, 1);
                    // The first index tells name from value and the second counts the fields: (1,
                    // n) is the column of field n and (2, n) what goes into it. An update needs
                    // the value alone, an insert two fields.
                    fields(1, 1) = QStringLiteral("Value");
                    // A typed tax or ratio is stored as its value's canonical
                    // text (the refusals above took it), a ratio with every
                    // decimal typed.
                    QString value = ValueToSave(s);
                    if (s.kind == Tax)
                        value = MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(value));
                    else if (s.kind == Ratio)
                        if (const std::optional<double> ratio = MivoCommon::TypedAsProgramNumber(value))
                            value = MivoCommon::ProgramShortestText(*ratio);
                    // A ratio from which no number could be read, such as an emptied one, arrives
                    // here with its text unchanged.
                    fields(2, 1) = value;
                    if (s.rowKey.isEmpty() || s.rowKey == QStringLiteral("0")) {
                        // A new installation holds only the rows the set-up writes:
                        // the setting's row is made with its first value.
                        MivoCommon::TextArray row(2, 2);
                        // The name has to be written with the value, since it is the only thing by
                        // which LoadRecordset can find the row again.
                        row(1, 1) = QStringLiteral("Name");
                        row(2, 1) = s.name;
                        row(1, 2) = QStringLiteral("Value");
                        row(2, 2) = fields(2, 1);
                        // The new key is not put into the setting. The form closes after a
                        // successful save, and the next opening reads the key with the row.
                        QString newKey;
                        MivoDataBase::InsertDBObject(row, QStringLiteral("MivoProperty"), MivoCommon::EmptyDate(),
                                                     newKey, QStringLiteral("ObjectID"), QStringLiteral("0"));
                        continue;
                    }
                    MivoDataBase::UpdateDBObject(fields, QStringLiteral("MivoProperty"), s.rowKey,
                                                 MivoCommon::EmptyDate(), false);
                }
                return {};
            },
            true, &refusals);
        if (end == SaveEnd::Refused) MivoCommon::ShowValueRefusal(refused);
        // Refused and failed saves alike give false, and OnOK then leaves the form open with what
        // was typed.
        return end == SaveEnd::Saved;
    } catch (const std::exception &e) {
        // An exception may come between two writes, so the action is undone as a whole and no half
        // of the settings stays changed.
        MivoDataBase::RollbackDBAction(MivoDataBase::MainIndex, false);
        MivoCommon::ReportError(QStringLiteral("DoAction"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(),
                                true);
        return false;
    }
}

// Actions 1 and 2 must pass the boxes first and then the tax check, action 3 needs neither, and
// with another action OK does nothing. The form closes only after DoAction succeeded, and the
// notice is given just for action 2, the one that writes.
void frmProperty::OnOK()
{
    const bool ready = (m_action == 1 || m_action == 2) ? AcceptBoxes() && CheckForm() : m_action == 3;
    if (!ready || !DoAction()) return;
    if (m_action == 2) TellSaved(QStringLiteral("SettingsSaved"));
    close();
}

// The number returned by the opener is remembered. Only if it is 26 does SecondryFormReturn take
// the answer as a template.
void frmProperty::ChooseTemplate()
{
    // Templates are added in the chooser only with their own right.
    m_pendingChooser = OpenKindChooser(this, 26);
}

// Takes the chosen template from the shared return array. The pending number is reset on success
// and on failure alike, so an answer is used once and a later return from another form finds 0 and
// changes nothing.
bool frmProperty::SecondryFormReturn()
{
    try {
        if (m_pendingChooser == 26) {
            const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
            // The bounds are tested before the fields are read, and an answer without a row or
            // with fewer than four fields leaves the present template in place. From the first row
            // field 1 becomes the key, and fields 2 and 4 are shown.
            if (answer.UBound(1) >= 4 && answer.UBound(2) >= 1) {
                // Box and key must change together: the box is what the user sees, the key is what
                // DoAction writes.
                m_txtTemplate->setText(answer(2, 1) + QStringLiteral("   ") + answer(4, 1));
                m_templateKey = answer(1, 1);
            }
        }
        m_pendingChooser = 0;
        return true;
    } catch (...) {
        m_pendingChooser = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

void frmProperty::OpenCalendar()
{
    QWidget *calendar =
        IsFormRegistered(QStringLiteral("frmCalendar")) ? SharedForm(QStringLiteral("frmCalendar")) : nullptr;
    // No template answer is awaited while the calendar is open, so its return must not be mistaken
    // for one.
    m_pendingChooser = 0;
    // The calendar is a shared instance, so one that already stands on the form stack is not
    // opened a second time. Without a registered calendar the button does nothing.
    if (!calendar || FormStack::PositionOf(calendar) > 0) return;
    calendar->setProperty("Action", 2);
    ShowMivoForm(calendar, this, false);
}

// The one rule for a typed value, used when a box is left, at OK and inside the save. An empty key
// means accepted, and kinds without a rule here, such as texts and codes, are accepted as they
// are. Whether an empty text is tested at all is decided by the callers.
MivoCommon::ValueRefusal frmProperty::SettingRefusal(ValueKind kind, const QString &text)
{
    switch (kind) {
    case Tax:
        // Decimals are counted only once the text is known to be a number. With four decimals
        // allowed, 19.1234 passes and 19.12345 is refused, where the point is the desktop's
        // separator.
        if (!MivoCommon::IsNumeric(text)) return {QStringLiteral("EnterDigitTax"), {}};
        // A tax is used as an amount: finer than its four decimals it is
        // refused, not rounded.
        if (MivoCommon::DecimalsOf(text, MivoCommon::DecimalSeparator()) > MivoCommon::AmountDecimals)
            return {QStringLiteral("NumberTooFine"), {}};
        return {};
    case Whole: {
        // Built at the first call and then reused, since the condition depends neither on the form
        // nor on the text being tested.
        static const MivoCommon::ValueCondition whole = MivoCommon::ValueCondition::AnyWhole(QString());
        return whole.Refusal(text);
    }
    case Ratio: return MivoCommon::DesignFraction().Refusal(text);
    default: return {};
    }
}

void RegisterPropertyForm()
{
    // Hands over a factory and not a form: each call of it makes a new frmProperty without a
    // parent.
    RegisterForm(QStringLiteral("frmProperty"), [] { return new frmProperty; });
}

} // namespace MivoReference
