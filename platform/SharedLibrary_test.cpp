// Libraries opened on first use: found by the first name that loads, their
// functions resolved, and, bound to their own dependencies first, still
// sharing the process's heap (what they allocate the process may free).

#include "platform/SharedLibrary.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using Binding = Platform::SharedLibrary::Binding;

TEST(SharedLibrary, EachBindingLoadsTheFirstNameThatLoadsAndResolvesItsFunctions)
{
    for (Binding binding : {Binding::Process, Binding::OwnFirst}) {
        SCOPED_TRACE(binding == Binding::OwnFirst ? "own first" : "process");
        Platform::SharedLibrary lib({"libpelvarine-no-such-library.so", "libpq.so.5", "libpq.so"}, binding);
        ASSERT_TRUE(lib.loaded()) << qPrintable(lib.error());
        int (*version)() = nullptr;
        ASSERT_TRUE(lib.resolve(version, "PQlibVersion"));
        EXPECT_GT(version(), 0);
        void (*missing)() = nullptr;
        EXPECT_FALSE(lib.resolve(missing, "pelvarine_no_such_function"));
        EXPECT_EQ(missing, nullptr);
        EXPECT_TRUE(lib.error().contains(QStringLiteral("pelvarine_no_such_function")));
    }
}

TEST(SharedLibrary, ALibraryBoundToItsOwnFirstAllocatesFromTheProcesssHeap)
{
    Platform::SharedLibrary lib({"libpq.so.5", "libpq.so"}, Binding::OwnFirst);
    ASSERT_TRUE(lib.loaded()) << qPrintable(lib.error());
    char *(*encrypt)(const char *, const char *) = nullptr;
    ASSERT_TRUE(lib.resolve(encrypt, "PQencryptPassword"));
    for (int i = 0; i < 100; ++i) {
        char *text = encrypt("secret", "user");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::strncmp(text, "md5", 3), 0);
        std::free(text); // the library's malloc is the process's
    }
}

TEST(SharedLibrary, NoNameThatLoadsLeavesItUnloadedWithTheReason)
{
    Platform::SharedLibrary lib({"libpelvarine-no-such-library.so"}, Binding::OwnFirst);
    EXPECT_FALSE(lib.loaded());
    EXPECT_TRUE(lib.error().contains(QStringLiteral("libpelvarine-no-such-library.so")));
    int (*version)() = nullptr;
    EXPECT_FALSE(lib.resolve(version, "PQlibVersion"));
}

} // namespace
