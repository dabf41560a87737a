#pragma once
// The rows an editor filled ahead of the user (the next row's code, or its diameter, after Enter),
// each with what its typeable cells held then: a row still holding just that is no line of the
// user's, for the save and for every range of rows.
#include <QStringList>

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

class FilledAheadRows
{
public:
    void Clear() { rows_.clear(); }
    void Remember(int row, QStringList cells) { rows_[row] = std::move(cells); }
    // Rows first..last were written by a command: whatever they hold now is the user's.
    void Take(int first, int last) { rows_.erase(rows_.lower_bound(first), rows_.upper_bound(last)); }
    // What the row held when it was filled ahead; none when it was not.
    const QStringList* Filled(int row) const
    {
        const auto it = rows_.find(row);
        return it == rows_.end() ? nullptr : &it->second;
    }
    std::vector<int> Rows() const
    {
        std::vector<int> rows;
        for (const auto& entry : rows_)
            rows.push_back(entry.first);
        return rows;
    }
    // A row inserted at `row`: those from there on move down one.
    void InsertRow(int row)
    {
        std::map<int, QStringList> moved;
        for (auto& [r, cells] : rows_)
            moved[r >= row ? r + 1 : r] = std::move(cells);
        rows_ = std::move(moved);
    }
    // Rows 1..last were sorted, `from` giving the row each held before: one filled ahead and left
    // (`untaken`) among them follows its row, holding what `cellsOf` reads there now; those below stay.
    void FollowSort(const std::vector<int>& from, int last, const std::vector<int>& untaken,
                    const std::function<QStringList(int row)>& cellsOf)
    {
        if (from.empty())
            return;
        const std::set<int> left(untaken.begin(), untaken.end());
        std::map<int, QStringList> kept(rows_.upper_bound(last), rows_.end());
        for (std::size_t k = 0; k < from.size(); ++k)
            if (left.count(from[k]))
                kept[int(k) + 1] = cellsOf(int(k) + 1);
        rows_ = std::move(kept);
    }

private:
    std::map<int, QStringList> rows_;
};
