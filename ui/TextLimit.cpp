#include "ui/TextLimit.h"

#include "core/Characters.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QValidator>

namespace Platform {

namespace {

// The start of the character that ends at the position (a surrogate pair is one).
int CharacterStart(const QString &text, int end)
{
    if (end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate()) return end - 2;
    return end - 1;
}

// Refuses a change of which nothing fits, and cuts one of which a part fits;
// the box's own validator, if any, judges what is left.
class CharacterLimit : public QValidator {
public:
    CharacterLimit(QLineEdit *box, int characters, const QValidator *inner)
        : QValidator(box), m_box(box), m_characters(characters), m_inner(inner), m_shown(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, &CharacterLimit::Shown);
    }

    State validate(QString &input, int &pos) const override
    {
        if (MivoCommon::CharacterCount(input) > m_characters) {
            int cursor = pos;
            const QString cut = CutToCharacters(input, cursor, m_characters);
            // A key typed at the limit: the box undoes it, as its length limit would.
            if (cut == m_shown) return Invalid;
            input = cut;
            pos = cursor;
        }
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }
    void fixup(QString &input) const override
    {
        if (m_inner) m_inner->fixup(input);
    }
    const QValidator *Inner() const { return m_inner; }

    // The text the box shows; one set from the program that the box kept
    // whole (a refused change from the program is not undone) is cut here.
    void Shown(const QString &text)
    {
        m_shown = text;
        if (MivoCommon::CharacterCount(text) <= m_characters) return;
        int end = int(text.size());
        m_box->setText(CutToCharacters(text, end, m_characters));
    }

private:
    QLineEdit *m_box;
    int m_characters;
    QPointer<const QValidator> m_inner;
    QString m_shown;
};

} // namespace

QString CutToCharacters(const QString &text, int &cursor, int characters)
{
    qsizetype excess = MivoCommon::CharacterCount(text) - characters;
    if (excess <= 0) return text;
    QString out = text;
    int from = cursor;
    for (; excess > 0 && from > 0; --excess) from = CharacterStart(out, from);
    out.remove(from, cursor - from);
    cursor = from;
    int end = int(out.size());
    for (; excess > 0 && end > 0; --excess) end = CharacterStart(out, end);
    out.truncate(end);
    return out;
}

void LimitCharacters(QLineEdit *box, int characters)
{
    // Room for as many characters beyond the first 65,536 (two units each).
    box->setMaxLength(2 * characters);
    // A limit set before gives way, its box's own validator kept.
    const QValidator *before = box->validator();
    const auto *earlier = dynamic_cast<const CharacterLimit *>(before);
    auto *limit = new CharacterLimit(box, characters, earlier ? earlier->Inner() : before);
    box->setValidator(limit);
    delete earlier;
    limit->Shown(box->text());
}

void LimitCharacters(QPlainTextEdit *box, int characters)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, characters] {
        const QString text = box->toPlainText();
        if (MivoCommon::CharacterCount(text) <= characters) return;
        int cursor = box->textCursor().position();
        const QString cut = CutToCharacters(text, cursor, characters);
        QSignalBlocker block(box);
        box->setPlainText(cut);
        QTextCursor at = box->textCursor();
        at.setPosition(cursor);
        box->setTextCursor(at);
    });
}

} // namespace Platform
