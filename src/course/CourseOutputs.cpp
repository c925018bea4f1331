// The course described in outside forms: the media list, the course-template text, and the
// pieces of an HTML export (the table-of-contents page with its folder tree, the XML page list,
// the script that draws a test's questions at random).
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "course/CourseOutputs.h"
#include "course/BookQuestionList.h"
#include "course/HtmlTemplate.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/TestAssembly.h"
#include "platform/File.h"
#include "platform/TextEncoding.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/TextConversions.h"
#include "storage/TextLine.h"

namespace {

void Put(CTextLine& line, CFile* file, const std::string& text)
{
    line.SetText(text).WriteLine(file);
}

// Accepts a name that can serve unchanged as file name and link: letters, digits, underscore, dash
// and dot, with no leading dot and no two dots in a row. Slashes are refused, so the name cannot
// lead into another folder. The test for an empty name comes first because the first character is
// read after it.
bool IsPlainHtmlName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos || name[0] == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// The character a byte of 128 to 159 stands for in Windows-1252: two or three bytes of UTF-8,
// the lead byte's low bits followed by six bits of each byte after it.
unsigned Cp1252CodePoint(unsigned char byte)
{
    const std::string utf8 = platform::Cp1252ToUtf8(std::string(1, static_cast<char>(byte)));
    const auto lead = static_cast<unsigned char>(utf8[0]);
    // The euro sign, byte 0x80, is E2 82 AC in UTF-8: the lead byte gives 2, the next makes it
    // 130, and the last 8364, which is 0x20AC.
    unsigned code = utf8.size() == 2 ? lead & 0x1Fu : lead & 0x0Fu;
    for (size_t i = 1; i < utf8.size(); ++i)
        code = (code << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3Fu);
    return code;
}

// XML element content of a list declared ISO-8859-1: the text as XML holds it, and the bytes
// where Windows-1252 and ISO-8859-1 differ (128 to 159) as references to the characters they
// stand for.
std::string XmlText(const std::string& text)
{
    std::string out;
    // Escaping runs first; the other way round, the ampersands of the references added below would
    // be escaped themselves. Byte 0x80 leaves as a reference to 8364, while bytes from 0xA0 up
    // mean the same in both encodings and pass unchanged.
    for (char c : EscapeXmlText(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte < 0xA0)
            out += "&#" + std::to_string(Cp1252CodePoint(byte)) + ";";
        else
            out += c;
    }
    return out;
}

} // namespace

// The name a page has in the export: its own HTML name when that is plain, else its file name with
// the last two characters replaced by htm, so that INTRO.PG would give INTRO.htm. A file name of
// two characters or fewer is used as it is. The contents page, the XML list and the question
// script all ask here, which keeps their links to a page the same.
std::string ExportPageName(const CNavObjBase& book, int i)
{
    std::string name = book.GetPageHtmlName(i);
    if (IsPlainHtmlName(name))
        return name;
    name = book.GetPageFileName(i);
    if (name.size() > 2)
        name = name.substr(0, name.size() - 2) + "htm";
    return name;
}

