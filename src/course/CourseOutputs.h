#pragma once
// The course in outside forms for an HTML export: the table-of-contents page with its folder
// tree, the XML page list, and the name each exported page is written under.

#include <memory>
#include <string>
#include <vector>

class CFile;
class CNavObjArray;
class CNavObjBase;
class CPmtFile;

// The name an exported page is written under: the book's HTML name for the page when it is a
// plain file name (letters, digits, "_", "-", "."), else the page file's name with ".htm".
std::string ExportPageName(const CNavObjBase& book, int index);

// The table-of-contents page: a script that builds the folder tree (its functions come from
// the template section "TocTree", written by WriteTocHeadExtras) of every book, chapter and
// visible page, each page calling showIt with its exported name. Captions are written as
// script string content.
void WriteTocHtmlPage(CNavObjArray& books, CFile* file, const std::string& title);
void WriteTocHeadExtras(CNavObjArray& books, CFile* file);
void WriteTocScript(CNavObjBase& book, CFile* file, const std::string& variable);

// The XML page list: one Page element per entry of every book. Its declared encoding is UTF-8:
// the caller converts the course's texts on the way out. Texts are escaped as XML.
void WritePageListXml(CNavObjArray& books, CFile* file);
void WriteBookPageListXml(CNavObjBase& book, CFile* file, int bookIndex);

// Every file a course uses, without duplicates: for each book its file, its word index (the
// name with "IDX" for its last three characters) and, for every valid page, the page file and
// the media its objects name.
std::unique_ptr<std::vector<std::string>> GetBookMediaFiles(CNavObjBase& book);
std::unique_ptr<std::vector<std::string>> GetCourseMediaFiles(CNavObjArray& books);
// The entries of every book.
int CountAllPages(const CNavObjArray& books);

// The course-template text: "OBJECT:COURSE", "{", each book's block (its chunk's text dump and
// every valid page's block), "};". Returns 1.
int WriteCourseTemplateText(CNavObjArray& books, CFile& file, int flags);
int WriteBookTemplateText(CNavObjBase& book, CFile& file, int flags);
// Gives the empty text.
std::string EmptyTextHook(const std::string& first, const std::string& second);

// The script that draws a test's questions at random in an exported course: each included
// book's questions registered with the score library and entered in the Randomizer list
// (random books with a random number per page), then the script that sorts the list, keeps the
// number each random book asks and leaves each entry its question number. 1, or 0 after a
// message when the test includes no book (166005) or its books have no question (166006).
int WriteQuestionRandomizerScript(CNavObjArray& books, const std::string& testFileName, CPmtFile* container,
                                  CFile* file);
