#include "platform/HeapReserve.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif
#endif

namespace Platform {

namespace {

// Below the allocator's threshold for blocks of their own mapping: the
// blocks come from the thread's heap and go back to it.
constexpr std::size_t BlockSize = 120 * 1024;

} // namespace

HeapReserve::HeapReserve(std::size_t bytes, Pages pages)
{
#if defined(__linux__)
    const std::size_t count = (bytes + BlockSize - 1) / BlockSize;
    if (count == 0) return;
    std::vector<char *> blocks;
    blocks.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (char *block = static_cast<char *>(std::malloc(BlockSize))) blocks.push_back(block);
    }
    if (blocks.empty()) return;
    std::sort(blocks.begin(), blocks.end());
    // The whole pages inside the blocks, in runs of adjacent blocks.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    auto populate = [&](std::uintptr_t from, std::uintptr_t to) {
        from = (from + page - 1) & ~(page - 1);
        to &= ~(page - 1);
        if (pages == Pages::Resident && to > from
            && madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE) == 0)
            m_resident += to - from;
    };
    std::uintptr_t runStart = reinterpret_cast<std::uintptr_t>(blocks.front());
    std::uintptr_t runEnd = runStart + BlockSize;
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        const auto at = reinterpret_cast<std::uintptr_t>(blocks[i]);
        if (at > runEnd + 64) { // a block's own header lies between neighbours
            populate(runStart, runEnd);
            runStart = at;
        }
        runEnd = at + BlockSize;
    }
    populate(runStart, runEnd);
    // The highest block lies next to the heap's free top: while it is taken,
    // the others, freed, stay with the heap.
    m_kept = blocks.back();
    blocks.pop_back();
    for (char *block : blocks) std::free(block);
#else
    (void)bytes;
    (void)pages;
#endif
}

HeapReserve::~HeapReserve() { std::free(m_kept); }

} // namespace Platform
