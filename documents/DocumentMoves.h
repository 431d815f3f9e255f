#pragma once
// Moving documents and categories of the document manager into another
// category, without widgets. Items are named by their keys: "c" and the
// ObjectID for a category, "d" and the ObjectID for a document (the first
// letter in any case).

#include <QString>
#include <QStringList>

namespace MivoDocuments {

// Whether the items may be moved onto the target: onto a current category
// (as of the working date) unless a moved category is the target or one of
// its ancestors (a question that cannot be answered refuses); onto a
// document only when no document is moved (such a move then fails in
// MoveItems); onto anything else never.
bool IsValidDrop(const QString &target, const QStringList &keys);

enum class MoveResult {
    Moved,   // every item written under the target, committed
    Refused, // the right, the target or the tree refused it: nothing written
    Failed   // a write failed: rolled back with its message
};

// Moves the items under the target category in one save (RunSave): a
// category gets the target as its parent, a document as its parent with the
// action's date as its DocumentDate. The right of "Documents" is read inside
// the action, and under the category table's lock the target is tested to
// be a current category ("CategoryNotCurrent" when it was removed, never
// existed or is no key) and each moved category is tested again on the
// parents as they stand (another workstation may have moved the target
// below it meanwhile): a move that would make a category its own ancestor is
// refused without a message. An item whose key is neither a document's nor
// a category's refuses the move, named ("MoveItemUnknown"). Refused moves
// write nothing. A target that is no category fails with "CannotSaveData";
// a lost server is named as such.
MoveResult MoveItems(const QString &target, const QStringList &keys);

// Whether the key names a category that is no longer current (removed,
// never there, or no key at all); false when that cannot be read.
bool IsGoneCategory(const QString &key);

// The ObjectID of an item key (without its letter); empty for a key of one letter or less.
QString ItemID(const QString &key);
bool IsCategoryKey(const QString &key);
bool IsDocumentKey(const QString &key);

} // namespace MivoDocuments
