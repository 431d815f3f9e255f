#include "shell/records/RecordKinds.h"


#include <map>

namespace MivoForms {

namespace {
std::map<int, RecordKind> &Kinds()
{
    static std::map<int, RecordKind> kinds;
    return kinds;
}
} // namespace

RecordKind ListKind(int formType, const QString &table, const QString &cardForm, const QString &chooseKey,
                    const QString &titleKey, const QString &thirdColumn)
{
    RecordKind kind;
    kind.formType = formType;
    kind.table = table;
    kind.cardForm = cardForm;
    kind.chooseKey = chooseKey;
    kind.titleKey = titleKey;
    kind.thirdColumn = thirdColumn;
    return kind;
}

void RegisterRecordKind(const RecordKind &kind) { Kinds()[kind.formType] = kind; }

const RecordKind *FindRecordKind(int formType)
{
    const auto it = Kinds().find(formType);
    return it == Kinds().end() ? nullptr : &it->second;
}

QList<int> RecordKindCodes()
{
    QList<int> codes;
    for (const auto &entry : Kinds()) codes.append(entry.first);
    return codes;
}

const RecordKind *FindMaterialKind(int materialType)
{
    for (const auto &entry : Kinds())
        if (entry.second.materialTypes.contains(materialType)) return &entry.second;
    return nullptr;
}

void ClearRecordKinds() { Kinds().clear(); }

} // namespace MivoForms
