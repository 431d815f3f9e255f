#include "shell/RecordFormParts.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Records.h"
#include "database/Scalars.h"
#include "database/SqlDialect.h"
#include "database/ActionGuard.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/PaneLayout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <exception>

namespace MivoForms {

void SharedRecordForm::resizeEvent(QResizeEvent *event)
{
    RecordForm::resizeEvent(event);
    ResizeChildForm(this);
}

void SharedRecordForm::closeEvent(QCloseEvent *event)
{
    m_reload = true;
    RecordForm::closeEvent(event);
}

void SharedRecordForm::showEvent(QShowEvent *event)
{
    if (m_reload && IsLoaded()) {
        m_reload = false;
        LoadForm();
    }
    RecordForm::showEvent(event);
}

void Place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

QLineEdit *TaggedTextBox(QWidget *parent, const char *name, const QString &tag)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setProperty("Tag", tag);
    t->setMaxLength(100);
    return t;
}

QLabel *PaneLabel(QWidget *pane, const char *name, const QString &text, const QString &tag, int top, int width)
{
    auto *l = new QLabel(text, pane);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("Tag", tag);
    Place(l, 120, top, width, 315);
    return l;
}

QLineEdit *PaneTextBox(QWidget *pane, const char *name, const QString &tag, int left, int top, int width)
{
    QLineEdit *t = TaggedTextBox(pane, name, tag);
    Place(t, left, top, width, 315);
    return t;
}

void LimitLength(QPlainTextEdit *box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength) return;
        QSignalBlocker block(box);
        box->setPlainText(text.left(maxLength));
        box->moveCursor(QTextCursor::End);
    });
}

QWidget *BuildRecordPane(QWidget *form, int paneWidthTwips, int paneHeightTwips)
{
    auto *left = new QWidget(form);
    left->setObjectName(QStringLiteral("picLeft"));
    auto *pane = new QWidget(form);
    pane->setObjectName(QStringLiteral("picPane"));
    Place(pane, 240, 600, paneWidthTwips, paneHeightTwips);
    auto *vsb = new QScrollBar(Qt::Vertical, form);
    vsb->setObjectName(QStringLiteral("vsbPane"));
    vsb->hide();
    auto *hsb = new QScrollBar(Qt::Horizontal, form);
    hsb->setObjectName(QStringLiteral("hsbPane"));
    hsb->hide();
    auto *bottom = new QWidget(form);
    bottom->setObjectName(QStringLiteral("picBottom"));
    bottom->hide();
    QObject::connect(hsb, &QScrollBar::valueChanged, pane, [pane, hsb](int value) {
        pane->move(GetHorizontalScrollOffset(hsb->x(), value), pane->y());
    });
    QObject::connect(vsb, &QScrollBar::valueChanged, pane, [pane, vsb](int value) {
        pane->move(pane->x(), GetVerticalScrollOffset(vsb->y(), value));
    });
    return pane;
}

qint32 CountExistingNumber(const QString &table, const QString &number, const QString &condition)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + table +
                        QStringLiteral(".Number = ") + MivoDataBase::QuoteText(number) +
                        (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition);
    MivoCommon::TextList values;
    if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex, sql, {table}, MivoCommon::EmptyDate(), values, QString(),
                                     QString(), false) != MivoDataBase::OneRow)
        return -1;
    bool ok = false;
    const qint32 count = values.value(1).toInt(&ok);
    return ok ? count : -1;
}

QStringList CheckNameAndNumber(qint32 action, const QString &name, const QString &number, const QString &table,
                               const QString &condition)
{
    QStringList keys;
    if (name.isEmpty()) keys << QStringLiteral("EnterName");
    if (number.isEmpty()) keys << QStringLiteral("EnterNumber");
    if (action == 1 && !number.isEmpty()) {
        const qint32 count = CountExistingNumber(table, number, condition);
        if (count < 0) keys << QStringLiteral("NumberCheckFailed");
        else if (count > 0) keys << QStringLiteral("ExistingNumber");
    }
    return keys;
}

bool ShowCheckMessages(const QStringList &keys)
{
    if (keys.isEmpty()) return true;
    MivoCommon::TextArray table(keys.size(), 1);
    for (int i = 0; i < keys.size(); ++i) table(i + 1, 1) = keys.at(i);
    MivoCommon::ShowMessages(table, Platform::vbExclamation);
    return false;
}

void InitRecordAction(qint32 action, MivoCaption *caption, const std::function<void()> &clear,
                      const std::function<void()> &load, const std::function<void(bool)> &lock)
{
    clear();
    lock(false);
    switch (action) {
    case 1: caption->setOKvisible(true); break;
    case 2:
        load();
        caption->setOKvisible(true);
        break;
    case 3:
    case 4:
        load();
        lock(true);
        caption->setOKvisible(action == 3);
        break;
    default: caption->setOKvisible(false); break;
    }
}

bool RecordActionReady(qint32 action, const std::function<bool()> &check)
{
    if (action == 1 || action == 2) return check();
    return action == 3;
}

bool ReadCurrentRecord(const QString &table, const QString &id, Db::Recordset &rs)
{
    return MivoDataBase::GetDBObject(table, id, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate,
                                     MivoDataBase::MainIndex, rs) &&
           rs.isOpen();
}

bool SaveRecordAction(int action, const QString &table, MivoCommon::TextArray &fields, QString &id)
{
    using namespace MivoDataBase;
    if (action == 4) return true;
    DBActionGuard guard(MainIndex, 1);
    if (!guard.ok()) return false;
    try {
        if (action == 1) {
            QString newKey;
            guard.check(InsertDBObject(fields, table, MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"), QStringLiteral("0")));
            id = newKey;
        } else if (action == 2) {
            guard.check(UpdateDBObject(fields, table, id, MivoCommon::EmptyDate(), false));
        } else if (action == 3) {
            guard.check(DeleteDBObject(table, id, MivoCommon::EmptyDate()));
        }
    } catch (const std::exception &e) {
        guard.fail(QStringLiteral("DoAction"), e);
    }
    return guard.commit(true) == FailureNone;
}

} // namespace MivoForms
