#include "documents/DocumentMoves.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "material_data/MaterialData.h"
#include "platform/MessagePresenter.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/RecordSave.h"
#include "shell/records/SaveRun.h"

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

// Whether the category is current and not removed: its version in force
// has no end (one removed in this very second is still in force as of now,
// yet nothing may be filed under it). A read that fails answers Unread.
enum class Current { Yes, No, Unread };
Current IsCurrentCategory(const QString &categoryId)
{
    if (!MivoCommon::IsKeyText(categoryId)) return Current::No;
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {QStringLiteral("DocumentCategory")},
                                    QStringLiteral("SELECT ObjectID FROM DocumentCategory WHERE ObjectID = ")
                                        + categoryId + QStringLiteral(" AND ObjectEndDate = ?"),
                                    MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs,
                                    {MivoDataBase::OpenEndDateText()})
        || !rs.isOpen())
        return Current::Unread;
    return rs.eof() ? Current::No : Current::Yes;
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

bool IsGoneCategory(const QString &key)
{
    try {
        return IsCategoryKey(key) && IsCurrentCategory(ItemID(key)) == Current::No;
    } catch (...) {
        return MivoCommon::ReportCaught("IsGoneCategory", false);
    }
}

bool IsValidDrop(const QString &target, const QStringList &keys)
{
    try {
        if (IsCategoryKey(target)) {
            const QString targetId = ItemID(target);
            // Removed meanwhile, never there or no key at all: nothing goes there.
            if (IsCurrentCategory(targetId) != Current::Yes) return false;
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
    // The right of the documents' command, read inside the action whatever
    // form asked, as every save reads it.
    const MivoForms::RecordKind *kind = MivoForms::FindRecordKind(1);
    MivoForms::SaveRight right;
    right.commands = kind ? kind->commands : QStringList{QStringLiteral("Documents")};
    const QString targetId = ItemID(target);
    // A move that would make a category its own ancestor is refused without
    // a word, as the drop the tree refuses; a target that is gone is named.
    const QString cycle = QStringLiteral("CategoryUnderItself"), gone = QStringLiteral("CategoryNotCurrent");
    // An item that is neither a document nor a category is named.
    const QString unknown = QStringLiteral("MoveItemUnknown");
    QString unknownItem;
    QStringList refusals;
    const MivoForms::SaveEnd end = MivoForms::RunSave(
        right,
        [&]() -> QStringList {
            try {
                for (const QString &key : keys)
                    if (!(IsCategoryKey(key) || IsDocumentKey(key)) || !MivoCommon::IsKeyText(ItemID(key))) {
                        unknownItem = key;
                        return {unknown};
                    }
                // One move of categories at a time: the parents and the
                // target tested below cannot change on another workstation
                // before this one commits.
                Db::Connection *conn = MivoCommon::GetOpenConnection();
                if (LockSet *locks = ActionLocks();
                    conn && locks && !locks->take(conn, QStringLiteral("DocumentCategory"), LockSet::TableLock)) {
                    RecordStatementFailure(conn, FailureRunTime);
                    return {};
                }
                if (!IsCategoryKey(target)) {
                    // Nothing can be filed under a document.
                    SetDBActionFailureCode(FailureRunTime);
                    return {};
                }
                CurrentView now;
                switch (IsCurrentCategory(targetId)) {
                case Current::Yes: break;
                case Current::No: return {gone};
                case Current::Unread: RecordStatementFailure(conn, FailureRunTime); return {};
                }
                QStringList documents;
                for (const QString &key : keys) {
                    const QString id = ItemID(key);
                    if (IsCategoryKey(key)) {
                        if (!FitsUnder(targetId, id)) return {cycle};
                        UpdateDBObject(Fields({{"ParentCategoryID", targetId}}), QStringLiteral("DocumentCategory"), id,
                                       MivoCommon::EmptyDate(), false);
                        if (IsDBActionFailed()) return {};
                    } else {
                        documents << id;
                    }
                }
                // The documents in one go: each gets its new version as a
                // single update writes it.
                if (!documents.isEmpty())
                    UpdateDBObjects(
                        Fields({{"ParentID", targetId}, {"DocumentDate", QStringLiteral("0100-01-01 00:00:00")}}),
                        QStringLiteral("Document"), documents);
            } catch (const std::exception &e) {
                MivoCommon::ReportError(QStringLiteral("MoveItems"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                        QString(), false);
                SetDBActionFailureCode(FailureRunTime);
            }
            return {};
        },
        true, &refusals);
    switch (end) {
    case MivoForms::SaveEnd::Saved: return MoveResult::Moved;
    case MivoForms::SaveEnd::NoRight: return MoveResult::Refused;
    case MivoForms::SaveEnd::Refused:
        if (refusals.contains(gone)) MivoForms::ShowCheckMessages({gone});
        if (refusals.contains(unknown))
            MivoCommon::ShowMessageWithParameter(unknown, unknownItem, Platform::vbExclamation);
        return MoveResult::Refused;
    default: return MoveResult::Failed;
    }
}

} // namespace MivoDocuments
