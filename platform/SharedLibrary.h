#pragma once
// Client libraries that only some runs need (the server's client library, the
// spreadsheet writer) are opened when first used instead of at start: the
// program then starts without loading them and everything they depend on.
//
// A user lists the functions it calls in a table of pointers and loads it
// once:
//   struct Api { decltype(&::foo_open) foo_open = nullptr; ... };
//   Platform::SharedLibrary lib({"libfoo.so.1", "libfoo.so"});
//   lib.resolve(api.foo_open, "foo_open");

#include <QString>

#include <initializer_list>

namespace Platform {

class SharedLibrary {
public:
    // How the references inside the library and inside the libraries it
    // brings along are bound. Process: to what the process has loaded
    // already first, as at start. OwnFirst: to the library's own and its
    // dependencies' first, then to the rest of the process: for a plain C
    // library whose dependencies define everything it needs, which then does
    // not look up each reference in every library of the process (about a
    // third of the work of opening the server's client in a Qt program).
    enum class Binding { Process, OwnFirst };

    // Opens the first of the names that loads (the handle is kept for the
    // rest of the run); error() tells why when none does.
    SharedLibrary(std::initializer_list<const char *> names, Binding binding = Binding::Process);
    bool loaded() const { return m_handle != nullptr; }
    QString error() const { return m_error; }

    // Sets `function` to the library's function `name`; false (and error()
    // set) when the library is not loaded or lacks it.
    template <class Function>
    bool resolve(Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

private:
    void *symbol(const char *name);

    void *m_handle = nullptr;
    QString m_error;
};

} // namespace Platform
