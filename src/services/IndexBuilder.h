// Building a book's word index from the plain text of its pages, as the view's Build Index
// does, and the program's settings that shape it.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CIndexTable;
class CNavObjArray;
class CNavObjBase;
class CPageView;
class CPmtFile;

// The internal file of a book's index: the book's file name without its last three characters,
// followed by "IDX" ("MAIN.NAV" has "MAIN.IDX").
std::string IndexFileNameOf(const std::string& bookFileName);
// "ExcludeList.txt" in the program's folder.
std::string ExcludeListPath();
// The tokenizer's non-letter rule from the settings: "AskNumbersInEnglishIndex" in English, 0
// in the other languages.
int IndexAllowsNonLetters();
// The plain text of page index i of the book (every text box's text, joined), the page loaded
// into the view given or, without one, off screen.
std::string PagePlainText(CNavObjBase& book, int page, CPageView* view, CPmtFile* container);
// Builds the book's index from its pages, the first page up to the first entry that is not a
// page, and saves it into the container. FALSE when it could not be saved.
BOOL BuildBookIndex(CNavObjBase& book, CPmtFile* container, CPageView* view = nullptr);
// Gives the view's Build Index its builder.
void InstallIndexBuilder();

struct IndexEntry {
    std::string word;
    std::vector<int> pages;
};
// The table's words with their pages in ascending order, the words sorted by their bytes.
std::vector<IndexEntry> IndexEntries(CIndexTable& table);
// For every book its name, then a line "word<TAB>3,7,12" per stored word, or "Index has not
// been built." when the book has no readable index; names and words with their control
// characters written out ("\x1B").
std::string DescribeCourseIndexes(CNavObjArray& books, CPmtFile* container);
// Builds and stores every book's index; the number of books whose index could not be saved.
int BuildCourseIndexes(CNavObjArray& books, CPmtFile* container);
