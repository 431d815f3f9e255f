#include "shell/StackedForm.h"

#include "common/Messages.h"
#include "core/TextArray.h"
#include "platform/MessagePresenter.h"
#include "shell/FormStack.h"
#include "ui/DateBox.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace MivoForms {

bool ShowRowMessages(QWidget *form, const RowMessages &messages)
{
    if (messages.isEmpty()) return true;
    MivoCommon::TextArray keys(static_cast<int>(messages.size()), 1);
    QStringList parameters;
    for (int i = 0; i < messages.size(); ++i) {
        keys(i + 1, 1) = messages[i].key;
        parameters << messages[i].parameters;
    }
    if (parameters.isEmpty())
        MivoCommon::ShowMessages(keys, Platform::vbExclamation);
    else
        MivoCommon::ShowMessagesWithParameters(keys, MivoCommon::TextList::fromItems(parameters),
                                               Platform::vbExclamation);
    if (form && !messages.first().field.isEmpty())
        if (auto *field = form->findChild<QWidget *>(messages.first().field)) field->setFocus();
    return false;
}

BoxTaken AlwaysTaken(std::function<void()> step)
{
    return [step = std::move(step)] {
        step();
        return true;
    };
}

StackedForm::StackedForm(QWidget *parent) : QWidget(parent) {}

StackedForm::~StackedForm()
{
    // A box that has the focus as the form goes is left once more, when
    // the form is no more than a widget.
    for (const KeptBox &kept : m_kept)
        if (kept.box) disconnect(kept.box, nullptr, this, nullptr);
}

bool StackedForm::EnsureLoaded()
{
    if (m_loaded || m_loading) return m_loaded;
    m_loading = true;
    LoadForm();
    m_loading = false;
    m_loaded = true;
    return true;
}

void StackedForm::showEvent(QShowEvent *event)
{
    EnsureLoaded();
    // The date boxes the load made; those made later join at the next OK.
    KeepDateBoxes();
    QWidget::showEvent(event);
}

StackedForm *StackedForm::FormOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *form = qobject_cast<StackedForm *>(w)) return form;
    return nullptr;
}

namespace {

// The text of a box as it stands, to tell whether it changed since it was refused.
QString TextOf(const QWidget *box)
{
    if (auto *line = qobject_cast<const QLineEdit *>(box)) return line->text();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(box)) return spin->text();
    return {};
}

} // namespace

namespace {

// While the refusal of a box left for another is on screen, the characters
// typed meanwhile are meant for the box the person went to: they are kept
// from the message window (which has no use for them) to be put there.
// Enter, Escape, the space bar and keys with Ctrl or Alt still reach it.
class TypedMeanwhile : public QObject {
public:
    TypedMeanwhile() { qApp->installEventFilter(this); }
    ~TypedMeanwhile() override { qApp->removeEventFilter(this); }
    QString text;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString typed = key->text();
        if (typed.isEmpty() || !typed.front().isPrint() || typed.front().isSpace()) return false;
        text += typed;
        return true;
    }
};

} // namespace

void StackedForm::KeepBox(QLineEdit *box, BoxCondition condition, BoxTaken taken)
{
    // A box gone leaves its condition behind.
    std::erase_if(m_kept, [](const KeptBox &kept) { return kept.box.isNull(); });
    m_kept.push_back({box, std::move(condition), std::move(taken), std::nullopt});
    connect(box, &QLineEdit::editingFinished, this, [this, box] { BoxLeft(box); });
}

void StackedForm::KeepNumberBox(QLineEdit *box, NumberBox kind, BoxCondition condition, BoxTaken taken)
{
    KeepBox(box, std::move(condition), std::move(taken));
    m_kept.back().number = kind;
}

std::optional<NumberBox> StackedForm::NumberBoxKind(const QWidget *box) const
{
    for (const KeptBox &kept : m_kept)
        if (kept.box == box && kept.number) return kept.number;
    return std::nullopt;
}

void StackedForm::KeepBox(QAbstractSpinBox *box, BoxCondition condition, BoxTaken taken)
{
    std::erase_if(m_kept, [](const KeptBox &kept) { return kept.box.isNull(); });
    // A date box the form keeps already (found on it) takes the condition.
    const auto at = std::find_if(m_kept.begin(), m_kept.end(), [box](const KeptBox &k) { return k.box == box; });
    if (at != m_kept.end()) {
        at->condition = std::move(condition);
        at->taken = std::move(taken);
        return;
    }
    m_kept.push_back({box, std::move(condition), std::move(taken), std::nullopt});
    // The box takes its typed text as it is left, before it says so.
    connect(box, &QAbstractSpinBox::editingFinished, this, [this, box] { BoxLeft(box); });
}

void StackedForm::KeepDateBoxes()
{
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>()) {
        if (!dynamic_cast<Platform::TypedValueBox *>(box) || FormOf(box) != this) continue;
        if (std::none_of(m_kept.begin(), m_kept.end(), [box](const KeptBox &k) { return k.box == box; }))
            KeepBox(box, {}, {});
    }
}

