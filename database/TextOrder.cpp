#include "database/TextOrder.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <mutex>
#include <numeric>

namespace MivoDataBase {

namespace {

// The server's collation is ICU's root collation at the second level
// ('und-u-ks-level2', see the dialect's collation set-up): the root rules
// with the strength set to secondary make the same comparison, and open in
// a fraction of the time the locale keywords take to read.
struct Collator {
    UCollator *collator = nullptr;
    Collator()
    {
        UErrorCode status = U_ZERO_ERROR;
        collator = ucol_open("root", &status);
        if (U_FAILURE(status)) {
            if (collator) ucol_close(collator);
            collator = nullptr;
            return;
        }
        ucol_setStrength(collator, UCOL_SECONDARY);
    }
    ~Collator()
    {
        if (collator) ucol_close(collator);
    }
};

std::once_flag g_opened;
Collator *g_collator = nullptr;

const UCollator *Rules()
{
    // Built once and kept for the process: its end need not take it apart.
    std::call_once(g_opened, [] { g_collator = new Collator; });
    return g_collator->collator;
}

} // namespace

bool PrepareServerTextOrder() { return Rules() != nullptr; }

int CompareAsServer(QStringView a, QStringView b)
{
    const UCollator *rules = Rules();
    if (!rules) return a.compare(b, Qt::CaseInsensitive);
    static_assert(sizeof(UChar) == sizeof(char16_t));
    return ucol_strcoll(rules, reinterpret_cast<const UChar *>(a.utf16()), static_cast<int32_t>(a.size()),
                        reinterpret_cast<const UChar *>(b.utf16()), static_cast<int32_t>(b.size()));
}

std::vector<int> ServerTextOrder(const QStringList &texts)
{
    std::vector<int> order(static_cast<size_t>(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return CompareAsServer(texts.at(a), texts.at(b)) < 0; });
    return order;
}

} // namespace MivoDataBase
