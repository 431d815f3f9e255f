#pragma once
// What the test fixtures and the tool that builds the installed test
// database agree on: the test administrator and the server's connection text.

#include <QRegularExpression>
#include <QString>

namespace Testing {

inline QString TestAdminPassword() { return QStringLiteral("Adm1n-test-pass"); }

// One key=value part of a libpq connection text ("" when missing).
inline QString ConninfoPart(const QString &conninfo, const QString &key)
{
    const QRegularExpression rx(QStringLiteral("(?:^|\\s)%1=(\\S+)").arg(key));
    const auto m = rx.match(conninfo);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace Testing
