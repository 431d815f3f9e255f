/*
 * Stamps each registration with where and under which subsystem it was made, and decides whether
 * it may take a name. RunSubsystem sets the current folder, Here copies it into an Origin, and a
 * registry hands that Origin to Admit before storing its entry. Admit stores nothing but the
 * refusal message, so the caller must act on its answer. The folder and the messages are shared by
 * the whole process.
 */
#include "core/Registration.h"

#include <QDir>
#include <QHash>

namespace Registration {

namespace {

QString &CurrentSubsystem()
{
    static QString folder;
    return folder;
}

QStringList &Refused()
{
    static QStringList messages;
    return messages;
}

// The path below the source tree of the file the compiler was given
// (absolute, or relative to the build tree).
QString SourcePath(const char *file)
{
    QString path = QString::fromUtf8(file);
#if defined(PELVARINE_SOURCE_DIR) && defined(PELVARINE_BUILD_DIR)
    // A relative "../core/A.cpp" with build tree /p/build becomes /p/core/A.cpp, then core/A.cpp
    // for source tree /p.
    path = QDir::cleanPath(QDir(QStringLiteral(PELVARINE_BUILD_DIR)).absoluteFilePath(path));
    // The closing slash keeps a sibling such as /p2 from matching /p.
    const QString root = QDir::cleanPath(QStringLiteral(PELVARINE_SOURCE_DIR)) + u'/';
    if (path.startsWith(root)) path.remove(0, root.size());
#endif
    return path;
}

} // namespace

QString Origin::describe() const
{
    const QString place = QStringLiteral("%1:%2, in %3").arg(file).arg(line).arg(function);
    if (standIn) return QStringLiteral("a stand-in (%1)").arg(place);
    if (subsystem.isEmpty()) return place;
    return QStringLiteral("%1 (%2)").arg(subsystem, place);
}

bool Origin::samePlace(const Origin &other) const
{
    // The subsystem is not compared: one line run under two folders is still one place.
    return line == other.line && column == other.column && file == other.file;
}

Origin Here(std::source_location where)
{
    // Every start registers many entries from each place: a file's or a
    // function's name is made a text once on a thread.
    thread_local QHash<const char *, QString> files, functions;
    auto file = files.constFind(where.file_name());
    if (file == files.cend()) file = files.insert(where.file_name(), SourcePath(where.file_name()));
    auto function = functions.constFind(where.function_name());
    if (function == functions.cend())
        function = functions.insert(where.function_name(), QString::fromUtf8(where.function_name()));
    Origin origin;
    origin.subsystem = CurrentSubsystem();
    origin.file = *file;
    origin.line = static_cast<int>(where.line());
    origin.column = static_cast<int>(where.column());
    origin.function = *function;
    return origin;
}

Origin StandIn(std::source_location where)
{
    Origin origin = Here(where);
    origin.standIn = true;
    return origin;
}

bool Admit(const QString &what, const QString &key, const Origin *held, const Origin &incoming)
{
    // The null test must come first, since the later ones read held.
    if (!held || incoming.standIn || held->samePlace(incoming)) return true;
    if (held->standIn) return false;
    Refused().append(QStringLiteral("The %1 \"%2\" is registered twice: by %3 and by %4.")
                         .arg(what, key, held->describe(), incoming.describe()));
    return false;
}

QStringList Duplicates() { return Refused(); }

void ClearDuplicates() { Refused().clear(); }

void RunSubsystem(const QString &folder, const std::function<void()> &registration)
{
    struct Running {
        // Saved before the new folder is set and restored by the destructor, so nested runs and a
        // throwing registration leave the outer name in force.
        QString outer = CurrentSubsystem();
        ~Running() { CurrentSubsystem() = outer; }
    } running;
    CurrentSubsystem() = folder;
    registration();
}

} // namespace Registration
