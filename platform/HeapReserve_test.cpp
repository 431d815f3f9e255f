// Heap memory made resident ahead: the thread's allocations that follow take
// it without a page fault each, and the heap keeps working as before.

#include "platform/HeapReserve.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace {

#if defined(__linux__)
long ThreadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The page faults of filling `bytes` in small allocations on a thread of
// its own (a heap of its own), with `reserved` bytes made resident first.
struct Filling {
    long faults = 0;
    std::size_t resident = 0;
};

// The size of the readable and writable mapping that holds `p`.
std::size_t WritableAround(const void *p)
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0, to = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) == 3 && at >= from && at < to)
            return perms[0] == 'r' && perms[1] == 'w' ? to - from : 0;
    }
    return 0;
}

Filling Fill(std::size_t bytes, std::size_t reserved)
{
    Filling out;
    std::thread([&] {
        std::vector<void *> taken;
        taken.reserve(bytes / 256 + 1);
        const Platform::HeapReserve heap(reserved);
        out.resident = heap.resident();
        const long before = ThreadFaults();
        for (std::size_t filled = 0; filled < bytes; filled += 256) {
            void *p = std::malloc(256);
            std::memset(p, 1, 256);
            taken.push_back(p);
        }
        out.faults = ThreadFaults() - before;
        for (void *p : taken) std::free(p);
    }).join();
    return out;
}
#endif

TEST(HeapReserve, AllocationsThatFollowTakeResidentPages)
{
#if defined(__linux__)
    const std::size_t bytes = 1 << 20; // 256 pages
    const Filling plain = Fill(bytes, 0);
    EXPECT_EQ(plain.resident, 0u);
    const Filling reserved = Fill(bytes, 2 << 20);
    if (reserved.resident == 0) GTEST_SKIP() << "the system does not make pages resident ahead";
    EXPECT_GE(reserved.resident, std::size_t(1800) << 10);
    EXPECT_GT(plain.faults, 200) << "filling a megabyte faults its pages in";
    EXPECT_LT(reserved.faults, plain.faults / 8) << reserved.faults << " against " << plain.faults;
#else
    GTEST_SKIP() << "Linux only";
#endif
}

TEST(HeapReserve, AHeapOnlyGrownHoldsTheSizeWithoutMakingItResident)
{
#if defined(__linux__)
    // Larger than any heap the other tests leave behind for a thread to
    // take over.
    const std::size_t bytes = 6 << 20;
    std::size_t resident = 1, writable = 0;
    std::thread([&] {
        const Platform::HeapReserve heap(bytes, Platform::HeapReserve::Pages::OnFirstUse);
        resident = heap.resident();
        void *p = std::malloc(256);
        writable = WritableAround(p);
        std::free(p);
    }).join();
    EXPECT_EQ(resident, 0u);
    EXPECT_GE(writable, bytes / 10 * 9) << "grown at once";
#else
    GTEST_SKIP() << "Linux only";
#endif
}

TEST(HeapReserve, TheHeapWorksOnWhileAndAfterItIsKept)
{
    std::vector<char *> blocks;
    {
        const Platform::HeapReserve heap(1 << 20);
        // Blocks of every size class, written and read back.
        for (std::size_t size : {8u, 100u, 4096u, 70000u, 130000u, 1u << 20}) {
            char *p = static_cast<char *>(std::malloc(size));
            ASSERT_NE(p, nullptr);
            std::memset(p, int(size % 251), size);
            blocks.push_back(p);
        }
    }
    // Outliving the reserve that was kept while they were taken.
    std::size_t i = 0;
    for (std::size_t size : {8u, 100u, 4096u, 70000u, 130000u, 1u << 20}) {
        EXPECT_EQ(blocks[i][size - 1], char(size % 251));
        std::free(blocks[i++]);
    }
    const Platform::HeapReserve none(0);
    EXPECT_EQ(none.resident(), 0u);
}

} // namespace
