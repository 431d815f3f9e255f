#pragma once
// The drawing card: number, name, description and the picture, chosen from
// a picture file with "Change" and stored with the drawing on OK. A click on
// the picture opens the viewer.

#include "shell/RecordCard.h"
#include "tests/DrawingRecord.h"

class QLabel;
class QPushButton;

namespace Platform {
class CommonDialog;
}

namespace MivoTests {

class frmDrawing : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmDrawing(QWidget *parent = nullptr);

    // "Change": the open-file dialog, then the chosen picture is shown (a
    // file that holds no picture is refused with "NotAPictureFile").
    void ChangeDrawing();
    // The click on the picture: the viewer above this card.
    void ViewDrawing();
    const DrawingPicture &Picture() const { return m_picture; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ClearCard() override;
    void FillCard(Db::Recordset &record) override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void AddWrites(MivoForms::RecordSave &save) const override;

private:
    QLabel *m_imgDrawing;
    QPushButton *m_cmdChangeDrawing;
    Platform::CommonDialog *m_dlgDrawing;
    DrawingPicture m_picture;
};

} // namespace MivoTests
