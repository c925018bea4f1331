/*
 * Inserts, removes and reads rows of cell texts, moving the selection along with its row, and
 * turns a cell's text into a number.
 */
#include "questions/dialogs/EditorList.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int EditorList::Insert(int at, std::vector<std::string> cells, bool select)
{
    if (at < 0 || at > Count())
        at = Count();
    rows.insert(rows.begin() + at, std::move(cells));
    // The selected row moves down with an insertion at or above it; -1 stays, as at is never
    // negative here.
    if (selected >= at)
        ++selected;
    if (select)
        selected = at;
    return at;
}

void EditorList::Erase(int row)
{
    if (row < 0 || row >= Count())
        return;
    rows.erase(rows.begin() + row);
    if (selected == row)
        selected = -1;
    else if (selected > row)
        --selected;
    if (editing == row)
        editing = -1;
}

std::string EditorList::Cell(int row, int column) const
{
    if (row < 0 || row >= Count() || column < 0)
        return {};
    const auto& cells = rows[static_cast<size_t>(row)];
    return column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)] : std::string();
}

void EditorList::SetCell(int row, int column, const std::string& text)
{
    if (row < 0 || row >= Count() || column < 0)
        return;
    auto& cells = rows[static_cast<size_t>(row)];
    // A short row grows with empty cells up to the column.
    if (column >= static_cast<int>(cells.size()))
        cells.resize(static_cast<size_t>(column) + 1);
    cells[static_cast<size_t>(column)] = text;
}

int CellNumber(const std::string& text)
{
    // strtol leaves errno alone on success, so an old ERANGE would spoil the test below. Leading
    // digits count: "12 pts" gives 12, while "3000000000" gives 0.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return 0;
    return static_cast<int>(value);
}
