#pragma once
// The table of rows that every document kind of the line editor computes alike: the bill's and
// the book's row tests run it through the shared row computation.
#include <QString>

#include <array>
#include <vector>

struct RowCase
{
    const char* what;
    std::array<QString, 4> factors;
    QString price;
    QString labour;
    QString safety;
    double quantity;
    double amount;
    double labourAmount;
    double safetyAmount;
};

// With quantity code 10, price code 24, amount code 12 and percent code 10.
inline const std::vector<RowCase>& SharedRowCases()
{
    static const std::vector<RowCase> cases = {
        {"parts x length x width x height", {"2", "3,5", "1,2", "0,3"}, "10,5", "", "", 2.52, 26.46, 0, 0},
        {"formula in a factor", {"", "2*3+1", "", ""}, "1,5", "", "", 7, 10.5, 0, 0},
        {"bracketed formula, rounded", {"(1+2)/3*2,555", "", "", "2"}, "4", "", "", 5.12, 20.48, 0, 0},
        {"negative line", {"-1", "4", "", ""}, "25", "", "", -4, -100, 0, 0},
        {"labour and safety shares", {"10", "", "", ""}, "20", "30", "2,5", 10, 200, 60, 5},
        {"shares rounded to the cent", {"3", "", "", ""}, "3,3333", "33,33", "1", 3, 10, 3.33, 0.1},
        {"lump sum", {"1", "", "", ""}, "1500", "", "", 1, 1500, 0, 0},
        {"factor zero once rounded is left out", {"0,004", "3", "", ""}, "2", "", "", 3, 6, 0, 0},
        {"no factor", {"", "", "", ""}, "2", "", "", 0, 0, 0, 0},
    };
    return cases;
}
