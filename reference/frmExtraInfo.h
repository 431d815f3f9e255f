#pragma once
// The extra-information set card: a numbered, named, ordered list of
// conditions. Conditions are chosen from the condition list (each at most
// once) and written with the set in one database action.

#include "core/TextArray.h"
#include "shell/RecordCard.h"

class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoReference {

class frmExtraInfo : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmExtraInfo(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    void CardOpened() override;
    void CardSetUp() override;
    void ClearCard() override;
    void LockCard(bool locked) override;
    void AddWrites(MivoForms::RecordSave &save) const override;

private:
    bool LoadConditions();
    void SaveExtraInfoRows(qint32 action, const QString &id) const;
    void AddConditions();
    void DeleteCondition();
    void OpenCondition();
    void EnableAddButton();

    Platform::FlexGrid *m_flexValue;
    QPushButton *m_cmdAddNewItem, *m_cmdDeleteItem;
    int m_pendingChooser = 0;
    MivoCommon::TextArray m_loadedRows; // condition, set row
};

// Registers the extra-information set card.
void RegisterExtraInfoForms();

} // namespace MivoReference
