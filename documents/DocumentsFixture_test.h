#pragma once
// The fixture of the document forms' tests: the shell, the reference data,
// the test editor, the material cards and the documents registered, every
// right granted unless a test takes one away; a small category tree with
// documents, their code lists, an employee and a file on both engines.
//
//   Root (1)
//   ├── Drawings (2): Data sheet (d11, file 1), Guide (d12)
//   │   └── Old (4)
//   └── Manuals (3): Handbook (d13)

#include "documents/DocumentKinds.h"
#include "materials/MaterialKinds.h"
#include "reference/CardFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "tests/TestKinds.h"
#include "tests/frmTest.h"
#include "testing/FormShots.h"
#include "testing/OpenFromMenu.h"

#include <QDesktopServices>
#include <QUrl>
#include <set>

namespace DocumentTesting {

constexpr const char *From = "2000-01-01 00:00:00";
constexpr const char *Open = "9999-12-31 23:59:59";

// The files handed to the desktop's viewer.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class DocumentTest : public ReferenceTesting::CardTest {
protected:
    void Register() override
    {
        MivoForms::ClearMenuCommands();
        CardTest::Register();
        MivoTests::RegisterTestForms();
        MivoTests::RegisterTestEditor();
        MivoMaterials::RegisterMaterialForms();
        MivoDocuments::RegisterDocumentForms();
        MivoForms::SetCommandRightCheck([this](const QString &command) { return !denied.count(command); });
    }
    void SetUp() override
    {
        CardTest::SetUp();
        if (HasFatalFailure()) return;
        QDesktopServices::setUrlHandler("file", &viewer, "open");
        auto category = [this](int id, const char *number, const char *name, int parent) {
            insertRow("DocumentCategory", id, From, Open, "Number, Name, ParentCategoryID",
                      {QString(number), QString(name), parent});
        };
        category(1, "C-1", "Root", 0);
        category(2, "C-2", "Drawings", 1);
        category(3, "C-3", "Manuals", 1);
        category(4, "C-4", "Old", 2);
        insertRow("CommonStatus", 1, From, Open, "Number, Name, CommonStatusType", {"S-1", "Open", 1});
        insertRow("CommonStatus", 2, From, Open, "Number, Name, CommonStatusType", {"S-2", "Other kind", 2});
        insertRow("CommonType", 1, From, Open, "Number, Name, CommonTypeType", {"T-1", "Manual", 1});
        insertRow("CommonClass", 1, From, Open, "Number, Name, CommonClassType", {"K-1", "Class A", 1});
        insertRow("Employee", 1, From, Open, "Number, Name", {"E-1", "Ann Lee"});
        insertRow("CommonFile", 1, From, Open, "Number, Name, FileLocation, LocationType", {"F-1", "Sheet", "", 0});
        insertRow("CommonFile", 2, From, Open, "Number, Name, FileLocation, LocationType", {"F-2", "Drawing", "", 0});
        auto document = [this](int id, const char *number, const char *name, int parent) {
            insertRow("Document", id, From, Open,
                      "Number, Name, CommonClassID, CommonStatusID, CommonTypeID, EmployeeID, DocumentDate, ParentID, "
                      "ParentType",
                      {QString(number), QString(name), 1, 1, 1, 1, From, parent, 2});
        };
        document(11, "D-11", "Data sheet", 2);
        document(12, "D-12", "Guide", 2);
        document(13, "D-13", "Handbook", 3);
        insertRow("DocumentFile", 1, From, Open, "DocumentID, CommonFileID, FileOrder", {11, 1, 1});
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("file");
        CardTest::TearDown();
    }

    QWidget *openFromMenu(const QString &command)
    {
        QWidget *opened = Testing::OpenFromMenu(command);
        QApplication::processEvents();
        return opened;
    }
    // The current rows of a table, "key|columns…" a line, by key.
    QStringList current(const QString &table, const QString &columns)
    {
        return rows("SELECT ObjectID, " + columns + " FROM " + table + " WHERE ObjectEndDate = '" + Open
                    + "' ORDER BY ObjectID");
    }
    // Everything a move may change.
    QStringList moveState()
    {
        return current("DocumentCategory", "ParentCategoryID") + current("Document", "ParentID, DocumentDate");
    }
    QStringList boxTexts() const { return Testing::BoxTexts(*presenter); }
    void screenshot(QWidget *form, const QString &name) { Testing::SaveScreenshot(form, name); }

    std::set<QString> denied;
    UrlCatcher viewer;
};

} // namespace DocumentTesting
