/*
 * Walks one ordered list of page keys by index, where an m_index of -1 means that no page is
 * current. Start picks the list and its first page that applies; Next runs the current page's
 * check, finds the following page and pushes the old key on the history, which Back pops. Finish
 * calls the saver only where NextIndex finds nothing more.
 */
#include "shell/StepFlow.h"

namespace MivoForms {

void StepFlow::AddPage(const QString &key, Page page) { m_pages.insert(key, std::move(page)); }

void StepFlow::SetPageList(int kind, const QStringList &keys) { m_lists.insert(kind, keys); }

bool StepFlow::Applies(const QString &key) const
{
    const auto it = m_pages.constFind(key);
    if (it == m_pages.constEnd()) return false;
    return !it->applies || it->applies();
}

void StepFlow::Entered() const
{
    const auto it = m_pages.constFind(Current());
    if (it != m_pages.constEnd() && it->entered) it->entered();
}

// Asks the later pages anew on every call, so the answer can change while the user stays on a
// page.
int StepFlow::NextIndex() const
{
    for (int i = m_index + 1; i < m_order.size(); ++i)
        if (Applies(m_order.at(i))) return i;
    return -1;
}

bool StepFlow::Start(int kind)
{
    m_order = m_lists.value(kind);
    m_history.clear();
    m_index = -1;
    m_index = NextIndex();
    if (m_index < 0) return false;
    Entered();
    return true;
}

QString StepFlow::Current() const { return m_index >= 0 ? m_order.at(m_index) : QString(); }

bool StepFlow::HasNext() const { return m_index >= 0 && NextIndex() >= 0; }

bool StepFlow::Next(QStringList *keys)
{
    if (keys) keys->clear();
    if (m_index < 0) return false;
    const Page &page = m_pages[Current()];
    const QStringList failed = page.canLeave ? page.canLeave() : QStringList();
    if (!failed.isEmpty()) {
        if (keys) *keys = failed;
        return false;
    }
    // Searched after the check, so what canLeave changes can still decide which page follows.
    const int next = NextIndex();
    if (next < 0) return false;
    m_history << Current();
    m_index = next;
    Entered();
    return true;
}

bool StepFlow::Back()
{
    if (m_history.isEmpty()) return false;
    // The page is not asked again whether it applies: one visited before stays reachable.
    m_index = static_cast<int>(m_order.indexOf(m_history.takeLast()));
    Entered();
    return true;
}

bool StepFlow::Finish(const Saver &saver, QStringList *keys)
{
    if (keys) keys->clear();
    if (m_index < 0 || HasNext()) return false;
    const Page &page = m_pages[Current()];
    const QStringList failed = page.canLeave ? page.canLeave() : QStringList();
    if (!failed.isEmpty()) {
        if (keys) *keys = failed;
        return false;
    }
    return saver && saver();
}

} // namespace MivoForms
