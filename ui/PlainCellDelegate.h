#pragma once
// How our grid paints its cells. Nearly every cell is one line of text,
// perhaps coloured or bold; the style's own item drawing lays such a text
// out several times over (to place it, to elide it, to draw it), which made
// the first paint of a long list cost more than reading it. This delegate
// draws such a cell itself: the background and selection through the style
// as before, the text in the same font, colour, place and elision, laid out
// once for each text, room and font and drawn as laid out (a list shows the
// same codes, names and dates in many rows and on every paint). Every other cell (check box, picture, several lines, wrapped
// text, the focused cell, a cell being edited, a style sheet's look) is left
// to the style's full drawing, so it looks exactly as it always did.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <array>
#include <vector>

class QStyle;

namespace Platform {

class PlainCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Whether paint draws a cell of this look (after initStyleOption) itself.
    static bool drawsItself(const QStyleOptionViewItem &option, const QStyle *style);

    // Whether the text surely fits the width in the font, judged from the
    // advances of its characters alone (false when that cannot tell).
    bool surelyFits(const QString &text, const QFont &font, int width) const;

private:
    // A text as a cell of a given room width and elision shows it.
    struct ShownKey {
        QString text;
        int width;
        int elide;
        bool operator==(const ShownKey &) const = default;
        friend size_t qHash(const ShownKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.width, key.elide);
        }
    };
    // What one font knows: the advances of the first 256 characters, each
    // measured when first needed (negative until then), and the texts
    // shown in it, elided and laid out once for each text and room (a list
    // shows the same codes, names and dates again and again); a grid shows
    // a font or two.
    struct FontTexts {
        QFont font;
        std::array<float, 256> advance;
        QHash<ShownKey, QStaticText> shown;
    };
    FontTexts &textsOf(const QFont &font) const;
    // The text of a cell as drawn: elided to the room, laid out in the font.
    const QStaticText &shownText(const QString &text, const QFont &font, const QFontMetrics &metrics, int width,
                                 Qt::TextElideMode elide) const;
    mutable std::vector<FontTexts> m_fonts;
};

} // namespace Platform
