#pragma once
// The step flow of a wizard, without widgets: the pages of each wizard kind
// in order, the pages that do not apply skipped, a can-leave check per page
// answering message keys, Next and Back with the history of the pages
// actually visited, and the finish through a saver.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace MivoForms {

class StepFlow {
public:
    struct Page {
        // Whether the page is shown now (default: always); asked when moving onto it.
        std::function<bool()> applies;
        // The message keys that keep the user on the page (default: none);
        // an empty key keeps the user without a message (the check showed its own).
        std::function<QStringList()> canLeave;
        // Run on every entry into the page: at the start, after Next and
        // after Back (default: nothing).
        std::function<void()> entered = {};
    };
    using Saver = std::function<bool()>;

    // Declares (or replaces) a page.
    void AddPage(const QString &key, Page page);
    // The pages of a wizard kind, in order (keys of declared pages).
    void SetPageList(int kind, const QStringList &keys);

    // Starts the kind at its first page that applies; false when none does
    // (or the kind has no list). The history starts afresh.
    bool Start(int kind);
    // The current page ("" before a start).
    QString Current() const;
    // The pages visited before the current one, oldest first.
    QStringList History() const { return m_history; }
    bool CanGoBack() const { return !m_history.isEmpty(); }
    // Whether a page that applies follows the current one.
    bool HasNext() const;

    // Leaves the current page for the next page that applies, when the
    // page's check passes; the check's message keys otherwise (nothing moves).
    // False without a move (a failed check, or no next page).
    bool Next(QStringList *keys = nullptr);
    // Back to the page visited before; false at the first.
    bool Back();
    // On the last page: its check, then the saver. False when the check
    // failed (keys given), when a page would follow, or when the saver failed.
    bool Finish(const Saver &saver, QStringList *keys = nullptr);

private:
    bool Applies(const QString &key) const;
    void Entered() const;
    int NextIndex() const;

    QHash<QString, Page> m_pages;
    QHash<int, QStringList> m_lists;
    QStringList m_order, m_history;
    int m_index = -1;
};

} // namespace MivoForms
