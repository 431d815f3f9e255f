#pragma once
// The viewer of a drawing: the stored picture of the drawing whose key is
// set as ID, at its own size (cut at the edges of the box) or, with "Fit to
// Window", stretched to the box. It writes nothing.

#include "shell/StackedForm.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPixmap;

namespace MivoForms {
class MivoCaption;
}

namespace MivoTests {

class frmDrawingView : public MivoForms::StackedForm {
    Q_OBJECT
    Q_PROPERTY(QString ID READ ID WRITE SetID)

public:
    explicit frmDrawingView(QWidget *parent = nullptr);

    QString ID() const { return m_id; }
    // Keeps the key and shows the drawing's stored picture at once (an
    // empty box when the drawing or its picture cannot be read).
    void SetID(const QString &id);
    // Shows a picture that is not stored yet (chosen on the drawing card).
    void ShowPicture(const QPixmap &picture);

    Q_INVOKABLE bool SetFormLanguage();

protected:
    void LoadForm() override;

private:
    MivoForms::MivoCaption *m_caption;
    QLabel *m_imgDrawing;
    QCheckBox *m_chkFitToWindow;
    QString m_id;
};

} // namespace MivoTests
