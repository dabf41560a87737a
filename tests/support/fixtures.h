#pragma once
#include <QString>

// A fixture file in the "fixtures" folder beside a test source, given that source's __FILE__
// (a compiler launched with relative paths gives a __FILE__ relative to the build folder, one
// level above the test program). The name itself when no such file is found.
QString SourceFixturePath(const char* sourceFile, const QString& name);
