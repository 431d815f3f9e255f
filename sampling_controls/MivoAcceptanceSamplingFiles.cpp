// The data-file buttons of the sampling control.

#include "common/DataFiles.h"
#include "common/Messages.h"
#include "database/Texts.h"
#include "platform/FileChooser.h"
#include "ui/FlexGrid.h"
#include "ui/LongWork.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "sampling_controls/SamplingDataFile.h"

#include <QBoxLayout>
#include <QPushButton>

namespace MivoSamplingControls {

// Both buttons get this control as parent, so Qt deletes them with it. Their handlers go through
// the versions that ask for a path and drop the returned bool.
void MivoAcceptanceSampling::AddDataFileButtons(QBoxLayout *buttons)
{
    auto add = [&](const char *name, const char *key, const char *text) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("Tag", QString::fromLatin1(key));
        buttons->addWidget(b);
        return b;
    };
    QPushButton *exportData = add("cmdExportData", "SamplingExportData", "Export");
    QPushButton *importData = add("cmdImportData", "SamplingImportData", "Import");
    connect(exportData, &QPushButton::clicked, this, [this] { ExportDataFile(DataFileKindEntry); });
    connect(importData, &QPushButton::clicked, this, [this] { ImportDataFile(); });
}

// False covers both an empty path, where nothing is written, and a write that failed.
bool MivoAcceptanceSampling::ExportDataFile(int kind)
{
    Platform::CommonDialog dialog;
    const QString path = MivoCommon::ChooseDataFile(dialog, 2);
    if (path.isEmpty()) return false;
    return ExportDataFileTo(path, kind);
}

// The model fills the content first, then the control sets the keys and quantity that it holds
// itself, so these assignments have to follow DataFileContentOf.
bool MivoAcceptanceSampling::ExportDataFileTo(const QString &path, int kind)
{
    DataFileContent content = DataFileContentOf(m_model);
    content.kind = kind;
    content.materialId = m_materialId;
    content.materialType = QString::number(m_materialType);
    content.supplierId = m_supplierId;
    content.manufacturerId = m_manufacturerId;
    content.testId = m_testId;
    const MivoCommon::TextList &info = m_model.Info();
    // A blank test type in a filled Info is written as 1; StoredTestType serves only when Info has
    // no entry above index 0.
    if (info.UBound() > 0)
        content.testType = info.value(InfoTestType).isEmpty() ? QStringLiteral("1") : info.value(InfoTestType);
    else
        content.testType = QString::number(StoredTestType());
    content.quantity = m_quantity.toString();
    if (MivoCommon::WriteTextLines(DataFileLines(content), path)) return true;
    // An empty path still returns false, but without a message, since there is no path to name in
    // it.
    if (!path.isEmpty()) MivoCommon::ShowMessageWithParameter(QStringLiteral("DataFileNotWritten"), path, 48);
    return false;
}

// Returns true even when the file is refused or no path was chosen; a caller that needs the
// outcome uses ImportDataFileFrom.
bool MivoAcceptanceSampling::ImportDataFile()
{
    Platform::CommonDialog dialog;
    const QString path = MivoCommon::ChooseDataFile(dialog, 1);
    if (path.isEmpty()) return true;
    ImportDataFileFrom(path);
    return true;
}

// Up to the test of ok this only reads and reports, so a cancelled or refused file leaves model
// and grids untouched. After it the model takes the values first and the grids are refilled from
// the model.
bool MivoAcceptanceSampling::ImportDataFileFrom(const QString &path)
{
    // Read in pieces, under a bar that a big file shows and the user may
    // stop; a file that is no data file is refused before it is read whole.
    QString tip;
    Platform::LongWorkProgress progress(this, MivoDataBase::GetControlCaption(QStringLiteral("Cancel"), tip).trimmed());
    const MivoCommon::TextFileLimits limits;
    const MivoCommon::TextFileLines file = MivoCommon::ReadTextLines(path, limits, [&](qint64 done, qint64 total) {
        // An empty file has a total of 0; it is reported as complete instead of dividing by zero.
        progress.report(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0);
        return !progress.cancelled();
    });
    using MivoCommon::TextFileRefusal;
    switch (file.refusal) {
    case TextFileRefusal::None: break;
    case TextFileRefusal::Cancelled: return false;
    case TextFileRefusal::TooBig:
        // The shift turns bytes into whole megabytes for the message: 16777216 >> 20 gives 16.
        MivoCommon::ShowMessageWithParameter(QStringLiteral("DataFileTooBig"),
                                             QString::number(limits.maxFileBytes >> 20), 48);
        return false;
    case TextFileRefusal::LineTooLong:
        MivoCommon::ShowMessageWithParameter(QStringLiteral("DataFileLineTooLong"), QString::number(file.line), 48);
        return false;
    case TextFileRefusal::NulByte:
        MivoCommon::ShowMessageWithParameter(QStringLiteral("DataFileNulByte"), QString::number(file.line), 48);
        return false;
    }
    MivoCommon::TextArray values;
    QStringList keys, parameters;
    const bool ok = ReadDataFile(file.lines, DataFileLayoutOf(m_model), values, keys, &parameters);
    // Messages are shown before ok is looked at, so a file's messages appear whether or not it is
    // accepted.
    if (!parameters.isEmpty())
        MivoCommon::ShowMessagesWithParameters(DataFileMessageTable(keys), MivoCommon::TextList::fromItems(parameters),
                                               48);
    else if (!keys.isEmpty())
        MivoCommon::ShowMessages(DataFileMessageTable(keys), 48);
    if (!ok) return false;
    ApplyDataValues(m_model, values);
    // The flag stays up just for the bulk fill and must be down again before MoveStep. Row 0 and
    // column 0 are not written, and a row is marked only once its cells are in.
    m_showing = true;
    for (int k = 0; k < m_model.GridCount(); ++k) {
        Platform::FlexGrid *grid = Grid(k);
        if (!grid) continue;
        for (int r = 1; r <= m_model.SampleRows(k); ++r) {
            for (int c = 1; c < grid->Cols(); ++c) grid->SetTextMatrix(r, c, m_model.Cell(k, r, c));
            MarkRow(k, r);
        }
    }
    m_showing = false;
    // With the steps closed, the forward move opens step 1, whichever step was shown before the
    // import.
    m_model.CloseSteps();
    MoveStep(true);
    ShowResult();
    emit Evaluated();
    return true;
}

} // namespace MivoSamplingControls
