#pragma once
// Heap memory that a start-up step is about to fill, made resident at once.

#include <cstddef>

namespace Platform {

// Grows the calling thread's heap by about `bytes`, makes those pages
// resident in one call per run of pages, and gives them back to the heap:
// the allocations that follow on the thread take them without a page fault
// each (a fault per page costs several times more than one call for many,
// most of all on a virtual machine). One block stays taken while the object
// lives, so that the heap keeps the rest instead of returning it to the
// system. Where the system cannot make pages resident ahead, nothing changes:
// the pages are faulted in when first used, as without it.
//
// With Pages::OnFirstUse the heap is only grown: the pages are faulted in
// when first used, as without it, but a thread's heap that would otherwise
// grow one system call per page as its allocations reach further grows in
// one call per block.
class HeapReserve {
public:
    enum class Pages { Resident, OnFirstUse };
    explicit HeapReserve(std::size_t bytes, Pages pages = Pages::Resident);
    ~HeapReserve();
    HeapReserve(const HeapReserve &) = delete;
    HeapReserve &operator=(const HeapReserve &) = delete;

    // Bytes made resident (0 where the system does not do it).
    std::size_t resident() const { return m_resident; }

private:
    void *m_kept = nullptr;
    std::size_t m_resident = 0;
};

} // namespace Platform
