#pragma once
// Reads whose rows depend most on the values they bind (a period, a search,
// the moment a list shows) planned for those values each time they run.
//
// A server keeps a read with bound values prepared for its session, and
// after a few runs plans it once for any values. For a list over a period
// such a plan guesses a handful of rows where there are thousands, and
// joins them as if there were a handful. While a FreshPlans lives on a
// thread, the reads that thread sends are planned for the values at hand
// instead; a statement of a card or an action, looked up by its key, keeps
// its prepared plan.

namespace Db {

class FreshPlans {
public:
    FreshPlans() : m_before(s_on) { s_on = true; }
    ~FreshPlans() { s_on = m_before; }
    FreshPlans(const FreshPlans &) = delete;
    FreshPlans &operator=(const FreshPlans &) = delete;

    // Whether the reads sent now are to be planned for their values.
    static bool on() { return s_on; }

private:
    bool m_before;
    static inline thread_local bool s_on = false;
};

} // namespace Db
