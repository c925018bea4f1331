// The word list that feeds a table of excluded words: a plain text file, words separated by
// spaces and line ends, read into one text and tokenized like a page's text.
#pragma once

#include <string>

#include "platform/File.h"
#include "platform/WinTypes.h"

class CIndexTable;

class CIndexTextFileBase : public CFile {
public:
    CIndexTextFileBase() = default;
    // Opens the file at once; IsOpen() tells whether it opened.
    CIndexTextFileBase(const std::string& fileName, UINT openFlags) { Open(fileName, openFlags); }

    // Tokenizes the text into the table under the page.
    virtual void AddToIndex(CIndexTable& table, int page);
    // Reads the file into the text; FALSE when it could not be read (the text is then empty).
    virtual BOOL ReadText(const std::string& fileName) = 0;

    std::string m_strText;
};

class CIndexTextFile : public CIndexTextFileBase {
public:
    using CIndexTextFileBase::CIndexTextFileBase;
    // Every line followed by one space. A file that is not open yet is opened for the reading
    // and closed after it, and a missing one is created empty; an open file is read from where
    // it stands, unless a name is given, when nothing is read.
    BOOL ReadText(const std::string& fileName) override;
};