void WriteTocHtmlPage(CNavObjArray& books, CFile* file, const std::string& title)
{
    CTextLine line;
    Put(line, file, "<html>");
    Put(line, file, "  <head>");
    Put(line, file, "  <TITLE>Table of Contents</TITLE>");
    WriteNoCacheHead(file, FALSE);
    Put(line, file, "<STYLE>BODY { background:white;color:black;font-family:Arial;};</STYLE>");
    WriteScriptBegin(file);
    // The tree's functions have to be in the script before the lines below call gFld and insFld,
    // since the page runs them while it loads.
    WriteTocHeadExtras(books, file);
    // In a window of its own, the contents page shows the chosen page in the window that opened it
    // and closes itself; inside a frame it hands the page to its parent.
    for (const char* text : {"   function showIt(page)", "   { if(opener)", "     { self.opener.showPage(page);",
                             "       self.close();", "     }", "     else", "     { parent.showPage(page); };",
                             "   };", ""})
        Put(line, file, text);
    Put(line, file, FormatText("   foldersTree = gFld(\"%s\", \"\");", EscapeScriptText(title).c_str()));
    for (int i = 0; i < books.GetSize(); ++i) {
        CNavObjBase* book = books.GetBook(i);
        // A missing book ends the walk instead of being skipped, and the other walks over the
        // books in these functions do the same, so the outputs cover the same books.
        if (!book)
            break;
        const std::string variable = FormatText("B%u", static_cast<unsigned>(i));
        Put(line, file, FormatText("%s = insFld(foldersTree, gFld(\"%s\", \"\"))", variable.c_str(),
                                   EscapeScriptText(book->GetName()).c_str()));
        WriteTocScript(*book, file, variable);
    }
    // The tree is drawn once every folder and link has been added. Then the current chapter is
    // clicked before the current page, if there is one.
    for (const char* text : {"     initializeDocument();", "      ", "    if(currentPageNode != null)",
                             "     { clickOnNode(currentChapterNode.id);", "       clickOnNode(currentPageNode.id);",
                             "     };"})
        Put(line, file, text);
    WriteScriptEnd(file);
    Put(line, file, "  </head>");
    Put(line, file, "  <body bgcolor=white>");
    Put(line, file, "  </body>");
    WriteNoCacheHead(file, TRUE);
    Put(line, file, "</html>");
}

void WriteTocHeadExtras(CNavObjArray&, CFile* file)
{
    // The folder tree's functions, from the template when it is loaded.
    CHtmlTemplate& html = HtmlTemplate();
    if (!html.IsLoaded())
        return;
    const std::string tree = html.GetSection("TocTree");
    // Written in one piece as the template holds it, without going through the line writer.
    file->Write(tree.data(), static_cast<UINT>(tree.size()));
}

// Writes one folder per chapter and one link per visible page. For book B0 with a page ahead of
// its first chapter, the script sets B0C0 to B0, and the first chapter start then creates B0C1
// inside B0.
void WriteTocScript(CNavObjBase& book, CFile* file, const std::string& variable)
{
    CTextLine line;
    unsigned chapter = 0;
    // Pages before the book's first chapter belong to chapter 0, which no chapter start makes:
    // they hang off the book's own folder.
    if (book.GetPageCount() > 0 && !book.IsChapterStart(0))
        Put(line, file, FormatText("  %sC0 = %s", variable.c_str(), variable.c_str()));
    for (int i = 0; i < book.GetPageCount(); ++i) {
        const std::string pageCaption = EscapeScriptText(book.GetPageCaption(i));
        const std::string chapterCaption = EscapeScriptText(book.GetChapterCaption(i));
        if (book.IsChapterStart(i)) {
            // Raised before it is used, so the first chapter start gets 1, and the pages after it
            // hang off the latest number.
            ++chapter;
            Put(line, file, FormatText("  %sC%u = insFld(%s, gFld(\"%s\", \"\"))", variable.c_str(), chapter,
                                       variable.c_str(), chapterCaption.c_str()));
        }
        // Hiding drops only the page's own link. The folder of a chapter that starts on a hidden
        // page was written above, so the visible pages after it still have something to hang from.
        if (!book.IsHidden(i)) {
            // The link is a script string holding a call with a string of its own: the page's
            // name is escaped for the inner string, the whole link for the outer one.
            const std::string link = "javascript:showIt(\"" + EscapeScriptText(ExportPageName(book, i)) + "\");";
            Put(line, file, FormatText("    insDoc(%sC%u, gLnk(3, \"%s\", \"%s\"));", variable.c_str(), chapter,
                                       pageCaption.c_str(), EscapeScriptText(link).c_str()));
        }
    }
}

