#pragma once
// The desktop's locale, as the currency lists read it, replaced for one test
// and given back when the test's scope ends. QLocale::setDefault (see
// ScopedLocale.h) leaves QLocale::system() as it is, so a test of what the
// desktop's locale decides puts its locale in place here.

#include "ui/ComboRoutines.h"

#include <QLocale>

namespace Testing {

class ScopedDesktopLocale {
public:
    explicit ScopedDesktopLocale(const QLocale &locale) : m_before(MivoCommon::DesktopLocale())
    {
        MivoCommon::SetDesktopLocale(locale);
    }
    ~ScopedDesktopLocale() { MivoCommon::SetDesktopLocale(m_before); }
    ScopedDesktopLocale(const ScopedDesktopLocale &) = delete;
    ScopedDesktopLocale &operator=(const ScopedDesktopLocale &) = delete;

private:
    QLocale m_before;
};

} // namespace Testing
