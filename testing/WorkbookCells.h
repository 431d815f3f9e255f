/*
 * Turns a written xlsx file into plain lists and maps that a test can compare. ReadWorkbook is the
 * entry: it has ReadParts fetch the XML parts as text, then walks the workbook, the shared strings
 * and the first sheet in turn, and asks FormatCodeOf for the format of each cell that names a
 * style. The shared strings are read before the sheet, because cells refer to them by position. A
 * failed read comes back as a text in error with nothing else filled, so a test looks at error
 * first.
 */
#pragma once
// A written workbook read back for the tests of the export: the sheet names,
// each cell's type, value (a shared text resolved) and number format, and the
// column widths. The parts are read through unzip where the machine has it,
// else through Python's zip reader.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <map>
#include <vector>

namespace Testing {

// The parts of a written workbook that the export decides.
struct Workbook {
    struct Cell {
        QString type, value, format;
    };
    QStringList sheetNames;
    std::map<QString, Cell> cells; // by reference, "A1"
    std::map<int, double> widths;  // by column from 1
    QString error;
};

// Follows a cell's zero-based style index to its xf and from there to the number format id. With
// index 2 the third xf is taken: if its id is 164 and a numFmt declares 164, the declared code
// comes back, while an undeclared id such as 14 comes back as the text "14". An index out of range
// gives an empty string.
inline QString FormatCodeOf(const QString &styles, int xfIndex)
{
    std::map<int, QString> customFormats;
    std::vector<int> xfFormats;
    QXmlStreamReader xml(styles);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"numFmt")
            customFormats[xml.attributes().value("numFmtId").toInt()] = xml.attributes().value("formatCode").toString();
        // Only the xf elements inside cellXfs count. The styles part can hold others in
        // cellStyleXfs, which would shift the index.
        if (xml.isStartElement() && xml.name() == u"cellXfs") inCellXfs = true;
        if (xml.isEndElement() && xml.name() == u"cellXfs") inCellXfs = false;
        if (inCellXfs && xml.isStartElement() && xml.name() == u"xf")
            xfFormats.push_back(xml.attributes().value("numFmtId").toInt());
    }
    if (xfIndex < 0 || xfIndex >= static_cast<int>(xfFormats.size())) return QString();
    const int id = xfFormats[xfIndex];
    if (customFormats.count(id)) return customFormats[id];
    return QString::number(id);
}

// The XML parts of a workbook: through unzip when the machine has it, else
// through Python's zip reader.
inline bool ReadParts(const QString &path, QJsonObject &parts, QString &error)
{
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (!unzip.isEmpty()) {
        for (const char *name :
             {"xl/workbook.xml", "xl/sharedStrings.xml", "xl/styles.xml", "xl/worksheets/sheet1.xml"}) {
            QProcess p;
            p.start(unzip, {"-p", path, name});
            if (!p.waitForFinished(60000)) {
                error = "unzip did not finish";
                return false;
            }
            parts.insert(name, QString::fromUtf8(p.readAllStandardOutput()));
        }
        // Only the workbook part is required; another part that is absent just stays empty. The
        // result rests on error, so the caller must pass it in empty.
        if (parts.value("xl/workbook.xml").toString().isEmpty()) error = "no workbook in " + path;
        return error.isEmpty();
    }
    QProcess python;
    python.start("python3",
                 {"-c",
                  "import json,sys,zipfile\n"
                  "z=zipfile.ZipFile(sys.argv[1])\n"
                  "print(json.dumps({n:z.read(n).decode('utf-8') for n in z.namelist() if n.endswith('.xml')}))\n",
                  path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        error = "python3 could not read the workbook: " + QString::fromUtf8(python.readAllStandardError());
        return false;
    }
    parts = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    return true;
}

inline Workbook ReadWorkbook(const QString &path)
{
    Workbook book;
    QJsonObject parts;
    if (!ReadParts(path, parts, book.error)) return book;
    QXmlStreamReader wb(parts.value("xl/workbook.xml").toString());
    while (!wb.atEnd())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet")
            book.sheetNames << wb.attributes().value("name").toString();

    QStringList shared;
    QXmlStreamReader ss(parts.value("xl/sharedStrings.xml").toString());
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t") shared << ss.readElementText();

    const QString styles = parts.value("xl/styles.xml").toString();
    QXmlStreamReader sheet(parts.value("xl/worksheets/sheet1.xml").toString());
    QString ref;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement()) continue;
        const auto a = sheet.attributes();
        if (sheet.name() == u"col") {
            // One col element covers a span: min 2 and max 4 set the widths of columns 2, 3 and 4.
            for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
                book.widths[c] = a.value("width").toDouble();
        } else if (sheet.name() == u"c") {
            // Kept beyond this element, since the value arrives in a later v or t element that
            // does not name its cell.
            ref = a.value("r").toString();
            Workbook::Cell &cell = book.cells[ref];
            cell.type = a.value("t").toString();
            if (a.hasAttribute("s")) cell.format = FormatCodeOf(styles, a.value("s").toInt());
        } else if (sheet.name() == u"v" || sheet.name() == u"t") {
            Workbook::Cell &cell = book.cells[ref];
            cell.value = sheet.readElementText();
            // An index past the shared texts gives an empty value. The type stays "s", so that
            // IsTextCell still knows the cell as text.
            if (cell.type == "s") cell.value = shared.value(cell.value.toInt());
        }
    }
    return book;
}

inline bool IsTextCell(const Workbook::Cell &cell)
{
    return cell.type == "s" || cell.type == "inlineStr" || cell.type == "str";
}

} // namespace Testing