void WritePageListXml(CNavObjArray& books, CFile* file)
{
    CTextLine line;
    Put(line, file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>");
    Put(line, file, "<Course>");
    for (int i = 0; i < books.GetSize(); ++i) {
        CNavObjBase* book = books.GetBook(i);
        if (!book)
            break;
        WriteBookPageListXml(*book, file, i);
    }
    Put(line, file, "</Course>");
}

void WriteBookPageListXml(CNavObjBase& book, CFile* file, int bookIndex)
{
    CTextLine line;
    for (int p = 0; p < book.GetPageCount(); ++p) {
        // Both numbers count from 0, so B0P2 is the third page of the first book. Hidden pages are
        // listed too and carry their state in the Hidden element.
        Put(line, file, FormatText("\t<Page ID=\"B%iP%i\" NAME=\"B%iP%i\">", bookIndex, p, bookIndex, p));
        Put(line, file, "\t\t<BookName>" + XmlText(book.GetName()) + "</BookName>");
        Put(line, file, "\t\t<ChapterName>" + XmlText(book.GetChapterCaption(p)) + "</ChapterName>");
        Put(line, file, "\t\t<PageName>" + XmlText(book.GetPageCaption(p)) + "</PageName>");
        Put(line, file, "\t\t<Url>" + XmlText(ExportPageName(book, p)) + "</Url>");
        Put(line, file, FormatText("\t\t<Hidden>%i</Hidden>", book.IsHidden(p)));
        Put(line, file, FormatText("\t\t<Chapter>%i</Chapter>", book.IsChapterStart(p)));
        Put(line, file, "\t</Page>");
    }
}

// Lists the book's file, its index file and, for each valid page, the page file with the media it
// uses. The caller owns the list.
std::unique_ptr<std::vector<std::string>> GetBookMediaFiles(CNavObjBase& book)
{
    auto files = std::make_unique<std::vector<std::string>>();
    files->push_back(book.m_strFileName);
    std::string index = book.m_strFileName;
    // The index file differs from the book file in its last three characters: QUIZ.NAV gives
    // QUIZ.IDX.
    if (index.size() >= 3)
        index.replace(index.size() - 3, 3, "IDX");
    files->push_back(index);
    for (int i = 0; i < book.GetPageCount(); ++i) {
        if (!book.IsValidPage(i))
            continue;
        // A page object is made just for this query and goes away with the loop step, so only one
        // page is held at a time.
        CPage page(nullptr, &book, book.GetPageGuid(i), book.GetPageFileName(i), book.m_pContainer,
                   book.GetPageId(i));
        // The page's file is in the list before its media are merged, so a page for which no media
        // list comes back is still listed.
        std::vector<std::string> pageFiles{book.GetPageFileName(i)};
        if (auto media = page.GetMediaFiles(book.GetPageFileName(i)))
            MergeStringArrays(&pageFiles, media.get());
        MergeStringArrays(files.get(), &pageFiles);
    }
    return files;
}

std::unique_ptr<std::vector<std::string>> GetCourseMediaFiles(CNavObjArray& books)
{
    auto files = std::make_unique<std::vector<std::string>>();
    for (int i = 0; i < books.GetSize(); ++i) {
        CNavObjBase* book = books.GetBook(i);
        if (!book)
            break;
        const auto bookFiles = GetBookMediaFiles(*book);
        MergeStringArrays(files.get(), bookFiles.get());
    }
    return files;
}

int CountAllPages(const CNavObjArray& books)
{
    int count = 0;
    for (int i = 0; i < books.GetSize(); ++i) {
        const CNavObjBase* book = books.GetBook(i);
        if (!book)
            break;
        // Hidden pages are included, since the page count of a book covers them.
        count += book->GetPageCount();
    }
    return count;
}

namespace {

// Adds a bare line feed and writes straight to the file, where Put goes through the line writer,
// which ends its lines with a carriage return and a line feed.
void PutRaw(CFile& file, const std::string& text)
{
    const std::string line = text + "\n";
    file.Write(line.data(), static_cast<UINT>(line.size()));
}

} // namespace

// Writes the book's own chunk first and then its valid pages, all between one pair of braces.
// WriteCourseTemplateText calls this for each book inside the braces of the course, so the text
// nests as course, book, page.
int WriteBookTemplateText(CNavObjBase& book, CFile& file, int flags)
{
    PutRaw(file, "  OBJECT:BOOK");
    PutRaw(file, "    {");
    book.GetChunk().DumpText(file, 0, 0, 2, 0);
    for (int i = 0; i < book.GetPageCount(); ++i) {
        if (!book.IsValidPage(i))
            continue;
        CPage page(nullptr, &book, book.GetPageGuid(i), book.GetPageFileName(i), book.m_pContainer,
                   book.GetPageId(i));
        page.WriteTemplateText(file, 6, flags);
    }
    PutRaw(file, "  };");
    return 1;
}

int WriteCourseTemplateText(CNavObjArray& books, CFile& file, int flags)
{
    PutRaw(file, "OBJECT:COURSE");
    PutRaw(file, "{");
    for (int i = 0; i < books.GetSize(); ++i) {
        CNavObjBase* book = books.GetBook(i);
        if (!book)
            break;
        WriteBookTemplateText(*book, file, flags);
    }
    PutRaw(file, "};");
    return 1;
}

std::string EmptyTextHook(const std::string&, const std::string&)
{
    return {};
}

// Writes the script in two stages: for each included book its questions with their sort keys and
// the book's bounds, then fixed code that sorts the keys and cuts them to the questions asked. A
// test without usable books or questions shows a message and returns 0, and the lines written up
// to then remain in the file.
int WriteQuestionRandomizerScript(CNavObjArray& books, const std::string& testFileName, CPmtFile* container,
                                  CFile* file)
{
    CTextLine line;
    AddScriptRenames(&line);
    line.SetAllOptions(TRUE);
    TestConfigContents config;
    // A failed load may have filled part of the configuration. Starting again from an empty one
    // means no book is included, so the call ends with the first message below.
    if (!LoadTestConfigContents(container, testFileName, config))
        config = TestConfigContents{};
    // Has to come before the loop, which reads its questions from the books' lists.
    books.CollectQuestions();
    Put(line, file, "var iRandom;");
    int includedBooks = 0;
    int askedInAll = 0;
    std::vector<int> randomBooks;
    for (size_t t = 0; t < config.books.size(); ++t) {
        const CTestBook& entry = config.books[t];
        if (entry.IsIncluded() != 1)
            continue;
        const int bookIndex = books.FindBookIndexByFileName(entry.GetBookFile());
        const int order = entry.GetOrder();
        if (bookIndex < 0 || order < TEST_ORDER_FORWARD || order > TEST_ORDER_USER_DRIVEN)
            continue;
        // Counted before the question list is looked at, so a test whose books are all empty gets
        // the second message and not the first. A book that the course lacks, or one with an
        // unknown order, does not count.
        ++includedBooks;
        CNavObjBase& book = *books.GetBook(bookIndex);
        const BookQuestionList& list = book.GetQuestionList();
        const int count = list.GetSize();
        if (count <= 0)
            continue;
        int toAsk = entry.GetToBeAsked();
        // Zero, a negative number or more than the book has all mean every question: of 12
        // questions, 0 and 20 both ask 12, and 5 asks 5.
        if (toAsk <= 0 || toAsk > count)
            toAsk = count;
        if (order == TEST_ORDER_RANDOM)
            randomBooks.push_back(static_cast<int>(t));
        // The length is read when the script runs. Ahead of the book's RegisterScore lines it is
        // the index of its first question, and after them the length less 1 is that of its last.
        Put(line, file, "FirstQuestionInBook[FirstQuestionInBook.length] = ScoreGuid.length;");
        int asked = 0;
        int previousPage = -1;
        for (int q = 0; q < count; ++q) {
            // A forward book can stop at its number here, as its first questions are the ones
            // asked. The other orders write every question, and a random book needs them all to
            // draw from.
            if (order == TEST_ORDER_FORWARD && asked >= toAsk)
                break;
            const QuestionRecordValues record = list.GetQuestionValues(q);
            const int page = book.FindPageOf(record);
            // A question whose page cannot be found is passed over before it is counted, so it
            // uses up none of the number to ask.
            if (page < 0)
                continue;
            ++asked;
            // Questions that follow each other on one page share a random number, so the sort
            // moves them as a group and they stay in their order on the page.
            if (page != previousPage)
                Put(line, file, "iRandom = Math.round(Math.random()*1000);");
            previousPage = page;
            // The question's GUID is followed by the book in two hex digits and the page in four:
            // book 1, page 10 adds 01000A.
            const std::string scoreId = FormatText("%s%02X%04X", record.questionGuid.Format(TRUE, FALSE, TRUE).c_str(),
                                                   static_cast<unsigned>(bookIndex), static_cast<unsigned>(page));
            std::string reportName = record.reportName;
            for (char& c : reportName)
                if (c == '"' || c == '\'')
                    c = '-';
            // The page's name and the report name are the course's: written as they are, untouched
            // by the renames of the script's own names.
            line.SetText(FormatText("RegisterScore('%s', -1, -1, -1, '", scoreId.c_str()))
                .AppendVerbatim(EscapeScriptText(ExportPageName(book, page)))
                .Append("', '")
                .AppendVerbatim(EscapeScriptText(reportName))
                .Append(FormatText("', %i, %i);", record.possiblePoints, record.included))
                .WriteLine(file);
            // The key is 1, the entry's place in the test, a random number, the page and the
            // question's number in its book. Entry 2, page 5, first question with random number
            // 417 gives 10024170050000. The other orders put 000 in place of the random number,
            // giving 10020000050000, so they sort by page. The leading 1 keeps each key ahead of
            // the '2' that marks a dropped one.
            if (order == TEST_ORDER_RANDOM)
                Put(line, file, FormatText("Randomizer[Randomizer.length]=\"1%03u\" + iRandom + \"%03u%04u\";",
                                           static_cast<unsigned>(t), static_cast<unsigned>(page),
                                           static_cast<unsigned>(asked - 1)));
            else
                Put(line, file, FormatText("Randomizer[Randomizer.length]=\"1%03u000%03u%04u\";", static_cast<unsigned>(t),
                                           static_cast<unsigned>(page), static_cast<unsigned>(asked - 1)));
        }
        askedInAll += asked;
        Put(line, file, "LastQuestionInBook[LastQuestionInBook.length] = ScoreGuid.length - 1;");
        Put(line, file, FormatText("BookQuestionOrder[BookQuestionOrder.length]   = %u;", static_cast<unsigned>(order)));
        Put(line, file, FormatText("QuestionsToAsk[QuestionsToAsk.length]   = %u;",
                                   static_cast<unsigned>(toAsk == 0 ? asked : toAsk)));
        Put(line, file, "");
    }
    if (includedBooks == 0) {
        MLMessageBox(166005, "This test does not have any books included in it.", MB_ICONERROR);
        return 0;
    }
    // Reached when books were included but none had a question whose page was found.
    if (askedInAll == 0) {
        MLMessageBox(166006, "None of the books included in this\ntest have any questions in them.", MB_ICONERROR);
        return 0;
    }
    // The entries sort by their digits; a random book's entries past the number it asks become
    // '2' and sort to the end, where the list is cut; each entry then keeps its question number.
    for (const char* text :
         {"function CompareRandomizer(a, b) { return (a < b) ? -1 : ((a > b) ? 1 : 0); }",
          "Randomizer.sort(CompareRandomizer);", "var iBookStart = 0;",
          "for (var iBook = 0; iBook < QuestionsToAsk.length; iBook++) {",
          "  var iInBook = LastQuestionInBook[iBook] - FirstQuestionInBook[iBook] + 1;",
          "  if (BookQuestionOrder[iBook] == 1) {",
          "    for (var i = iBookStart + QuestionsToAsk[iBook]; i < iBookStart + iInBook; i++) { Randomizer[i] = '2'; }",
          "  }", "  iBookStart += iInBook;", "}", "Randomizer.sort(CompareRandomizer);",
          "for (var i = 0; i < Randomizer.length; i++) { if (Randomizer[i] == '2') { Randomizer.length = i; break; } }",
          "iTotalQuestions = 0;",
          "for (var i = 0; i < QuestionsToAsk.length; i++) { iTotalQuestions += QuestionsToAsk[i]; }",
          "for (var i = 0; i < Randomizer.length; i++) {",
          "  var sEntry = Randomizer[i].substring(Randomizer[i].length - 4);",
          "  for (var j = 0; j < 3 && sEntry.charAt(0) == '0'; j++) { sEntry = sEntry.substring(1); }",
          "  Randomizer[i] = sEntry;", "}"})
        Put(line, file, text);
    // In the script just written, a random book with 10 questions of which 4 are asked has the
    // last 6 of its sorted keys turned into '2'; the second sort moves them to the end and the
    // list is cut at the first of them. The last four digits of each remaining key are its
    // question number: 0007 becomes 7, and as at most three zeros are removed, 0000 becomes 0 and
    // not an empty text.
    return 1;
}
