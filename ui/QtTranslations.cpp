/*
 * Swaps the one translator the application holds for Qt's texts: the old one is removed, then the
 * new one loaded, installed and kept here.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace Platform {

namespace {

std::unique_ptr<QTranslator> g_translator;

} // namespace

bool InstallQtTranslations(const QLocale &locale)
{
    // Going first, this leaves Qt's source texts, not the previous language, when the load fails.
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator.get());
        g_translator.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    // The file of the language's first match: "qtbase_fr.qm" for fr_FR.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(translator.get())) return false;
    // Qt does not own an installed translator, so it must outlive this call.
    g_translator = std::move(translator);
    return true;
}

} // namespace Platform
