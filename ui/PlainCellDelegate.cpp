#include "ui/PlainCellDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>
#include <QStyle>
#include <QWidget>
#include <optional>

namespace Platform {

namespace {

// A text drawn as it is on one line, in the cell's own font: Latin, Greek,
// Cyrillic, Armenian and the common signs and punctuation. No line or
// paragraph break, tab or other control character, no direction mark, no
// right-to-left or joined script (laid out run by run) and no script the font
// may leave to another font with other heights. Nor trailing white space,
// which the layout leaves out when it decides to elide.
bool IsPlainLine(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0x058F) || (u >= 0x1E00 && u <= 0x1FFF)
                           || (u >= 0x2010 && u <= 0x2027) || (u >= 0x2030 && u <= 0x205E)
                           || (u >= 0x20A0 && u <= 0x20CF) || (u >= 0x2100 && u <= 0x218F);
        if (!plain) return false;
    }
    return text.isEmpty() || !text.back().isSpace();
}

// Whether the style's panel of the cell is drawn with nothing: in the
// common styles' look (Fusion's included) a cell that is neither selected
// nor alternate and has no background of its own has no panel. Another
// style may draw one (hovered cells): its panel is always drawn.
bool HasNoPanel(const QStyleOptionViewItem &option, const QStyle *style)
{
    if (option.state & QStyle::State_Selected || option.features & QStyleOptionViewItem::Alternate
        || option.backgroundBrush.style() != Qt::NoBrush)
        return false;
    const char *name = style->metaObject()->className();
    return qstrcmp(name, "QFusionStyle") == 0 || qstrcmp(name, "QCommonStyle") == 0;
}

// What kerning may add to a text's width beyond the sum of its characters'
// advances, in pixels: generous, as a text judged too wide is only measured.
constexpr float KerningAllowancePerChar = 0.5f;
constexpr float KerningAllowance = 1.0f;

} // namespace

bool PlainCellDelegate::drawsItself(const QStyleOptionViewItem &option, const QStyle *style)
{
    constexpr auto others =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    if (option.features & others) return false;
    // The focus frame and an open editor are the style's to place.
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Editing)) return false;
    if (option.direction != Qt::LeftToRight || option.displayAlignment != (Qt::AlignLeft | Qt::AlignVCenter))
        return false;
    // A style sheet may give items margins, borders or a look of their own.
    if (!style || style->inherits("QStyleSheetStyle")) return false;
    // A row too low for its font: the style clips the text to the cell.
    if (option.fontMetrics.height() > option.rect.height()) return false;
    return IsPlainLine(option.text);
}

void PlainCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (!drawsItself(opt, style)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }

    if (!HasNoPanel(opt, style)) style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (opt.text.isEmpty()) return;

    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    const QColor colour =
        opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);

    // The style's text room: the cell less the focus frame's margin and a
    // pixel on each side; one line centred in the cell's height.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = opt.rect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics &metrics = opt.fontMetrics;
    const int lineHeight = metrics.height();
    const int top = room.top() + room.height() / 2 - lineHeight / 2;
    const QStaticText &shown = shownText(opt.text, opt.font, metrics, room.width(), opt.textElideMode);

    const QPen pen = painter->pen();
    const QFont font = painter->font();
    painter->setPen(colour);
    painter->setFont(opt.font);
    // A laid-out text is placed by its top: the baseline less the font's ascent.
    painter->drawStaticText(QPointF(room.left(), top + metrics.ascent() - QFontMetricsF(opt.font).ascent()), shown);
    painter->setFont(font);
    painter->setPen(pen);
}

PlainCellDelegate::FontTexts &PlainCellDelegate::textsOf(const QFont &font) const
{
    for (FontTexts &f : m_fonts)
        if (f.font == font) return f;
    // Fonts of cells come and go (a form may set a font now and then): a few at most.
    if (m_fonts.size() >= 8) m_fonts.erase(m_fonts.begin());
    FontTexts &f = m_fonts.emplace_back();
    f.font = font;
    f.advance.fill(-1.0f);
    return f;
}

const QStaticText &PlainCellDelegate::shownText(const QString &text, const QFont &font, const QFontMetrics &metrics,
                                                int width, Qt::TextElideMode elide) const
{
    // A text depends on nothing but its key and the font: what is kept is
    // never out of date, only bounded in number.
    constexpr qsizetype MostTexts = 1024;
    QHash<ShownKey, QStaticText> &shown = textsOf(font).shown;
    ShownKey key{text, width, static_cast<int>(elide)};
    if (auto at = shown.constFind(key); at != shown.constEnd()) return *at;
    if (shown.size() >= MostTexts) shown.clear();
    QStaticText laidOut(surelyFits(text, font, width) ? text : metrics.elidedText(text, elide, width));
    laidOut.setTextFormat(Qt::PlainText);
    return *shown.insert(std::move(key), std::move(laidOut));
}

bool PlainCellDelegate::surelyFits(const QString &text, const QFont &font, int width) const
{
    const float room = static_cast<float>(width) - KerningAllowance;
    float used = 0;
    std::array<float, 256> &advance = textsOf(font).advance;
    std::optional<QFontMetricsF> metrics;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u > 0xFF) return false;
        float &a = advance[u];
        if (a < 0) {
            if (!metrics) metrics.emplace(font);
            a = static_cast<float>(metrics->horizontalAdvance(c));
        }
        used += a + KerningAllowancePerChar;
        if (used > room) return false;
    }
    return true;
}

} // namespace Platform
