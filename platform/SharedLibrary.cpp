#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace Platform {

SharedLibrary::SharedLibrary(std::initializer_list<const char *> names, Binding binding)
{
    // Functions are bound at their first call: opening does not look up
    // every function of the library and of those it brings along.
    int flags = RTLD_LAZY | RTLD_LOCAL;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // (The sanitizers' allocators must stay in front of everything.)
    if (binding == Binding::OwnFirst) flags |= RTLD_DEEPBIND;
#else
    static_cast<void>(binding);
#endif
    for (const char *name : names) {
        m_handle = dlopen(name, flags);
        if (m_handle) return;
        if (m_error.isEmpty()) m_error = QString::fromLocal8Bit(dlerror());
    }
}

void *SharedLibrary::symbol(const char *name)
{
    if (!m_handle) return nullptr;
    void *found = dlsym(m_handle, name);
    if (!found) m_error = QStringLiteral("%1 is missing from the library").arg(QString::fromLatin1(name));
    return found;
}

} // namespace Platform
