#pragma once
// The text of articles to import as the import wizard's test page shows and edits it, and the way
// its bytes read: what the editor shows is cut into lines where the editor cuts it, each line
// keeping the bytes it came from, so that a text nobody edited goes back to its file byte for byte
// and an edited one keeps the file's encoding, its line ends and the bytes of every line the edit
// left alone.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// How a text's bytes read: Windows-1252; UTF-8 (valid throughout, without a mark); UTF-8 after its
// byte-order mark, where a byte that starts no UTF-8 character reads as Windows-1252, as such texts
// are made by joining files of both kinds. A text of ASCII alone reads as Windows-1252.
enum class ImportTextEncoding { Cp1252, Utf8, Utf8WithMark };
ImportTextEncoding ImportTextEncodingOf(const QByteArray& bytes);
// Bytes of a text of that encoding (without the mark) as characters, and back.
QString DecodeImportBytes(const char* data, qsizetype size, ImportTextEncoding encoding);
QByteArray EncodeImportText(const QString& text, ImportTextEncoding encoding);
// The lines of a decoded text as the import reads them: at CR LF, LF or a lone CR; a final line
// end starts no further line.
QStringList SplitImportLines(const QString& text);

class ImportSourceText
{
public:
    // A file not there yet: written in Windows-1252 with CR LF, ending with a line end, as the
    // program's text files are.
    ImportSourceText();
    explicit ImportSourceText(const QByteArray& bytes);

    ImportTextEncoding Encoding() const { return encoding_; }
    // What the editor is given: the lines joined by '\n'.
    QString EditorText() const;
    // The editor's lines (its blocks) once it holds EditorText(). Where the editor cut the text
    // otherwise than expected, lines are no longer matched with their bytes, and only a text left
    // as it was keeps them all.
    void SetShownLines(const QStringList& shown);
    // The bytes of the file for the editor's lines as they are now: the bytes read when they are
    // the lines shown; otherwise the lines before and after the edit with their own bytes and line
    // ends, the edited ones in the file's encoding with its most frequent line end, and the file
    // ending with a line end when it did.
    QByteArray BytesFor(const QStringList& lines) const;

private:
    struct Piece
    {
        qsizetype Start = 0;      // of the line's bytes
        qsizetype ContentEnd = 0; // where its line end begins
        qsizetype End = 0;        // after its line end; ContentEnd for the last line
    };
    QByteArray bytes_;
    ImportTextEncoding encoding_ = ImportTextEncoding::Cp1252;
    QStringList lines_;
    QList<Piece> pieces_;
    QStringList shown_;
    bool matched_ = true;
    QByteArray lineEnd_ = "\r\n";
    QByteArray finalLineEnd_ = "\r\n";
    bool endsWithLineEnd_ = true;
};
