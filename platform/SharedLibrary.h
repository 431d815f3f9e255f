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
    // Opens the first of the names that loads (the handle is kept for the
    // rest of the run); error() tells why when none does.
    SharedLibrary(std::initializer_list<const char *> names);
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
