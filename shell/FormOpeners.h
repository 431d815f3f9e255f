#pragma once
// Openers that reach the database or the form stack: the help file of the
// current language, a stored incoming inspection and a tool's calibration history.

#include <QString>

class QWidget;

namespace MivoForms {
class MivoCaption;
}

namespace MivoCommon {

// Opens the help file of the current language (the program folder's
// "pelvarine.html" when the language names none). True once asked.
bool ShowHelp(QWidget *window, int data);
// The help file's path for the current language.
QString HelpFilePath();
// Shows a stored incoming inspection read-only: the chooser among the
// incomes of its depot row when there are several, else the view (a
// RecordView, shell/FormRoles.h, that reads the income with progress on the bar).
bool ShowMaterialIncome(int action, int materialType, const QString &incomeId, MivoForms::MivoCaption *caption,
                        QWidget *opener);
// Shows the calibration history of a tool calibration record.
bool OpenToolCalibration(int action, const QString &calibrationId, QWidget *opener);

} // namespace MivoCommon
