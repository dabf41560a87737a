#pragma once
#include <span>

// The items of the job's data that the works data window edits or computes, each with its caption
// (a label of the window) and, for a typed field, its edit. The data keys of the documents and the
// codes of the cover items number the same items, each in a numbering of its own.
struct JobDataItem
{
    int DataKey;       // "[[key]]" in a document
    int CoverCode;     // an item of a cover model
    const char* Label; // the caption
    const char* Edit;  // nullptr: the value is computed
};
std::span<const JobDataItem> JobDataItems();
// Null when no item has that number.
const JobDataItem* JobDataItemOfKey(int dataKey);
const JobDataItem* JobDataItemOfCoverCode(int coverCode);
