/*
 * Builds the parts that report forms share and carries a record chosen in another form back into a
 * box. The constructor creates the day pickers and the Back and Next buttons but lays out only the
 * caption bar; a derived form places the rest through AddDays and AddPages. A chooser button
 * empties the shared return array, opens its chooser and remembers the box in m_pending.
 * SecondryFormReturn then reads that array and writes the key and text into the remembered box.
 */
#include "income_reports/ReportForm.h"

#include "common/ReturnArray.h"
#include "shell/Caption.h"
#include "shell/RecordFormParts.h"
#include "ui/DateBox.h"
#include "ui/TextLimit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace MivoIncomeReports {

using namespace MivoForms;

ReportForm::ReportForm(const char *name, const QString &captionKey, QWidget *parent) : StackedForm(parent)
{
    setObjectName(QString::fromLatin1(name));
    resize(TwipsToPixels(9600), TwipsToPixels(7200));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    m_caption->setCaption(captionKey);
    m_frame = new QVBoxLayout(this);
    // No side margins here, so the caption bar reaches both edges; AddPages sets side margins on
    // its own rows instead.
    m_frame->setContentsMargins(0, 0, 0, Margin());
    m_frame->setSpacing(Margin() / 2);
    m_frame->addWidget(m_caption);
    m_dtpFromDate = Day("dtpFromDate");
    m_dtpToDate = Day("dtpToDate");
    m_cmdBack = TaggedButton(this, "cmdBack", tr("< Back"), QStringLiteral("Back"));
    m_cmdNext = TaggedButton(this, "cmdNext", tr("Next >"), QStringLiteral("Next"));
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

void ReportForm::AddDays(QGridLayout *grid, int row, int columnSpan)
{
    auto *days = new QHBoxLayout;
    days->addWidget(m_dtpFromDate);
    days->addWidget(Label("lblToDate", tr("To"), QStringLiteral("MivoTo")));
    days->addWidget(m_dtpToDate);
    days->addStretch(1);
    grid->addWidget(Label("lblFromDate", tr("From"), QStringLiteral("MivoFrom")), row, 0);
    grid->addLayout(days, row, 1, 1, columnSpan);
}

void ReportForm::AddPages(QWidget *pages)
{
    auto *area = new QHBoxLayout;
    area->setContentsMargins(Margin(), 0, Margin(), 0);
    area->addWidget(pages);
    m_frame->addLayout(area, 1);
    auto *moves = new QHBoxLayout;
    moves->setContentsMargins(Margin(), 0, Margin(), 0);
    moves->addWidget(m_cmdBack);
    moves->addWidget(m_cmdNext);
    moves->addStretch(1);
    m_frame->addLayout(moves);
}

int ReportForm::Margin() const { return TwipsToPixels(120); }

bool ReportForm::Translate() { return TranslateChildForm(this, m_caption, true); }

QLabel *ReportForm::Label(const char *name, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    if (!tag.isEmpty()) label->setProperty("Tag", tag);
    return label;
}

QLineEdit *ReportForm::Box(const char *name)
{
    QLineEdit *box = TaggedTextBox(this, name, QString());
    box->setReadOnly(true);
    Platform::LimitCharacters(box, 32767);
    box->setStyleSheet(QStringLiteral("background-color: palette(window);"));
    return box;
}

QDateEdit *ReportForm::Day(const char *name)
{
    auto *day = new Platform::DateBox(this);
    day->setObjectName(QString::fromLatin1(name));
    day->setCalendarPopup(true);
    return day;
}

QPushButton *ReportForm::Chooser(const char *name, QLineEdit *box, std::function<bool()> open)
{
    QPushButton *button = TaggedButton(this, name, QStringLiteral("=>"), QString());
    button->setFixedWidth(TwipsToPixels(450));
    connect(button, &QPushButton::clicked, this, [this, box, open = std::move(open)] {
        // Emptied first, so that a chooser closed without a choice cannot hand on the row of an
        // earlier one.
        MivoCommon::ClearReturnArray();
        // The box is remembered only after open() has returned true, so open() must not wait for
        // the chooser to close: a return during that call would not find this box.
        m_pending = open() ? box : nullptr;
    });
    return button;
}

// The key is a dynamic property of the box; a box never given one yields an invalid QVariant,
// which reads as an empty string.
QString ReportForm::ChosenKey(const QLineEdit *box) { return box->property("Key").toString(); }

void ReportForm::ClearChosen(QLineEdit *box)
{
    box->clear();
    box->setProperty("Key", QString());
}

bool ReportForm::SecondryFormReturn()
{
    const MivoCommon::TextArray &chosen = MivoCommon::ReturnArray();
    // The first index picks the field and the second the row. An empty array leaves the box as it
    // was.
    if (m_pending && chosen.UBound(1) >= 1 && chosen.UBound(2) >= 1) {
        m_pending->setProperty("Key", chosen.value(1, 1));
        m_pending->setText(chosen.value(2, 1) + QStringLiteral("   ") + chosen.value(4, 1));
    }
    // Forgotten with or without a choice, so a later return cannot overwrite this box.
    m_pending = nullptr;
    return true;
}

} // namespace MivoIncomeReports