void StackedForm::BoxLeft(QWidget *box)
{
    // A form closing takes the focus from its boxes: that is no leaving.
    if (m_showingRefusal || !isVisible() || !TakesInput(box)) return;
    const auto at = std::find_if(m_kept.begin(), m_kept.end(), [box](const KeptBox &k) { return k.box == box; });
    if (at == m_kept.end()) return;
    // A copy: what the box does may keep or drop boxes.
    const KeptBox kept = *at;
    if (CheckKeptBox(kept, true)) TakeKeptBox(kept, true);
}

bool StackedForm::KeepsBox(const QWidget *box) const
{
    // A date box of the form is kept from its first showing or the next OK.
    if (dynamic_cast<const Platform::TypedValueBox *>(box) && FormOf(const_cast<QWidget *>(box)) == this) return true;
    return std::any_of(m_kept.begin(), m_kept.end(), [box](const KeptBox &kept) { return kept.box == box; });
}

bool StackedForm::TakesInput(const QWidget *box) const
{
    auto *form = const_cast<StackedForm *>(this);
    if (!box->isEnabledTo(form) || !box->isVisibleTo(form)) return false;
    if (auto *line = qobject_cast<const QLineEdit *>(box)) return !line->isReadOnly();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(box)) return !spin->isReadOnly();
    return true;
}

bool StackedForm::RefusedJustNow(QWidget *box) const
{
    return box && std::any_of(m_refusedBoxes.begin(), m_refusedBoxes.end(), [box](const auto &refused) {
               return refused.first == box && refused.second == TextOf(box);
           });
}

void StackedForm::Remember(QWidget *box)
{
    m_refusedBoxes.push_back({box, TextOf(box)});
    // The next user action is another try: its refusal is told again.
    QTimer::singleShot(0, this, [this] { m_refusedBoxes.clear(); });
}

void StackedForm::Refused(QWidget *box, bool focusLater)
{
    if (!box) return;
    Remember(box);
    // The focus coming back to the refused box takes it from another box:
    // that box is not left in the person's sense, and is not checked. The
    // refused text is selected, so that what the person types replaces it.
    auto refocus = [this](QWidget *refused) {
        m_showingRefusal = true;
        refused->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(refused)) line->selectAll();
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(refused)) spin->selectAll();
        m_showingRefusal = false;
    };
    // Leaving, the focus is on its way to another widget: it comes back
    // once it got there.
    QPointer<QWidget> later = box;
    if (focusLater)
        QTimer::singleShot(0, this, [later, refocus] {
            if (later) refocus(later);
        });
    else
        refocus(box);
}

bool StackedForm::CheckKeptBox(const KeptBox &kept, bool focusLater)
{
    QWidget *box = kept.box;
    if (!box) return true;
    if (auto *typed = dynamic_cast<Platform::TypedValueBox *>(box)) {
        m_showingRefusal = true;
        const bool taken = typed->TakeTypedText();
        m_showingRefusal = false;
        if (!taken) {
            Refused(box, focusLater);
            return false;
        }
    }
    const RowMessages messages = kept.condition ? kept.condition() : RowMessages{};
    if (messages.isEmpty()) return true;
    // Told a moment ago (left, then OK or Enter right after): once is enough.
    if (!RefusedJustNow(box)) {
        m_showingRefusal = true;
        QString typed;
        if (focusLater) {
            const TypedMeanwhile meanwhile;
            ShowRowMessages(nullptr, messages);
            typed = meanwhile.text;
        } else {
            ShowRowMessages(nullptr, messages);
        }
        m_showingRefusal = false;
        // Left for another box: what was typed while the refusal showed
        // goes into that box, as the person meant it; the focus then comes
        // back to the refused box.
        auto *went = qobject_cast<QLineEdit *>(window()->focusWidget());
        if (!typed.isEmpty() && went && went != box && FormOf(went) == this && TakesInput(went)) went->insert(typed);
    }
    Refused(box, focusLater);
    return false;
}

bool StackedForm::TakeKeptBox(const KeptBox &kept, bool focusLater)
{
    QPointer<QWidget> box = kept.box;
    auto *line = qobject_cast<QLineEdit *>(box.data());
    if (!kept.taken) {
        if (line) line->setModified(false);
        return true;
    }
    // What the box does told of its fault a moment ago: not again.
    if (RefusedJustNow(box)) {
        Refused(box, focusLater);
        return false;
    }
    m_showingRefusal = true;
    const bool taken = kept.taken();
    m_showingRefusal = false;
    if (!box) return taken;
    // What the box does may ask whether it was typed into.
    if (line) line->setModified(!taken);
    if (taken) return true;
    Refused(box, focusLater);
    return false;
}

