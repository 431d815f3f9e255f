// The floor of the start-up benchmark: the bare Qt window of bare_window.cpp,
// which also, on a thread started first thing, opens the main database and
// reads the rows of the statement of its second argument (the login's user
// list), all before its window shows; it leaves once the window is up. Its
// first argument is the connection string of a server, whose client library
// it loads then, or "file:" and the path of an embedded database file.
// Nothing a program could leave out of its start-up is left in.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <future>
#include <string>
#include <vector>

namespace {

// The rows as texts; false when the library, the connection or the
// statement failed.
bool ReadRows(const char *connection, const char *sql, std::vector<std::string> &texts)
{
    // Loaded on first use, as the program loads it (its references bound
    // to its own dependencies first).
    void *lib = dlopen("libpq.so.5", RTLD_LAZY | RTLD_LOCAL | RTLD_DEEPBIND);
    if (!lib) return false;
    const auto connect = reinterpret_cast<decltype(&PQconnectdb)>(dlsym(lib, "PQconnectdb"));
    const auto status = reinterpret_cast<decltype(&PQstatus)>(dlsym(lib, "PQstatus"));
    const auto exec = reinterpret_cast<decltype(&PQexec)>(dlsym(lib, "PQexec"));
    const auto resultStatus = reinterpret_cast<decltype(&PQresultStatus)>(dlsym(lib, "PQresultStatus"));
    const auto rows = reinterpret_cast<decltype(&PQntuples)>(dlsym(lib, "PQntuples"));
    const auto columns = reinterpret_cast<decltype(&PQnfields)>(dlsym(lib, "PQnfields"));
    const auto value = reinterpret_cast<decltype(&PQgetvalue)>(dlsym(lib, "PQgetvalue"));
    const auto clear = reinterpret_cast<decltype(&PQclear)>(dlsym(lib, "PQclear"));
    const auto finish = reinterpret_cast<decltype(&PQfinish)>(dlsym(lib, "PQfinish"));
    if (!connect || !status || !exec || !resultStatus || !rows || !columns || !value || !clear || !finish) return false;
    PGconn *conn = connect(connection);
    bool ok = status(conn) == CONNECTION_OK;
    if (ok) {
        PGresult *res = exec(conn, sql);
        ok = resultStatus(res) == PGRES_TUPLES_OK;
        for (int r = 0; ok && r < rows(res); ++r)
            for (int c = 0; c < columns(res); ++c) texts.emplace_back(value(res, r, c));
        clear(res);
    }
    finish(conn);
    return ok;
}

// The same from an embedded database file: opening it reads its schema at
// the first statement, as the program's opening does.
bool ReadEmbeddedRows(const char *path, const char *sql, std::vector<std::string> &texts)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt *stmt = nullptr;
    ok = ok && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const unsigned char *text = sqlite3_column_text(stmt, c);
            texts.emplace_back(text ? reinterpret_cast<const char *>(text) : "");
        }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) return 2;
    const std::string connection = argv[1], sql = argv[2];
    std::vector<std::string> texts;
    auto read = std::async(std::launch::async, [&] {
        return connection.rfind("file:", 0) == 0 ? ReadEmbeddedRows(connection.c_str() + 5, sql.c_str(), texts)
                                                 : ReadRows(connection.c_str(), sql.c_str(), texts);
    });
    QApplication app(argc, argv);
    QWidget window;
    window.resize(400, 300);
    if (!read.get()) return 1;
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
