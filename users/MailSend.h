#pragma once
// The mail-send control a form embeds to name the e-mail template of a
// notice: it shows the chosen template (number and name) and chooses another
// through the template list. It sends nothing: SendMail answers false and no
// e-mail ever leaves the system.

#include "core/TextArray.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace MivoUsers {

// A template read for a message: number, name, subject, content.
struct MailTemplate {
    QString number, name, subject, content;
};

class MivoMailSend : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString MailID READ MailID WRITE SetMailID)

public:
    explicit MivoMailSend(QWidget *parent = nullptr);

    // The form the template list opens above (without one: the control's own window).
    void SetParentForm(QWidget *form) { m_parentForm = form; }
    // Sends nothing; always false. The lines are kept for the host to see.
    bool SendMail(MivoCommon::TextList &lines, const QString &mailId = QString());
    const MivoCommon::TextList &HandedLines() const { return m_handedLines; }
    QString MailID() const;
    // Keeps the key and shows its template; an empty key or one of no
    // template leaves the shown text as it was.
    void SetMailID(const QString &key);
    // The host hands over the return of a form that closed above it.
    Q_INVOKABLE bool SecondryFormReturn();

    // Each "###" of the text takes the parameter of its number (from 1); a
    // place without one is removed, one parameter beyond the places is
    // appended, further ones are dropped.
    static QString FillMailParameters(const QString &text, const MivoCommon::TextList &parameters);
    // The template of the key with its recipients' addresses (recipient i at
    // (1, i)); an empty key reads nothing and answers true. False, logged,
    // when it could not be read.
    static bool ReadMailTemplate(const QString &key, MailTemplate &mail, MivoCommon::TextArray &recipients);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ChooseTemplate();

    QLabel *m_lblEmail;
    QLineEdit *m_txtEmail;
    QPushButton *m_cmdChooseEmail;
    QPointer<QWidget> m_parentForm;
    int m_pendingReturn = 0;
    MivoCommon::TextList m_handedLines;
};

} // namespace MivoUsers
