#pragma once
// Grids filled without being drawn between changes.

#include "ui/FlexGrid.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace Platform {

// The grids' changes are not drawn while one lives; each grid is brought up
// to date once at its end (a grid whose drawing was already off stays so).
// The grids stay shown, so they keep the focus and their place in the layout.
class GridsHeldBack {
public:
    explicit GridsHeldBack(std::initializer_list<FlexGrid *> grids)
    {
        for (FlexGrid *grid : grids) {
            m_grids.emplace_back(grid, grid->Redraw());
            grid->SetRedraw(false);
        }
    }
    ~GridsHeldBack()
    {
        for (auto [grid, redraw] : m_grids) grid->SetRedraw(redraw);
    }
    GridsHeldBack(const GridsHeldBack &) = delete;
    GridsHeldBack &operator=(const GridsHeldBack &) = delete;

private:
    std::vector<std::pair<FlexGrid *, bool>> m_grids; // with its Redraw before
};

} // namespace Platform
