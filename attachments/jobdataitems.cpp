#include "attachments/jobdataitems.h"

namespace {

constexpr JobDataItem Items[] = {
    {102, 102, "Labeld02", "Editd02"}, {103, 103, "Labeld03", "Editd03"}, {104, 104, "Labeld04", "Editd04"},
    {105, 105, "Labeld05", "Editd05"}, {106, 106, "Labeld06", "Editd06"}, {107, 107, "Labeld07", "Editd07"},
    {108, 108, "Labeld08", "Editd08"}, {109, 109, "Labeld09", "Editd09"}, {110, 110, "Labeld09b", "Editd09b"},
    {111, 111, "Labeld10", "Editd10"}, {112, 112, "Labeld11", "Editd11"}, {113, 113, "Labeld12", "Editd12"},
    {114, 114, "Labeld16", "Editd16"}, {115, 115, "Labeld17", "Editd17"}, {116, 116, "Labeld13", "Editd13"},
    {117, 117, "Labeld14", "Editd14"}, {118, 118, "Labeld15", "Editd15"}, {202, 202, "Labeld31", nullptr},
    {203, 203, "Labeld32", nullptr}, {204, 204, "Labeld33", nullptr}, {205, 205, "Labeld36", nullptr},
    {206, 206, "Labeld35", nullptr}, {207, 207, "Labeld34", nullptr}, {208, 208, "Labeld37", nullptr},
    {401, 216, "Labeld40", "Editd40"}, {402, 217, "Labeld41", "Editd41"}, {403, 218, "Labeld45", "Editd45"},
    {404, 219, "Labeld42", "Editd42"}, {405, 220, "Labeld43", "Editd43"}, {406, 221, "Labeld42b", nullptr},
    {407, 222, "Labeld38", nullptr}, {408, 223, "Labeld39", nullptr}, {409, 224, "Labeld44", "Editd44"},
    {410, 225, "Labeld46", "Editd46"}, {411, 226, "Labeld43b", "Editd43b"}, {501, 301, "Labeld61", "Editd61"},
    {502, 302, "Labeld63", "Editd63"}, {503, 303, "Labeld62", "Editd62"}, {504, 304, "Labeld65", "Editd65"},
    {505, 305, "Labeld67", "Editd67"}, {506, 306, "Labeld68", "Editd68"}, {508, 308, "Labeld64", "Editd64"},
    {509, 309, "Labeld66", "Editd66"}, {608, 408, "Labeld92", nullptr}, {609, 409, "Labeld89", nullptr},
    {610, 410, "Labeld90", nullptr}, {611, 411, "Labeld91", nullptr}, {612, 412, "Labeld93", "Editd93"},
    {613, 413, "Labeld94", nullptr}, {614, 414, "Labeld95", "Editd95"}, {617, 417, "Labeld80", "Editd80"},
    {618, 418, "Labeld81", "Editd81"}, {619, 419, "Labeld82", "Editd82"}, {620, 420, "Labeld83", "Editd83"},
    {621, 421, "Labeld84", "Editd84"}, {622, 422, "Labeld85", "Editd85"}, {623, 423, "Labeld86", "Editd86"},
    {624, 424, "Labeld87", "Editd87"}, {625, 425, "Labeld88", "Editd88"},
};

} // namespace

std::span<const JobDataItem> JobDataItems()
{
    return Items;
}

const JobDataItem* JobDataItemOfKey(int dataKey)
{
    for (const JobDataItem& item : Items)
        if (item.DataKey == dataKey)
            return &item;
    return nullptr;
}

const JobDataItem* JobDataItemOfCoverCode(int coverCode)
{
    for (const JobDataItem& item : Items)
        if (item.CoverCode == coverCode)
            return &item;
    return nullptr;
}
