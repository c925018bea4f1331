/*
 * Answers questions about a hosted object's type number from one constant table. Lookups by number
 * or chunk name scan the rows and return a pointer that stays valid for the whole run. The name
 * and size helpers build on the lookup by number and turn a missing row into a fallback value,
 * while the yes/no tests compare numbers and do not touch the table.
 */
#include "course/PageObjectTypes.h"

#include <iterator>

namespace {

// Default sizes come from rectangles with the corner (100, 100) moved to the origin.
const PageObjectTypeInfo kTypes[] = {
    {PAGE_OBJECT_MULTIPLE_CHOICE, "MC", "Multiple Choice", 138, 200, 100},
    {PAGE_OBJECT_FILL_IN, "FIB", "Fill in the Blank", 133, 270, 45},
    {PAGE_OBJECT_WEB_BROWSER, "EXPLORER", "Web Browser", 7000, 220, 140},
    {PAGE_OBJECT_ORDERED, "ORDER", "Ordered", 138, 200, 100},
    {PAGE_OBJECT_TRUE_FALSE, "TF", "True / False", 138, 200, 100},
    {PAGE_OBJECT_MULTIPLE_MULTIPLE_CHOICE, "MMC", "Multiple Multiple Choice", 138, 200, 100},
    {PAGE_OBJECT_SCORE_DISPLAY, "SCORE", "ScoreDisplay", 327, 195, 120},
    {PAGE_OBJECT_MATCHING, "MATCH", "Matching", 184, 250, 150},
    {PAGE_OBJECT_STREAMING_MEDIA, "WEBMEDIA", "Streaming Media", 7000, 195, 120},
    {PAGE_OBJECT_WEB_WIDGET, "WEBWIDGET", "Web Widget", 7001, 220, 140},
    {PAGE_OBJECT_TEXT_BOX, "TERTEXT", "", 0, 220, 140},
    {PAGE_OBJECT_FLASH, "FLASH", "", 7010, 195, 120},
    {PAGE_OBJECT_ESSAY, "ESSAY", "Essay", 416, 270, 55},
    {PAGE_OBJECT_RADIO, "RADIO", "Radio Button", 415, 200, 100},
};

}  // namespace

const PageObjectTypeInfo* FindPageObjectType(int type)
{
    for (const PageObjectTypeInfo& info : kTypes) {
        if (info.type == type)
            return &info;
    }
    return nullptr;
}

const PageObjectTypeInfo* FindPageObjectTypeByChunk(std::string_view chunkName)
{
    // The comparison is exact and case-sensitive, so "mc" finds nothing, and an empty name matches
    // no row.
    for (const PageObjectTypeInfo& info : kTypes) {
        if (chunkName == info.chunkName)
            return &info;
    }
    return nullptr;
}

const char* GetPageObjectChunkName(int type)
{
    const PageObjectTypeInfo* info = FindPageObjectType(type);
    return info ? info->chunkName : "";
}

const char* GetPageObjectTypeName(int type)
{
    const PageObjectTypeInfo* info = FindPageObjectType(type);
    // A text box has a row with an empty display name, so "" does not tell an unknown type from a
    // nameless one.
    return info ? info->displayName : "";
}

SIZE GetPageObjectDefaultSize(int type)
{
    // The list question has no chunk but an insert size of its own.
    if (type == PAGE_OBJECT_LIST_QUESTION)
        return {220, 140};
    const PageObjectTypeInfo* info = FindPageObjectType(type);
    if (!info)
        return {195, 120};
    return {info->defaultWidth, info->defaultHeight};
}

bool IsQuestionType(int type)
{
    // A new question type needs a case here as well as a table row, or the question interface
    // passes it over.
    switch (type) {
    case PAGE_OBJECT_MULTIPLE_CHOICE:
    case PAGE_OBJECT_FILL_IN:
    case PAGE_OBJECT_ORDERED:
    case PAGE_OBJECT_TRUE_FALSE:
    case PAGE_OBJECT_MULTIPLE_MULTIPLE_CHOICE:
    case PAGE_OBJECT_MATCHING:
    case PAGE_OBJECT_ESSAY:
    case PAGE_OBJECT_RADIO:
        return true;
    default:
        return false;
    }
}

bool IsWindowObjectType(int type)
{
    // A text box is neither a window object nor a question, so code that branches on both tests
    // leaves it alone.
    return type == PAGE_OBJECT_WEB_BROWSER || type == PAGE_OBJECT_STREAMING_MEDIA ||
           type == PAGE_OBJECT_WEB_WIDGET || type == PAGE_OBJECT_FLASH;
}

bool HasQuestionInterface(int type)
{
    return IsQuestionType(type) || type == PAGE_OBJECT_SCORE_DISPLAY;
}
