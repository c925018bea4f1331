// The word list that feeds a table of excluded words: a plain text file, words separated by
// spaces and line ends, read into one text and tokenized like a page's text.
#pragma once

#include <string>

#include "platform/WinTypes.h"

class CIndexTable;

class CIndexTextFileBase {
public:
    virtual ~CIndexTextFileBase() = default;
    // Tokenizes the text into the table under the page.
    virtual void AddToIndex(CIndexTable& table, int page);
    // Reads the file into the text; FALSE when it could not be read (the text is then empty).
    virtual BOOL ReadText(const std::string& fileName) = 0;

    std::string m_strText;
};

class CIndexTextFile : public CIndexTextFileBase {
public:
    // Every line followed by one space. A missing file gives an empty text and is not created:
    // the program's folder need not be writable.
    BOOL ReadText(const std::string& fileName) override;
};
