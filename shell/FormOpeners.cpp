/*
 * Opens the help page, a stored material income or a tool's calibration record. The two record
 * openers create their form by its registered name, hand over the input as properties and show it
 * through the form stack; they answer false when the name has no factory. The help opener tries
 * the desktop first and falls back to a viewer inside the program. All three catch exceptions and
 * report them instead of passing them to the caller.
 */
#include "shell/FormOpeners.h"

#include "common/ErrorLog.h"
#include "common/Files.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "platform/MessagePresenter.h"
#include "common/MaterialType.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Scalars.h"
#include "database/Texts.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormRoles.h"
#include "shell/FormStack.h"
#include "ui/DesktopOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QVariant>
#include <exception>

namespace MivoCommon {

QString HelpFilePath()
{
    const QString sql = QStringLiteral("SELECT HelpFileName") + QStringLiteral(" FROM ")
                        + QStringLiteral("MivoLanguage") + QStringLiteral(" WHERE ObjectID = ")
                        + MivoDataBase::IDToSQL(QString::number(MivoDataBase::GetLanguageID()));
    // The name is trimmed so that blanks alone lead to the default page below. A stored
    // docs/help.html ends up as help.html in the program folder.
    const QString name =
        MivoDataBase::GetOneValueBySQL(MivoDataBase::SystemIndex, sql, {QStringLiteral("MivoLanguage")}, EmptyDate(),
                                       QString(), QString(), QString(), false)
            .trimmed();
    // Only a file name inside the program's folder.
    const QString file = name.isEmpty() ? QStringLiteral("pelvarine.html") : QFileInfo(name).fileName();
    return ProgramFolder() + PathSeparator + file;
}

bool ShowHelp(QWidget *parent, int)
{
    try {
        const QString path = HelpFilePath();
        // A help page that is not there is said, not passed over in silence.
        if (!FileExists(path)) {
            ShowMessage(QStringLiteral("MissingFile"), Platform::vbExclamation);
            return true;
        }
        // Without a browser of the desktop's the page shows in the program.
        if (!Platform::OpenWithDesktop(path, QStringLiteral("text/html"))) {
            QString tip;
            Platform::ShowPageViewer(path, MivoDataBase::GetControlCaption(QStringLiteral("HelpViewer"), tip), parent);
        }
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("ShowHelp", false);
    }
}

bool ShowMaterialIncome(int action, int materialType, const QString &incomeId, MivoForms::MivoCaption *caption,
                        QWidget *opener)
{
    try {
        const QString table = MivoCommon::MaterialTypeOf(materialType).incomeTable;
        // The table name goes straight into the SQL below, so a type without an income table has
        // to stop here.
        if (table.isEmpty()) return false;
        const QString id = MivoDataBase::IDToSQL(incomeId);
        const QString depot =
            MivoDataBase::GetOneValueBySQL(MivoDataBase::MainIndex,
                                           QStringLiteral("SELECT DepotID") + QStringLiteral(" FROM ") + table
                                               + QStringLiteral(" WHERE ObjectID = ") + id,
                                           {table}, EmptyDate(), QString(), QString(), QString(), false);
        int count = 1;
        // Without a depot row the value is 0 or empty. Counting those would lump unrelated incomes
        // together as one group, so count stays 1 and the view opens.
        if (depot != QStringLiteral("0") && !depot.isEmpty()) {
            // The subquery finds the depot row of this income, and the count includes the income
            // itself. If incomes 1 and 2 both have DepotID 5, asking for either gives 2 and the
            // chooser opens.
            const QString sql = QStringLiteral("SELECT COUNT(*)") + QStringLiteral(" FROM ") + table
                                + QStringLiteral(" WHERE DepotID = (") + QStringLiteral(" SELECT DepotID")
                                + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ObjectID = ") + id
                                + QStringLiteral(")");
            count = MivoDataBase::GetOneValueBySQL(MivoDataBase::MainIndex, sql, {table}, EmptyDate(), QString(),
                                                   QString(), QStringLiteral("0"), false)
                        .toInt();
        }
        QWidget *form = nullptr;
        if (count > 1) {
            form = MivoForms::NewForm(QStringLiteral("frmChooseMaterialIncome"));
            if (!form) return false;
            form->setProperty("Action", action);
            form->setProperty("MaterialType", materialType);
            form->setProperty("ID", incomeId);
        } else {
            form = MivoForms::NewForm(QStringLiteral("frmMaterialIncomeView"));
            if (!form) return false;
            form->setProperty("Action", action);
            // The opener is brought to the front and pending events are handled before the read
            // starts, so that its caption bar is on screen while LoadAll reports progress.
            MivoForms::MaximizeChildForm(opener, true);
            form->setProperty("MaterialType", materialType);
            form->setProperty("MaterialID", incomeId);
            // RecordView is not a base of QWidget, so the role is reached by a cross-cast. A form
            // that does not implement it is shown without this load.
            if (auto *view = dynamic_cast<MivoForms::RecordView *>(form)) view->LoadAll(caption);
        }
        const bool shown = MivoForms::ShowMivoForm(form, opener, false);
        if (caption) caption->UpdateStatusInPercent(0);
        return shown;
    } catch (...) {
        return MivoCommon::ReportCaught("ShowMaterialIncome", false);
    }
}

bool OpenToolCalibration(int action, const QString &calibrationId, QWidget *opener)
{
    try {
        // Rows left by an earlier form must not be taken for an answer of this one.
        MivoForms::ClearReturnArray();
        QWidget *form = MivoForms::SharedForm(QStringLiteral("frmToolCalibration"));
        if (!form) return false;
        form->setProperty("Action", action);
        // If the shared form is already on the stack, it gets the new Action and ID and comes to
        // the front. ShowMivoForm then adds no second entry and leaves the opener enabled.
        form->setProperty("ID", calibrationId);
        MivoForms::ShowMivoForm(form, opener, false);
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("OpenToolCalibration", false);
    }
}

} // namespace MivoCommon
