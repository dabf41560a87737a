#pragma once
// Routines this folder takes from core. Until those units are merged they are provided here
// in their documented form; this header is the one place to switch over to the core headers.
#include <QString>

class QTextEdit;
class QWidget;

namespace PriceListDeps {
QString TrimBlanks(const QString& text);
QString UpperCaseAscii(const QString& text);
void TakeLineOfWidth(QString& text, int width, QString& line);
QString ChangeExtension(const QString& name, const QString& extension);
QString CombinePath(const QString& folder, const QString& name);
void ReportError(const QString& text);
bool RenameToOld(const QString& path);
QString FormatNumber(int code, bool blankIfZero, double x);
int ParseInteger(const QString& text, bool& failed);
void ShowNumericDataError(bool show, const QString& context);
QString DocumentsFolder();
QString DisplayPath(const QString& path);
QString NumberedHelpFilePath(const QString& name, int n);
void LoadSystemSettings();
QString DescribeFormatCode(int code);
int EditFormatCode(const QString& title, int code);
bool CheckModuleAccess(int module, bool modifying, bool showMessage);
void ShowHelpTopic(const QString& topic);
bool LoadRtfFile(const QString& path, QTextEdit* edit);
void ApplyWindowColours(QWidget* window);
extern int CodePriority;
extern int LastHelpTag;
} // namespace PriceListDeps
