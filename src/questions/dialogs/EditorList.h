// The report list of a question editor as its model keeps it: rows of cell texts, the selected
// row and the row whose in-place edit was started. The editor's window mirrors it after every
// operation and hands the author's selection and edits back.
#pragma once

#include <string>
#include <vector>

class EditorList {
public:
    void Clear()
    {
        rows.clear();
        selected = -1;
        editing = -1;
    }
    // Inserts a row (at the end when at is past it) and returns its index.
    int Insert(int at, std::vector<std::string> cells, bool select);
    void Erase(int row);
    int Count() const { return static_cast<int>(rows.size()); }
    // The text of a cell; empty outside the list.
    std::string Cell(int row, int column) const;
    void SetCell(int row, int column, const std::string& text);

    std::vector<std::vector<std::string>> rows;
    int selected = -1;
    int editing = -1;
};

// A cell read as a decimal integer, as the list's points are: a text that is no number gives 0.
int CellNumber(const std::string& text);
