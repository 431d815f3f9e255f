/*
 * Builds the save of a drawing from a check, run on the record's values, and a writer that puts
 * the chosen picture into the row. Both go through StoredPictureFile, whose empty result counts as
 * no picture. The writer answers an unreadable file with a message key, while a database failure
 * is recorded as a failure code instead. Both hold copies of the picture data, so a file chosen
 * later needs a new save.
 */
#include "tests/DrawingRecord.h"

#include "database/Connections.h"
#include "database/Schema.h"
#include "database/Transactions.h"
#include "fillers/StoredPictures.h"

namespace MivoTests {

QStringList DrawingChecks(qint32 action, const MivoForms::RecordValues &values, const DrawingPicture &picture)
{
    QStringList keys;
    if (action != 1 && action != 2) return keys;
    if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterDrawingName");
    if (values.Value(QStringLiteral("Number")).isEmpty()) keys << QStringLiteral("EnterDrawingNumber");
    // A chosen file decides alone: with storedId "7" and a chosen path that yields no picture, the
    // stored one does not count and EnterDrawing is added.
    const bool hasPicture = picture.chosenPath.isEmpty()
                                ? !picture.storedId.isEmpty()
                                : !MivoDataBase::StoredPictureFile(picture.chosenPath).isEmpty();
    if (!hasPicture) keys << QStringLiteral("EnterDrawing");
    return keys;
}

MivoForms::RecordSave::Writer DrawingPictureWriter(const QString &chosenPath)
{
    return [path = chosenPath](qint32 action, const QString &id) {
        if (action == 3 || path.isEmpty()) return QString();
        // Read again now: the file may have gone since it was chosen.
        const QByteArray stored = MivoDataBase::StoredPictureFile(path);
        if (stored.isEmpty()) return QStringLiteral("EnterDrawing");
        using namespace MivoDataBase;
        // The version the action has just written gets the picture.
        Db::Connection *conn = GetConnection(MainIndex);
        // Exactly one open version must match: a count of 0 or 2 is recorded as FailureNotFound.
        qint64 changed = 0;
        if (!RunStatement(conn,
                          QStringLiteral("UPDATE Drawing SET DrawingFile = ? WHERE ObjectID = ? AND ObjectEndDate = '")
                              + OpenEndDateText() + u'\'',
                          {stored, IDToSQL(id).toLongLong()}, &changed))
            RecordStatementFailure(conn, FailureRunTime);
        else if (changed != 1)
            SetDBActionFailureCode(FailureNotFound);
        return QString();
    };
}

MivoForms::RecordSave DrawingSave(const DrawingPicture &picture)
{
    MivoForms::RecordSave save(DrawingFormType);
    save.AddCheck([picture](qint32 action, const MivoForms::RecordValues &values) {
        return DrawingChecks(action, values, picture);
    });
    save.AddWriter(DrawingPictureWriter(picture.chosenPath));
    return save;
}

} // namespace MivoTests
