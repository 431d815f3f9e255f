#pragma once
// The program's default locale set for one test and given back when the
// test's scope ends, whatever the test's outcome.

#include <QLocale>

namespace Testing {

class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_before); }
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

private:
    QLocale m_before;
};

} // namespace Testing
