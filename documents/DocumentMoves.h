#pragma once
// Moving documents and categories of the document manager into another
// category, without widgets. Items are named by their keys: "c" and the
// ObjectID for a category, "d" and the ObjectID for a document (the first
// letter in any case).

#include <QString>
#include <QStringList>

namespace MivoDocuments {

// Whether the items may be moved onto the target: onto a category unless a
// moved category is the target or one of its ancestors (as of the working
// date; a question that cannot be answered refuses); onto a document only
// when no document is moved (such a move then fails in MoveItems); onto
// anything else never.
bool IsValidDrop(const QString &target, const QStringList &keys);

enum class MoveResult {
    Moved,   // every item written under the target, committed
    Refused, // the right, the target or the tree refused it: nothing written
    Failed   // a write failed: rolled back with its message
};

// Moves the items under the target category in one database action: a
// category gets the target as its parent, a document as its parent with
// the action's date as its DocumentDate. The right of "Documents" is checked
// here, and inside the action, under the category table's lock, each moved
// category is tested again on the parents as they stand (another
// workstation may have moved the target below it meanwhile): a move that
// would make a category its own ancestor is refused with nothing written.
// A target that is no category fails with "CannotSaveData".
MoveResult MoveItems(const QString &target, const QStringList &keys);

// The ObjectID of an item key (without its letter); empty for a key of one letter or less.
QString ItemID(const QString &key);
bool IsCategoryKey(const QString &key);
bool IsDocumentKey(const QString &key);

} // namespace MivoDocuments
