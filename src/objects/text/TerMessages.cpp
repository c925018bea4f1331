/*
 * Turns the editor kit's numeric failure codes into texts and delivers the reports. A report marks
 * the reporter as failed, is shown unless messages are suppressed, and goes to the caller's list
 * if there is one.
 */
#include "objects/text/TerMessages.h"

#include "storage/MessageBox.h"

std::string TerMessageText(UINT code)
{
    switch (code) {
    case 5: return "Cell table data missing or cell table allocation error.";
    case 8: return "Some character formatting data missing.";
    case 28: return "Could not open the file.";
    case 29: return "File read error.";
    case 31: return "Error writing to file.";
    case 35: return "Tab Table data missing.";
    case 36: return "Table array data missing or table allocation error.";
    case 41: return "Section Table data missing.";
    case 42: return "Error creating font.";
    case 50: return "Could not obtain buffer lock.";
    case 57: return "Error getting OLE storage data.";
    case 58: return "Error getting object size. File save incomplete.";
    case 77: return "File information data missing.";
    case 78: return "File information signature missing.";
    case 79: return "Font table incomplete.";
    case 82: return "Invalid Section Data encountered.";
    case 86: return "Line(s) truncated.";
    case 92: return "Not a valid TE document. Formatting data ignored.";
    case 108: return "Ran out of memory.";
    case 119: return "Some Paragraph Formatting data missing.";
    case 120: return "Paragraph Table data missing.";
    case 121: return "Paragraph Frame Table data missing.";
    case 126: return "Save not complete.";
    case 136: return "Bullet Table data missing or bullet allocation error.";
    case 141: return "Tag Table data missing or tag table allocation error.";
    case 163: return "Read only file. Can not save.";
    case 166: return "RTF Information block missing";
    case 167: return "List table missing";
    case 168: return "List override table missing";
    // A code without a text still makes a full report: its number and caption are kept with an
    // empty text.
    default: return {};
    }
}

void TerReporter::Report(UINT code, const std::string& caption)
{
    // The mark is set before the suppression is looked at, so Failed() tells of a report that
    // nobody was shown. Nothing clears it again: one reporter stands for one read.
    m_failed = true;
    TerMessage message{code, TerMessageText(code), caption};
    if (!m_suppress)
        MLMessageBoxCaption(code, message.text, message.caption, MB_OK | MB_ICONEXCLAMATION);
    // The message is moved into the list last, because the box above still needs its text and
    // caption.
    if (m_kept)
        m_kept->push_back(std::move(message));
}