bool StackedForm::AcceptBoxes()
{
    if (m_showingRefusal) return false;
    if (m_accepted > 0) return true;
    KeepDateBoxes();
    // A copy: what a box does with its text may keep or drop boxes.
    const std::vector<KeptBox> kept = m_kept;
    std::vector<std::pair<QPointer<QWidget>, RowMessages>> refused;
    for (const KeptBox &k : kept) {
        if (!k.box || !TakesInput(k.box)) continue;
        if (auto *typed = dynamic_cast<Platform::TypedValueBox *>(k.box.data())) {
            // A date box tells its own refusal as it takes its text: after
            // another box's refusal it waits for the next OK, so that one
            // box tells what this OK refuses.
            if (!refused.empty()) continue;
            m_showingRefusal = true;
            const bool taken = typed->TakeTypedText();
            m_showingRefusal = false;
            if (!taken) {
                Refused(k.box, false);
                return false;
            }
        }
        const RowMessages messages = k.condition ? k.condition() : RowMessages{};
        if (!messages.isEmpty()) refused.push_back({k.box, messages});
    }
    if (!refused.empty()) {
        TellRefusals(refused);
        return false;
    }
    for (const KeptBox &k : kept) {
        auto *line = qobject_cast<QLineEdit *>(k.box.data());
        if (!line || !TakesInput(line) || !line->isModified()) continue;
        if (!TakeKeptBox(k, false)) return false;
    }
    return true;
}

void StackedForm::TellRefusals(const std::vector<std::pair<QPointer<QWidget>, RowMessages>> &refused)
{
    // Where each widget stands in the form's order (its focus chain).
    QHash<const QWidget *, int> order;
    int place = 0;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) order.insert(w, place++);
    const auto placeOf = [this, &order](const QString &field) {
        const QWidget *w = field.isEmpty() ? nullptr : findChild<QWidget *>(field);
        return w ? order.value(w, -1) : -1;
    };
    RowMessages joined = ChecksAtOk();
    qsizetype fromBoxes = 0;
    bool toldJustNow = true;
    for (const auto &[box, messages] : refused) {
        if (!box) continue;
        fromBoxes += messages.size();
        toldJustNow = toldJustNow && RefusedJustNow(box);
        QStringList fields{box->objectName()};
        for (const RowMessage &m : messages)
            if (!m.field.isEmpty() && !fields.contains(m.field)) fields << m.field;
        // In place of the form's own messages on the box, else before the
        // first message on a field that follows the box.
        qsizetype at = -1;
        for (qsizetype i = 0; i < joined.size(); ++i)
            if (fields.contains(joined[i].field)) {
                at = i;
                break;
            }
        if (at >= 0) {
            joined.erase(std::remove_if(joined.begin() + at, joined.end(),
                                        [&fields](const RowMessage &m) { return fields.contains(m.field); }),
                         joined.end());
        } else {
            const int boxPlace = order.value(box, -1);
            at = joined.size();
            for (qsizetype i = 0; i < joined.size() && boxPlace >= 0; ++i)
                if (placeOf(joined[i].field) > boxPlace) {
                    at = i;
                    break;
                }
        }
        for (qsizetype i = 0; i < messages.size(); ++i) joined.insert(at + i, messages[i]);
    }
    // Told a moment ago (left, then OK right after) and nothing more to
    // tell: once is enough.
    if (!(toldJustNow && joined.size() == fromBoxes)) {
        m_showingRefusal = true;
        ShowRowMessages(nullptr, joined);
        m_showingRefusal = false;
    }
    // The focus to the first message's field: a refused box takes it with
    // its text selected; every refused box is told once until the events
    // are next handled.
    // A refused box answers for its own name: another box of that name (a
    // second panel of the same kind) is not the one told.
    QWidget *first = nullptr;
    if (!joined.isEmpty()) {
        for (const auto &[box, messages] : refused)
            if (box && box->objectName() == joined.first().field) {
                first = box;
                break;
            }
        if (!first) first = findChild<QWidget *>(joined.first().field);
    }
    QWidget *focused = nullptr;
    for (const auto &[box, messages] : refused)
        if (box && (box == first || (!first && !focused))) focused = box;
    for (const auto &[box, messages] : refused)
        if (box && box != focused) Remember(box);
    if (focused) {
        Refused(focused, false);
    } else if (first) {
        m_showingRefusal = true;
        first->setFocus();
        m_showingRefusal = false;
    }
}

bool StackedForm::CheckBox(QWidget *box)
{
    if (m_showingRefusal) return false;
    const auto at = std::find_if(m_kept.begin(), m_kept.end(), [box](const KeptBox &k) { return k.box == box; });
    if (!box || at == m_kept.end() || !TakesInput(box)) return true;
    const KeptBox kept = *at;
    return CheckKeptBox(kept, false);
}

bool StackedForm::AcceptBoxesThen(const std::function<void()> &action)
{
    if (!AcceptBoxes()) return false;
    QPointer<StackedForm> self = this;
    ++m_accepted;
    action();
    if (self) --m_accepted;
    return true;
}

void StackedForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted()) return;
    ReturnToPreviousForm(this);
}

} // namespace MivoForms
