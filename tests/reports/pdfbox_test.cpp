/*
 * Tests TPdfBox as returned by PdfBoxUnit(). BeginDoc opens a document at FileName with a page
 * size that follows Landscape (2100 by 2970, swapped in landscape), and NewPage and EndDoc write
 * the file. Abort removes the file and makes later NewPage and EndDoc fail. BeginDoc fails when
 * the target folder is missing.
 */
#include "reports/pdfbox.h"

#include "core/texthelpers.h"
#include "platform/canvas.h"
#include "support/programfolder.h"

#include <QFile>
#include <gtest/gtest.h>

class PdfBoxTest : public ProgramFolderTest
{
};

TEST_F(PdfBoxTest, OneDocumentAfterAnotherAndNothingLeftByAnAbort)
{
    TPdfBox& box = PdfBoxUnit();
    box.FileName = ProgramFilePath("copertina.pdf");
    box.Landscape = false;
    EXPECT_FALSE(box.Printing());
    EXPECT_EQ(box.DocCanvas(), nullptr);
    ASSERT_TRUE(box.BeginDoc());
    EXPECT_EQ(box.PageWidth(), 2100);
    EXPECT_EQ(box.PageHeight(), 2970);
    box.DocCanvas()->TextOut(100, 100, "Copertina");
    ASSERT_TRUE(box.NewPage());
    box.DocCanvas()->TextOut(100, 100, "Pagina");
    EXPECT_TRUE(box.EndDoc());
    EXPECT_TRUE(QFile::exists(box.FileName));
    EXPECT_FALSE(box.Printing());

    box.FileName = ProgramFilePath("interrotto.pdf");
    box.Landscape = true;
    ASSERT_TRUE(box.BeginDoc());
    EXPECT_EQ(box.DocCanvas()->PageWidth(), 2970);
    // Abort deletes the partly written file.
    box.Abort();
    EXPECT_FALSE(QFile::exists(box.FileName));
    EXPECT_FALSE(box.NewPage());
    EXPECT_FALSE(box.EndDoc());
    box.FileName = ProgramFilePath("manca/x.pdf");
    // The folder "manca" does not exist, so the document cannot start.
    EXPECT_FALSE(box.BeginDoc());
    // The unit is left in portrait for whatever uses PdfBoxUnit next.
    box.Landscape = false;
}
