#include "documents/DocumentMoves.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "database/Connections.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "material_data/MaterialData.h"
#include "platform/MessagePresenter.h"
#include "shell/records/Rights.h"

#include <exception>

namespace MivoDocuments {

namespace {

bool StartsWith(const QString &key, char letter)
{
    return key.size() > 1 && key.at(0).toLower() == QLatin1Char(letter);
}

// Whether the category may go under the target: not the target itself, not
// one of its ancestors.
bool FitsUnder(const QString &targetId, const QString &categoryId)
{
    if (categoryId == targetId) return false;
    return !MivoMaterialData::IsParentCategory(targetId, categoryId);
}

MivoCommon::TextArray Fields(std::initializer_list<std::pair<const char *, QString>> values)
{
    MivoCommon::TextArray fields(2, static_cast<int>(values.size()));
    int i = 0;
    for (const auto &[column, value] : values) {
        ++i;
        fields(1, i) = QString::fromLatin1(column);
        fields(2, i) = value;
    }
    return fields;
}

// Reads as of now while it lives (a move is tested on the parents as they
// stand, whatever date the user is looking at).
class CurrentView {
public:
    CurrentView() : m_kept(MivoDataBase::GetViewDate()) { MivoDataBase::SetViewDate(MivoCommon::EmptyDate()); }
    ~CurrentView() { MivoDataBase::SetViewDate(m_kept); }

private:
    QDateTime m_kept;
};

} // namespace

QString ItemID(const QString &key) { return key.size() > 1 ? key.mid(1) : QString(); }
bool IsCategoryKey(const QString &key) { return StartsWith(key, 'c'); }
bool IsDocumentKey(const QString &key) { return StartsWith(key, 'd'); }

bool IsValidDrop(const QString &target, const QStringList &keys)
{
    try {
        if (IsCategoryKey(target)) {
            const QString targetId = ItemID(target);
            for (const QString &key : keys)
                if (IsCategoryKey(key) && !FitsUnder(targetId, ItemID(key))) return false;
            return true;
        }
        if (IsDocumentKey(target)) {
            for (const QString &key : keys)
                if (IsDocumentKey(key)) return false;
            return true;
        }
        return false;
    } catch (...) {
        return MivoCommon::ReportCaught("IsValidDrop", false);
    }
}

MoveResult MoveItems(const QString &target, const QStringList &keys)
{
    using namespace MivoDataBase;
    if (target.size() <= 1) return MoveResult::Refused;
    // Checked here, where the move is written, whatever form asked.
    if (!MivoForms::UserHasKindRight(1)) {
        MivoForms::ShowNoRight();
        return MoveResult::Refused;
    }
    const QString targetId = IDToSQL(ItemID(target));
    bool refused = false;
    const bool moved = RunDBAction(MainIndex, [&] {
        refused = false;
        try {
            // One move of categories at a time: the parents tested below
            // cannot change on another workstation before this one commits.
            Db::Connection *conn = MivoCommon::GetOpenConnection();
            if (LockSet *locks = ActionLocks();
                conn && locks && !locks->take(conn, QStringLiteral("DocumentCategory"), LockSet::TableLock)) {
                RecordStatementFailure(conn, FailureRunTime);
                return;
            }
            if (!IsCategoryKey(target)) {
                // Nothing can be filed under a document.
                SetDBActionFailureCode(FailureRunTime);
                return;
            }
            CurrentView now;
            QStringList documents;
            for (const QString &key : keys) {
                if (key.size() <= 1) continue;
                const QString id = IDToSQL(ItemID(key));
                if (IsCategoryKey(key)) {
                    if (!FitsUnder(targetId, id)) {
                        refused = true;
                        SetDBActionFailureCode(FailureSilent);
                        return;
                    }
                    UpdateDBObject(Fields({{"ParentCategoryID", targetId}}), QStringLiteral("DocumentCategory"), id,
                                   MivoCommon::EmptyDate(), false);
                    if (IsDBActionFailed()) return;
                } else if (IsDocumentKey(key)) {
                    documents << id;
                }
            }
            // The documents in one go: each gets its new version as a single
            // update writes it.
            if (!documents.isEmpty())
                UpdateDBObjects(
                    Fields({{"ParentID", targetId}, {"DocumentDate", QStringLiteral("0100-01-01 00:00:00")}}),
                    QStringLiteral("Document"), documents);
        } catch (const std::exception &e) {
            MivoCommon::ReportError(QStringLiteral("MoveItems"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                    QString(), false);
            SetDBActionFailureCode(FailureRunTime);
        }
    });
    if (moved) return MoveResult::Moved;
    return refused ? MoveResult::Refused : MoveResult::Failed;
}

} // namespace MivoDocuments
